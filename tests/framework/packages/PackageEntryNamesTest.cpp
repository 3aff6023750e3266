/*
 * Puts tables of entry names to the name filter and compares each answer with the one expected.
 * The first table uses the one-argument form of isSafe, the second the form that takes the skin
 * rules. Names with a backslash from the second table also go through the one-argument form, which
 * pins down where the two rule sets part. No package or file is needed.
 */
#include "framework/packages/PackageEntryNames.h"

#include "framework/packages/PackageLimits.h"

#include <gtest/gtest.h>

namespace PackageEntryNamesTest
{

TEST (PackageEntryNames, OnlyRelativePathsThatStayInsideTheirFolderAreSafe)
{
    struct Case
    {
        juce::String name;
        bool safe;
    };

    // Dots are refused only when they make up a whole path part: "..Bass.vl2snt" and ".filter"
    // pass, "Leads/.." does not. A name of exactly maximumEntryNameBytes passes and one byte more
    // fails, so the limit is inclusive.
    const Case cases[] = {
        { "Bass.vl2snt", true },
        { "Bass (1).vl2snt", true },
        { "Leads/Square.vl2snt", true },
        { "Images/Knobs/big.png", true },
        { "..Bass.vl2snt", true },
        { "Bass..vl2snt", true },
        { ".filter", true },
        { juce::String (juce::CharPointer_UTF8 ("B\xc3\xa4sse #2, @home; 50%.vl2snt")), true },
        { juce::String::repeatedString ("a", PackageLimits::maximumEntryNameBytes), true },
        { "", false },
        { ".", false },
        { "..", false },
        { "../Bass.vl2snt", false },
        { "Leads/../Bass.vl2snt", false },
        { "Leads/..", false },
        { "./Bass.vl2snt", false },
        { "/Bass.vl2snt", false },
        { "/etc/passwd", false },
        { "Leads//Bass.vl2snt", false },
        { "Leads/", false },
        { "Leads\\Bass.vl2snt", false },
        { "..\\Bass.vl2snt", false },
        { "C:Bass.vl2snt", false },
        { "C:\\Bass.vl2snt", false },
        { "Bass.vl2snt:stream", false },
        { "Bass\n.vl2snt", false },
        { "Bass\t.vl2snt", false },
        { juce::String::repeatedString ("a", PackageLimits::maximumEntryNameBytes + 1), false },
        // Two bytes per character: the byte count decides.
        { juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa4"),
                                        PackageLimits::maximumEntryNameBytes / 2 + 1),
          false },
    };

    for (const auto& testCase : cases)
        EXPECT_EQ (PackageEntryNames::isSafe (testCase.name), testCase.safe) << testCase.name;
}

TEST (PackageEntryNames, SkinRulesKeepBackslashesAndRefuseEverythingElseTheFileRulesDo)
{
    // With these rules a backslash is an ordinary character, so "..\Bass.vl2snt" is one part that
    // merely begins with dots, and it passes. "C:\x.png" still fails because of its colon.
    const std::pair<juce::String, bool> cases[] = {
        { "font-library\\NorvikClassic.ttf", true },
        { "Images\\Knobs\\big_64.png", true },
        { "main.nvkgui", true },
        { "..\\Bass.vl2snt", true },
        { "../main.nvkgui", false },
        { "/main.nvkgui", false },
        { "Leads//x.png", false },
        { "C:\\x.png", false },
        { "a\nb.png", false },
        { "", false },
    };

    for (const auto& [name, safe] : cases)
    {
        EXPECT_EQ (PackageEntryNames::isSafe (name, PackageEntryNames::Rules::skinEntries), safe) << name;

        // Without explicit rules the same name must be refused, so a caller has to ask for the
        // skin rules to get a backslash through.
        if (name.containsChar ('\\'))
            EXPECT_FALSE (PackageEntryNames::isSafe (name)) << name;
    }
}

} // namespace PackageEntryNamesTest
