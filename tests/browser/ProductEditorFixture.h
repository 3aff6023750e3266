#pragma once

#include "editor/VelmoraEditor.h"
#include "support/TestPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The product with its editor, on scratch folders: the browser's panes and
    their prompts are placed inside it, where the text-input windows find the
    editor's front stack. No window is opened; nothing here needs a display. */
struct ProductEditorFixture
{
    ProductEditorFixture()
    {
        processor = std::make_unique<PluginAudioProcessor> (Velmora::getBusesProperties(),
                                                            std::make_unique<VelmoraWithEditor>(), &folders.roots);
        editor().setSize (800, 600);
    }

    BasePluginEditor& editor()
    {
        return *dynamic_cast<BasePluginEditor*> (processor->getPlugin().getEditorComponent());
    }

    /** True when the component is on the editor's front stack. */
    bool isShownInFront (juce::Component* component)
    {
        auto& front = editor();

        for (int i = 0; i < front.getNumEntries(); ++i)
            if (front.getEntryComponent (i) == component)
                return true;

        return false;
    }

    ScratchFolders folders;
    std::unique_ptr<PluginAudioProcessor> processor;
};
