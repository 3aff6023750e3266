/*
 * Renders the instrument block by block under a fake host transport and compares the MIDI it
 * sends, sample by sample, with worked-out positions. A test builds an Instrument, which starts
 * with empty patterns, then writes steps, sets parameters and moves the play head before it calls
 * block() or play(). Each block reads the host position, turns the input MIDI buffer into the
 * output one, stores those events in sent and only then moves the host on. Sample numbers run on
 * from the first block even when a test clears sent to look at a later stretch. The expected
 * numbers rest on the defaults of 44100 Hz and 120 BPM, where a quarter note is 22050 samples and
 * a sixteenth 5512.5.
 */
#include "instrument/Velmora.h"
#include "support/TestPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace VelmoraPlayModesTest
{

// The instrument played in its three play modes from a host transport: what
// reaches the voice, what leaves at MIDI out and at which sample. Patterns
// get their step words written directly.

namespace
{
/** A host transport answering with a fixed tempo and a position that moves
    with each block while playing; or no answer at all. */
struct FakePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        // An empty Optional is a host that gives no position at all, which differs from one that
        // answers with playing set to false.
        if (! answers)
            return {};

        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setPpqPosition (quarterNotes);
        return info;
    }

    // Runs after the block is rendered, so the position read during a block is that of its first
    // sample. At 120 BPM and 44100 Hz, 512 samples add 512 x 120 / (60 x 44100), about 0.0232
    // quarter notes. The answers flag plays no part: a host that gives no answer still moves on.
    void advance (int numSamples, double rateHz)
    {
        // One NaN or infinite addition would spoil the position for good, so such a tempo leaves
        // it where it was. A test that wants the host to go on under a bad tempo has to move
        // quarterNotes itself.
        if (playing && std::isfinite (bpm) && bpm > 0.0)
            quarterNotes += numSamples * bpm / (60.0 * rateHz);
    }

    bool answers = true;
    bool playing = false;
    double bpm = 120.0;
    double quarterNotes = 0.0;
};

// The sample counts from the instrument's first block, not from the start of the block the event
// left in, so results can be compared across block sizes.
struct SentEvent
{
    int64_t sample;
    juce::MidiMessage message;
};

// Holds the plug-in together with its host and a record of what was sent. Audio is rendered on the
// calling thread, so a test can change parameters or the play head between two blocks and knows
// exactly at which sample the change is first seen.
struct Instrument
{
    // The maximumBlock given here is the upper limit for n in block(): the processor is prepared
    // for it and the audio buffer is allocated to that size.
    explicit Instrument (double rate = 44100.0, int maximumBlock = 4096)
        : processor (Velmora::getBusesProperties(), std::make_unique<Velmora>(), &folders.roots),
          velmora (static_cast<Velmora&> (processor.getPlugin())),
          rateHz (rate)
    {
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (rateHz, maximumBlock);
        buffer.setSize (2, maximumBlock);

        // Each test writes the patterns it plays over the default scene's.
        const PatternBank empty ("Empty");
        velmora.getContent().getSequencerBank().copyPatternsFrom (empty);
        velmora.getContent().getArpeggiatorBank().copyPatternsFrom (empty);
    }

    void set (ParamId id, int value) { velmora.getParameterManager().getParameter (id)->setIntValue (value, true); }

    /** One block of n samples with the given input; returns whether it sounded. */
    bool block (int n, juce::MidiBuffer input = {})
    {
        // Refers to the first n samples of the allocated buffer without copying them, so n must
        // not exceed maximumBlock.
        juce::AudioBuffer<float> audio (buffer.getArrayOfWritePointers(), 2, n);
        // The MIDI buffer works both ways: it holds the host's events before the call and the
        // instrument's output after it. An input event still in it afterwards therefore counts as
        // sent.
        processor.processBlock (audio, input);
        // This must come before rendered grows, because the offset is the start of this block: an
        // event at position 100 after 512 rendered samples is stored as 612.
        for (const auto metadata : input)
            sent.push_back ({ rendered + metadata.samplePosition, metadata.getMessage() });
        rendered += n;
        playHead.advance (n, rateHz);
        // The peak is taken over both channels, so one sounding channel is enough. The limit of
        // 1.0e-4 is 80 dB below full scale.
        return audio.getMagnitude (0, n) > 1.0e-4f;
    }

