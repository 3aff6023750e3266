#pragma once

#include "gui/widgets/LabelContainer.h"
#include "gui/widgets/ScaleTicks.h"

/** The "CircularScale" decoration of a round control: a ring of tick marks
    from the start angle to its mirror image, a minimum text at the lower
    left, a middle text above, a maximum text at the lower right and a
    caption centred below. A widget that is not square has its ring in its
    top-left square.

    Built from the "Container" element: "min", "mid", "max", "txtCol",
    "scale" (tick pattern, "-....-....-" when missing), "angle" (start angle
    in degrees clockwise from twelve o'clock, clamped to -180..0) and
    "label". Pure decoration: it reads the widget's size only. */
class CircularScaleContainer : public ContainedComponent::Container
{
public:
    CircularScaleContainer (const juce::ValueTree& containerElement, juce::Component& widget);
    ~CircularScaleContainer() override;

    static constexpr float ringMargin = 8.0f;
    static constexpr float majorThickness = 3.0f;
    static constexpr float minorThickness = 1.2f;

    juce::BorderSize<int> getContentOffset() override { return border; }
    void updateLayout() override;
    void paintDecoration (juce::Graphics& g) override;
    void updateDecorationVisibility() override;

    juce::Point<float> getCentre() const noexcept { return centre; }
    juce::Rectangle<float> getMiddleBox() const noexcept { return middleBox; }
    juce::Rectangle<float> getMinimumBox() const noexcept { return minimumBox; }
    juce::Rectangle<float> getMaximumBox() const noexcept { return maximumBox; }
    juce::Rectangle<float> getCaptionBox() const noexcept { return captionBox; }
    juce::Label& getCaption() noexcept { return caption; }
    float getStartAngle() const noexcept { return startAngle; }
    int getTickCount() const noexcept { return ticks.count; }

private:
    LabelContainer::LF captionLookAndFeel;
    juce::BorderSize<int> border { 0 };
    float diameter = 0.0f;
    juce::Point<float> centre;
    juce::String minimumText, middleText, maximumText;
    juce::Rectangle<float> middleBox, minimumBox, maximumBox;
    ScaleTicks ticks;
    float startAngle = -150.0f;
    juce::Label caption;
    int captionLines = 0;
    juce::Rectangle<float> captionBox;
    juce::Font textFont;
    juce::Colour textColour { 0xFF000000 };
};
