/*
 * Tests the user's pattern folder and the packaged factory patterns as item sources over the
 * instrument's selected slots, one slot for sequencer and one for arpeggiator patterns. Saving
 * writes what the slot holds under a given name, and loading fills the slot again, so most tests
 * set the slot, act through the source and compare the slot or the file on disk. They also cover
 * import of another text form, edits of item details, rewriting of the whole folder and entries
 * that cannot be read.
 */
#include "instrument/content/PatternSources.h"
#include "ContentSourcesTestKit.h"
#include "instrument/patterns/PatternTestKit.h"

#include <gtest/gtest.h>

namespace PatternSourcesTest
{

using namespace ContentSourcesTestKit;

namespace
{
constexpr ContentKind sequencer = ContentKind::sequencerPatterns;
constexpr ContentKind arpeggiator = ContentKind::arpeggiatorPatterns;

// Ties a user source to its own plugin for one pattern kind. The folder and the slot are both
// looked up through the source's kind, so one test body can serve either kind.
struct UserFixture
{
    explicit UserFixture (ContentKind type = sequencer) : source (plugin, plugin.instrument, "User", type) {}

    juce::File folder() const { return plugin.getContentTypes().getUserFolder (source.getPatternType()); }
    Pattern& selected() { return plugin.instrument.selected (source.getPatternType()); }

    /** Saves the pattern as the item of its name through the source. */
    void save (const Pattern& pattern)
    {
        // saveItem receives only a name and takes the content from the slot, so the pattern must
        // be placed there first. Whatever was selected before is overwritten, and tests that need
        // a certain selection set it after their last save.
        selected() = pattern;
        // A failed ASSERT returns from this helper only; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE (source.saveItem (pattern.getName()));
    }

