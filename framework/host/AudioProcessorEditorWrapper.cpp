/*
 * Shows the plug-in's editor component as a borrowed child and keeps the host window at that
 * child's unscaled size. A null component leaves an empty editor.
 */
#include "framework/host/AudioProcessorEditorWrapper.h"

AudioProcessorEditorWrapper::AudioProcessorEditorWrapper (juce::AudioProcessor& owner, PluginEditorInterface* component)
    : juce::AudioProcessorEditor (owner), editorComponent (component)
{
    if (editorComponent == nullptr)
        return;

    editorComponent->applyPendingSkin();
    addAndMakeVisible (editorComponent);
    // Called by hand so that the wrapper has a size even if adding the child changed no bounds.
    childBoundsChanged (editorComponent);
}

AudioProcessorEditorWrapper::~AudioProcessorEditorWrapper()
{
    if (editorComponent != nullptr)
    {
        // The component is not owned here, so it is detached, never deleted.
        editorComponent->setVisible (false);
        removeChildComponent (editorComponent);
    }
}

void AudioProcessorEditorWrapper::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void AudioProcessorEditorWrapper::childBoundsChanged (juce::Component*)
{
    if (editorComponent == nullptr)
        return;

    auto width = editorComponent->getWidth();
    auto height = editorComponent->getHeight();

    if (editorComponent->isScaledByTransform())
    {
        // A width of 1200 at a scale of 1.5 gives a window width of 800.
        const auto scale = editorComponent->getDisplayScale();
        width = (int) ((float) width / scale);
        height = (int) ((float) height / scale);
    }

    setSize (width, height);
}
