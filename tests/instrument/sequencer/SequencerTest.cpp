#include "instrument/sequencer/SequencerBlockDriver.h"
#include "instrument/sequencer/SequencerRig.h"

#include <VelmoraParameterIds.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace SequencerTest
{

namespace
{
using Message = ShortMidiMessage;

constexpr int accentedVelocity = 100;
constexpr int plainVelocity = 20;

// The steps of a pattern at 120 BPM, 44100 Hz, "1/16" start at these samples.
constexpr long long stepStarts[] = { 0, 5513, 11025, 16538, 22050, 27563, 33075, 38588 };

Message noteOn (int pitch, int velocity)
{
    return Message::noteOn (1, pitch, velocity);
}
Message noteOff (int pitch)
{
    return Message::noteOff (1, pitch);
}
Message slideMessage (bool on)
{
    return Message::controller (1, 64, on ? 127 : 0);
}
Message vibratoMessage (bool on)
{
    return Message::controller (1, 1, on ? 127 : 0);
}

// What every start and stop sends first.
const std::vector<Message> resetMessages = { slideMessage (false), vibratoMessage (false), Message::allNotesOff (1) };

std::vector<Message> concatenate (std::vector<Message> first, const std::vector<Message>& second)
{
    first.insert (first.end(), second.begin(), second.end());
    return first;
}

// A note-on due at an exact time in samples: at the first sample at or after
// it, or one later when the time is a whole sample (the clock's position is a
// running sum of a step per sample, which can fall a hair short of it).
struct ExpectedOn
{
    double time;
    int pitch;
};

void expectOnsAt (const std::vector<std::pair<long long, int>>& ons, const std::vector<ExpectedOn>& expected)
{
    ASSERT_EQ (ons.size(), expected.size());

    for (size_t i = 0; i < ons.size(); ++i)
    {
        const auto first = (long long) std::ceil (expected[i].time);
        const auto whole = std::floor (expected[i].time) == expected[i].time;
        EXPECT_TRUE (ons[i].first == first || (whole && ons[i].first == first + 1))
            << "note " << i << " at " << ons[i].first << ", due at " << expected[i].time;
        EXPECT_EQ (ons[i].second, expected[i].pitch) << "note " << i;
    }
}

std::int32_t arpeggioWord (int noteIndex, int octave, int flags = 0)
{
    StepWord word { StepBits::emptyStep };
    setStepNote (word, noteIndex);
    setStepOctave (word, octave);
    setStepFlags (word, flags, true);
    return word.load();
}

struct PlayingRig : SequencerRig
{
    SequencerBlockDriver driver { sequencer, 44100.0 };

    explicit PlayingRig (std::vector<std::int32_t> words)
    {
        auto& p = pattern (0);
        p.setLength ((int) words.size());

        for (size_t i = 0; i < words.size(); ++i)
            p.getStep ((int) i).store (words[i]);

        sequencer.setAccentedVelocity (accentedVelocity);
        sequencer.setNonAccentedVelocity (plainVelocity);
    }

    // The host plays from 0 through the start of step `steps`.
    void playSteps (int steps)
    {
        driver.play (0.0);
        driver.render (stepStarts[steps] + 1);
    }
};

//==============================================================================
TEST (Sequencer, EachStepSendsItsNoteWithVelocitySlideAndVibrato)
{
    PlayingRig rig ({ SequencerRig::noteWord (36), SequencerRig::noteWord (38, StepBits::accent),
                      SequencerRig::noteWord (40, StepBits::slide), SequencerRig::noteWord (41, StepBits::vibrato),
                      SequencerRig::noteWord (127, StepBits::accent | StepBits::slide | StepBits::vibrato) });
    rig.playSteps (5);

    EXPECT_EQ (
        rig.driver.messagesAt (0),
        concatenate (resetMessages, { noteOn (36, plainVelocity), slideMessage (false), vibratoMessage (false) }));

    const std::vector<std::vector<Message>> expected = {
        {},
        { noteOff (36), noteOn (38, accentedVelocity), slideMessage (false), vibratoMessage (false) },
        { noteOff (38), noteOn (40, plainVelocity), slideMessage (true), vibratoMessage (false) },
        { noteOff (40), noteOn (41, plainVelocity), slideMessage (false), vibratoMessage (true) },
        { noteOff (41), noteOn (127, accentedVelocity), slideMessage (true), vibratoMessage (true) },
    };

    // Each note ends at its own off event, before the next step's note-on.
    for (int step = 1; step < 5; ++step)
    {
        SCOPED_TRACE (step);
        EXPECT_EQ (rig.driver.messagesAt (stepStarts[step]),
                   std::vector<Message> (expected[(size_t) step].begin() + 1, expected[(size_t) step].end()));
        EXPECT_EQ (rig.driver.messagesAt (stepStarts[step - 1] + 3032),
                   std::vector<Message> { expected[(size_t) step][0] });
    }
}

TEST (Sequencer, ARestPatternSendsOnlyVibratoControllersOnePerStep)
{
    PlayingRig rig ({ SequencerRig::restWord(), SequencerRig::restWord (StepBits::vibrato),
                      SequencerRig::restWord (StepBits::accent | StepBits::slide) });
    rig.playSteps (7);

    std::vector<Message> afterStart;

    for (const auto& event : rig.driver.getEvents())
        if (event.sample > 0)
            afterStart.push_back (event.message);

    EXPECT_EQ (rig.driver.messagesAt (0), concatenate (resetMessages, { vibratoMessage (false) }));
    EXPECT_EQ (afterStart,
               (std::vector<Message> { vibratoMessage (true), vibratoMessage (false), vibratoMessage (false),
                                       vibratoMessage (true), vibratoMessage (false), vibratoMessage (false),
                                       vibratoMessage (true) }));
}

//==============================================================================
struct OverrideCase
{
    const char* name;
    std::optional<ParamId> overrideSwitch;
    // Per step: the pitch of its note-on (-1: none), its velocity, slide and vibrato.
    struct Step
    {
        int pitch;
        int velocity;
        bool slides;
        bool vibrato;
    };
    std::vector<Step> steps;
};

TEST (Sequencer, LiveOverridesForceOrSuppressEachLaneOfEveryStep)
{
    // A rest, a plain note, a rest with every flag, an accented sliding note with vibrato.
    const std::vector<std::int32_t> words = {
        SequencerRig::restWord(), SequencerRig::noteWord (45),
        SequencerRig::restWord (StepBits::accent | StepBits::slide | StepBits::vibrato),
        SequencerRig::noteWord (47, StepBits::accent | StepBits::slide | StepBits::vibrato)
    };
    const auto a = accentedVelocity;
    const auto p = plainVelocity;

    const OverrideCase cases[] = {
        { "none",
          std::nullopt,
          { { -1, 0, false, false }, { 45, p, false, false }, { -1, 0, false, true }, { 47, a, true, true } } },
        // Rests repeat the last pitch, but none was played yet at step 0.
        { "Live Note Set",
          ParamId::liveNoteSet,
          { { -1, 0, false, false }, { 45, p, false, false }, { 45, a, true, true }, { 47, a, true, true } } },
        { "Live Note Clear",
          ParamId::liveNoteClear,
          { { -1, 0, false, false }, { -1, 0, false, false }, { -1, 0, false, true }, { -1, 0, false, true } } },
        { "Live Accent Set",
          ParamId::liveAccentSet,
          { { -1, 0, false, false }, { 45, a, false, false }, { -1, 0, false, true }, { 47, a, true, true } } },
        { "Live Accent Clear",
          ParamId::liveAccentClear,
          { { -1, 0, false, false }, { 45, p, false, false }, { -1, 0, false, true }, { 47, p, true, true } } },
        { "Live Slide Set",
          ParamId::liveSlideSet,
          { { -1, 0, false, false }, { 45, p, true, false }, { -1, 0, false, true }, { 47, a, true, true } } },
        { "Live Slide Clear",
          ParamId::liveSlideClear,
          { { -1, 0, false, false }, { 45, p, false, false }, { -1, 0, false, true }, { 47, a, false, true } } },
        { "Live Vibrato Set",
          ParamId::liveVibratoSet,
          { { -1, 0, false, true }, { 45, p, false, true }, { -1, 0, false, true }, { 47, a, true, true } } },
        { "Live Vibrato Clear",
          ParamId::liveVibratoClear,
          { { -1, 0, false, false }, { 45, p, false, false }, { -1, 0, false, false }, { 47, a, true, false } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PlayingRig rig (words);

        if (c.overrideSwitch)
            rig.setParameter (*c.overrideSwitch, true);

        rig.playSteps (4);

        for (size_t step = 0; step < c.steps.size(); ++step)
        {
            SCOPED_TRACE (testing::Message() << "step " << step);
            const auto& expected = c.steps[step];
            std::vector<Message> messages;

            if (expected.pitch >= 0)
                messages = { noteOn (expected.pitch, expected.velocity), slideMessage (expected.slides) };

            messages.push_back (vibratoMessage (expected.vibrato));

            auto found = rig.driver.messagesAt (stepStarts[step]);

            // Drop what the start and the previous note's end add to the step's sample.
            if (step == 0)
                found.erase (found.begin(), found.begin() + 3);
            else if (! found.empty() && found.front().toMidiMessage().isNoteOff())
                found.erase (found.begin());

            EXPECT_EQ (found, messages);
        }
    }
}

TEST (Sequencer, LiveNoteSetPlaysNothingUntilAPitchWasPlayedSinceTheLastStart)
{
    PlayingRig rig ({ SequencerRig::noteWord (50), SequencerRig::restWord(), SequencerRig::restWord() });
    rig.setParameter (ParamId::liveNoteSet, true);
    rig.playSteps (2);
    EXPECT_EQ (rig.driver.noteOns().size(), 3u) << "steps 1 and 2 repeat 50";

    // A restart forgets the last pitch: a rest pattern now plays nothing.
    rig.pattern (0).getStep (0).store (SequencerRig::restWord());
    rig.driver.stopTransport();
    rig.driver.render (512);
    rig.driver.clearEvents();
    rig.driver.play (0.25); // step 1, a rest
    rig.driver.render (20000);
    EXPECT_TRUE (rig.driver.noteOns().empty());
}

//==============================================================================
TEST (Sequencer, TheArpeggiatorPicksAHeldNoteAndMovesItByTheStepsOctave)
{
    struct Case
    {
        std::vector<int> held;
        int noteIndex;
        int octave;
        int pitch;
    };

    const Case cases[] = {
        { { 60, 64 }, 1, 3, 64 },     { { 60, 64 }, 5, 4, 72 }, // beyond the held notes: the lowest
        { { 64, 60 }, 0, 3, 60 }, // held in any order, kept ascending
        { { 60, 64, 67 }, 2, 2, 55 }, { { 60 }, 0, 10, 127 }, // 60 + 7 octaves would be 144
        { { 5 }, 0, 0, 0 }, // 5 - 3 octaves would be -31
        { { 127 }, 0, 4, 127 },       { {}, 0, 3, -1 }, // nothing held: no note
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "index " << c.noteIndex << ", octave " << c.octave);
        SequencerRig rig;
        rig.sequencer.setMode (Sequencer::arpeggioPlayMode);

        for (const auto note : c.held)
            rig.sequencer.processMidiMessage (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100));

        EXPECT_EQ (rig.sequencer.getStepPitch (arpeggioWord (c.noteIndex, c.octave)), c.pitch);
    }

    // A rest has no pitch in either mode; sequencer mode plays the step's pitch.
    SequencerRig rig;
    EXPECT_EQ (rig.sequencer.getStepPitch (SequencerRig::restWord()), -1);
    EXPECT_EQ (rig.sequencer.getStepPitch (SequencerRig::noteWord (61)), 61);
    rig.sequencer.setMode (0);
    EXPECT_EQ (rig.sequencer.getStepPitch (SequencerRig::noteWord (61)), -1);
}

TEST (Sequencer, TheArpeggiatorPlaysWhileKeysAreHeldAndReleasesWhenTheLastGoes)
{
    SequencerRig rig;
    auto& pattern = rig.pattern (0);
    pattern.setLength (3);
    pattern.getStep (0).store (arpeggioWord (0, 3));
    pattern.getStep (1).store (arpeggioWord (1, 3));
    pattern.getStep (2).store (arpeggioWord (1, 4, StepBits::slide));
    rig.sequencer.setMode (Sequencer::arpeggioPlayMode);
    SequencerBlockDriver driver (rig.sequencer, 44100.0);

    constexpr long long pressed = 1000;
    constexpr long long lastReleased = pressed + 11025 + 500; // while step 2 (a slide) sounds
    driver.queueMidi (pressed, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90));
    driver.queueMidi (pressed + 100, juce::MidiMessage::noteOn (1, 55, (juce::uint8) 90));
    driver.queueMidi (pressed + 200, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90)); // held already
    driver.queueMidi (lastReleased - 10, juce::MidiMessage::noteOff (1, 55));
    driver.queueMidi (lastReleased, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0)); // the last key
    driver.render (40000, { 64 });

    // The first key starts at its own sample; from the second key on the
    // held notes are 55 and 60, and index 1 is 60.
    const auto defaultVelocity = Sequencer::defaultNonAccentedVelocity;
    EXPECT_EQ (
        driver.messagesAt (pressed),
        concatenate (resetMessages, { noteOn (60, defaultVelocity), slideMessage (false), vibratoMessage (false) }));
    EXPECT_EQ (driver.noteOns(), (std::vector<std::pair<long long, int>> {
                                     { pressed, 60 }, { pressed + 5513, 60 }, { pressed + 11025, 72 } }));

    // Releasing the last key ends the sounding note, slide, vibrato and all
    // notes at once, and nothing follows.
    EXPECT_EQ (driver.messagesAt (lastReleased), concatenate ({ noteOff (72) }, resetMessages));
    EXPECT_EQ (driver.getEvents().back().sample, lastReleased);
    EXPECT_FALSE (rig.sequencer.isRunning());
    EXPECT_TRUE (rig.sequencer.getHeldNotes().isEmpty());
}

