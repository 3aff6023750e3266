/*
 * Checks the two read-only readers of older pattern banks: a plain-text form whose records are
 * found by line position, and an XML form whose records are child elements. A test writes the bank
 * file under the plugin's root folder first and builds the bank on it afterwards. Loading an item
 * by name puts the pattern into the instrument's selected sequencer slot, and the tests compare
 * that slot's step words with the source text. The remaining checks cover damaged input, exports
 * to a folder and the refusal to change the bank.
 */
#include "instrument/content/LegacyPatternBanks.h"
#include "ContentSourcesTestKit.h"
#include "instrument/patterns/PatternTestKit.h"

#include <gtest/gtest.h>

namespace LegacyPatternBanksTest
{

using namespace ContentSourcesTestKit;
using PatternTestKit::playedWords;
using Words = std::vector<std::int32_t>;

namespace
{
constexpr ContentKind sequencer = ContentKind::sequencerPatterns;

// A full version-1.0 bank: block k holds a pattern of length 2 whose first
// step plays note k % 12 (accented for odd k), then 15 unused step lines and
// the separator line.
juce::String version1BankText()
{
    juce::String text;

    for (int k = 0; k < 128; ++k)
    {
        // The first field of a step line is the note, the fourth the gate and the fifth the
        // accent. For k = 127 the line is "7 0 0 1 1 0", since 127 % 12 is 7 and 127 is odd.
        text << "2\r\n" << (k % 12) << " 0 0 1 " << (k % 2) << " 0\r\n";

        // The unused lines keep every block at 18 lines whatever its pattern length. A reader that
        // finds blocks by position depends on that.
        for (int line = 0; line < 15; ++line)
            text << "0 0 0 0 0 0\r\n";

        text << "\r\n";
    }

    return text;
}

// Five children, each with a purpose: two share the name A, one has no name, one belongs to
// another application, and one has a name that would climb out of a folder if used as a path.
const char* const version16Bank = R"(<PatternBank>
  <Pattern application="Velmora" name="A" length="1"><Step gate="1" note="0"/></Pattern>
  <Pattern application="Velmora" name="A" length="1"><Step gate="1" note="7" accent="1"/></Pattern>
  <Pattern application="Velmora" length="2"><Step gate="1" note="3"/><Step gate="0"/></Pattern>
  <Pattern application="Other" name="Foreign" length="1"><Step gate="1" note="3"/></Pattern>
  <Pattern application="Velmora" name="../../Escape" length="1"><Step gate="1" note="5"/></Pattern>
</PatternBank>)";
} // namespace

TEST (LegacyPresetBankVer1_0, ListsAllRecordsAndLoadsEachFromItsOwnLines)
{
    ContentPlugin plugin;
    const auto file = plugin.root.getChildFile ("Old Bank.vl");
    file.replaceWithText (version1BankText());
    // Guards the fixture itself: 128 blocks of 1 length line, 16 step lines and 1 separator make
    // 128 * 18 = 2304 lines. The extra one is the empty string after the last line end.
    ASSERT_EQ (juce::StringArray::fromLines (file.loadFileAsString()).size(), 2304 + 1);

    LegacyPresetBankVer1_0 bank (plugin, plugin.instrument, file);
    EXPECT_EQ (bank.getName(), juce::String ("Old Bank v1"));
    EXPECT_TRUE (bank.isLegacy() && bank.isReadOnly() && ! bank.usesTagging() && ! bank.usesUserAttributes());
    ASSERT_EQ (bank.getNumItems(), 128);
    EXPECT_EQ (bank.getItemNames()[0], juce::String ("Pattern 1"));
    EXPECT_EQ (bank.getItemNames()[127], juce::String ("Pattern 128"));

    struct Case
    {
        const char* name;
        Words words;
    };

    // In these words the note sits above the low four bits, 8 marks a gated step, 1 an accent, and
    // 0x300 alone is a rest. Pattern 2 is block k = 1, so 0x300 + 0x10 + 8 + 1 gives 0x319. The
    // first, second and last blocks together show that the block offset holds across the file.
    for (const auto& c : { Case { "Pattern 1", { 0x308, 0x300 } }, Case { "Pattern 2", { 0x319, 0x300 } },
                           Case { "Pattern 128", { 0x379, 0x300 } } })
    {
        ASSERT_TRUE (bank.loadItemByName (c.name)) << c.name;
        EXPECT_EQ (playedWords (plugin.instrument.selected (sequencer)), c.words) << c.name;
        EXPECT_EQ (plugin.instrument.selected (sequencer).getName(), juce::String (c.name));
    }

    // Item numbers run from 1 to 128, so 129 is the first name past the end.
    EXPECT_FALSE (bank.loadItemByName ("Pattern 129"));
    // The item text writes the same step words in hexadecimal, without a prefix and joined by
    // bars.
    EXPECT_TRUE (bank.getItemText ("Pattern 1").contains ("steps=\"308|300\""));
    EXPECT_TRUE (bank.getDefaultDescription().startsWith ("Pattern from imported legacy version's bank."));
    EXPECT_TRUE (bank.getDefaultDescription().contains ("mode.\n\nYou can load it"));
}

