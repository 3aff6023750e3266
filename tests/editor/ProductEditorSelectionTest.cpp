#include "browser/ContentBrowser.h"
#include "browser/ResultsList.h"
#include "editor/ProductReactionsFixture.h"
#include "framework/content/ContentSource.h"

namespace ProductEditorSelectionTest
{

// Which pattern the editor edits and shows: the selector's buttons in the
// Live and Host layouts with and without follow, a selection past the
// banks, what each play mode shows and resets, the first slot after a
// scene's load but not after a restored state, and a cancelled pattern
// browser bringing its whole bank back.

using namespace ProductReactions;

namespace
{
/** Runs blocks of the audio callback: the sequencer takes its requests and
    tells the editor what it plays. Each block has its own empty MIDI input,
    as a host gives it: the sequencer's notes sent out never come back in
    (in Host mode they would start patterns, and its all-notes-off stop
    it). */
void runAudio (Fixture& fixture, int blocks)
{
    auto& processor = *fixture.processor;
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;

    for (int i = 0; i < blocks; ++i)
    {
        midi.clear();
        processor.processBlock (audio, midi);
    }

    fixture.pump();
}
} // namespace

TEST (ProductEditorSelection, ThePatternButtonsSelectQueueOrFollowByTheLayoutAndFollow)
{
    struct Case
    {
        int sequencerMode;
        bool follow;
        int selectedAfterPress;
        int selectedAfterSwitch;
        const char* button;
    };

    // The third pattern's button of each layout; the sequencer stands.
    const Case cases[] = {
        { live, true, 2, 2, "Select Pattern 03" },
        { live, false, 2, 2, "Select Pattern 03" },
        // Host with follow: the press only queues; the edited pattern follows
        // the sequencer's switch.
        { host, true, 0, 2, "Select Pattern D" },
        { host, false, 2, 2, "Select Pattern D" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sequencerMode == live ? "Live" : "Host") + (c.follow ? " follow" : ""));
        Fixture fixture;
        fixture.processor->prepareToPlay (44100.0, 512);
        fixture.set (ParamId::patternFollow, c.follow ? 1 : 0);
        fixture.showPatterns (sequencer, c.sequencerMode);
        runAudio (fixture, 2);
        ASSERT_EQ (fixture.velmora().getProcessor().getSequencer().getCurrentPattern(), 0);

        fixture.click (c.button);
        EXPECT_EQ (fixture.velmora().getProcessor().getSequencer().getRequestedPattern(), 2);
        EXPECT_EQ (fixture.value (ParamId::selectedPattern), c.selectedAfterPress);

        runAudio (fixture, 2);
        EXPECT_EQ (fixture.velmora().getProcessor().getSequencer().getCurrentPattern(), 2);
        EXPECT_EQ (fixture.value (ParamId::selectedPattern), c.selectedAfterSwitch);
        EXPECT_EQ (fixture.editor().getCurrentPattern(),
                   fixture.velmora().getContent().getSequencerBank().getPattern (2));
        EXPECT_EQ (fixture.frameStateOf (c.button), 2) << "playing";
    }
}

// While the host's notes play a pattern, a press on the selector never
// queues another in the sequencer; with follow off it still chooses the
// pattern edited.
TEST (ProductEditorSelection, InHostModeAPressWhileTheSequencerRunsLeavesThePlayingPatternToTheHost)
{
    struct Case
    {
        bool follow;
        int selectedAfterPress;
    };

    for (const auto& c : { Case { true, 1 }, Case { false, 2 } })
    {
        SCOPED_TRACE (c.follow ? "follow" : "no follow");
        Fixture fixture;
        fixture.processor->prepareToPlay (44100.0, 512);
        fixture.set (ParamId::patternFollow, c.follow ? 1 : 0);
        fixture.showPatterns (sequencer, host);
        auto& sequencer = fixture.velmora().getProcessor().getSequencer();

        // The host's note for the second pattern starts it.
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, Sequencer::firstTriggerNote + 1, (juce::uint8) 100), 0);
        fixture.processor->processBlock (audio, midi);
        fixture.settle();
        ASSERT_TRUE (sequencer.isRunning());
        ASSERT_EQ (sequencer.getCurrentPattern(), 1);
        ASSERT_EQ (fixture.value (ParamId::selectedPattern), c.follow ? 1 : 0);

        fixture.click ("Select Pattern D");
        runAudio (fixture, 2);
        EXPECT_EQ (sequencer.getRequestedPattern(), 1) << "nothing queued";

        // Past the end of the host's pattern (16 sixteenths at 120 BPM) it
        // goes on.
        runAudio (fixture, 200);
        EXPECT_EQ (sequencer.getCurrentPattern(), 1);
        EXPECT_TRUE (sequencer.isRunning());
        EXPECT_EQ (fixture.value (ParamId::selectedPattern), c.selectedAfterPress);
        EXPECT_EQ (fixture.editor().getCurrentPattern(),
                   fixture.velmora().getContent().getSequencerBank().getPattern (c.selectedAfterPress));
        EXPECT_EQ (fixture.frameStateOf ("Select Pattern C#"), 2) << "playing";
    }
}

