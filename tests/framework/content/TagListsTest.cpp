/*
 * Checks the free functions for tag lists: turning stored text into a list, looking for a common
 * tag in two lists, and renaming a tag in place. The tests run tables of short inputs through one
 * function at a time, and the parser also gets texts long enough to reach maximumTagCount. Letter
 * case counts throughout.
 */
#include "framework/content/TagLists.h"

#include <gtest/gtest.h>

namespace TagListsTest
{

namespace
{
TEST (TagLists, ParseTagListReadsPlainAndGroupedForms)
{
    struct Case
    {
        const char* text;
        juce::StringArray expected;
    };

    // In "g:a:b|c" the group splits at ":" into g, a and b|c, and only the second piece is used,
    // so b and c are both lost.
    const Case cases[] = {
        { "", {} },
        { "Bass", { "Bass" } },
        { "Bass|Dark", { "Bass", "Dark" } },
        { "a||b", { "a", "", "b" } },
        { "a|", { "a", "" } },
        { "|", { "", "" } },
        { "a:x|y;b:z", { "x", "y", "z" } },
        { "g;h:c", { "c" } }, // a group without ":" adds nothing
        { "g:", {} }, // a group with no tags
        { "g:a||b", { "a", "", "b" } }, // empty pieces kept in groups too
        { "g:a:b|c", { "a" } }, // only the piece after the first ":"
        { "Mood:Dark;Style:Acid|Squelch", { "Dark", "Acid", "Squelch" } },
        { "bass|Bass", { "bass", "Bass" } }, // letter case kept
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseTagList (c.text), c.expected) << c.text;
}

TEST (TagLists, ParseTagListKeepsTheFirstTagsOfAnOverlongText)
{
    const auto many = juce::String::repeatedString ("t|", 100000);
    const auto plain = parseTagList (many);
    ASSERT_EQ (plain.size(), maximumTagCount);
    EXPECT_EQ (plain[0], "t");
    EXPECT_EQ (plain[maximumTagCount - 1], "t");

    // The limit covers all groups together: the first group uses it up, so "last" finds no room.
    const auto grouped = parseTagList ("g:" + many + ";h:last");
    EXPECT_EQ (grouped.size(), maximumTagCount);
    EXPECT_FALSE (grouped.contains ("last"));

    const auto manyGroups = parseTagList (juce::String::repeatedString ("g:a;", 100000));
    EXPECT_EQ (manyGroups.size(), maximumTagCount);

    // Makes exactly maximumTagCount pieces. "end" must survive, so a list that just fills the
    // limit loses nothing.
    const auto exactly = juce::String::repeatedString ("t|", maximumTagCount - 1) + "end";
    EXPECT_EQ (parseTagList (exactly).size(), maximumTagCount);
    EXPECT_EQ (parseTagList (exactly)[maximumTagCount - 1], "end");
}

TEST (TagLists, ContainsAnyTagComparesExactly)
{
    // The empty tag takes part like any other, which is why a list holding only "" matches.
    const juce::StringArray tags { "Bass", "Dark", "" };

    struct Case
    {
        juce::StringArray list;
        bool expected;
    };

    const Case cases[] = {
        { {}, false },         { { "Bass" }, true }, { { "Lead", "Dark" }, true },
        { { "bass" }, false }, { { "Bas" }, false }, { { "Lead", "Pad" }, false },
        { { "" }, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (containsAnyTag (tags, c.list), c.expected) << c.list.joinIntoString ("|");

    EXPECT_FALSE (containsAnyTag ({}, { "Bass" }));
}

TEST (TagLists, RenameTagInListNeverMakesADuplicate)
{
    struct Case
    {
        juce::StringArray tags;
        const char* oldTag;
        const char* newTag;
        bool renamed;
        juce::StringArray expected;
    };

    // A rename is refused when the new tag is already in the list, and only the first match
    // changes: Dark, Bass, Dark becomes Deep, Bass, Dark. "bass" counts as new beside "Bass".
    const Case cases[] = {
        { { "Bass", "Dark" }, "Dark", "Deep", true, { "Bass", "Deep" } },
        { { "Dark", "Bass", "Dark" }, "Dark", "Deep", true, { "Deep", "Bass", "Dark" } }, // first one only
        { { "Bass", "Dark" }, "Lead", "Deep", false, { "Bass", "Dark" } }, // old tag missing
        { { "Bass", "Dark" }, "Dark", "Bass", false, { "Bass", "Dark" } }, // new tag present
        { { "Bass", "Dark" }, "Dark", "Dark", false, { "Bass", "Dark" } },
        { { "Bass", "Dark" }, "dark", "Deep", false, { "Bass", "Dark" } }, // exact comparison
        { { "Bass", "Dark" }, "Dark", "bass", true, { "Bass", "bass" } },
        { {}, "Dark", "Deep", false, {} },
    };

    for (const auto& c : cases)
    {
        // Works on a copy, because the function edits the list it is given. The comparison below
        // also shows that a refused rename leaves the list as it was.
        auto tags = c.tags;
        SCOPED_TRACE (c.tags.joinIntoString ("|") + " " + c.oldTag + " -> " + c.newTag);
        EXPECT_EQ (renameTagInList (tags, c.oldTag, c.newTag), c.renamed);
        EXPECT_EQ (tags, c.expected);
    }
}
} // namespace

} // namespace TagListsTest