// A record whose length goes past the block's 16 step lines keeps its
// length: the steps without a line stay rests. A missing file, and blocks
// past the end of a short file, still give all 128 items.
TEST (LegacyPresetBankVer1_0, ShortRecordsAndMissingFilesStillList)
{
    ContentPlugin plugin;
    const auto file = plugin.root.getChildFile ("Short.vl");
    file.replaceWithText ("20\n" + juce::String::repeatedString ("3 0 0 1 0 0\n", 16) + "\n");
    LegacyPresetBankVer1_0 bank (plugin, plugin.instrument, file);
    ASSERT_EQ (bank.getNumItems(), 128);

    ASSERT_TRUE (bank.loadItemByName ("Pattern 1"));
    // Length 20 against 16 step lines: steps 1 to 16 play note 3 (0x338) and the last 4 keep the
    // rest word.
    Words expected (20, 0x300);
    std::fill (expected.begin(), expected.begin() + 16, 0x338);
    EXPECT_EQ (playedWords (plugin.instrument.selected (sequencer)), expected);

    // A non-empty pattern goes into the slot first, so finding it empty afterwards proves that
    // loading a block past the end of the file succeeds and replaces the selection.
    plugin.instrument.selected (sequencer) = makePattern ("Kept", 3);
    EXPECT_TRUE (bank.loadItemByName ("Pattern 2"));
    EXPECT_TRUE (plugin.instrument.selected (sequencer).isEmpty());

    LegacyPresetBankVer1_0 missing (plugin, plugin.instrument, plugin.root.getChildFile ("Missing.vl"));
    EXPECT_EQ (missing.getNumItems(), 128);
}

// The bank holds numbers and spaces only; a stray byte of a damaged file is
// dropped instead of being decoded into a line end that would move the
// record's lines.
TEST (LegacyPresetBankVer1_0, AStrayByteMovesNoLine)
{
    ContentPlugin plugin;
    const auto file = plugin.root.getChildFile ("Damaged.vl");
    // The literal is split because a hexadecimal escape takes every hex digit that follows, so an
    // unsplit "\x8a5" would swallow the note 5. The byte 0x8a is a line feed (0x0a) with its top
    // bit set.
    const std::string bytes = "2\n\x8a"
                              "5 0 0 1 0 0\n3 0 0 1 0 0\n";
    // Raw bytes are written because 0x8a on its own is not valid UTF-8 and must reach the disk
    // unchanged.
    file.replaceWithData (bytes.data(), bytes.size());
    LegacyPresetBankVer1_0 bank (plugin, plugin.instrument, file);

    ASSERT_TRUE (bank.loadItemByName ("Pattern 1"));
    // Notes 5 and 3 arrive in order. One additional line end after the length would push note 5
    // out of the first step.
    EXPECT_EQ (playedWords (plugin.instrument.selected (sequencer)), (Words { 0x358, 0x338 }));
}

TEST (LegacyPresetBankVer1_6, NamesEveryPatternOnceAndLoadsItsChild)
{
    ContentPlugin plugin;
    const auto file = plugin.root.getChildFile ("Bank.vlptrb");
    file.replaceWithText (version16Bank);
    const auto written = file.loadFileAsString();
    LegacyPresetBankVer1_6 bank (plugin, plugin.instrument, file);

    EXPECT_EQ (bank.getName(), juce::String ("Bank v1.6"));
    EXPECT_TRUE (bank.isLegacy() && bank.isReadOnly() && ! bank.usesTagging() && ! bank.usesUserAttributes());
    // The second A gets a numbered suffix so that each name finds one child. The nameless child is
    // at position 2 counted from zero and is listed as Pattern 2. The foreign pattern and the
    // path-like name are listed as written.
    EXPECT_EQ (bank.getItemNames(), juce::StringArray ({ "A", "A (1)", "Pattern 2", "Foreign", "../../Escape" }));

    // The suffixed name must reach the second child, the accented note 7 (0x379), and not the
    // first A with note 0. The loaded pattern then carries the listed name, not the one in the
    // XML.
    ASSERT_TRUE (bank.loadItemByName ("A (1)"));
    EXPECT_EQ (playedWords (plugin.instrument.selected (sequencer)), (Words { 0x379 }));
    EXPECT_EQ (plugin.instrument.selected (sequencer).getName(), juce::String ("A (1)"));
    ASSERT_TRUE (bank.loadItemByName ("Pattern 2"));
    EXPECT_EQ (playedWords (plugin.instrument.selected (sequencer)), (Words { 0x338, 0x300 }));

    // Another product's pattern is refused and changes nothing.
    const auto applied = plugin.instrument.patternsApplied;
    // Being listed does not make an item loadable: the load fails, the item text is empty, and the
    // counter of applied patterns stays where it was.
    EXPECT_FALSE (bank.loadItemByName ("Foreign"));
    EXPECT_EQ (bank.getItemText ("Foreign"), juce::String());
    EXPECT_EQ (plugin.instrument.patternsApplied, applied);
    EXPECT_EQ (file.loadFileAsString(), written) << "the bank file is never written";
}

