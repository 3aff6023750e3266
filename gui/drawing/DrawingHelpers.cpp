/*
 * Draws the boxes, outlines, lines and button parts that widgets share, and derives the colours
 * for their disabled, pressed and highlighted states. Boxes are composed from the small fill and
 * stroke helpers, with the outline painted last so that it lies on top. A helper that takes a
 * colour leaves it set on the graphics context, while the two centred-line helpers paint with
 * whatever colour the caller has set before.
 */
#include "gui/drawing/DrawingHelpers.h"

#include "gui/drawing/ColourContrast.h"
#include "gui/drawing/EmbeddedDrawings.h"
#include "gui/fonts/EmbeddedFonts.h"
#include "gui/theme/GlobalGuiTheme.h"

#include <cmath>

namespace DrawingHelpers
{
namespace
{
const juce::Colour accentOrange { 0xffff6c00 };

juce::Path roundedOutlinePath (juce::Rectangle<int> area, float cornerSize, float thickness)
{
    juce::Path path;
    // A stroke spreads half its thickness to either side of its path, so the inset keeps it inside
    // the area: with thickness 1 the path runs at 0.5 and the line covers 0 to 1. The corner
    // shrinks equally, 4 becoming 3.5, and stops at 0 when the stroke is more than twice as thick
    // as the corner size.
    const auto inset = area.toFloat().reduced (thickness * 0.5f);
    path.addRoundedRectangle (inset, juce::jmax (0.0f, cornerSize - thickness * 0.5f));
    return path;
}
} // namespace

void fillRoundedRectangle (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour, float cornerSize)
{
    g.setColour (colour);
    g.fillRoundedRectangle (area.toFloat(), cornerSize);
}

void strokeRoundedRectangle (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour, float cornerSize,
                             float thickness)
{
    g.setColour (colour);
    g.strokePath (roundedOutlinePath (area, cornerSize, thickness), juce::PathStrokeType (thickness));
}

void fillOutlinedBox (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour fill, juce::Colour outline,
                      float cornerSize, float thickness)
{
    // Keeps the fill out of the outermost pixel ring, where a one-pixel outline goes. The clamp
    // turns a width of 1 into 0 instead of -1.
    const juce::Rectangle<int> inner (area.getX() + 1, area.getY() + 1, juce::jmax (0, area.getWidth() - 2),
                                      juce::jmax (0, area.getHeight() - 2));
    fillRoundedRectangle (g, inner, fill, cornerSize);
    strokeRoundedRectangle (g, area, outline, cornerSize, thickness);
}

void fillSideRoundedRectangle (juce::Graphics& g, juce::Rectangle<int> area, RoundedSide side, juce::Colour colour,
                               float cornerSize)
{
    const auto left = side == RoundedSide::left;
    const auto right = side == RoundedSide::right;
    const auto bottom = side == RoundedSide::bottom;
    // Top is what remains when no other side matches, so a value outside the enum rounds the top
    // corners.
    const auto top = ! left && ! right && ! bottom;

    juce::Path path;
    const auto bounds = area.toFloat();
    // The four flags go in the order top left, top right, bottom left, bottom right. For the left
    // side they come out as true, false, true, false.
    path.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), cornerSize,
                              cornerSize, top || left, top || right, bottom || left, bottom || right);
    g.setColour (colour);
    g.fillPath (path);
}

void fillTwoToneBox (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour edge, juce::Colour outline,
                     float cornerSize, float thickness)
{
    juce::Path rim;
    rim.addRectangle (area.toFloat());
    rim.addRoundedRectangle (area.toFloat().reduced (1.0f), cornerSize);
    // With even-odd filling, the inner shape lies inside both outlines and stays unpainted, so the
    // content drawn there earlier survives. Non-zero winding could fill the whole area over it.
    rim.setUsingNonZeroWinding (false);
    g.setColour (edge);
    g.fillPath (rim);
    strokeRoundedRectangle (g, area, outline, cornerSize, thickness);
}

void strokeRectangle (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour, int thickness)
{
    g.setColour (colour);
    g.drawRect (area, thickness);
}

void fillRectangle (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour)
{
    g.setColour (colour);
    g.fillRect (area);
}