    /** Blocks cut by the sizes in turn until n samples have passed. */
    void play (int64_t n, const std::vector<int>& sizes)
    {
        // The sizes repeat from the first once used up, and the last block is cut to end exactly
        // at n: 6000 samples in blocks of 512 are eleven full blocks and one of 368. A size of 0
        // gives an empty block, but at least one size must be positive or the loop would not end.
        for (size_t i = 0; n > 0; ++i)
        {
            const auto size = (int) std::min<int64_t> (n, sizes[i % sizes.size()]);
            block (size);
            n -= size;
        }
    }

    // Order and repeats are kept, so a comparison with a full list also fails on an event sent
    // twice.
    std::vector<int64_t> samplesWhere (bool (*matches) (const juce::MidiMessage&)) const
    {
        std::vector<int64_t> samples;
        for (const auto& event : sent)
            if (matches (event.message))
                samples.push_back (event.sample);
        return samples;
    }

    /** Every step of the selected pattern of a bank plays C3 (pitch 36). */
    static void fillWithNotes (PatternBank& bank, int pattern = 0)
    {
        // Goes up to maxLength whatever length the pattern is set to, so that no step it can reach
        // is left empty.
        for (int step = 0; step < Pattern::maxLength; ++step)
            setStepPitch (bank.getPattern (pattern)->getStep (step), 36);
    }

    // Members are built in this order: the processor takes the address of folders.roots, and
    // velmora refers to the plug-in inside the processor, so the three must stay in this sequence.
    ScratchFolders folders;
    PluginAudioProcessor processor;
    Velmora& velmora;
    FakePlayHead playHead;
    juce::AudioBuffer<float> buffer;
    double rateHz;
    int64_t rendered = 0;
    std::vector<SentEvent> sent;
};

// JUCE does not count a note-on of velocity 0 here; isNoteOff() below takes it as a note-off.
bool isNoteOn (const juce::MidiMessage& message)
{
    return message.isNoteOn();
}

bool isNoteOff (const juce::MidiMessage& message)
{
    return message.isNoteOff();
}

// This is a controller message, not a note-off, so the two are counted apart and a test can ask
// for both at the same sample.
bool isAllNotesOff (const juce::MidiMessage& message)
{
    return message.isAllNotesOff();
}

// The values of ParamId::playMode, in the form set() takes them.
constexpr int external = 0, sequencer = 1, arpeggio = 2;
} // namespace

TEST (VelmoraPlayModes, SequencerStepsSoundAndLeaveAtTheirSampleWhateverTheBlocks)
{
    // 120 BPM, "1/16", step length 50 %: step N starts at ceil (N x 5512.5)
    // and its note lasts 3032 samples.
    const std::vector<std::vector<int>> blockings { { 1 }, { 64 }, { 512 }, { 4096 }, { 1, 333, 0, 4096, 17, 64 } };
    for (const auto& sizes : blockings)
    {
        Instrument instrument;
        Instrument::fillWithNotes (instrument.velmora.getContent().getSequencerBank());
        instrument.playHead.playing = true;
        // The stretch takes in the start of step 4 at 22050 but not its end at 25082, which gives
        // five note-ons and only four note-offs.
        instrument.play (23000, sizes);

        EXPECT_EQ (instrument.samplesWhere (isNoteOn), (std::vector<int64_t> { 0, 5513, 11025, 16538, 22050 }))
            << "blocks of " << sizes[0] << " first";
        EXPECT_EQ (instrument.samplesWhere (isNoteOff), (std::vector<int64_t> { 3032, 8545, 14057, 19570 }))
            << "blocks of " << sizes[0] << " first";
    }
}

