/*
 * Holds one drawing as a child component and recolours it by swapping the remembered colour for
 * the new one.
 */
#include "gui/widgets/Icon.h"

Icon::Icon (std::unique_ptr<juce::Drawable> drawable, juce::Colour newColour) : drawing (std::move (drawable))
{
    setColour (newColour);
    show();
}

void Icon::setColour (juce::Colour newColour)
{
    if (newColour == colour)
        return;

    if (drawing != nullptr)
        drawing->replaceColour (colour, newColour);

    colour = newColour;
    repaint();
}

void Icon::setDrawable (const juce::Drawable* drawable)
{
    if (drawable == nullptr)
    {
        drawing.reset();
        return;
    }

    const auto shownColour = colour;
    // The copy is black, so the remembered colour must be black too; otherwise setColour would
    // return early on an equal colour and leave the copy black.
    colour = juce::Colour (0xff000000);
    drawing = drawable->createCopy();
    setColour (shownColour);
    show();
}

void Icon::show()
{
    if (drawing == nullptr)
        return;

    addAndMakeVisible (drawing.get());
    resized();
}

void Icon::resized()
{
    if (drawing != nullptr)
        drawing->setTransformToFit (getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
}