void drawToggleBackground (juce::Graphics& g, juce::Rectangle<int> area, juce::Button& button, juce::Colour colour,
                           bool highlighted)
{
    auto shown = button.isDown() ? colour.darker (0.75f) : colour;

    // Returns before the focus outline as well, so a toggle with a fully transparent colour paints
    // nothing at all.
    if (shown.isTransparent())
        return;

    // Being disabled takes precedence: a disabled button gets no orange even when highlighted is
    // true.
    if (! button.isEnabled())
        shown = shown.withAlpha (0.5f);
    else if (highlighted)
        shown = shown.interpolatedWith (accentOrange, 0.25f);

    g.setColour (shown);
    g.fillRoundedRectangle (area.toFloat(), 1.5f);

    if (button.hasKeyboardFocus (false))
    {
        // The outline follows the bounds of the whole button, not the area passed in, which may be
        // smaller.
        g.setColour (juce::Colours::white);
        g.drawRect (button.getLocalBounds(), 1);
    }
}

juce::Colour getButtonTextColour (const juce::Button& button)
{
    const auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                                   : juce::TextButton::textColourOffId);
    return withEnabledAlpha (colour, button.isEnabled());
}

void drawButtonCaption (juce::Graphics& g, juce::Button& button, juce::Rectangle<int> textArea, const juce::Font& font,
                        juce::Justification justification)
{
    g.setColour (getButtonTextColour (button));
    g.setFont (font);
    g.drawText (button.getButtonText(), textArea, justification, false);
}

// Chooses between the two colours first and then fades the chosen one, so both states look equally
// dimmed when disabled.
juce::Colour pickStateColour (bool chooseFirst, bool enabled, juce::Colour first, juce::Colour second)
{
    return withEnabledAlpha (chooseFirst ? first : second, enabled);
}

juce::Colour withEnabledAlpha (juce::Colour colour, bool enabled)
{
    // Alpha is set, not multiplied: colours at 1.0 and at 0.8 both end up at 0.5.
    return enabled ? colour : colour.withAlpha (0.5f);
}

juce::Colour darkerIf (juce::Colour colour, bool flag)
{
    return flag ? colour.darker (0.15f) : colour;
}

juce::Colour brighterIf (juce::Colour colour, bool flag)
{
    return flag ? colour.brighter (0.15f) : colour;
}

void applyButtonThemeColours (juce::Component& component, const GlobalGuiTheme& theme)
{
    // White where it reads, else black: on the greens of both palettes and on
    // the accent that is black.
    const auto white = juce::Colours::white;
    component.setColour (juce::TextButton::buttonColourId, theme.getColour (ThemeColour::confirmButton));
    component.setColour (juce::TextButton::textColourOffId,
                         ColourContrast::readableOn (theme.getColour (ThemeColour::confirmButton), white));
    // The text of the "on" state is measured against the accent, but no "on" background is set
    // here, so this relies on the accent being what is painted behind it.
    component.setColour (juce::TextButton::textColourOnId,
                         ColourContrast::readableOn (theme.getColour (ThemeColour::accent), white));
}

juce::Font scaledLabelFont (float pixelHeight)
{
    // A pixel height of 20 gives a font height of 16. withHeight returns a copy, so the shared
    // label font keeps its own height.
    return EmbeddedFonts::labelFont().withHeight (0.8f * pixelHeight);
}

void drawCentredHorizontalLine (juce::Graphics& g, float y, float x, float length, float thickness)
{
    // Positions are not snapped to pixels: with thickness 1, y = 10.5 fills exactly row 10, while
    // y = 10 covers 9.5 to 10.5 and blurs over two rows.
    g.fillRect (juce::Rectangle<float> (x, y - thickness / 2.0f, length, thickness));
}

void drawCentredVerticalLine (juce::Graphics& g, float x, float y, float length, float thickness)
{
    g.fillRect (juce::Rectangle<float> (x - thickness / 2.0f, y, thickness, length));
}

juce::Rectangle<int> getEnclosingRectangle (juce::Rectangle<float> area)
{
    // Rounds the edges, not the size: x = 1.6 with width 1 spans 1.6 to 2.6 and becomes 1 to 3,
    // width 2. floor also takes -0.5 to -1, where a plain cast would give 0 and cut the area.
    const auto left = (int) std::floor (area.getX());
    const auto top = (int) std::floor (area.getY());
    const auto right = (int) std::ceil (area.getRight());
    const auto bottom = (int) std::ceil (area.getBottom());
    return { left, top, right - left, bottom - top };
}

void setButtonIcon (juce::DrawableButton& button, int iconIndex)
{
    // The button makes its own copy of the drawable, so this one may be freed on return. The index
    // must be one of the set, since otherwise the drawable is null and the button has no normal
    // image.
    const auto icon = EmbeddedDrawings::createIconDrawable (iconIndex);
    button.setImages (icon.get());
}
} // namespace DrawingHelpers
