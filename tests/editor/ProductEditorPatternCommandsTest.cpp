/*
 * Clicks the pattern keys and the randomizer's transpose keys in a running editor and compares the
 * patterns, parameters and names that result. fillBass writes a known four-step line straight into
 * a pattern, and describe turns the steps back into a short string that a table can hold. The
 * patterns are reached through the instrument's content, so the checks read the same objects the
 * editor changes. The fixture is settled or pumped where pending changes must land before a check.
 */
#include "browser/ContentBrowser.h"
#include "browser/ResultsList.h"
#include "editor/ProductReactionsFixture.h"
#include "gui/dialogs/AlertWindow.h"

namespace ProductEditorPatternCommandsTest
{

// The pattern's own keys on the shipped skin, clicked with the mouse: the
// commands that edit the pattern being edited (transpose, shift, clear,
// copy and paste, the randomizer's draw), the pattern's save, previous and
// next, and the randomizer's transpose of its allowed notes.

using namespace ProductReactions;

namespace
{
/** Steps 0..3 as "pitch" with "a" for an accent and "s" for a slide, "."
    for a rest. */
juce::String describe (const Pattern& pattern)
{
    // Covers four steps whatever the pattern's length, which suits the line fillBass writes: that
    // one reads "36a 47 . 83s".
    juce::StringArray steps;

    for (int i = 0; i < 4; ++i)
    {
        // One load per step, so the pitch and both flags come from the same value.
        const auto word = pattern.getStep (i).load();
        const auto pitch = getStepPitch (word);
        steps.add ((pitch < 0 ? juce::String (".") : juce::String (pitch)) + ((word & StepBits::accent) != 0 ? "a" : "")
                   + ((word & StepBits::slide) != 0 ? "s" : ""));
    }

    return steps.joinIntoString (" ");
}

/** Four steps, the highest note of the sequencer's range on the last. */
void fillBass (Pattern& pattern)
{
    // Clearing first leaves step 2, which gets no pitch below, as a rest and drops what the
    // previous case wrote. The length of 4 makes the shifts wrap at step 3. The name carries no
    // mark, so a later "*" comes from the command under test.
    pattern.clearSteps();
    pattern.setLength (4);
    pattern.setName ("Bass");
    setStepPitch (pattern.getStep (0), 36);
    setStepFlags (pattern.getStep (0), StepBits::accent, true);
    setStepPitch (pattern.getStep (1), 47);
    setStepPitch (pattern.getStep (3), 83);
    setStepFlags (pattern.getStep (3), StepBits::slide, true);
}

bool noRestWithinTheLength (const Pattern& pattern)
{
    // Goes by the pattern's own length, unlike describe; a negative note is a rest.
    for (int i = 0; i < pattern.getLength(); ++i)
        if (getStepNote (pattern.getStep (i)) < 0)
            return false;

    return true;
}
} // namespace

// Runs the rows in order through one fixture, refilling the patterns before each. The expected
// strings follow from "36a 47 . 83s": Transpose Up gives 37, 48 and, since 84 lies past the top,
// 24, while the rest stays a rest and the flags stay on their steps. A shift moves each step's
// flags along with its pitch.
TEST (ProductEditorPatternCommands, EachCommandKeyActsOnTheEditedPatternAndMarksOnlyAnEdit)
{
    struct Case
    {
        const char* what;
        // Clicked in this order within one case, so the last paste relies on its own row's copy
        // and not on the row before.
        std::vector<const char*> keys;
        /** Empty: the randomizer's draw, which leaves no rest. */
        const char* steps;
        bool modified;
        /** Clear and paste bring the keypad back to the first step. */
        bool keypadToFirstStep;
    };

    // One fixture: the clipboard starts empty, so the paste with nothing
    // copied comes first.
    const Case cases[] = {
        { "a paste with nothing copied", { "Pattern Paste Key" }, "36a 47 . 83s", false, false },
        { "transpose up, the top note wrapping to the bottom",
          { "Pattern Transpose Up Key" },
          "37a 48 . 24s",
          true,
          false },
        { "transpose down", { "Pattern Transpose Down Key" }, "35a 46 . 82s", true, false },
        { "shift left, the first step last", { "Pattern Shift Left Key" }, "47 . 83s 36a", true, false },
        { "shift right, the last step first", { "Pattern Shift Right Key" }, "83s 36a 47 .", true, false },
        { "clear", { "Pattern Clear Key" }, ". . . .", true, true },
        { "a copy is no edit", { "Pattern Copy Key" }, "36a 47 . 83s", false, false },
        { "copy, clear, paste",
          { "Pattern Copy Key", "Pattern Clear Key", "Pattern Paste Key" },
          "36a 47 . 83s",
          true,
          true },
        { "the randomizer's draw", { "Randomizer Draw Key" }, "", true, false },
    };

    Fixture fixture;
    fixture.showPatterns (sequencer, live, keyboard);
    auto& bank = fixture.velmora().getContent().getSequencerBank();
    auto& edited = fixture.selectedPattern();
    // The loop fills and reads this object directly, so it has to be the bank's slot 0 itself and
    // not a copy.
    ASSERT_EQ (&edited, bank.getPattern (0));
    auto& editorMode = dynamic_cast<juce::Slider&> (fixture.widget ("Seq Editor Mode"));
    // An amount draws the pattern shown again as it changes: set before the
    // patterns are filled.
    fixture.parameters().getParameter (ParamId::randomizerNoteAmount)->setNormalisedValue (1.0f, true);
    // Lets the draw caused by the amount finish here; landing later, it could overwrite the first
    // case's steps.
    fixture.settle();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        fillBass (edited);
        // The same line in the neighbouring slot, so a command that reached the wrong pattern
        // would show there.
        fillBass (*bank.getPattern (1));
        // The fill wrote to the patterns without going through the editor, so its view is brought
        // up to date by hand.
        fixture.editor().refreshPatternView();
        // The randomizer's keys are on its own panel.
        editorMode.setValue (c.steps[0] == 0 ? 1.0 : 0.0, juce::sendNotificationSync);
        // Any step but the first would do: a jump back to 0 can then be told from a keypad left
        // alone.
        fixture.editor().getKeySelectors().setCurrentStep (2);
        const auto seed = fixture.value (ParamId::randomizerSeed);
        fixture.pump();

        for (const auto* key : c.keys)
        {
            ASSERT_TRUE (fixture.shows (key)) << key;
            fixture.click (key);
        }

        fixture.settle();

        if (c.steps[0] != 0)
        {
            EXPECT_EQ (describe (edited), c.steps);
        }
        else
        {
            // The drawn notes are not known beforehand, so the checks are that no rest is left,
            // that the seed has changed, and that the parameter and the randomizer hold the same
            // seed.
            EXPECT_TRUE (noRestWithinTheLength (edited)) << describe (edited);
            EXPECT_NE (fixture.value (ParamId::randomizerSeed), seed);
            EXPECT_EQ (fixture.value (ParamId::randomizerSeed),
                       fixture.velmora().getContent().getRandomizer().getSeed());
        }

        EXPECT_EQ (edited.getName(), c.modified ? "*Bass" : "Bass");
        EXPECT_EQ (fixture.parameters().getValueText (ParamId::patternName), edited.getName()) << "the name shown";
        EXPECT_EQ (describe (*bank.getPattern (1)), "36a 47 . 83s") << "another pattern";
        EXPECT_EQ (bank.getPattern (1)->getName(), "Bass");
        EXPECT_EQ (fixture.editor().getKeySelectors().getCurrentStep(), c.keypadToFirstStep ? 0 : 2);
    }
}