TEST (ProductEditorSelection, TheSelectorLightsThePlayingTheSelectedAndTheShownBank)
{
    Fixture fixture;
    fixture.processor->prepareToPlay (44100.0, 512);
    fixture.showPatterns();
    runAudio (fixture, 2);

    // The sequencer plays A1; bank C shows with its fifth pattern selected.
    fixture.click ("Select Bank C");
    EXPECT_EQ (fixture.editor().getShownBank(), 2);
    fixture.set (ParamId::selectedPattern, 28);
    fixture.editor().updatePatternSelectors();

    EXPECT_EQ (fixture.frameStateOf ("Select Bank A"), 2) << "the playing pattern's bank";
    EXPECT_EQ (fixture.frameStateOf ("Select Bank C"), 4) << "shown, not playing";
    EXPECT_EQ (fixture.frameStateOf ("Select Bank B"), 0);
    EXPECT_EQ (fixture.frameStateOf ("Select Pattern 05"), 4) << "selected, not playing";
    EXPECT_EQ (fixture.frameStateOf ("Select Pattern 01"), 0) << "A1 plays, but C shows";

    // Host layout with follow: the sequencer takes the selected pattern,
    // the bank shown is the playing one's, and the bank buttons do not move
    // it.
    fixture.set (ParamId::sequencerMode, host);
    runAudio (fixture, 2);
    EXPECT_EQ (fixture.velmora().getProcessor().getSequencer().getCurrentPattern(), 28);
    fixture.click ("Select Octave 0");
    EXPECT_EQ (fixture.editor().getShownBank(), 2);
    EXPECT_EQ (fixture.frameStateOf ("Select Octave 2"), 2);
    EXPECT_EQ (fixture.frameStateOf ("Select Pattern E"), 2);
    EXPECT_TRUE (fixture.shows ("Select Pattern C"));
    EXPECT_FALSE (fixture.shows ("Select Pattern 01"));
}

TEST (ProductEditorSelection, ASelectionPastTheBanksSelectsNoPatternAndTheButtonsStillSelectInABank)
{
    Fixture fixture;
    fixture.showPatterns();
    fixture.set (ParamId::selectedPattern, 50);
    fixture.set (ParamId::sequencerMode, host);
    fixture.set (ParamId::sequencerMode, live);
    fixture.settle();

    EXPECT_EQ (fixture.editor().getCurrentPattern(), nullptr) << "the sequencer reads it as none as well";
    EXPECT_GE (fixture.editor().getShownBank(), 0);
    EXPECT_LT (fixture.editor().getShownBank(), 4);
    EXPECT_EQ (fixture.editor().getKeySelectors().getPattern(), nullptr);

    fixture.click ("Select Pattern 03");
    const auto selected = fixture.value (ParamId::selectedPattern);
    EXPECT_EQ (selected % 12, 2);
    EXPECT_LT (selected, 48);
    EXPECT_EQ (fixture.editor().getCurrentPattern(),
               fixture.velmora().getContent().getSequencerBank().getPattern (selected));
}

TEST (ProductEditorSelection, EachPlayModeShowsAndResetsItsPatternControls)
{
    struct Case
    {
        int playMode;
        int exportFrame;
        bool exportOpens;
    };

    const Case cases[] = { { arpeggio, 1, false }, { sequencer, 0, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.playMode);
        Fixture fixture;
        fixture.showPatterns();

        // The randomizer's panel shows, then the play mode changes.
        fixture.set (ParamId::playMode, external);
        dynamic_cast<juce::Slider&> (fixture.widget ("Seq Editor Mode")).setValue (1.0, juce::sendNotificationSync);
        fixture.set (ParamId::playMode, c.playMode);
        fixture.settle();

        EXPECT_EQ (dynamic_cast<juce::Slider&> (fixture.widget ("Seq Editor Mode")).getValue(), 0.0);
        EXPECT_TRUE (fixture.shows ("Pattern Edit Panel"));
        EXPECT_FALSE (fixture.shows ("Pattern Random Panel"));
        EXPECT_EQ (fixture.shows ("Start Stop Panel"), c.playMode == sequencer);
        EXPECT_EQ (fixture.frameStateOf ("Pattern Export"), c.exportFrame);

        fixture.click ("Pattern Export");
        EXPECT_EQ (fixture.editor().getPatternEditorDrag().isExportPanelShown(), c.exportOpens);
        EXPECT_EQ (fixture.shows ("SeqDragPanel"), c.exportOpens);

        // Any play mode change closes it.
        fixture.set (ParamId::playMode, external);
        fixture.settle();
        EXPECT_FALSE (fixture.editor().getPatternEditorDrag().isExportPanelShown());
    }
}

