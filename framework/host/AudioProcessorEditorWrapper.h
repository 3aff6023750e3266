#pragma once

#include "framework/plugin/PluginEditorInterface.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The host's editor window content: it only shows the editor component that
    the plug-in owns, which outlives any number of these wrappers. */
class AudioProcessorEditorWrapper : public juce::AudioProcessorEditor
{
public:
    AudioProcessorEditorWrapper (juce::AudioProcessor& processor, PluginEditorInterface* editorComponent);
    ~AudioProcessorEditorWrapper() override;

    void paint (juce::Graphics& g) override;
    void childBoundsChanged (juce::Component* child) override;

private:
    PluginEditorInterface* editorComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorEditorWrapper)
};
