#include "editor/ProductReactionsFixture.h"
#include "gui/support/GuiTestSupport.h"

namespace ProductEditorKeypadTest
{

// The step keypad of the Keyboard view, pressed with the mouse on the
// shipped skin: notes entered singly and legato fill one step each, the
// keys light what the step holds, the step and part buttons move and stop
// at the pattern's length, and only a change marks the pattern modified.
// A PNG of the keypad with held keys goes to
// gui-gallery/ProductEditorKeypadHeldKeys.png.

using namespace ProductReactions;

namespace
{
struct Keypad : Fixture
{
    Keypad()
    {
        showPatterns (sequencer, live, keyboard);
        selectedPattern().clearSteps();
        selectedPattern().setName ("Bass");
        editor().getKeySelectors().setCurrentStep (0);
        editor().getKeySelectors().refresh();
    }

    /** "C+" presses the key C, "E-" releases E. */
    void play (const juce::String& sequence)
    {
        for (const auto& token : juce::StringArray::fromTokens (sequence, " ", ""))
        {
            const auto key = "Pattern Key " + token.dropLastCharacters (1);

            if (token.endsWithChar ('+'))
                press (key);
            else
                release (key);
        }
    }

    /** Each step as its note name and "~" for a slide into the next, "." for
        none; steps 0..3. */
    juce::String steps()
    {
        static const char* const names[] = { "C", "Cis", "D", "Dis", "E", "F", "Fis", "G", "Gis", "A", "Ais", "B" };
        juce::StringArray shown;

        for (int i = 0; i < 4; ++i)
        {
            const auto word = selectedPattern().getStep (i).load();
            const auto note = getStepNote (word);
            shown.add (juce::String (note >= 0 ? names[note] : ".") + ((word & StepBits::slide) != 0 ? "~" : ""));
        }

        return shown.joinIntoString (" ");
    }
};
} // namespace

TEST (ProductEditorKeypad, NotesEnteredSinglyOrLegatoFillConsecutiveStepsWhateverTheReleaseOrder)
{
    struct Case
    {
        const char* sequence;
        bool autoIncrement;
        const char* steps;
        int currentStep;
    };

    const Case cases[] = {
        { "C+ C- E+ E-", true, "C E . .", 2 },
        // Legato: the held note slides into the next, one step each, in
        // whichever order the keys come up.
        { "C+ E+ C- E-", true, "C~ E . .", 2 },
        { "C+ E+ E- C-", true, "C~ E . .", 2 },
        { "C+ E+ G+ C- E- G-", true, "C~ E~ G .", 3 },
        { "C+ E+ G+ G- E- C-", true, "C~ E~ G .", 3 },
        // Without auto-increment the keys edit one step; the same key again
        // takes its note off.
        { "C+ C- E+ E-", false, "E . . .", 0 },
        { "C+ C- C+ C-", false, ". . . .", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sequence) + (c.autoIncrement ? " auto" : ""));
        Keypad keypad;
        keypad.set (ParamId::stepAutoIncrement, c.autoIncrement ? 1 : 0);
        keypad.play (c.sequence);
        EXPECT_EQ (keypad.steps(), c.steps);
        EXPECT_EQ (keypad.editor().getKeySelectors().getCurrentStep(), c.currentStep);
        EXPECT_EQ (keypad.editor().getKeySelectors().getHeldNote(), -1) << "nothing sounds once all keys are up";
    }
}

