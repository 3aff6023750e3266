#pragma once

#include <juce_core/juce_core.h>

/** Where a plug-in instance keeps its files: the user's data root, the
    application data root (the bundle's own resources) and the root under
    which each instance makes its temporary folder.

    The platform answers by default; tests hand the plug-in other roots
    through BasePlugin::setFolderRoots before it is initialised. */
struct PluginFolderRoots
{
    juce::File userDataRoot; // holds <maker>/<product>
    juce::File appDataRoot; // holds <maker>/<product>, or is the bundle's resources
    juce::File temporaryRoot; // a per-user folder, made private by the plug-in
    bool appDataIsBundleResources = true;

    /** The platform's roots: ~/.config, the bundle's Contents/Resources found
        from the loaded library, and a per-user folder in the system's
        temporary folder. */
    static PluginFolderRoots forPlatform (const juce::String& makerName);

    /** The "Contents/Resources" folder of the bundle holding the given file,
        or an empty file when it is not inside a ".vst3" bundle. */
    static juce::File findBundleResources (const juce::File& pluginFile);
};
