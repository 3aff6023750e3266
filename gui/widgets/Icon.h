#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Shows a drawing recoloured to one colour, fitted and centred. Drawings
    given to it are black; the icon remembers the colour it painted them in,
    so each recolouring replaces exactly that colour. */
class Icon : public juce::Component
{
public:
    Icon (std::unique_ptr<juce::Drawable> drawable, juce::Colour colour);

    /** Recolours the drawing from the current colour; nothing when equal. */
    void setColour (juce::Colour newColour);
    juce::Colour getColour() const noexcept { return colour; }

    /** Null drops the drawing and keeps the colour; otherwise a copy of the
        (black) drawing is shown in the current colour. */
    void setDrawable (const juce::Drawable* drawable);
    const juce::Drawable* getDrawable() const noexcept { return drawing.get(); }

    void resized() override;

private:
    void show();

    std::unique_ptr<juce::Drawable> drawing;
    juce::Colour colour { 0xff000000 };
};
