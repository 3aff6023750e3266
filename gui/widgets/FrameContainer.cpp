/*
 * Makes a frame built from the container's element fill the container at every resize.
 */
#include "gui/widgets/FrameContainer.h"

FrameContainer::FrameContainer (const juce::ValueTree& containerElement, juce::Component& widget)
    : Container (widget), frame (containerElement)
{
    addAndMakeVisible (frame);
}

void FrameContainer::resized()
{
    frame.setBounds (getLocalBounds());
}
