#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Readers of the property texts of a GUI description. A skin is outside
    input: every reader gives a defined value for any text. */
namespace GuiDescriptionText
{
/** Justification flags by their exact, case-sensitive name ("centredLeft"
    33, ...); 9 (top-left) for the empty text and any other name. */
int parseJustification (juce::StringRef name);

/** "" gives 0 all round; "n" gives n on every side; "t;l;b;r" gives top,
    left, bottom, right, missing parts 0. */
juce::BorderSize<int> parseBorder (const juce::String& text);

/** "" gives (0, 0); "v" gives (v, v); "a;b" gives (min, max). */
juce::Range<int> parseRange (const juce::String& text);

/** Sets the ";"-separated parts as lines joined by "\n" (no notification)
    and returns how many there are (0 for the empty text). */
int setCaptionText (juce::Label& label, const juce::String& text);

/** The same, and widest becomes the width of the widest line in the font. */
int setCaptionTextMeasured (juce::Label& label, const juce::String& text, const juce::Font& font, float& widest);

/** An ARGB colour written in hexadecimal; characters that are not
    hexadecimal digits are skipped. */
juce::Colour parseColour (const juce::String& text);
} // namespace GuiDescriptionText
