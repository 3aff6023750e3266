/*
 * Checks that namesEqualIgnoringCase matches upper and lower case for the letters A to Z alone,
 * whichever of the two locales the process has set.
 */
#include "framework/text/NameComparison.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace NameComparisonTest
{

TEST (NameComparison, FoldsTheLettersAToZAndNothingElseInAnyLocale)
{
    // Copied into a string, because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string previousLocale = std::setlocale (LC_ALL, nullptr);
    const juce::String lowerUmlaut (juce::CharPointer_UTF8 ("B\xc3\xa4ss"));
    const juce::String upperUmlaut (juce::CharPointer_UTF8 ("B\xc3\x84SS"));

    // A host may run in the C locale or in one that knows every letter.
    for (const auto* locale : { "C", "C.UTF-8" })
    {
        SCOPED_TRACE (locale);

        if (std::setlocale (LC_ALL, locale) == nullptr)
            continue;

        EXPECT_TRUE (namesEqualIgnoringCase ("Bass", "bASS"));
        EXPECT_TRUE (namesEqualIgnoringCase ("Lead (1)", "LEAD (1)"));
        EXPECT_TRUE (namesEqualIgnoringCase ("", ""));
        EXPECT_TRUE (namesEqualIgnoringCase (lowerUmlaut, lowerUmlaut));
        EXPECT_FALSE (namesEqualIgnoringCase (lowerUmlaut, upperUmlaut));
        EXPECT_FALSE (namesEqualIgnoringCase ("Bass", "Bass "));
        EXPECT_FALSE (namesEqualIgnoringCase ("Bass", "Bas"));
        EXPECT_FALSE (namesEqualIgnoringCase ("", "a"));
        // Each pair differs by 0x20, as A and a do, but lies just outside the letters: 0x5B
        // against 0x7B, then 0x40 against 0x60.
        EXPECT_FALSE (namesEqualIgnoringCase ("[", "{"));
        EXPECT_FALSE (namesEqualIgnoringCase ("@", "`"));
    }

    std::setlocale (LC_ALL, previousLocale.c_str());
}

} // namespace NameComparisonTest
