/*
 * Walks both names in step, folding only ASCII capitals, and stops at the first difference.
 */
#include "framework/text/NameComparison.h"

namespace
{
juce::juce_wchar foldAscii (juce::juce_wchar character) noexcept
{
    return character >= 'A' && character <= 'Z' ? character + ('a' - 'A') : character;
}
} // namespace

bool namesEqualIgnoringCase (const juce::String& first, const juce::String& second) noexcept
{
    auto a = first.getCharPointer();
    auto b = second.getCharPointer();

    for (;;)
    {
        const auto charA = foldAscii (a.getAndAdvance());
        const auto charB = foldAscii (b.getAndAdvance());

        if (charA != charB)
            return false;

        // The characters match here, so zero means both names ended together; "Bas" against "Bass"
        // has already failed above.
        if (charA == 0)
            return true;
    }
}