TEST (VelmoraPlayModes, EachModeRoutesHostNotesAndSendsItsOwnMidiOut)
{
    struct Case
    {
        int mode;
        bool hostNoteEchoed, sequencerNotesOut;
    };

    // The arpeggiator case also expects generated notes and no echo: the held key feeds the
    // pattern and is not passed on itself.
    for (const auto& c :
         { Case { external, true, false }, Case { sequencer, false, true }, Case { arpeggio, false, true } })
    {
        Instrument instrument;
        Instrument::fillWithNotes (instrument.velmora.getContent().getSequencerBank());
        Instrument::fillWithNotes (instrument.velmora.getContent().getArpeggiatorBank());
        instrument.set (ParamId::playMode, c.mode);
        instrument.playHead.playing = true;
        // Takes the first step's note-on at sample 0 out of the way. The 40 blocks that follow
        // reach sample 20544 and so still contain the steps at 5513, 11025 and 16538.
        instrument.block (64);
        instrument.sent.clear();

        juce::MidiBuffer input;
        input.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        bool sounded = false;
        // The call stands left of the || so that every block is rendered; the other way round, the
        // first audible block would stop the rendering.
        for (int i = 0; i < 40; ++i)
            sounded = instrument.block (512, i == 0 ? input : juce::MidiBuffer()) || sounded;

        bool echoed = false, generated = false;
        // Velocity is needed besides the note number, because the arpeggiator can play the held
        // key 60 itself. Only the host's own note has velocity 100 here, as the steps use the
        // instrument's velocities.
        for (const auto& event : instrument.sent)
            if (event.message.isNoteOn())
                (event.message.getNoteNumber() == 60 && event.message.getVelocity() == 100 ? echoed : generated) = true;

        EXPECT_EQ (echoed, c.hostNoteEchoed) << c.mode;
        EXPECT_EQ (generated, c.sequencerNotesOut) << c.mode;
        // In the sequencer modes the voice plays the pattern's notes instead.
        EXPECT_TRUE (sounded) << c.mode;
    }
}

TEST (VelmoraPlayModes, MidiOutOffSendsNothing)
{
    Instrument instrument;
    Instrument::fillWithNotes (instrument.velmora.getContent().getSequencerBank());
    instrument.set (ParamId::enableMidiOut, 0);
    instrument.playHead.playing = true;
    // With MIDI out on, this stretch would hold four note-ons, so an empty record is a real
    // result.
    instrument.play (20000, { 512 });
    EXPECT_TRUE (instrument.sent.empty());
}

TEST (VelmoraPlayModes, AccentedStepsUseTheTableVelocityAndTheThresholdFollowsThePlayMode)
{
    Instrument instrument;
    auto& bank = instrument.velmora.getContent().getSequencerBank();
    Instrument::fillWithNotes (bank);
    setStepFlags (bank.getPattern (0)->getStep (0), StepBits::accent, true);
    instrument.playHead.playing = true;
    // Long enough for step 0, which has the accent, and step 1 at 5513, which has not: hence one
    // velocity of 96 and one of 32.
    instrument.play (6000, { 512 });

    std::vector<int> velocities;
    for (const auto& event : instrument.sent)
        if (event.message.isNoteOn())
            velocities.push_back (event.message.getVelocity());
    EXPECT_EQ (velocities, (std::vector<int> { 96, 32 }));

    // The core's threshold is the accented velocity while the sequencer
    // plays, "Accent Velocity Threshold" in External, where in Sequencer it
    // does nothing.
    auto& core = instrument.velmora.getProcessor().getEngine();
    auto& manager = instrument.velmora.getParameterManager();
    // No block is rendered from here on, so each check also shows that the parameter change
    // reaches the core at once and not at the next block.
    EXPECT_EQ (core.getAccentThreshold(), 96);
    manager.getParameter (ParamId::accentVelocityThreshold)->setIntValue (50, true);
    EXPECT_EQ (core.getAccentThreshold(), 96);
    manager.getParameter (ParamId::accentedNoteVelocity)->setIntValue (110, true);
    EXPECT_EQ (core.getAccentThreshold(), 110);
    // The 50 set while the sequencer was playing had no effect then but was kept, and it applies
    // as soon as the mode changes.
    instrument.set (ParamId::playMode, external);
    EXPECT_EQ (core.getAccentThreshold(), 50);
    manager.getParameter (ParamId::accentVelocityThreshold)->setIntValue (70, true);
    EXPECT_EQ (core.getAccentThreshold(), 70);
    instrument.set (ParamId::playMode, sequencer);
    EXPECT_EQ (core.getAccentThreshold(), 110);
}