    // Must stay declared before the source, which is constructed from it. Members are built in
    // declaration order and destroyed in reverse, so the plugin also outlives the source.
    ContentPlugin plugin;
    UserPatterns source;
};
} // namespace

// Saving takes the selected pattern of the source's kind, and loading puts
// the item back into that slot with everything but the name from the file.
TEST (UserPatterns, SavesAndLoadsTheSelectedPatternOfItsKind)
{
    for (const auto type : { sequencer, arpeggiator })
    {
        UserFixture user (type);
        const auto saved = makePattern ("Rolling Bass", 29);
        user.save (saved);

        const auto file =
            user.folder().getChildFile (type == sequencer ? "Rolling Bass.vl2seq" : "Rolling Bass.vl2arp");
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_FALSE (file.loadFileAsString().contains ("Rolling Bass")) << "the file name is the name";
        // The lookup ignores case. The null check has to be an ASSERT because the next line
        // dereferences the result.
        ASSERT_NE (user.source.findItem ("rolling bass"), nullptr);
        EXPECT_EQ (user.source.findItem ("rolling bass")->details, saved.getDetails());

        // Clearing the slot makes the checks below depend on the load and not on what saving left
        // there.
        user.selected() = Pattern();
        ASSERT_TRUE (user.source.loadItemByName ("Rolling Bass"));
        EXPECT_TRUE (user.selected().playsSameAs (saved));
        EXPECT_EQ (user.selected().getName(), saved.getName());
        EXPECT_EQ (user.selected().getDetails(), saved.getDetails());
        // The slot of the other kind must stay empty after both the save and the load.
        EXPECT_TRUE (user.plugin.instrument.selected (type == sequencer ? arpeggiator : sequencer).isEmpty());
    }
}

TEST (UserPatterns, OnlySequencerPatternsImportTheOlderAndForeignForms)
{
    UserFixture sequencerSource (sequencer), arpeggiatorSource (arpeggiator);
    EXPECT_EQ (sequencerSource.source.getFileExtension(), juce::String (".vl2seq;.vlptr;.pat"));
    EXPECT_EQ (arpeggiatorSource.source.getFileExtension(), juce::String (".vl2arp"));

    const auto imported = sequencerSource.plugin.root.getChildFile ("Acid Line.pat");
    imported.replaceWithText ("; ABL3 Meta tag:2\n0 1 0 0 0 1\n5 0 1 1 1 1\n");
    // The returned item name is the imported file's name without its extension.
    EXPECT_EQ (sequencerSource.source.importFile (imported), juce::String ("Acid Line"));

    // The import is an ordinary compact file that loads as the text read.
    const auto written = sequencerSource.folder().getChildFile ("Acid Line.vl2seq");
    ASSERT_TRUE (written.existsAsFile());
    Pattern reread;
    ASSERT_TRUE (reread.readCompactText (written.loadFileAsString(), {}));
    // Both steps have the gate bit 8. The first line is note 0 with its second field set, giving
    // 0x208; the second is note 5 with its third field set, giving 0x45b, where the final b is
    // gate 8 plus 2 plus accent 1.
    EXPECT_EQ (PatternTestKit::playedWords (reread), (std::vector<std::int32_t> { 0x208, 0x45b }));
}

// Editing an item's details rewrites that item's file; the selected pattern
// takes them only when it is that item (edited or not), never because it is
// merely selected.
TEST (UserPatterns, DetailEditsReachTheSelectedPatternOnlyWhenItIsTheEditedItem)
{
    struct Case
    {
        const char* selectedName;
        bool selectedFollows;
    };

    // The name decides whether the selection follows. A leading star and a difference in case
    // still match Edited, while another item's name or an empty name does not.
    const Case cases[] = { { "Other", false }, { "Edited", true }, { "*edited", true }, { "", false } };

    for (const auto& c : cases)
    {
        UserFixture user;
        user.save (makePattern ("Edited", 3));
        user.save (makePattern ("Other", 4));
        // Number 5 differs from both saved items, so the selected pattern shares only its name
        // with the file. That lets the checks tell the two apart.
        auto selected = makePattern (c.selectedName, 5);
        user.selected() = selected;

        ASSERT_TRUE (user.source.setItemAuthor ("Edited", "New Author"));
        ASSERT_TRUE (user.source.setItemTags ("Edited", { "Fresh" }));
        ASSERT_TRUE (user.source.setItemDescription ("Edited", "New words"));

        Pattern file;
        ASSERT_TRUE (file.loadFromFile (user.folder().getChildFile ("Edited.vl2seq")));
        const ContentItemDetails expected { { "Fresh" }, "New Author", "New words" };
        EXPECT_EQ (file.getDetails(), expected);
        // The file still plays as number 3. If an edit saved the slot in place of the item, it
        // would play as number 5.
        EXPECT_TRUE (file.playsSameAs (makePattern ("Edited", 3))) << "the rest of the file stays";
        EXPECT_EQ (user.selected().getDetails(), c.selectedFollows ? expected : selected.getDetails())
            << c.selectedName;
        // Even when the selection follows the edit, only its details change and its steps stay as
        // they were.
        EXPECT_TRUE (user.selected().playsSameAs (selected));
    }
}

// Rewriting every item restores the selected pattern through its text, which
// carries no name.
TEST (UserPatterns, ResavingAllItemsLeavesTheSelectedPatternButItsName)
{
    UserFixture user;
    user.save (makePattern ("First", 7));
    user.save (makePattern ("Second", 8));
    // Matches neither saved item, so a slot left holding the last rewritten item would be noticed.
    const auto selected = makePattern ("Playing", 9);
    user.selected() = selected;

    user.source.resaveAllItems();

    EXPECT_TRUE (user.selected().playsSameAs (selected));
    EXPECT_EQ (user.selected().getDetails(), selected.getDetails());
    EXPECT_EQ (user.selected().getName(), juce::String (Pattern::defaultName));
    Pattern first;
    ASSERT_TRUE (first.loadFromFile (user.folder().getChildFile ("First.vl2seq")));
    // Rewriting goes item by item, and First must come back with its own steps, not those of
    // Second or of the selected pattern.
    EXPECT_TRUE (first.playsSameAs (makePattern ("First", 7)));
}

TEST (UserPatterns, FilesThatDoNotReadAreNeitherListedNorLoaded)
{
    UserFixture user;
    user.folder().createDirectory();
    user.folder().getChildFile ("Broken.vl2seq").replaceWithText ("<Pattern rate=\"1/16\"");
    user.folder().getChildFile ("Empty.vl2seq").replaceWithText ({});
    user.save (makePattern ("Good", 1));
    // The two unreadable files were written straight to the folder, not through the source, so it
    // is told to look again before the listing is checked.
    user.source.refresh (true);

    EXPECT_EQ (user.source.getItemNames(), juce::StringArray ("Good"));
    const auto selected = makePattern ("Kept", 2);
    user.selected() = selected;
    // The text is cut off inside its opening tag. A failed read must leave the slot alone, not
    // clear it or fill it in part.
    EXPECT_FALSE (user.source.loadItemFromText ("<Pattern rate=\"1/16\""));
    EXPECT_TRUE (user.selected().playsSameAs (selected));
    // Saving and assigning the slot directly do not count as applying a pattern, so zero shows
    // that the failed load applied nothing.
    EXPECT_EQ (user.plugin.instrument.patternsApplied, 0);
}

TEST (FactoryPatterns, ListsAndLoadsTheCompactEntriesOfItsKind)
{
    ContentPlugin plugin;
    const auto first = makePattern ("ignored", 11), second = makePattern ("ignored", 12);
    // Only the first two entries qualify. Broken is incomplete XML, Huge is one byte over the size
    // limit since each space takes one byte, and Arp holds readable text but has the extension of
    // the other kind.
    const auto package =
        writePackage (plugin.root.getChildFile ("Sequencer Patterns.nvkpkg"),
                      { { "Acid/Squelch.vl2seq", first.toXmlString() },
                        { "Walk.vl2seq", second.toXmlString() },
                        { "Broken.vl2seq", "<Pattern steps=\"308\"" },
                        { "Huge.vl2seq", juce::String::repeatedString (" ", (int) Pattern::maximumFileBytes + 1) },
                        { "Arp.vl2arp", first.toXmlString() } });
    FactoryPatterns factory (plugin, plugin.instrument, package, sequencer, PackageTestKit::ownKeys().publicKey);

    EXPECT_EQ (factory.getName(), juce::String ("Factory"));
    // Item names come from the entry's file name, without folder or extension:
    // "Acid/Squelch.vl2seq" is listed as Squelch, and the name "ignored" given to the patterns
    // appears nowhere.
    EXPECT_EQ (factory.getItemNames(), juce::StringArray ({ "Squelch", "Walk" }));
    EXPECT_EQ (factory.findItem ("Squelch")->details, first.getDetails());

    ASSERT_TRUE (factory.loadItemByName ("Walk"));
    // Walk was written from the second pattern, so a match here shows that the name led to its own
    // entry and not to the first one.
    EXPECT_TRUE (plugin.instrument.selected (sequencer).playsSameAs (second));
    EXPECT_EQ (plugin.instrument.selected (sequencer).getName(), juce::String ("Walk"));
    EXPECT_TRUE (plugin.instrument.selected (arpeggiator).isEmpty());
}

} // namespace PatternSourcesTest
