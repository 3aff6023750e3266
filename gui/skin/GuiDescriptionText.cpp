/*
 * Turns the property strings of a GUI description into JUCE values. Lists are split at ";" and
 * numbers read with getIntValue, which gives 0 for text that does not start with a number, so
 * malformed input yields a value and not an error. The functions share no state; the caption pair
 * also writes to the label it is given.
 */
#include "gui/skin/GuiDescriptionText.h"

namespace GuiDescriptionText
{
int parseJustification (juce::StringRef name)
{
    // The combined names are sums of the single flags: centredLeft is 1 + 32 = 33, centred is 4 +
    // 32 = 36.
    static const std::pair<const char*, int> names[] = {
        { "left", 1 },
        { "right", 2 },
        { "horizontallyCentred", 4 },
        { "top", 8 },
        { "bottom", 16 },
        { "verticallyCentred", 32 },
        { "horizontallyJustified", 64 },
        { "centred", 36 },
        { "centredLeft", 33 },
        { "centredRight", 34 },
        { "centredTop", 12 },
        { "centredBottom", 20 },
        { "topLeft", 9 },
        { "topRight", 10 },
        { "bottomLeft", 17 },
        { "bottomRight", 18 },
    };

    for (const auto& [text, flags] : names)
        if (name == juce::StringRef (text))
            return flags;

    return juce::Justification::topLeft;
}

juce::BorderSize<int> parseBorder (const juce::String& text)
{
    if (text.isEmpty())
        return {};

    if (! text.containsChar (';'))
        return juce::BorderSize<int> (text.getIntValue());

    const auto parts = juce::StringArray::fromTokens (text, ";", {});
    // Indexing a StringArray past its end gives an empty string, so "2;3" becomes top 2, left 3,
    // bottom 0, right 0.
    return { parts[0].getIntValue(), parts[1].getIntValue(), parts[2].getIntValue(), parts[3].getIntValue() };
}

juce::Range<int> parseRange (const juce::String& text)
{
    if (text.isEmpty())
        return {};

    if (! text.containsChar (';'))
        return juce::Range<int>::withStartAndLength (text.getIntValue(), 0);

    const auto parts = juce::StringArray::fromTokens (text, ";", {});
    const auto first = parts[0].getIntValue(), second = parts[1].getIntValue();
    // The ends may come in either order: "9;3" gives (3, 9). Parts after the second are ignored.
    return { juce::jmin (first, second), juce::jmax (first, second) };
}

int setCaptionText (juce::Label& label, const juce::String& text)
{
    // Empty parts count as lines, so "a;;b" returns 3 and shows a blank line in the middle.
    const auto parts = juce::StringArray::fromTokens (text, ";", {});
    label.setText (parts.joinIntoString ("\n"), juce::dontSendNotification);
    return parts.size();
}

int setCaptionTextMeasured (juce::Label& label, const juce::String& text, const juce::Font& font, float& widest)
{
    const auto parts = juce::StringArray::fromTokens (text, ";", {});
    label.setText (parts.joinIntoString ("\n"), juce::dontSendNotification);
    // Reset first, so the caller's old value cannot win and empty text gives 0.
    widest = 0.0f;

    for (const auto& part : parts)
        widest = juce::jmax (widest, font.getStringWidthFloat (part));

    return parts.size();
}

juce::Colour parseColour (const juce::String& text)
{
    // The alpha digits must be written out: "ff808080" is opaque grey, while "808080" has alpha 0
    // and is invisible.
    return juce::Colour ((juce::uint32) text.getHexValue32());
}
} // namespace GuiDescriptionText