TEST (VelmoraPlayModes, ASelectedPatternPastTheBankKeepsThePatternThatPlays)
{
    // Pattern numbers count from 0 and 47 is the last in the bank, so 48 is the first value that
    // selects nothing.
    for (const int selected : { 47, 48, 60, 64 })
    {
        Instrument instrument;
        Instrument::fillWithNotes (instrument.velmora.getContent().getSequencerBank(), 0);
        // Pattern 47 gets notes too, so the count of onsets is the same whichever of the two
        // patterns plays.
        Instrument::fillWithNotes (instrument.velmora.getContent().getSequencerBank(), 47);
        instrument.velmora.getParameterManager().getParameter (ParamId::selectedPattern)->setIntValue (selected, true);
        instrument.playHead.playing = true;
        // Covers the onsets at 0, 5513 and 11025, the three counted below.
        instrument.play (12000, { 512 });

        // A selection waits for the playing pattern's end; one past the bank
        // is no selection.
        EXPECT_EQ (instrument.velmora.getProcessor().getSequencer().getRequestedPattern(), selected == 47 ? 47 : 0)
            << selected;
        EXPECT_EQ (instrument.samplesWhere (isNoteOn).size(), 3u) << selected;
    }
}

TEST (VelmoraPlayModes, ATempoThatIsNoTempoKeepsTheLastOne)
{
    for (const double bad :
         { 0.0, -120.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        Instrument instrument;
        Instrument::fillWithNotes (instrument.velmora.getContent().getSequencerBank());
        instrument.playHead.playing = true;
        // One block at 120 BPM gives the instrument a valid tempo to keep before the bad one
        // arrives.
        instrument.block (512);
        instrument.playHead.bpm = bad;
        // The host still moves on at 120 BPM; the instrument keeps its tempo.
        for (int i = 0; i < 40; ++i)
        {
            instrument.block (512);
            // advance() does nothing under a bad tempo, so the position is moved by hand: 120 BPM
            // is 2 quarter notes per second. The 41 blocks end at 20992, before step 4 at 22050,
            // which leaves four onsets.
            instrument.playHead.quarterNotes += 512 * 2.0 / 44100.0;
        }

        const auto onsets = instrument.samplesWhere (isNoteOn);
        EXPECT_EQ (onsets, (std::vector<int64_t> { 0, 5513, 11025, 16538 })) << bad;
        EXPECT_TRUE (std::isfinite (instrument.velmora.getProcessor().getSequencer().getClock().getTempo())) << bad;
    }
}

TEST (VelmoraPlayModes, TheTempoFlagRisesOnceForEachChangeOfTheHostsTempoAndForNothingElse)
{
    struct Block
    {
        bool answers;
        double bpm;
        bool raised;
    };

    // The instrument starts from 120 BPM; each row is one block, then the
    // editor's exchange of the flag.
    const Block blocks[] = {
        { true, 120.0, false }, // the tempo it already had
        { true, 133.0, true },
        { true, 133.0, false }, // a change, then steady
        { false, 90.0, false }, // a host without an answer changes nothing
        { true, 0.0, false }, // neither does a tempo that is no tempo
        { true, std::numeric_limits<double>::quiet_NaN(), false },
        { true, 133.0, false }, // the last valid tempo is still the one
        { true, 133.0001, true },
    };

    Instrument instrument;
    instrument.playHead.playing = true;

    for (const auto& block : blocks)
    {
        instrument.playHead.answers = block.answers;
        instrument.playHead.bpm = block.bpm;
        instrument.block (256);
        // takeTempoChanged() also clears the flag, so it is called once for each row, and a rise
        // left untaken would show up in the next row.
        EXPECT_EQ (instrument.velmora.getProcessor().takeTempoChanged(), block.raised) << block.bpm;
    }

    // Two changes before the editor looks are one rise.
    instrument.playHead.bpm = 100.0;
    instrument.block (256);
    instrument.playHead.bpm = 101.0;
    instrument.block (256);
    EXPECT_TRUE (instrument.velmora.getProcessor().takeTempoChanged());
    EXPECT_FALSE (instrument.velmora.getProcessor().takeTempoChanged());
}

TEST (VelmoraPlayModes, APlayHeadWithoutAnAnswerLeavesTheTransportRunning)
{
    Instrument instrument;
    Instrument::fillWithNotes (instrument.velmora.getContent().getSequencerBank());
    instrument.playHead.playing = true;
    instrument.block (512);
    instrument.playHead.answers = false;
    // With the first block this makes 22512 samples, just past step 4 at 22050. The onsets are
    // those of a host that answers throughout, so neither tempo nor position is lost.
    instrument.play (22000, { 512 });
    EXPECT_EQ (instrument.samplesWhere (isNoteOn), (std::vector<int64_t> { 0, 5513, 11025, 16538, 22050 }));
}

TEST (VelmoraPlayModes, ASwitchOfPlayModeEndsTheHeldNoteAndAllNotesAtMidiOutOnce)
{
    // The held note (36, or the held key 48 in Arpeggio) sounds from 0 to
    // 3032; the switch comes at the block start at 1000, also on the way to
    // External, where the sequencer ticks no more.
    const std::pair<int, int> switches[] = {
        { sequencer, external }, { arpeggio, external }, { sequencer, arpeggio }, { arpeggio, sequencer }
    };

    for (const auto& [from, to] : switches)
    {
        SCOPED_TRACE (testing::Message() << from << " to " << to);
        Instrument instrument;
        Instrument::fillWithNotes (instrument.velmora.getContent().getSequencerBank());
        Instrument::fillWithNotes (instrument.velmora.getContent().getArpeggiatorBank());
        instrument.set (ParamId::playMode, from);
        instrument.playHead.playing = true;
        juce::MidiBuffer held;
        held.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
        // The block ends at 1000, well before the note's own end at 3032, so a note-off in the
        // next block can only come from the switch.
        instrument.block (1000, held);
        ASSERT_EQ (instrument.samplesWhere (isNoteOn), (std::vector<int64_t> { 0 }));

        instrument.sent.clear();
        instrument.set (ParamId::playMode, to);
        instrument.block (512);
        // Each list must hold exactly one entry, so a second message later in the block fails as
        // well.
        EXPECT_EQ (instrument.samplesWhere (isAllNotesOff), (std::vector<int64_t> { 1000 }));
        EXPECT_EQ (instrument.samplesWhere (isNoteOff), (std::vector<int64_t> { 1000 }));
        for (const auto& event : instrument.sent)
            if (event.message.isNoteOff())
                EXPECT_EQ (event.message.getNoteNumber(), from == arpeggio ? 48 : 36);
    }
}

TEST (VelmoraPlayModes, ArpeggiatorPitchesStayWithinMidi)
{
    // The step's octave moves the held note up to seven octaves.
    Instrument instrument;
    auto& pattern = *instrument.velmora.getContent().getArpeggiatorBank().getPattern (0);
    for (int step = 0; step < Pattern::maxLength; ++step)
    {
        setStepNote (pattern.getStep (step), 0);
        setStepOctave (pattern.getStep (step), 10);
    }
    instrument.set (ParamId::playMode, arpeggio);
    instrument.playHead.playing = true;
    juce::MidiBuffer held;
    // One octave above 120 would already be 132, past the highest MIDI note.
    held.addEvent (juce::MidiMessage::noteOn (1, 120, (juce::uint8) 100), 0);
    instrument.block (64, held);
    instrument.play (12000, { 512 });

    const auto onsets = instrument.samplesWhere (isNoteOn);
    // Without any note the loop below would check nothing and pass.
    ASSERT_FALSE (onsets.empty());
    for (const auto& event : instrument.sent)
        if (event.message.isNoteOnOrOff())
            EXPECT_LE (event.message.getNoteNumber(), 127);
}

TEST (VelmoraPlayModes, NotesBelowTwentyFourPressThePatternEditSwitches)
{
    Instrument instrument;
    instrument.block (64);
    auto& manager = instrument.velmora.getParameterManager();
    std::map<int, ParamId> pressed {
        { 12, ParamId::patternToggleSlide },       { 13, ParamId::patternToggleOctaveMinus1 },
        { 14, ParamId::patternToggleAccent },      { 15, ParamId::patternToggleOctaveBase },
        { 16, ParamId::patternToggleVibrato },     { 18, ParamId::patternToggleOctavePlus1 },
        { 20, ParamId::patternToggleOctavePlus2 }, { 22, ParamId::patternToggleOctavePlus3 }
    };
    // Notes 0 to 11 map in order to the range from note C to note B. With the eight above that
    // makes twenty switches; 17, 19, 21, 23 and 24 have no entry and must press nothing.
    for (int note = 0; note < 12; ++note)
        pressed[note] = ParamRange { ParamId::patternToggleNoteC, ParamId::patternToggleNoteB }.at (note);

    for (int note = 0; note <= 24; ++note)
    {
        juce::MidiBuffer on;
        on.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 3);
        instrument.block (64, on);

        int numPressed = 0;
        // Walks through the whole range of switches, not only the expected one, so a note that
        // presses a second switch is found too.
        for (const auto index : ParamRange { ParamId::patternToggleNoteC, ParamId::patternToggleVibrato })
            if (manager.getParameter (index)->getBoolValue())
            {
                ++numPressed;
                // The count is tested first because at() throws for a note that is not in the map.
                EXPECT_TRUE (pressed.count (note) == 1 && pressed.at (note) == index)
                    << note << " pressed " << parameterIndexOf (index);
            }
        EXPECT_EQ (numPressed, pressed.count (note)) << note;

        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::noteOff (1, note), 3);
        instrument.block (64, off);
        // The switch is held only as long as the key: the note-off must release it before the next
        // note is tried.
        if (pressed.count (note) == 1)
            EXPECT_FALSE (manager.getParameter (pressed.at (note))->getBoolValue()) << note;
    }
}

