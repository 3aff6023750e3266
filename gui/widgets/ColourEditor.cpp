#include "gui/widgets/ColourEditor.h"

#include "gui/drawing/DrawingHelpers.h"
#include "gui/fonts/EmbeddedFonts.h"

ColourEditor::ColourEditor (const juce::String& name) : juce::Component (name)
{
    setSize (defaultWidth, defaultHeight);
}

void ColourEditor::setColour (juce::Colour newColour)
{
    if (newColour != colour)
    {
        colour = newColour;

        for (int index = listeners.size(); --index >= 0;)
            if (index < listeners.size())
                listeners.getUnchecked (index)->colourEditorChanged (*this);
    }

    repaint();
}

void ColourEditor::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void ColourEditor::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void ColourEditor::paint (juce::Graphics& g)
{
    const auto swatch = getLocalBounds().removeFromLeft (getHeight());
    const auto outline = findColour (juce::TextEditor::outlineColourId);
    DrawingHelpers::fillOutlinedBox (g, swatch, colour, outline, 4.0f, 1.0f);
    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (EmbeddedFonts::defaultFont());
    g.drawText (colour.toDisplayString (true), getLocalBounds().withTrimmedLeft (getHeight() + 4),
                juce::Justification::centredLeft, false);
}
