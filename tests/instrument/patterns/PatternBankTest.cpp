/*
 * Checks that a bank finds its 48 patterns by index and hears from them when they change.
 * markModified runs the bank's onPatternChanged with the bank and the pattern's index, and it also
 * marks the pattern's name. That link stays with the bank's own pattern objects: a standalone copy
 * of a pattern does not take it along, and copyPatternsFrom leaves it in place while it replaces
 * what the patterns hold.
 */
#include "instrument/patterns/PatternBank.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace PatternBankTest
{

namespace
{
TEST (PatternBank, APatternReportsItsOwnIndexToTheBank)
{
    PatternBank bank ("Sequencer");
    std::vector<int> reported;
    bank.onPatternChanged = [&] (PatternBank& changedBank, int index)
    {
        EXPECT_EQ (&changedBank, &bank);
        reported.push_back (index);
    };

    for (const auto index : { 0, 11, 12, 47 })
        bank.getPattern (index)->markModified();

    EXPECT_EQ (reported, (std::vector<int> { 0, 11, 12, 47 }));
    // Marking puts an asterisk before the name, so the default "- Empty -" reads "*- Empty -"
    // afterwards.
    EXPECT_EQ (bank.getPattern (12)->getName(), juce::String ("*- Empty -"));

    reported.clear();
    Pattern standalone (*bank.getPattern (5));
    standalone.markModified();
    EXPECT_TRUE (reported.empty()) << "a standalone copy calls nothing";

    PatternBank silent ("Arpeggiator");
    silent.getPattern (3)->markModified(); // no bank callback: nothing to call
    EXPECT_EQ (silent.getPattern (3)->getName(), juce::String ("*- Empty -"));
}

TEST (PatternBank, IndicesOutsideTheBankFindNoPattern)
{
    // "Selected Pattern" goes up to 64 while a bank holds 48.
    const std::pair<int, bool> cases[] = { { -1, false }, { 0, true },        { 47, true },      { 48, false },
                                           { 64, false }, { INT_MAX, false }, { INT_MIN, false } };

    PatternBank bank ("Sequencer");
    const auto& constBank = bank;

    for (const auto& [index, found] : cases)
    {
        EXPECT_EQ (bank.getPattern (index) != nullptr, found) << index;
        EXPECT_EQ (constBank.getPattern (index) != nullptr, found) << index;

        if (found)
            EXPECT_EQ (bank.indexOf (bank.getPattern (index)), index);
    }

    // indexOf answers -1 for a pattern that is in no bank, just as for a null pointer.
    const Pattern foreign;
    EXPECT_EQ (bank.indexOf (&foreign), -1);
    EXPECT_EQ (bank.indexOf (nullptr), -1);
}

TEST (PatternBank, CopyPatternsFromKeepsTheCallbacks)
{
    PatternBank source ("Sequencer"), backup ("SeqBackup");
    source.getPattern (30)->setName ("Line");
    source.getPattern (30)->setLength (3);
    setStepPitch (source.getPattern (30)->getStep (2), 45);
    // Pattern 7 has a note only in the target, so the copy has to empty it: patterns without notes
    // in the source overwrite as well.
    setStepPitch (backup.getPattern (7)->getStep (0), 50);

    std::vector<int> reported;
    backup.onPatternChanged = [&] (PatternBank&, int index) { reported.push_back (index); };

    backup.copyPatternsFrom (source);
    EXPECT_EQ (backup.getName(), juce::String ("SeqBackup"));
    EXPECT_TRUE (backup.getPattern (30)->playsSameAs (*source.getPattern (30)));
    EXPECT_EQ (backup.getPattern (30)->getName(), juce::String ("Line"));
    EXPECT_TRUE (backup.getPattern (7)->isEmpty());

    backup.getPattern (30)->markModified();
    EXPECT_EQ (reported, (std::vector<int> { 30 })) << "the copies still report to their own bank";
    // Marking the copy leaves the source's name without an asterisk, so the two banks share no
    // pattern.
    EXPECT_EQ (source.getPattern (30)->getName(), juce::String ("Line"));
}
} // namespace

} // namespace PatternBankTest