TEST (VelmoraPlayModes, NotePreviewSoundsTheEnteredStepOnlyInTheVoice)
{
    Instrument instrument;
    instrument.set (ParamId::notePreview, 1);
    instrument.block (64);
    instrument.sent.clear();

    StepWord step { 0 };
    setStepPitch (step, 45);
    instrument.velmora.getProcessor().getNotePreview().post (&step);
    bool sounded = false;
    // These 10240 samples are far longer than a step's 3032, and the preview must still sound
    // after them: it does not end with a step length.
    for (int i = 0; i < 20; ++i)
        sounded = instrument.block (512) || sounded;
    EXPECT_TRUE (sounded);
    EXPECT_TRUE (instrument.velmora.getProcessor().getNotePreview().isSounding());

    // Start/Stop ends the preview; nothing of it ever left at MIDI out.
    instrument.set (ParamId::sequencerStartStop, 1);
    instrument.block (64);
    EXPECT_FALSE (instrument.velmora.getProcessor().getNotePreview().isSounding());
    EXPECT_TRUE (instrument.samplesWhere (isNoteOn).empty());
    EXPECT_TRUE (instrument.samplesWhere (isNoteOff).empty());
}

TEST (VelmoraPlayModes, WithHostLinkAJumpOrLoopPlaysTheStepItLandsInAtTheBlockStart)
{
    // Quarter note 1.3 lies inside step 5 (1.25 .. 1.5): it plays at the
    // block's first sample, its note ends 1930 samples on (its end at 1.375
    // quarter notes, 50 % of the step), step 6 starts at quarter note 1.5.
    for (const int blockSize : { 64, 512, 4096 })
    {
        Instrument instrument;
        Instrument::fillWithNotes (instrument.velmora.getContent().getSequencerBank());
        instrument.set (ParamId::hostLink, 1);
        instrument.playHead.playing = true;
        // All three block sizes divide 8192, so the jump falls on the same sample each time. Step
        // 1 began at 5513 and would end at 8545, so its note is still sounding there.
        instrument.play (8192, { blockSize });

        instrument.sent.clear();
        const auto jumpAt = instrument.rendered;
        // Writing the position between two blocks is the jump: the next block reads 1.3 where
        // about 0.37 would have followed.
        instrument.playHead.quarterNotes = 1.3;
        instrument.play (5000, { blockSize });

        auto onsets = instrument.samplesWhere (isNoteOn);
        auto ends = instrument.samplesWhere (isNoteOff);
        ASSERT_GE (onsets.size(), 2u) << blockSize;
        EXPECT_EQ (onsets[0] - jumpAt, 0) << blockSize;
        // Step 6 lies 1.5 - 1.3 = 0.2 quarter notes after the jump, and 0.2 x 22050 is 4410.
        EXPECT_EQ (onsets[1] - jumpAt, 4410) << blockSize;
        // The note that sounded when the host jumped ends at the jump.
        EXPECT_EQ (std::vector<int64_t> (ends.begin(), ends.begin() + 2),
                   (std::vector<int64_t> { jumpAt, jumpAt + 1930 }))
            << blockSize;
    }
}

