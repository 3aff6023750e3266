#pragma once

#include "framework/parameters/ParameterController.h"
#include "gui/widgets/ContainedComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Skin;

/** A one-line text field showing a parameter's display text, or any text
    its owner sets, over an optional rounded background, with a "shadow"
    text drawn behind it (segment displays show their unlit segments so)
    and a placeholder while the text is empty (skin element "TextDisplay").
    On a background the texts keep an inset from the box's left and right
    edges. Any parameter kind may be bound. Message thread only. */
class TextDisplay : public juce::Component,
                    public ParameterController,
                    public juce::SettableTooltipClient,
                    public ContainedComponent
{
public:
    enum ColourIds
    {
        backgroundColourId = (int) 0xf0009000,
        textColourId = (int) 0xf0009001,
        shadowColourId = (int) 0xf0009002
    };

    TextDisplay (const juce::String& name, const juce::String& initialText);
    TextDisplay (const juce::ValueTree& element, Skin& skin);
    ~TextDisplay() override;

    /** Each repaints only when the value changed (a placeholder only while
        the text is empty). */
    void setText (const juce::String& newText);
    void setPlaceholder (const juce::String& newPlaceholder);
    void setFont (const juce::Font& newFont);
    void setJustification (int newJustification);

    const juce::String& getText() const noexcept { return text; }
    const juce::String& getPlaceholder() const noexcept { return placeholder; }
    const juce::String& getShadowText() const noexcept { return shadowText; }
    const juce::Font& getFont() const noexcept { return font; }
    int getJustification() const noexcept { return justification; }

    void parameterValueChanged (Parameter& parameter) override;
    /** Where text and shadow are drawn; the whole area here. Painting keeps
        the inset inside it when there is a background. */
    virtual juce::Rectangle<float> getTextArea();

    void paint (juce::Graphics& g) override;
    void colourChanged() override;

    /** U+00A5 two hundred times: a row of all-segments-lit glyphs. */
    static juce::String defaultShadowText();

private:
    juce::String text, placeholder, shadowText;
    juce::Font font;
    int justification = juce::Justification::centredLeft;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextDisplay)
};