TEST (Sequencer, TheArpeggiatorStopsOnAllNotesOffAndWhenTheHostStartsOrStops)
{
    for (const auto stopper : { 0, 1, 2 })
    {
        SCOPED_TRACE (stopper);
        SequencerRig rig;
        rig.pattern (0).getStep (0).store (arpeggioWord (0, 3));
        rig.sequencer.setMode (Sequencer::arpeggioPlayMode);
        rig.sequencer.processMidiMessage (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 90));
        ASSERT_TRUE (rig.sequencer.isRunning());

        if (stopper == 0)
            rig.sequencer.processMidiMessage (juce::MidiMessage::allNotesOff (3));
        else
            rig.sequencer.setHostPlaying (stopper == 1, 0.0);

        EXPECT_FALSE (rig.sequencer.isRunning());
        EXPECT_TRUE (rig.sequencer.getHeldNotes().isEmpty());
    }
}

//==============================================================================
// Host sequencer mode: notes 24..71 start patterns 0..47 at position 0.

TEST (Sequencer, InHostModeATriggerNoteStartsItsPatternOnItsOwnSample)
{
    SequencerRig rig;
    rig.fillPattern (0, 4, 40);
    rig.fillPattern (1, 4, 60);
    rig.fillPattern (47, 4, 80);
    rig.sequencer.setSequencerMode (Sequencer::hostSequencerMode);
    SequencerBlockDriver driver (rig.sequencer, 44100.0);
    driver.play (3.7); // the host's transport does not start host mode

    driver.queueMidi (100, juce::MidiMessage::noteOn (1, 23, (juce::uint8) 90)); // below the range
    driver.queueMidi (200, juce::MidiMessage::noteOn (1, 72, (juce::uint8) 90)); // above the range
    driver.render (1000, { 128 });
    EXPECT_FALSE (rig.sequencer.isRunning());
    EXPECT_TRUE (driver.noteOns().empty());

    driver.queueMidi (1000, juce::MidiMessage::noteOn (1, 24, (juce::uint8) 90));
    driver.queueMidi (4000, juce::MidiMessage::noteOn (1, 25, (juce::uint8) 90)); // a retrigger
    driver.queueMidi (5000, juce::MidiMessage::noteOff (1, 24)); // pattern 1 plays: ignored
    driver.queueMidi (9000, juce::MidiMessage::noteOn (1, 71, (juce::uint8) 90));
    driver.queueMidi (20000, juce::MidiMessage::noteOff (1, 71));
    driver.render (30000, { 128 });

    // Each pattern starts at its trigger's sample; steps follow 5512.5 samples
    // apart, notes last 3031.875 samples.
    EXPECT_EQ (driver.noteOns(),
               (std::vector<std::pair<long long, int>> { { 1000, 40 }, { 4000, 60 }, { 9000, 80 }, { 14513, 81 } }));
    // The retrigger cuts the sounding note on the trigger's sample, before the new one.
    EXPECT_EQ (driver.messagesAt (4000),
               (std::vector<Message> { noteOff (40), noteOn (60, Sequencer::defaultNonAccentedVelocity),
                                       slideMessage (false), vibratoMessage (false) }));
    EXPECT_EQ (driver.noteOffs(),
               (std::vector<std::pair<long long, int>> { { 4000, 40 }, { 7032, 60 }, { 12032, 80 }, { 17545, 81 } }));
    EXPECT_EQ (driver.messagesAt (20000), resetMessages);
    EXPECT_EQ (rig.sequencer.getCurrentPattern(), 47);
    EXPECT_EQ (rig.sequencer.getRequestedPattern(), 47);
    EXPECT_FALSE (rig.sequencer.isRunning());
}

