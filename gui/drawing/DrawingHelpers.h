#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class GlobalGuiTheme;

/** The shared drawing helpers of the program's flat style: rounded boxes
    with 4-pixel corners, one-pixel outlines and half transparency for
    anything disabled. A rounded outline (c, t) strokes, with thickness t, the
    rectangle inset by t / 2, its corners rounded with c - t / 2. */
namespace DrawingHelpers
{
/** The room a display keeps between the edges of the box it draws and its
    text, so that the text does not touch the box. */
constexpr int boxTextInset = 4;

/** Which corners fillSideRoundedRectangle rounds. */
enum class RoundedSide
{
    left = 1,
    right = 2,
    top = 8,
    bottom = 16
};

void fillRoundedRectangle (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour, float cornerSize);
void strokeRoundedRectangle (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour, float cornerSize,
                             float thickness);
/** Rounded fill of the area inset by 1 pixel, then the rounded outline of
    the whole area. */
void fillOutlinedBox (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour fill, juce::Colour outline,
                      float cornerSize, float thickness);
/** A rounded fill with only the two corners of one side rounded. */
void fillSideRoundedRectangle (juce::Graphics& g, juce::Rectangle<int> area, RoundedSide side, juce::Colour colour,
                               float cornerSize);
/** Paints only the corners and the one-pixel rim between the area and a
    rounded rectangle inset by 1 pixel, then the rounded outline. */
void fillTwoToneBox (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour edge, juce::Colour outline,
                     float cornerSize, float thickness);
void strokeRectangle (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour, int thickness);
void fillRectangle (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour);

/** The background of a toggle: darker while held, a quarter towards the
    accent orange when highlighted, half alpha when disabled, corner 1.5; a
    white focus outline when the button has the keyboard focus. */
void drawToggleBackground (juce::Graphics& g, juce::Rectangle<int> area, juce::Button& button, juce::Colour colour,
                           bool highlighted);

/** The button's text colour: textColourOnId when toggled on, else
    textColourOffId, at half alpha when disabled. */
juce::Colour getButtonTextColour (const juce::Button& button);
/** Draws the button's text in its text colour, no ellipsis. */
void drawButtonCaption (juce::Graphics& g, juce::Button& button, juce::Rectangle<int> textArea, const juce::Font& font,
                        juce::Justification justification);

juce::Colour pickStateColour (bool chooseFirst, bool enabled, juce::Colour first, juce::Colour second);
/** The colour with alpha 0.5 when not enabled. */
juce::Colour withEnabledAlpha (juce::Colour colour, bool enabled);
/** Darkened by 0.15 when the flag is set. */
juce::Colour darkerIf (juce::Colour colour, bool flag);
/** Brightened by 0.15 when the flag is set. */
juce::Colour brighterIf (juce::Colour colour, bool flag);

/** The highlighted colours of a dialog's default button: background from
    theme slot 6, the text white where white reads on it and on the accent
    of the "on" state, else black. */
void applyButtonThemeColours (juce::Component& component, const GlobalGuiTheme& theme);

/** The label base font at 0.8 x the pixel height. */
juce::Font scaledLabelFont (float pixelHeight);

/** Fills (x, y - thickness / 2, length, thickness): a line centred on y. */
void drawCentredHorizontalLine (juce::Graphics& g, float y, float x, float length, float thickness);
/** Fills (x - thickness / 2, y, thickness, length): a line centred on x. */
void drawCentredVerticalLine (juce::Graphics& g, float x, float y, float length, float thickness);
/** The smallest whole-pixel rectangle around the area: left and top
    floored, right and bottom ceiled. */
juce::Rectangle<int> getEnclosingRectangle (juce::Rectangle<float> area);

/** Sets the icon as the button's only image. */
void setButtonIcon (juce::DrawableButton& button, int iconIndex);
} // namespace DrawingHelpers
