/*
 * Checks how a ContentItemDetails travels through the properties of a juce::ValueTree: the tests
 * fill one side, call writeTo or readFrom and look at the other. Empty fields leave no property,
 * filled ones come back equal, and a missing property leaves the reader's field as it was.
 */
#include "framework/content/ContentItemDetails.h"

#include <gtest/gtest.h>

namespace ContentItemDetailsTest
{

namespace
{
TEST (ContentItemDetails, EmptyDetailsWriteNoPropertyAndReadBackEmpty)
{
    juce::ValueTree tree ("Pattern");
    ContentItemDetails {}.writeTo (tree);
    EXPECT_EQ (tree.getNumProperties(), 0);

    ContentItemDetails read;
    read.readFrom (tree);
    EXPECT_TRUE (read.tags.isEmpty());
    EXPECT_TRUE (read.author.isEmpty());
    EXPECT_TRUE (read.description.isEmpty());
}

TEST (ContentItemDetails, TagsAreOnePropertyJoinedWithBars)
{
    ContentItemDetails details;
    details.tags = { "Bass", "Dark" };

    juce::ValueTree tree ("Pattern");
    details.writeTo (tree);
    ASSERT_EQ (tree.getNumProperties(), 1);
    EXPECT_EQ (tree["tags"].toString(), juce::String ("Bass|Dark"));

    ContentItemDetails read;
    read.readFrom (tree);
    EXPECT_EQ (read.tags, juce::StringArray ({ "Bass", "Dark" }));
}

TEST (ContentItemDetails, EachFieldHasItsOwnProperty)
{
    struct Case
    {
        ContentItemDetails details;
        const char* property;
        const char* text;
    };

    // The aggregate order is tags, author, description. With one field filled per case, the
    // property count of one shows that the other two wrote nothing.
    const Case cases[] = {
        { { {}, "Ann Example", {} }, "author", "Ann Example" },
        { { {}, {}, "Squelchy line" }, "desc", "Squelchy line" },
        { { { "Acid" }, {}, {} }, "tags", "Acid" },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree tree ("Pattern");
        c.details.writeTo (tree);
        ASSERT_EQ (tree.getNumProperties(), 1) << c.property;
        EXPECT_EQ (tree[c.property].toString(), juce::String (c.text));

        ContentItemDetails read;
        read.readFrom (tree);
        EXPECT_EQ (read, c.details) << c.property;
    }
}

TEST (ContentItemDetails, ReadsTheGroupedTagFormAndKeepsFieldsThatAreMissing)
{
    juce::ValueTree tree ("Pattern");
    tree.setProperty ("tags", "Mood:Dark|Deep;Style:Acid", nullptr);
    tree.setProperty ("desc", "", nullptr);

    // Starts filled, so a kept field can be told from one read as empty. In the tags text a
    // semicolon parts groups, the name before each colon is dropped and bars part the tags, which
    // gives Dark, Deep, Acid.
    ContentItemDetails read { { "Old" }, "Kept Author", "Old text" };
    read.readFrom (tree);
    EXPECT_EQ (read.tags, juce::StringArray ({ "Dark", "Deep", "Acid" }));
    EXPECT_EQ (read.author, juce::String ("Kept Author"));
    EXPECT_TRUE (read.description.isEmpty()) << "a present but empty property is read";
}
} // namespace

} // namespace ContentItemDetailsTest