TEST (Sequencer, ReleasingATriggerStopsOnlyWhenItsPatternIsCurrent)
{
    SequencerRig rig;
    rig.sequencer.setSequencerMode (Sequencer::hostSequencerMode);
    rig.sequencer.processMidiMessage (juce::MidiMessage::noteOn (1, 30, (juce::uint8) 90));
    EXPECT_EQ (rig.sequencer.getCurrentPattern(), 6);

    rig.sequencer.processMidiMessage (juce::MidiMessage::noteOff (1, 24));
    EXPECT_TRUE (rig.sequencer.isRunning());
    rig.sequencer.processMidiMessage (juce::MidiMessage::noteOff (1, 72));
    EXPECT_TRUE (rig.sequencer.isRunning());
    rig.sequencer.processMidiMessage (juce::MidiMessage::noteOff (1, 30));
    EXPECT_FALSE (rig.sequencer.isRunning());
}

// The editor asks for the pattern it edits; while the host's notes play, it
// must not replace theirs at the end of the one playing.
TEST (Sequencer, InHostModeARequestWhileRunningIsIgnoredAndWhileStoppedIsQueued)
{
    SequencerRig rig;
    rig.fillPattern (1, 4, 60);
    rig.fillPattern (2, 4, 70);
    rig.sequencer.setSequencerMode (Sequencer::hostSequencerMode);
    SequencerBlockDriver driver (rig.sequencer, 44100.0);
    driver.queueMidi (0, juce::MidiMessage::noteOn (1, Sequencer::firstTriggerNote + 1, (juce::uint8) 90));
    driver.render (1000, { 128 });
    ASSERT_TRUE (rig.sequencer.isRunning());

    rig.sequencer.selectPattern (2);
    EXPECT_EQ (rig.sequencer.getRequestedPattern(), 1);
    driver.render (30000, { 128 }); // past the end of the four steps
    EXPECT_EQ (rig.sequencer.getCurrentPattern(), 1);
    EXPECT_TRUE (rig.sequencer.isRunning());

    driver.queueMidi (31000, juce::MidiMessage::noteOff (1, Sequencer::firstTriggerNote + 1));
    driver.render (2000, { 128 });
    ASSERT_FALSE (rig.sequencer.isRunning());
    rig.sequencer.selectPattern (2);
    EXPECT_EQ (rig.sequencer.getRequestedPattern(), 2);
    driver.render (512, { 128 });
    EXPECT_EQ (rig.sequencer.getCurrentPattern(), 2) << "stopped, it takes the request at the next tick";
}