TEST (ProductEditorKeypad, ReleasingTheFirstKeyOfALegatoPairLeavesTheSecondSoundingAndTheKeysLit)
{
    Keypad keypad;
    keypad.set (ParamId::stepAutoIncrement, 1);
    keypad.play ("C+ E+ C-");

    auto& keys = keypad.editor().getKeySelectors();
    EXPECT_EQ (keys.getHeldNote(), 4) << "E still sounds";
    EXPECT_EQ (keys.getCurrentStep(), 1);
    EXPECT_EQ (keypad.frameStateOf ("Pattern Key E"), 2) << "the step's note is lit";
    EXPECT_EQ (keypad.frameStateOf ("Pattern Key C"), 0);
    EXPECT_EQ (keypad.frameStateOf ("Pattern Step 02"), 1);
    EXPECT_EQ (keypad.frameStateOf ("Pattern Step 01"), 0);

    // The octave and attribute keys light what the step holds.
    keypad.click ("Pattern Octave Plus 1");
    keypad.click ("Pattern Accent");
    EXPECT_EQ (getStepOctave (keypad.selectedPattern().getStep (1).load()), 4);
    EXPECT_EQ (keypad.frameStateOf ("Pattern Octave Plus 1"), 2);
    EXPECT_EQ (keypad.frameStateOf ("Pattern Octave Base"), 0);
    EXPECT_EQ (keypad.frameStateOf ("Pattern Accent"), 2);

    keypad.press ("Pattern Key G");
    EXPECT_TRUE (GuiTestSupport::saveToGallery (
        keypad.editor().createComponentSnapshot (keypad.editor().getLocalArea (
            &keypad.widget ("Keyboard Panel"), keypad.widget ("Keyboard Panel").getLocalBounds())),
        "ProductEditorKeypadHeldKeys"));
    keypad.release ("Pattern Key G");
    keypad.release ("Pattern Key E");
}