TEST (VelmoraPlayModes, TheHostStoppingEndsTheNoteAtMidiOut)
{
    Instrument instrument;
    Instrument::fillWithNotes (instrument.velmora.getContent().getSequencerBank());
    instrument.playHead.playing = true;
    instrument.play (1024, { 512 });
    instrument.sent.clear();

    instrument.playHead.playing = false;
    // Plays on to 5120, past the note's planned end at 3032, so that a second note-off at that
    // point would be caught.
    instrument.play (4096, { 512 });
    EXPECT_EQ (instrument.samplesWhere (isAllNotesOff), (std::vector<int64_t> { 1024 }));
    // The note of step 0 (0 .. 3032) gets its own note-off there, and only there.
    EXPECT_EQ (instrument.samplesWhere (isNoteOff), (std::vector<int64_t> { 1024 }));
    EXPECT_TRUE (instrument.samplesWhere (isNoteOn).empty());
}

TEST (VelmoraPlayModes, InHostSequencerModeATriggerNoteStartsItsPatternOnItsSample)
{
    Instrument instrument;
    // Only pattern 2 has notes, so any note-on already shows that the trigger chose the right
    // pattern. The host transport stays stopped for the whole test.
    Instrument::fillWithNotes (instrument.velmora.getContent().getSequencerBank(), 2);
    instrument.set (ParamId::sequencerMode, 1);
    instrument.block (512);
    instrument.sent.clear();

    juce::MidiBuffer trigger;
    trigger.addEvent (juce::MidiMessage::noteOn (1, Sequencer::firstTriggerNote + 2, (juce::uint8) 100), 100);
    instrument.block (512, trigger);
    instrument.play (6000, { 512 });

    // The steps are counted from the trigger's own sample, 612, and not from the block start,
    // which puts the next one at 6125. The third, at 11637, lies past the end at 7024.
    EXPECT_EQ (instrument.samplesWhere (isNoteOn), (std::vector<int64_t> { 512 + 100, 512 + 100 + 5513 }));
    EXPECT_EQ (instrument.velmora.getProcessor().getSequencer().getCurrentPattern(), 2);
}

TEST (VelmoraPlayModes, TheSequencersNewsReachesTheMessageThreadFromTheParametersTimer)
{
    // Declared before the instrument, so it outlives the sequencer that holds a pointer to it.
    struct Recorder : Sequencer::Listener
    {
        void sequencerStarted (Sequencer&) override { ++started; }
        void sequencerStopped (Sequencer&) override { ++stopped; }
        int started = 0, stopped = 0;
    } recorder;

    Instrument instrument;
    instrument.velmora.getProcessor().getSequencer().addListener (&recorder);
    instrument.playHead.playing = true;
    instrument.block (512);
    EXPECT_EQ (recorder.started, 0) << "never from the audio callback";
    // Runs the message loop so that the timer can fire and deliver what the audio callback only
    // noted.
    pumpMessages (200);
    EXPECT_EQ (recorder.started, 1);

    instrument.playHead.playing = false;
    instrument.block (512);
    pumpMessages (200);
    EXPECT_EQ (recorder.stopped, 1);
    instrument.velmora.getProcessor().getSequencer().removeListener (&recorder);
}

} // namespace VelmoraPlayModesTest
