/*
 * Fills in the default folder roots from JUCE's special locations and walks up from the loaded
 * library to its enclosing bundle.
 */
#include "framework/plugin/PluginFolderRoots.h"

PluginFolderRoots PluginFolderRoots::forPlatform (const juce::String& makerName)
{
    PluginFolderRoots roots;
    roots.userDataRoot = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    roots.appDataRoot = findBundleResources (juce::File::getSpecialLocation (juce::File::currentApplicationFile));
    roots.appDataIsBundleResources = true;

    // Per user; the plug-in makes it private (or a fresh private folder
    // instead) when it makes its own temporary folder.
    roots.temporaryRoot = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile (makerName + "-" + juce::SystemStats::getLogonName());
    return roots;
}

juce::File PluginFolderRoots::findBundleResources (const juce::File& pluginFile)
{
    // From /a/Foo.vst3/Contents/x/Foo.so three steps up reach Foo.vst3; a plain file with that
    // extension is passed over.
    for (auto folder = pluginFile; folder.getFullPathName().isNotEmpty(); folder = folder.getParentDirectory())
    {
        if (folder.hasFileExtension (".vst3") && folder.isDirectory())
            return folder.getChildFile ("Contents").getChildFile ("Resources");

        // The root's parent is the root itself, so without this stop the walk would not end.
        if (folder.isRoot())
            break;
    }

    return {};
}
