/*
 * Checks that makeUniqueName returns a free base unchanged and otherwise appends the lowest free
 * number, counting from 1.
 */
#include "framework/text/UniqueName.h"

#include <gtest/gtest.h>

namespace UniqueNameTest
{

TEST (UniqueName, NumbersTheBaseUntilItIsFree)
{
    struct Case
    {
        juce::StringArray existing;
        juce::String base;
        bool ignoreCase;
        juce::String expected;
    };

    // A number already in the base is not counted on: Lead (1) becomes Lead (1) (1), not Lead (3).
    // The result keeps the base's own case even when the comparison ignores it, so a gives a (2).
    const Case cases[] = {
        { {}, "A", false, "A" },
        { {}, "", false, "" },
        { { "A", "A (1)" }, "A", false, "A (2)" },
        { { "A", "A (1)" }, "a", false, "a" },
        { { "A", "A (2)" }, "A", false, "A (1)" },
        { { "A (1)" }, "A", false, "A" },
        { { "Lead", "Lead (1)", "Lead (2)" }, "Lead (1)", false, "Lead (1) (1)" },
        { { "A", "A (1)" }, "a", true, "a (2)" },
        { { "LEAD" }, "lead", true, "lead (1)" },
        { { "lead (1)", "Lead" }, "LEAD", true, "LEAD (2)" },
    };

    for (const auto& testCase : cases)
        EXPECT_EQ (makeUniqueName (testCase.existing, testCase.base, testCase.ignoreCase), testCase.expected)
            << testCase.existing.joinIntoString ("|") << " / " << testCase.base;
}

TEST (UniqueName, FindsTheOneFreeNumberAfterAThousandTakenOnes)
{
    juce::StringArray existing { "Bass" };

    for (int i = 1; i <= 1000; ++i)
        if (i != 777)
            existing.add ("Bass (" + juce::String (i) + ")");

    // 777 is the one gap; once it is filled, the search must run past 1000.
    EXPECT_EQ (makeUniqueName (existing, "Bass"), "Bass (777)");
    existing.add ("Bass (777)");
    EXPECT_EQ (makeUniqueName (existing, "Bass"), "Bass (1001)");
}

} // namespace UniqueNameTest
