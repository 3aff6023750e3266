#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A field for one ARGB colour, shown as a swatch with its eight
    hexadecimal digits. This is the part the standard-control builder needs
    (a named component of its own size holding a colour, with listeners);
    editing the text and the colour selector come with the dialog widgets.

    Message thread only. */
class ColourEditor : public juce::Component
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void colourEditorChanged (ColourEditor& editor) = 0;
    };

    static constexpr int defaultWidth = 110;
    static constexpr int defaultHeight = 22;

    explicit ColourEditor (const juce::String& name);

    /** Listeners hear of a real change, last added first. */
    void setColour (juce::Colour newColour);
    juce::Colour getColour() const noexcept { return colour; }

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    void paint (juce::Graphics& g) override;

private:
    juce::Colour colour;
    juce::Array<Listener*> listeners;
};
