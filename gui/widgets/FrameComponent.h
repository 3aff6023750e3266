#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A rectangle with four border bars of their own thickness, an optional
    background and an optional header text in one of the bars (upright in
    the top and bottom bars, reading upwards in the left and right ones).
    The header's bar is widened to the header size (20) at least. The base of
    Panel and the frame a "Frame" container draws.

    Built from a skin element: "name", "header", "hdrPos" and "hdrJust"
    (justification names), "border" (one number, or top;left;bottom;right),
    "bkgCol", "borderCol", "textCol" (ARGB hexadecimal). A header on a border
    colour of the skin's own, without a text colour of its own, is drawn in
    the look-and-feel's header colour where that reads on the border, else
    in black or white. Message thread. */
class FrameComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x01001f00,
        borderColourId = 0x01001f01,
        textColourId = 0x01001f02
    };

    FrameComponent();
    explicit FrameComponent (const juce::ValueTree& element);

    virtual bool hasHeader() const { return headerText.isNotEmpty(); }
    virtual int getHeaderSize() const { return 20; }
    virtual int getHeaderIndent() const { return 4; }

    void setHeaderText (const juce::String& text);
    /** 1 left, 2 right, 8 top, 16 bottom; any other value shows no header. */
    void setHeaderPosition (int justificationFlags);
    void setHeaderJustification (int justificationFlags);
    void setBorders (juce::BorderSize<int> borders);
    void setFillBackground (bool shouldFill);

    const juce::String& getHeaderText() const noexcept { return headerText; }
    /** The configured borders with the header's bar widened: what is drawn
        and what a container reserves. */
    juce::BorderSize<int> getEffectiveBorders() const noexcept { return effectiveBorders; }
    juce::BorderSize<int> getConfiguredBorders() const noexcept { return configuredBorders; }

    /** The length along its bar that the header may take. */
    int getHeaderRoom() const;
    /** The header's font: 0.8 x its bar's thickness, smaller where the text
        would not fit into its room (down to half size). */
    juce::Font getHeaderFont() const;

    /** Recomputes the effective borders; neither repaints nor resizes. */
    void updateLayout();

    void paint (juce::Graphics& g) override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override { lookAndFeelChanged(); }

private:
    int getHeaderBarThickness() const;

    juce::BorderSize<int> effectiveBorders { 0 };
    juce::BorderSize<int> configuredBorders { 0 };
    juce::String headerText;
    int headerPosition = juce::Justification::top;
    int headerJustification = juce::Justification::left;
    bool fillBackground = true;
    bool headerTextFollowsBorder = false;
};