TEST (LegacyPresetBankVer1_6, FilesThatAreNoBankGiveNoItems)
{
    // The truncated case loses the end of its closing tag, so the complete patterns before the cut
    // do not count either. The crowded case is well-formed XML, but 1025 children make the whole
    // bank refused, not shortened. The last case holds a good bank and differs only in its
    // extension.
    const std::pair<const char*, juce::String> cases[] = {
        { "Text.vlptrb", "not xml" },
        { "Other.vlptrb", "<Sequencer><Pattern application=\"Velmora\" name=\"A\"/></Sequencer>" },
        { "Truncated.vlptrb", juce::String (version16Bank).dropLastCharacters (3) },
        { "Crowded.vlptrb", "<PatternBank>" + juce::String::repeatedString ("<Pattern/>", 1025) + "</PatternBank>" },
        { "WrongExtension.xml", version16Bank },
    };

    for (const auto& [fileName, text] : cases)
    {
        ContentPlugin plugin;
        const auto file = plugin.root.getChildFile (fileName);
        file.replaceWithText (text);
        LegacyPresetBankVer1_6 bank (plugin, plugin.instrument, file);
        EXPECT_EQ (bank.getNumItems(), 0) << fileName;
    }
}

// Exports land directly in the chosen folder, under the legal form of the
// name, whatever the name in the bank says.
TEST (LegacyPatternBanks, ExportsLandDirectlyInTheChosenFolder)
{
    ContentPlugin plugin;
    const auto oldFile = plugin.root.getChildFile ("Old.vl");
    oldFile.replaceWithText (version1BankText());
    const auto newFile = plugin.root.getChildFile ("New.vlptrb");
    newFile.replaceWithText (version16Bank);
    LegacyPresetBankVer1_0 oldBank (plugin, plugin.instrument, oldFile);
    LegacyPresetBankVer1_6 newBank (plugin, plugin.instrument, newFile);
    const auto folder = plugin.root.getChildFile ("Exports");
    folder.createDirectory();

    const auto first = oldBank.exportItem ("Pattern 3", folder);
    const auto escape = newBank.exportItem ("../../Escape", folder);
    // An unknown name gives an empty juce::File. Pattern 0 fails in the same way because the old
    // bank counts from 1.
    EXPECT_EQ (newBank.exportItem ("Missing", folder), juce::File());
    EXPECT_EQ (oldBank.exportItem ("Pattern 0", folder), juce::File());

    // Exactly two files appear, so the refused exports left nothing behind. The path parts of the
    // second name are gone and only Escape remains.
    EXPECT_EQ (fileNamesIn (folder), juce::StringArray ({ "Escape.vl2seq", "Pattern 3.vl2seq" }));
    EXPECT_EQ (first.getParentDirectory(), folder);
    // Taken as a path, "../../Escape" would resolve to a place above the plugin's root folder.
    EXPECT_EQ (escape.getParentDirectory(), folder);
    Pattern exported;
    ASSERT_TRUE (exported.loadFromFile (escape));
    EXPECT_EQ (playedWords (exported), (Words { 0x358 }));
}

TEST (LegacyPatternBanks, RefuseEveryWrite)
{
    ContentPlugin plugin;
    const auto file = plugin.root.getChildFile ("Bank.vlptrb");
    file.replaceWithText (version16Bank);
    const auto written = file.loadFileAsString();
    LegacyPresetBankVer1_6 bank (plugin, plugin.instrument, file);

    // The edits below name A, an item the bank does have, so their refusal cannot come from a
    // failed lookup.
    EXPECT_FALSE (bank.saveItem ("New"));
    EXPECT_FALSE (bank.renameItem ("A", "B"));
    EXPECT_FALSE (bank.deleteItem ("A"));
    EXPECT_FALSE (bank.setItemAuthor ("A", "Someone"));
    EXPECT_EQ (bank.getCurrentStateText(), juce::String());
    EXPECT_EQ (file.loadFileAsString(), written);
}

} // namespace LegacyPatternBanksTest
