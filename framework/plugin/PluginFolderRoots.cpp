#include "framework/plugin/PluginFolderRoots.h"

#include <sys/stat.h>

PluginFolderRoots PluginFolderRoots::forPlatform (const juce::String& makerName)
{
    PluginFolderRoots roots;
    roots.userDataRoot = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    roots.appDataRoot = findBundleResources (juce::File::getSpecialLocation (juce::File::currentApplicationFile));
    roots.appDataIsBundleResources = true;

    // Other users must not read or plant files in our temporary folder, so it
    // is per user and private from the start.
    auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile (makerName + "-" + juce::SystemStats::getLogonName());
    temporary.createDirectory();
    ::chmod (temporary.getFullPathName().toRawUTF8(), S_IRWXU);
    roots.temporaryRoot = temporary;
    return roots;
}

juce::File PluginFolderRoots::findBundleResources (const juce::File& pluginFile)
{
    for (auto folder = pluginFile; folder.getFullPathName().isNotEmpty(); folder = folder.getParentDirectory())
    {
        if (folder.hasFileExtension (".vst3") && folder.isDirectory())
            return folder.getChildFile ("Contents").getChildFile ("Resources");

        if (folder.isRoot())
            break;
    }

    return {};
}
