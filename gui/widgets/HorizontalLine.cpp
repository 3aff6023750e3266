/*
 * Paints a one-pixel line inside margins and ties the component's height to them: the default
 * margins of 5 make it 5 + 5 + 1 = 11 pixels high.
 */
#include "gui/widgets/HorizontalLine.h"

HorizontalLine::HorizontalLine() = default;

void HorizontalLine::setWidthAndFit (int width)
{
    setSize (width == 0 ? getWidth() : width, getPreferredHeight());
}

void HorizontalLine::setMargins (juce::BorderSize<int> newMargins)
{
    if (newMargins == margins)
        return;

    margins = newMargins;
    setSize (getWidth(), getPreferredHeight());
}

void HorizontalLine::paint (juce::Graphics& g)
{
    g.setColour (theme->getColour (ThemeColour::line));
    g.fillRect (margins.getLeft(), margins.getTop(), getWidth() - margins.getLeftAndRight(), 1);
}
