#pragma once

#include "framework/parameters/ParameterController.h"
#include "gui/widgets/AnimatedComponent.h"
#include "gui/widgets/ContainedComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

enum class DisplayFormat : int;

class Skin;

/** A fixed-width digit readout of a float or integer parameter, drawn over
    a shadow of unlit "8"s, that the user changes by dragging a digit up or
    down (10 px per step) or with the wheel (1 per notch). The number of
    integer digits comes from the range's bounds, counted as decimal digits
    of the larger magnitude, so a range of a million or more keeps all of
    them. An AnimatedComponent without frames: its blink only repaints.

    With the unlit digits shown (a shadow colour), every character of the
    value is drawn centred in the column of the template character behind
    it (the sign, each digit, the point), so the value's digits fall on the
    unlit ones whatever the width of a blank; the sign's column is as wide as
    its unlit "8". Without them the value is placed by the justification.
    With a box (the text editor background or outline colour), the readout
    keeps an inset from the box's edges on both sides.

    Skin attributes: "name", "x", "y", child "font" ("name", "height",
    "kerning"), "txtCol", "bkgCol", "shdCol", "continous", "param" (or
    "min"/"max", their decimals counted from the texts), "Container".
    Message thread. */
class NumericDisplay : public juce::Component,
                       public AnimatedComponent,
                       public ParameterController,
                       public ContainedComponent
{
public:
    enum ColourIds
    {
        backgroundColourId = static_cast<int> (0xf0009000),
        digitColourId = static_cast<int> (0xf0009001),
        shadowColourId = static_cast<int> (0xf0009002)
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void numericDisplayValueChanged (NumericDisplay* display) = 0;
    };

    static constexpr int pixelsPerStep = 10;
    static constexpr float defaultFontHeight = 13.0f;

    explicit NumericDisplay (const juce::String& displayName);
    NumericDisplay (const juce::ValueTree& element, Skin& skin);
    ~NumericDisplay() override;

    void setFont (const juce::Font& font);
    const juce::Font& getFont() const noexcept { return font; }
    void setRange (int decimals, double a, double b);
    void setDisplayedValue (double value, bool notify);
    double getDisplayedValue() const noexcept { return value; }
    void setJustification (int justificationFlags);
    void setContinuous (bool shouldBeContinuous) noexcept { continuous = shouldBeContinuous; }

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    int getIntegerDigits() const noexcept { return integerDigits; }
    int getDecimals() const noexcept { return decimals; }
    double getMinimum() const noexcept { return minimum; }
    double getMaximum() const noexcept { return maximum; }
    const juce::String& getText() const noexcept { return text; }
    const juce::String& getTemplate() const noexcept { return shadowTemplate; }
    /** Where the characters of the text and the template go: one column per
        character, in the display's coordinates. */
    juce::Array<juce::Rectangle<float>> getCharacterColumns() const;
    /** DrawingHelpers::boxTextInset while the display draws a box, else 0. */
    int getTextInset() const;

    /** The number of decimal digits before the point of the magnitude (at
        least 1). */
    static int countIntegerDigits (double magnitude);
    /** The decimals of a float parameter's display format. */
    static int decimalsForFormat (DisplayFormat format);

    bool acceptsParameter (Parameter* parameter) override;
    void parameterAttached (Parameter& parameter) override;
    void parameterValueChanged (Parameter& parameter) override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void enablementChanged() override { repaint(); }
    /** A box appearing or going changes the inset, and so the size. */
    void colourChanged() override { measure(); }
    void blinkStateChanged() override { repaint(); }
    void paint (juce::Graphics& g) override;

private:
    void measure();
    void rebuildText();
    int digitAt (float x) const;

    juce::Array<Listener*> listeners;
    juce::Font font;
    int integerDigits = 1;
    int decimals = 0;
    int totalDigits = 1;
    int unitsIndex = 0;
    double minimum = 0.0;
    double maximum = 100.0;
    double value = 0.0;
    bool continuous = false;
    double dragStartValue = 0.0;
    double dragStep = 1.0;
    bool dragging = false;
    // Measured edges of the readout from its left end, without the inset.
    int signEnd = 0, integerEnd = 0, pointEnd = 0, contentWidth = 0;
    juce::String text;
    juce::String shadowTemplate;
    int justification = juce::Justification::centredLeft;
};