TEST (ProductEditorPatternCommands, SaveOffersTheEditedPatternInTheBrowserOfThePlayMode)
{
    struct Case
    {
        int playMode;
        ContentKind browser, other;
    };

    for (const auto& c : { Case { sequencer, ContentKind::sequencerPatterns, ContentKind::arpeggiatorPatterns },
                           Case { arpeggio, ContentKind::arpeggiatorPatterns, ContentKind::sequencerPatterns } })
    {
        SCOPED_TRACE (c.playMode);
        // A fresh fixture for each mode, so a name window from one cannot affect the checks of the
        // other.
        Fixture fixture;
        fixture.showPatterns (c.playMode);
        fixture.selectedPattern().setName ("Night Walk");
        fixture.selectedPattern().markModified();

        fixture.click ("Pattern Save");
        auto& browser = *fixture.editor().getContentBrowser (c.browser);
        ASSERT_NE (browser.getNameWindow(), nullptr);
        EXPECT_EQ (browser.getNameWindow()->getText(), "Night Walk") << "offered without the mark";
        EXPECT_EQ (fixture.editor().getContentBrowser (c.other)->getNameWindow(), nullptr);

        // Hands the browser the cancel result directly, in place of a click in the window; the
        // browser must then let go of its window.
        browser.alertWindowResult (browser.getNameWindow(), Norvik::AlertWindow::cancelResult);
        EXPECT_EQ (browser.getNameWindow(), nullptr);
    }
}