TEST (ProductEditorKeypad, OnlyAChangeOfAStepMarksThePatternModified)
{
    struct Case
    {
        const char* what;
        std::function<void (Keypad&)> act;
        bool modified;
    };

    const Case cases[] = {
        { "the step's own octave again", [] (Keypad& k) { k.click ("Pattern Octave Base"); }, false },
        { "the previous and next step keys",
          [] (Keypad& k) { k.click ("Pattern Next Step Key"), k.click ("Pattern Prev Step Key"); }, false },
        // A host's note lets go of a key pressed while another view showed.
        { "a release without its press",
          [] (Keypad& k)
          {
              k.set (ParamId::seqView, pianoRoll);
              k.set (ParamId::patternToggleNoteD, 1);
              k.set (ParamId::seqView, keyboard);
              k.set (ParamId::patternToggleNoteD, 0);
              k.pump();
          },
          false },
        { "another octave", [] (Keypad& k) { k.click ("Pattern Octave Plus 2"); }, true },
        { "a note", [] (Keypad& k) { k.click ("Pattern Key D"); }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Keypad keypad;
        keypad.set (ParamId::stepAutoIncrement, 1);
        keypad.clearSceneMark();
        c.act (keypad);
        EXPECT_EQ (keypad.selectedPattern().getName(), c.modified ? "*Bass" : "Bass");
        EXPECT_EQ (keypad.sceneMarkedChanged(), c.modified);
    }
}

TEST (ProductEditorKeypad, StepsMoveWithinTheLengthAndButtonsPastItAreDisabled)
{
    Keypad keypad;
    auto& keys = keypad.editor().getKeySelectors();
    keypad.set (ParamId::patternLength, 20);
    keypad.settle();
    ASSERT_EQ (keypad.selectedPattern().getLength(), 20);

    // "Pattern Prev Step" on step 0 goes to the last step, in part 2.
    keypad.click ("Pattern Prev Step Key");
    EXPECT_EQ (keys.getCurrentStep(), 19);
    EXPECT_EQ (keys.getShownPart(), 1);
    EXPECT_EQ (keypad.frameStateOf ("Pattern Part 2"), 1);
    EXPECT_EQ (keypad.widgetAs<ImgAnim> ("Pattern Step Numbers").getCurrentFrame(), 1);
    keypad.click ("Pattern Next Step Key");
    EXPECT_EQ (keys.getCurrentStep(), 0) << "past the last step back to the first";

    keypad.click ("Pattern Part 2");
    EXPECT_EQ (keys.getShownPart(), 1);

    for (int i = 1; i <= 16; ++i)
        EXPECT_EQ (keypad.widget (juce::String ("Pattern Step ") + juce::String (i).paddedLeft ('0', 2)).isEnabled(),
                   16 + i <= 20)
            << i;

    EXPECT_TRUE (keypad.widget ("Pattern Part 2").isEnabled());
    EXPECT_FALSE (keypad.widget ("Pattern Part 3").isEnabled());
    EXPECT_FALSE (keypad.widget ("Pattern Part 4").isEnabled());

    keypad.click ("Pattern Step 03");
    EXPECT_EQ (keys.getCurrentStep(), 18);

    // A shorter pattern takes the step back into it.
    keypad.set (ParamId::patternLength, 8);
    keypad.settle();
    EXPECT_EQ (keys.getCurrentStep(), 7);
    EXPECT_EQ (keys.getShownPart(), 0);
}

// The part shown may lie past a shortened pattern's end while its current
// step does not: the keypad then shows the current step's part, never a
// part of disabled buttons.
TEST (ProductEditorKeypad, AShorterPatternBringsTheShownPartBackWithinItsLength)
{
    struct Case
    {
        const char* what;
        const char* part;
        const char* step;
        int newLength;
        int currentStep, shownPart;
    };

    const Case cases[] = {
        { "the current step past the end", "Pattern Part 3", "Pattern Step 09", 16, 15, 0 },
        { "only the shown part past the end", "Pattern Part 1", "Pattern Step 06", 20, 5, 0 },
        { "the shown part still within", "Pattern Part 1", "Pattern Step 06", 40, 5, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Keypad keypad;
        auto& keys = keypad.editor().getKeySelectors();
        keypad.set (ParamId::patternLength, 64);
        keypad.settle();
        keypad.click (c.part);
        keypad.click (c.step);
        keypad.click ("Pattern Part 4");
        ASSERT_EQ (keys.getShownPart(), 3);

        if (c.shownPart == 1)
            keypad.click ("Pattern Part 2");

        keypad.set (ParamId::patternLength, c.newLength);
        keypad.settle();
        EXPECT_EQ (keys.getCurrentStep(), c.currentStep);
        EXPECT_EQ (keys.getShownPart(), c.shownPart);

        for (int part = 0; part < 4; ++part)
            EXPECT_EQ (keypad.frameStateOf ("Pattern Part " + juce::String (part + 1)), part == c.shownPart ? 1 : 0)
                << part;

        EXPECT_TRUE (keypad.widget ("Pattern Step 01").isEnabled()) << "the shown part has steps";
        EXPECT_EQ (keypad.widgetAs<ImgAnim> ("Pattern Step Numbers").getCurrentFrame(), c.shownPart);
    }
}

// A keypad hears the step and part buttons of the tree it was bound to
// until it is released, and no longer: the tree may outlive it.
TEST (ProductEditorKeypad, AReleasedKeypadHearsNoButtonOfItsTreeAgain)
{
    struct CountingKeypad : VelmoraEditor::KeySelectors
    {
        using KeySelectors::KeySelectors;

        void buttonClicked (juce::Button* button) override
        {
            ++heard;
            KeySelectors::buttonClicked (button);
        }

        int heard = 0;
    };

    Keypad keypad;
    keypad.set (ParamId::patternLength, 32);
    keypad.settle();
    CountingKeypad second (keypad.editor());
    second.bind (keypad.editor().getBoundElements());
    keypad.click ("Pattern Step 03");
    EXPECT_EQ (second.heard, 1);

    second.release();
    keypad.click ("Pattern Step 04");
    keypad.click ("Pattern Part 2");
    EXPECT_EQ (second.heard, 1);
    EXPECT_EQ (keypad.editor().getKeySelectors().getShownPart(), 1) << "the editor's own keypad still hears them";
}
} // namespace ProductEditorKeypadTest
