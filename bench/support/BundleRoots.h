#pragma once

#include "framework/plugin/PluginFolderRoots.h"

/** The folder roots of a plug-in that reads the built bundle's resources
    (skins, factory packages) and keeps its user and temporary folders in a
    scratch folder deleted with it. */
struct BundleRoots
{
    BundleRoots() : root (juce::File::createTempFile ("velmora-bench"))
    {
        root.createDirectory();
        roots.userDataRoot = root.getChildFile ("user");
        roots.appDataRoot = resources();
        roots.temporaryRoot = root.getChildFile ("temp");
        roots.appDataIsBundleResources = true;
    }

    ~BundleRoots() { root.deleteRecursively(); }

    static juce::File resources() { return juce::File (VELMORA_BENCH_BUNDLE).getChildFile ("Contents/Resources"); }

    juce::File root;
    PluginFolderRoots roots;
};