TEST (ProductEditorPatternCommands, PreviousAndNextLoadTheBrowsersNeighboursIntoTheEditedPattern)
{
    Fixture fixture;
    fixture.showPatterns();
    // Not the first slot, so a load that ignored the selected pattern would change another slot
    // and fail the comparison at the end.
    fixture.set (ParamId::selectedPattern, 5);
    fixture.settle();
    auto& bank = fixture.velmora().getContent().getSequencerBank();
    auto& results = fixture.editor().getContentBrowser (ContentKind::sequencerPatterns)->getResultsList();
    // A copy taken before the clicks, as the bank itself is what the loads change.
    PatternBank before ("Before");
    before.copyPatternsFrom (bank);

    juce::StringArray loaded;

    for (const auto* key : { "Pattern Next", "Pattern Next", "Pattern Prev" })
    {
        fixture.click (key);
        fixture.settle();
        auto& edited = fixture.selectedPattern();
        ASSERT_EQ (&edited, bank.getPattern (5));
        ASSERT_EQ (results.getSelectedNames().size(), 1) << key;
        EXPECT_EQ (edited.getName(), results.getSelectedNames()[0]) << key;
        EXPECT_EQ (fixture.parameters().getValueText (ParamId::patternName), edited.getName());
        EXPECT_EQ (fixture.value (ParamId::patternLength), edited.getLength());
        loaded.add (edited.getName());
    }

    EXPECT_NE (loaded[0], loaded[1]);
    EXPECT_EQ (loaded[2], loaded[0]) << "back one from the second";

    for (int slot = 0; slot < PatternBank::numPatterns; ++slot)
        if (slot != 5)
            EXPECT_TRUE (bank.getPattern (slot)->playsSameAs (*before.getPattern (slot))) << slot;
}

TEST (ProductEditorPatternCommands, TheRandomizersTransposeKeysMoveItsAllowedNotesWithinTheOctave)
{
    Fixture fixture;
    fixture.showPatterns();
    dynamic_cast<juce::Slider&> (fixture.widget ("Seq Editor Mode")).setValue (1.0, juce::sendNotificationSync);
    auto preset = fixture.velmora().getContent().getRandomizerPreset();
    preset.allowedNotes = { 0, 4, 11 };
    fixture.velmora().getContent().applyRandomizerPreset (preset);
    fixture.settle();
    auto& randomizer = fixture.velmora().getContent().getRandomizer();

    struct Step
    {
        const char* key;
        juce::Array<int> allowed;
    };

    // Each row starts from the result of the one before, so their order matters. Up from 0, 4, 11
    // gives 1, 5, 12, where 12 wraps to 0, in ascending order 0, 1, 5. The first Down restores the
    // start; the second gives -1, 3, 10, where -1 wraps to 11.
    for (const auto& step :
         { Step { "Randomizer Transpose Up", { 0, 1, 5 } }, Step { "Randomizer Transpose Down", { 0, 4, 11 } },
           Step { "Randomizer Transpose Down", { 3, 10, 11 } } })
    {
        ASSERT_TRUE (fixture.shows (step.key));
        fixture.click (step.key);
        EXPECT_EQ (randomizer.getPreset().allowedNotes, step.allowed) << step.key;
    }

    EXPECT_TRUE (randomizer.getPreset().name.startsWithChar ('*')) << "an edit of the randomizer's preset";
}

} // namespace ProductEditorPatternCommandsTest