TEST (Sequencer, SwitchingToHostModeStopsAndTheHostTransportNoLongerStarts)
{
    SequencerRig rig;
    rig.sequencer.setHostPlaying (true, 0.0);
    ASSERT_TRUE (rig.sequencer.isRunning());
    rig.sequencer.setSequencerMode (Sequencer::hostSequencerMode);
    EXPECT_FALSE (rig.sequencer.isRunning());
    rig.sequencer.setHostPlaying (true, 0.0);
    EXPECT_FALSE (rig.sequencer.isRunning());

    // Back in live mode, a trigger note is just a note.
    rig.sequencer.setSequencerMode (Sequencer::liveSequencerMode);
    rig.sequencer.processMidiMessage (juce::MidiMessage::noteOn (1, 24, (juce::uint8) 90));
    EXPECT_FALSE (rig.sequencer.isRunning());
}

//==============================================================================
TEST (Sequencer, TheStartStopButtonTogglesOnlyWhileTheHostIsStopped)
{
    SequencerRig rig;
    rig.fillPattern (0, 4, 40);
    SequencerBlockDriver driver (rig.sequencer, 44100.0);

    rig.sequencer.requestStartStop();
    driver.render (64, { 64 });
    EXPECT_TRUE (rig.sequencer.isRunning());
    EXPECT_EQ (driver.noteOns().front(), std::make_pair (0LL, 40));

    rig.sequencer.requestStartStop();
    driver.render (64, { 64 });
    EXPECT_FALSE (rig.sequencer.isRunning());

    // While the host plays, a press is used up without effect.
    driver.play (0.0);
    driver.render (64, { 64 });
    rig.sequencer.requestStartStop();
    driver.render (64, { 64 });
    EXPECT_TRUE (rig.sequencer.isRunning());
    driver.stopTransport();
    driver.render (128, { 64 });
    EXPECT_FALSE (rig.sequencer.isRunning()) << "the press did not wait for the host to stop";

    // In host mode and in arpeggio mode it waits.
    for (const auto mode : { 0, 1 })
    {
        if (mode == 0)
            rig.sequencer.setSequencerMode (Sequencer::hostSequencerMode);
        else
            rig.sequencer.setMode (Sequencer::arpeggioPlayMode);

        rig.sequencer.requestStartStop();
        driver.render (64, { 64 });
        EXPECT_FALSE (rig.sequencer.isRunning());

        rig.sequencer.setSequencerMode (Sequencer::liveSequencerMode);
        rig.sequencer.setMode (Sequencer::sequencerPlayMode);
        driver.render (64, { 64 });
        EXPECT_TRUE (rig.sequencer.isRunning()) << mode;
        rig.sequencer.stop();
    }
}

