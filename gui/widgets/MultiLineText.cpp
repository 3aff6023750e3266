/*
 * Keeps a label's height in step with its wrapped text: a change of text, look and feel or stored
 * line limit leads to fitToWidth, which measures the wrapped text and resizes the component.
 * Measuring and painting take font and border from the same places and must keep doing so, or the
 * text no longer fits its box. A width set from outside with setSize does not refit.
 */
#include "gui/widgets/MultiLineText.h"

#include <cmath>

MultiLineText::MultiLineText (const juce::String& text) : juce::Label ({}, text)
{
}

void MultiLineText::setMaximumLines (int lines)
{
    const auto stored = juce::jmax (1, lines);

    if (stored == maximumLines)
        return;

    maximumLines = stored;
    fitToWidth (0);
}

juce::Font MultiLineText::getTextFont()
{
    // The typeface comes from the look and feel, the height from the label's own font.
    return getLookAndFeel().getLabelFont (*this).withHeight (getFont().getHeight());
}

void MultiLineText::fitToWidth (int width)
{
    const auto w = width == 0 ? getWidth() : width;

    if (w == 0)
        return;

    const auto labelBorder = getLookAndFeel().getLabelBorderSize (*this);
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText (getTextFont(), getText(), 0.0f, 0.0f, (float) (w - labelBorder.getLeftAndRight()),
                             getJustificationType(), 0.0f);
    // Empty text has an empty box, which leaves just the border's height.
    const auto textHeight = glyphs.getBoundingBox (0, -1, true).getSmallestIntegerContainer().getHeight();
    setSize (w, labelBorder.getTopAndBottom() + textHeight);
}

void MultiLineText::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
    const auto alpha = isEnabled() ? 1.0f : 0.5f;

    if (isBeingEdited())
    {
        if (isEnabled())
            g.setColour (findColour (outlineColourId));
    }
    else
    {
        const auto textFont = getTextFont();
        const auto labelBorder = getLookAndFeel().getLabelBorderSize (*this);
        g.setColour (findColour (textColourId).withMultipliedAlpha (alpha));
        g.setFont (textFont);
        // The y passed here is the first line's baseline, hence the ascent on top of the border.
        g.drawMultiLineText (getText(), labelBorder.getLeft(),
                             (int) std::ceil (textFont.getAscent() + (float) labelBorder.getTop()),
                             getWidth() - labelBorder.getLeftAndRight(), getJustificationType());
        g.setColour (findColour (outlineColourId).withMultipliedAlpha (alpha));
    }

    g.drawRect (getLocalBounds(), 1);
}

void MultiLineText::lookAndFeelChanged()
{
    juce::Label::lookAndFeelChanged();
    fitToWidth (0);
}

void MultiLineText::textWasChanged()
{
    fitToWidth (0);
}