TEST (ProductEditorSelection, ALoadedSceneStartsAtTheFirstPatternButARestoredStateKeepsItsOwn)
{
    Fixture fixture;
    fixture.showPatterns();
    fixture.set (ParamId::selectedPattern, 5);

    ASSERT_TRUE (fixture.velmora().getContentTypes().loadItem ("Acid Sunrise", ContentKind::scene));
    fixture.settle();
    EXPECT_EQ (fixture.value (ParamId::selectedPattern), 0);

    fixture.set (ParamId::playMode, sequencer);
    fixture.set (ParamId::selectedPattern, 7);
    juce::MemoryBlock state;
    fixture.processor->getStateInformation (state);
    fixture.set (ParamId::selectedPattern, 3);

    fixture.processor->setStateInformation (state.getData(), (int) state.getSize());
    fixture.settle();
    EXPECT_EQ (fixture.value (ParamId::selectedPattern), 7) << "the scene's notification after the restore";
    EXPECT_EQ (fixture.editor().getCurrentPattern(), fixture.velmora().getContent().getSequencerBank().getPattern (7));

    // The flag is spent: the next scene starts at the first pattern again.
    ASSERT_TRUE (fixture.velmora().getContentTypes().loadItem ("Acid Sunrise", ContentKind::scene));
    fixture.settle();
    EXPECT_EQ (fixture.value (ParamId::selectedPattern), 0);
}

TEST (ProductEditorSelection, ACancelledSequencerPatternBrowserRestoresAllFortyEightPatternsOfItsBank)
{
    Fixture fixture;
    fixture.showPatterns (arpeggio);
    auto& bank = fixture.velmora().getContent().getSequencerBank();
    PatternBank before ("Before");
    before.copyPatternsFrom (bank);

    // The sequencer's browser opens from its own display in Arpeggio mode.
    fixture.editor().internalBrowserShow (ContentKind::sequencerPatterns);
    auto& browser = *fixture.editor().getContentBrowser (ContentKind::sequencerPatterns);
    ASSERT_TRUE (browser.isOpen());

    // Items load as they are selected; other slots are edited meanwhile.
    auto& results = browser.getResultsList();
    results.moveSelection (false, 1, false);
    results.moveSelection (false, 1, false);
    setStepNote (bank.getPattern (30)->getStep (3), 7);
    bank.getPattern (47)->setLength (5);
    auto& arpeggiatorPattern = *fixture.velmora().getContent().getArpeggiatorBank().getPattern (0);
    arpeggiatorPattern.setLength (9);
    fixture.pump();

    EditorMouse::click (fixture.editor(), browser.getCancelButton());
    fixture.settle();
    EXPECT_FALSE (browser.isOpen());

    for (int i = 0; i < PatternBank::numPatterns; ++i)
    {
        EXPECT_TRUE (bank.getPattern (i)->playsSameAs (*before.getPattern (i))) << i;
        EXPECT_EQ (bank.getPattern (i)->getName(), before.getPattern (i)->getName()) << i;
    }

    EXPECT_EQ (arpeggiatorPattern.getLength(), 9) << "the other bank is not the browser's";
}

TEST (ProductEditorSelection, AQuickClickActsAsAPressEvenWhenItsReleaseArrivesWithIt)
{
    struct Case
    {
        const char* button;
        int view;
        std::function<bool (Fixture&)> acted;
    };

    const Case cases[] = {
        { "Select Pattern 03", pianoRoll, [] (Fixture& f) { return f.value (ParamId::selectedPattern) == 2; } },
        { "Select Bank C", pianoRoll, [] (Fixture& f) { return f.editor().getShownBank() == 2; } },
        { "Pattern Key E", keyboard,
          [] (Fixture& f) { return getStepNote (f.selectedPattern().getStep (0).load()) == 4; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        Fixture fixture;
        fixture.showPatterns (sequencer, live, c.view);
        fixture.selectedPattern().clearSteps();

        // Press and release before the editor hears of either.
        EditorMouse::press (fixture.editor(), fixture.widget (c.button));
        EditorMouse::release (fixture.editor(), fixture.widget (c.button));
        fixture.settle();
        EXPECT_TRUE (c.acted (fixture));
    }
}
} // namespace ProductEditorSelectionTest
