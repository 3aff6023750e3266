/*
 * Checks each character against the dashed layout while collecting the digits, so malformed text
 * never reaches the juce::Uuid constructor.
 */
#include "framework/text/UuidText.h"

#include <algorithm>
#include <iterator>

juce::Uuid uuidFromText (const juce::String& text)
{
    constexpr int textLength = 36;
    // Zero-based indices: eight digits fill 0 to 7, so the first dash sits at 8, and four more
    // digits put the next at 13.
    constexpr int dashPositions[] = { 8, 13, 18, 23 };

    if (text.length() != textLength)
        return juce::Uuid::null();

    juce::String digits;
    digits.preallocateBytes (32);

    for (int i = 0; i < textLength; ++i)
    {
        const auto character = text[i];
        const auto isDashPosition =
            std::find (std::begin (dashPositions), std::end (dashPositions), i) != std::end (dashPositions);

        if (isDashPosition)
        {
            if (character != '-')
                return juce::Uuid::null();
        }
        else if (juce::CharacterFunctions::getHexDigitValue (character) < 0)
        {
            return juce::Uuid::null();
        }
        else
        {
            digits += character;
        }
    }

    return juce::Uuid (digits);
}
