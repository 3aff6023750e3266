#pragma once

#include "editor/EditorTestSupport.h"
#include "editor/VelmoraEditor.h"

/** The product's editor on the bundle's own skins, its user folders in a
    scratch folder. The plug-in may be a test's subclass of Velmora that
    makes a subclass of the product's editor. */
template<class Plugin = VelmoraWithEditor>
struct ProductEditorFixture
{
    ProductEditorFixture()
    {
        folders.roots.appDataRoot = juce::File (VELMORA_TEST_BUNDLE).getChildFile ("Contents/Resources");
        folders.roots.appDataIsBundleResources = true;
        processor = std::make_unique<PluginAudioProcessor> (Velmora::getBusesProperties(), std::make_unique<Plugin>(),
                                                            &folders.roots);
    }

    VelmoraEditor& editor() { return *dynamic_cast<VelmoraEditor*> (processor->getPlugin().getEditorComponent()); }

    /** The host's window, which builds the first skin at once; a real
        window on the desktop when asked. */
    std::unique_ptr<juce::AudioProcessorEditor> openWindow (bool onDesktop = true)
    {
        std::unique_ptr<juce::AudioProcessorEditor> window (processor->createEditor());

        if (onDesktop)
        {
            window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            window->setVisible (true);
        }

        return window;
    }

    bool waitForLoad() { return waitForSkinLoad (editor()); }

    ScratchFolders folders;
    std::unique_ptr<PluginAudioProcessor> processor;
};
