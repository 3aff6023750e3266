#pragma once

#include "gui/widgets/ContainedComponent.h"
#include "gui/widgets/FrameComponent.h"

/** The "Frame" decoration: the widget inside a FrameComponent's borders.
    The frame, built from the "Container" element, is the bottom-most child;
    the widget sits above it at (left, top) of the frame's borders. */
class FrameContainer : public ContainedComponent::Container
{
public:
    FrameContainer (const juce::ValueTree& containerElement, juce::Component& widget);

    juce::BorderSize<int> getContentOffset() override { return frame.getEffectiveBorders(); }
    void resized() override;

    FrameComponent& getFrame() noexcept { return frame; }

private:
    FrameComponent frame;
};