//==============================================================================
// Pattern changes: at the end of the playing pattern, or at once when stopped.

TEST (Sequencer, APatternAskedForWhileStoppedBecomesCurrentAtTheNextTick)
{
    SequencerRig rig;
    rig.fillPattern (5, 4, 50, 3, 2, 40, 90); // "1/8" triplet
    rig.sequencer.selectPattern (5);
    EXPECT_EQ (rig.sequencer.getCurrentPattern(), 0);
    rig.sequencer.tick();
    EXPECT_EQ (rig.sequencer.getCurrentPattern(), 5);

    // Its timing went to the clock.
    const auto& clock = rig.sequencer.getClock();
    EXPECT_DOUBLE_EQ (clock.getStepsPerBeat(), 3.0);
    EXPECT_DOUBLE_EQ (clock.getShuffle(), 0.4 * 0.36);
    EXPECT_DOUBLE_EQ (clock.getGate(), 0.9 * 0.7 + 0.2);
}

TEST (Sequencer, APatternAskedForWhilePlayingStartsAfterTheLastStepOfTheCurrentOne)
{
    // Unlinked, the clock starts again at 0 for the new pattern, one sample
    // after the step that would have followed; linked, the host's grid goes on
    // and that step still comes from the pattern that ended.
    struct Case
    {
        bool hostLink;
        std::vector<ExpectedOn> ons;
    };

    const Case cases[] = {
        { false, { { 0, 40 }, { 5512.5, 41 }, { 11025, 42 }, { 16537.5, 43 }, { 22051, 60 }, { 22051 + 5512.5, 61 } } },
        { true, { { 0, 40 }, { 5512.5, 41 }, { 11025, 42 }, { 16537.5, 43 }, { 22050, 40 }, { 27562.5, 61 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hostLink);
        SequencerRig rig;
        rig.fillPattern (0, 4, 40);
        rig.fillPattern (1, 4, 60);
        rig.sequencer.setHostLink (c.hostLink);
        SequencerBlockDriver driver (rig.sequencer, 44100.0);
        driver.play (0.0);
        driver.render (6000);
        rig.sequencer.selectPattern (1);
        driver.render (6000);
        EXPECT_EQ (rig.sequencer.getCurrentPattern(), 0) << "waits for the pattern's end";
        driver.render (30000 - 12000);

        EXPECT_EQ (rig.sequencer.getCurrentPattern(), 1);
        expectOnsAt (driver.noteOns(), c.ons);
    }
}

//==============================================================================
// A restored state (resetToPattern): the pattern it names plays next, the
// one queued is dropped, and whatever keeps the sequencer going (the host,
// held keys) goes on.

TEST (Sequencer, ARestoreWhileStoppedMakesItsPatternCurrentAndDropsTheQueuedOne)
{
    SequencerRig rig;
    rig.fillPattern (0, 4, 40);
    rig.fillPattern (2, 4, 80);
    rig.sequencer.selectPattern (1);

    rig.sequencer.resetToPattern (2);
    EXPECT_EQ (rig.sequencer.getCurrentPattern(), 2);
    EXPECT_EQ (rig.sequencer.getRequestedPattern(), 2);

    // The host's start plays the pattern's step at its position.
    SequencerBlockDriver driver (rig.sequencer, 44100.0);
    driver.play (0.5);
    driver.render (12000);
    expectOnsAt (driver.noteOns(), { { 0, 82 }, { 5512.5, 83 }, { 11025, 80 } });

    // An index beyond the bank changes nothing.
    rig.sequencer.resetToPattern (48);
    EXPECT_TRUE (rig.sequencer.isRunning());
    EXPECT_EQ (rig.sequencer.getCurrentPattern(), 2);
    EXPECT_EQ (rig.sequencer.getRequestedPattern(), 2);
}

TEST (Sequencer, ARestoreInsideAStepLetsItEndAndPlaysItsPatternFromTheNextStep)
{
    // Restored inside step 1 (its note sounds from 5513 to 8545), with another
    // pattern queued: step 1 ends as it would and step 2 is the restored
    // pattern's, on the clock's grid; nothing stops, nothing is struck twice,
    // however often the restore comes before the step ends.
    struct Case
    {
        const char* what;
        bool hostLink;
        int blockSize;
        std::vector<long long> restores;
        int restoredRateCode; // 2 "1/16" as the playing pattern, 3 "1/8"
        std::vector<ExpectedOn> ons;
    };

    const std::vector<ExpectedOn> sameRate = { { 0, 40 },       { 5512.5, 41 }, { 11025, 82 },
                                               { 16537.5, 83 }, { 22050, 80 },  { 27562.5, 81 } };
    const Case cases[] = {
        { "once", false, 512, { 6144 }, 2, sameRate },
        { "once, linked to the host", true, 64, { 6144 }, 2, sameRate },
        { "three times in a row", false, 64, { 6144, 6208, 8000 }, 2, sameRate },
        { "twice, the second after the step's end", true, 512, { 6144, 9216 }, 2, sameRate },
        // Step 2 of the faster pattern starts where step 1 of the slower one
        // does, at quarter note 0.5.
        { "at another rate", false, 512, { 6144 }, 3, { { 0, 40 }, { 5512.5, 41 }, { 11025, 81 }, { 22050, 82 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SequencerRig rig;
        rig.fillPattern (0, 4, 40);
        rig.fillPattern (1, 4, 60);
        rig.fillPattern (2, 4, 80, c.restoredRateCode);
        rig.sequencer.setHostLink (c.hostLink);
        SequencerBlockDriver driver (rig.sequencer, 44100.0);
        driver.play (0.0);
        driver.render (c.restores.front(), { c.blockSize });
        rig.sequencer.selectPattern (1);

        for (size_t r = 0; r < c.restores.size(); ++r)
        {
            driver.render (c.restores[r] - driver.getSampleCount(), { c.blockSize });
            rig.sequencer.resetToPattern (2);
            EXPECT_TRUE (rig.sequencer.isRunning());
        }

        driver.render (30000 - driver.getSampleCount(), { c.blockSize });
        expectOnsAt (driver.noteOns(), c.ons);
        const auto offs = driver.noteOffs();
        EXPECT_TRUE (offs.size() >= 2 && offs[1] == std::make_pair (8545LL, 41)) << "step 1 ends at its own end";
        EXPECT_EQ (rig.sequencer.getCurrentPattern(), 2);
        EXPECT_EQ (rig.sequencer.getRequestedPattern(), 2);

        for (const auto& event : driver.getEvents())
            EXPECT_FALSE (event.sample > 0 && event.message.toMidiMessage().isAllNotesOff())
                << "a stop at " << event.sample;
    }
}

TEST (Sequencer, AStepTheLinkedClockFindsByAJumpAfterARestoreIsTheRestoredPatterns)
{
    // Restored inside step 1; the host jumps to quarter note 1.1 at 6656,
    // before step 1 has ended. At the same rate that is step 4 (1.0 .. 1.25);
    // at "1/8" step 2 (1.0 .. 1.5), found again one sample later.
    struct Case
    {
        int restoredRateCode;
        std::vector<ExpectedOn> ons;
    };

    const Case cases[] = {
        { 2, { { 0, 40 }, { 5512.5, 41 }, { 6656, 80 }, { 6656 + 3307.5, 81 }, { 6656 + 8820, 82 } } },
        { 3, { { 0, 40 }, { 5512.5, 41 }, { 6657, 82 }, { 6656 + 8820, 83 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.restoredRateCode);
        SequencerRig rig;
        rig.fillPattern (0, 4, 40);
        rig.fillPattern (2, 4, 80, c.restoredRateCode);
        rig.sequencer.setHostLink (true);
        SequencerBlockDriver driver (rig.sequencer, 44100.0);
        driver.play (0.0);
        driver.render (6144);
        rig.sequencer.resetToPattern (2);
        driver.render (512);
        driver.jumpTo (1.1);
        driver.render (16000 - driver.getSampleCount());

        expectOnsAt (driver.noteOns(), c.ons);
        // The jump ends the note in flight.
        using Notes = std::vector<std::pair<long long, int>>;
        const auto offs = driver.noteOffs();
        EXPECT_EQ (Notes (offs.begin(), offs.begin() + std::min<long> (2, (long) offs.size())),
                   (Notes { { 3032, 40 }, { 6656, 41 } }));
    }
}

TEST (Sequencer, ARestoreKeepsTheKeysThatPlayTheArpeggioOrTheTriggeredPattern)
{
    // Held keys go on into the restored patterns: the arpeggio takes the
    // named pattern at its next step; a held trigger keeps the pattern its
    // note chose, restored or not.
    using Ons = std::vector<std::pair<long long, int>>;

    for (const auto arpeggio : { true, false })
    {
        SCOPED_TRACE (arpeggio ? "arpeggio" : "trigger");
        SequencerRig rig;
        SequencerBlockDriver driver (rig.sequencer, 44100.0);
        Ons expected;

        if (arpeggio)
        {
            // The held keys 60 and 64, an octave up in the restored pattern.
            for (int step = 0; step < 4; ++step)
            {
                rig.pattern (0).getStep (step).store (arpeggioWord (step % 2, 3));
                rig.pattern (2).getStep (step).store (arpeggioWord (step % 2, 4));
            }
            rig.pattern (0).setLength (4);
            rig.pattern (2).setLength (4);
            rig.sequencer.setMode (Sequencer::arpeggioPlayMode);
            driver.queueMidi (0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90));
            driver.queueMidi (0, juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90));
            expected = { { 0, 60 }, { 5513, 64 }, { 11025, 72 }, { 16538, 76 } };
        }
        else
        {
            rig.fillPattern (0, 4, 40);
            rig.fillPattern (2, 4, 80);
            rig.sequencer.setSequencerMode (Sequencer::hostSequencerMode);
            driver.queueMidi (0, juce::MidiMessage::noteOn (1, Sequencer::firstTriggerNote, (juce::uint8) 90));
            expected = { { 0, 40 }, { 5513, 41 }, { 11025, 42 }, { 16538, 43 } };
        }

        driver.render (6144, { 512 });
        rig.sequencer.resetToPattern (2);
        driver.render (12000, { 512 });

        EXPECT_TRUE (rig.sequencer.isRunning());
        EXPECT_EQ (rig.sequencer.getHeldNotes().size(), arpeggio ? 2 : 0);
        EXPECT_EQ (driver.noteOns(), expected);
        EXPECT_EQ (rig.sequencer.getCurrentPattern(), arpeggio ? 2 : 0);
    }
}

//==============================================================================
// Every stop and every start over ends the note the sequencer holds with
// its note-off, once, at the sample where it stops, before its resets.

TEST (Sequencer, EveryStopOrStartOverEndsTheHeldNoteWithOneNoteOffAtItsSample)
{
    struct Case
    {
        const char* what;
        bool startedByButton;
        std::function<void (SequencerRig&, SequencerBlockDriver&)> stopAt1000;
    };

    const Case cases[] = {
        { "the host stops", false, [] (SequencerRig&, SequencerBlockDriver& driver) { driver.stopTransport(); } },
        { "the host jumps by starting again", false,
          [] (SequencerRig& rig, SequencerBlockDriver&) { rig.sequencer.setHostPlaying (true, 1.25); } },
        { "an incoming all-notes-off", false,
          [] (SequencerRig&, SequencerBlockDriver& driver)
          { driver.queueMidi (1000, juce::MidiMessage::allNotesOff (1)); } },
        { "the start/stop button", true,
          [] (SequencerRig& rig, SequencerBlockDriver&) { rig.sequencer.requestStartStop(); } },
        { "a switch to host sequencer mode", false,
          [] (SequencerRig& rig, SequencerBlockDriver&)
          { rig.sequencer.setSequencerMode (Sequencer::hostSequencerMode); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SequencerRig rig;
        rig.fillPattern (0, 8, 40);
        SequencerBlockDriver driver (rig.sequencer, 44100.0);

        if (c.startedByButton)
            rig.sequencer.requestStartStop();
        else
            driver.play (0.0);

        driver.render (1000, { 500 });
        c.stopAt1000 (rig, driver);
        driver.render (5000, { 500 });

        // Note 40 sounds from 0 to 3032.
        std::vector<long long> endsOf40;
        for (const auto& [sample, pitch] : driver.noteOffs())
            if (pitch == 40)
                endsOf40.push_back (sample);

        EXPECT_EQ (endsOf40, std::vector<long long> { 1000 });
        const auto at1000 = driver.messagesAt (1000);
        EXPECT_EQ (std::vector<Message> (at1000.begin(), at1000.begin() + std::min<long> (4, (long) at1000.size())),
                   concatenate ({ noteOff (40) }, resetMessages));
    }
}

TEST (Sequencer, TheMessagesOfAStopCanBeTakenAtOnceAndAreSentOnce)
{
    // A processor that ticks no more after the stop (a switch to External)
    // takes them at the stop.
    SequencerRig rig;
    rig.fillPattern (0, 4, 40);
    SequencerBlockDriver driver (rig.sequencer, 44100.0);
    driver.play (0.0);
    driver.render (1000);
    EXPECT_FALSE (rig.sequencer.generatePendingStopMessages()) << "nothing stopped yet";

    rig.sequencer.stop();
    ASSERT_TRUE (rig.sequencer.generatePendingStopMessages());
    std::vector<Message> taken;
    for (int m = 0; m < rig.sequencer.getNumGeneratedMessages(); ++m)
        taken.push_back (rig.sequencer.getGeneratedMessage (m));

    EXPECT_EQ (taken, concatenate ({ noteOff (40) }, resetMessages));
    driver.clearEvents();
    driver.render (512);
    EXPECT_TRUE (driver.getEvents().empty());
}

TEST (Sequencer, PatternIndicesBeyondTheBankSelectNothing)
{
    SequencerRig rig;
    rig.fillPattern (7, 4, 40);
    rig.sequencer.selectPattern (7);

    for (const auto index : { 48, 50, 64, -1 })
    {
        rig.sequencer.selectPattern (index);
        EXPECT_EQ (rig.sequencer.getRequestedPattern(), 7) << index;
        rig.sequencer.setCurrentPattern (index);
        EXPECT_NE (rig.sequencer.getCurrentPattern(), index);
    }

    rig.sequencer.tick(); // stopped: the requested pattern becomes current
    SequencerBlockDriver driver (rig.sequencer, 44100.0);
    driver.play (0.0);
    driver.render (6000);
    EXPECT_EQ (rig.sequencer.getCurrentPattern(), 7);
    EXPECT_EQ (driver.noteOns().size(), 2u);
}

TEST (Sequencer, WithoutABankItPlaysNothingAndSendsOnlyItsResets)
{
    SequencerRig rig;
    rig.sequencer.setPatternBank (nullptr);
    rig.sequencer.selectPattern (3);
    SequencerBlockDriver driver (rig.sequencer, 44100.0);
    driver.play (0.0);
    driver.render (30000);

    EXPECT_EQ (driver.messagesAt (0), resetMessages);
    EXPECT_EQ (driver.getEvents().size(), resetMessages.size());
    EXPECT_EQ (rig.sequencer.getPlayPosition(), -1.0);
}

//==============================================================================
TEST (Sequencer, PlayPositionCountsStepsWithinTheCurrentPattern)
{
    SequencerRig rig;
    rig.fillPattern (0, 3, 40);
    EXPECT_EQ (rig.sequencer.getPlayPosition(), -1.0);

    SequencerBlockDriver driver (rig.sequencer, 44100.0);
    driver.play (0.0);
    driver.render (4 * 5513); // into step 4, which is step 1 of the pattern

    EXPECT_EQ (rig.sequencer.getCurrentStep(), 1);
    EXPECT_NEAR (rig.sequencer.getPlayPosition(), std::fmod (4.0 * 5513 / 5512.5, 3.0), 1e-9);

    driver.stopTransport();
    driver.render (1);
    EXPECT_EQ (rig.sequencer.getCurrentStep(), -1);
    EXPECT_EQ (rig.sequencer.getPlayPosition(), -1.0);
}

TEST (Sequencer, VelocitiesStayWithinOneTo127)
{
    SequencerRig rig;
    EXPECT_EQ (rig.sequencer.getAccentedVelocity(), 64);
    EXPECT_EQ (rig.sequencer.getNonAccentedVelocity(), 32);

    const std::pair<int, int> cases[] = { { 0, 1 }, { -5, 1 }, { 1, 1 }, { 127, 127 }, { 128, 127 }, { 90, 90 } };

    for (const auto& [given, kept] : cases)
    {
        rig.sequencer.setAccentedVelocity (given);
        rig.sequencer.setNonAccentedVelocity (given);
        EXPECT_EQ (rig.sequencer.getAccentedVelocity(), kept) << given;
        EXPECT_EQ (rig.sequencer.getNonAccentedVelocity(), kept) << given;
    }
}
} // namespace

} // namespace SequencerTest
