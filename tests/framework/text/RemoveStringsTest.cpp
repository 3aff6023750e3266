/*
 * Checks removeStrings against a table of lists: each copy of a listed string goes, and the rest
 * keep their order and repeats.
 */
#include "framework/text/RemoveStrings.h"

#include <gtest/gtest.h>

namespace RemoveStringsTest
{

TEST (RemoveStrings, KeepsTheOtherEntriesInOrderWithTheirDuplicatesComparingExactly)
{
    struct Case
    {
        juce::StringArray from, toRemove, expected;
    };

    // In the third row bass stays for its case and the last entry for its trailing space.
    const Case cases[] = {
        { { "Bass", "Lead", "Bass", "Pad" }, { "Lead" }, { "Bass", "Bass", "Pad" } },
        { { "Bass", "Lead", "Bass" }, { "Bass" }, { "Lead" } },
        { { "Bass", "bass", "Bass " }, { "Bass" }, { "bass", "Bass " } },
        { { "Bass", "Lead" }, {}, { "Bass", "Lead" } },
        { {}, { "Bass" }, {} },
        { { "Bass", "Lead" }, { "Lead", "Bass", "Pad" }, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (removeStrings (c.from, c.toRemove), c.expected) << c.from.joinIntoString ("|");
}
} // namespace RemoveStringsTest
