#pragma once

#include "gui/widgets/LabelContainer.h"
#include "gui/widgets/ScaleTicks.h"

/** The "LinearScale" decoration: a band of tick marks along one side of
    the widget, value texts beside the ticks, a filled background behind the
    widget and a caption centred below everything. The container grows by
    the room these take, the value texts centred on the outer ticks included,
    so that no text is cut or written over, and the widget keeps its skin
    position and size.

    Built from the "Container" element: "scale" (tick pattern), "values"
    (";"-separated texts), "txtCol", "position" ("left", "right", "top" or
    "bottom"; any other gives no scale), "padding" (the side facing the
    widget is the gap, the two across the band shorten it), "bkgInset",
    "bkgCol", "bkgState" and "label".

    Pure decoration: it reads the widget's size only, and measures its texts
    once, at construction. */
class LinearScaleContainer : public ContainedComponent::Container
{
public:
    LinearScaleContainer (const juce::ValueTree& containerElement, juce::Component& widget);
    ~LinearScaleContainer() override;

    static constexpr float majorDepth = 12.0f;
    static constexpr float minorDepth = 9.0f;

    juce::BorderSize<int> getContentOffset() override { return border; }
    void updateLayout() override;
    void paintDecoration (juce::Graphics& g) override;
    void updateDecorationVisibility() override;

    juce::Rectangle<float> getScaleBand() const noexcept { return scaleBand; }
    juce::Rectangle<float> getValueBox() const noexcept { return valueBox; }
    juce::Rectangle<float> getCaptionBox() const noexcept { return captionBox; }
    /** Where value text i is drawn, in container coordinates; empty for an
        index without a value. */
    juce::Rectangle<float> getValueTextArea (int index) const;
    juce::Label& getCaption() noexcept { return caption; }

private:
    bool isSide() const noexcept;
    float bandDepth() const noexcept { return ticks.hasMajor ? majorDepth : minorDepth; }
    // The area of the value texts, or the band when there are none.
    juce::Rectangle<float> valuesOrBand() const;

    LabelContainer::LF captionLookAndFeel;
    juce::BorderSize<int> border { 0 };
    juce::Colour textColour { 0xFF000000 };
    int position = juce::Justification::bottom;
    juce::BorderSize<int> padding { 0 };
    juce::StringArray values;
    float widestValue = 0.0f;
    juce::Rectangle<float> valueBox;
    ScaleTicks ticks;
    juce::Rectangle<float> scaleBand;
    juce::BorderSize<int> backgroundInset { 0 };
    bool backgroundOn = false;
    juce::Colour backgroundColour;
    juce::Label caption;
    int captionLines = 0;
    float widestCaptionLine = 0.0f;
    juce::Rectangle<float> captionBox;
    juce::Font valueFont;
};
