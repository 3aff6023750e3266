/*
 * Checks when a step sequencer sends its notes, to the sample, by playing patterns through a
 * simulated host and comparing the recorded MIDI with times worked out independently. A test fills
 * a pattern in a rig, attaches a block driver, sets tempo and transport, renders a number of
 * samples and then reads back the note-ons and note-offs. Most comparisons go through one helper,
 * which takes exact fractional onsets and ends from the timing reference. Sample numbers keep
 * counting across renders, jumps and restarts, so a test notes the sample where something changed
 * and compares from there. Changes to the host are made between renders and show up in the next
 * block.
 */
#include "instrument/sequencer/SequencerBlockDriver.h"
#include "instrument/sequencer/SequencerRig.h"
#include "instrument/sequencer/StepTimingReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace SequencerTimingTest
{

namespace
{
using StepTimingReference::firesAt;
using StepTimingReference::Fraction;
using StepTimingReference::notesFrom;
using StepTimingReference::Timing;

using NoteList = std::vector<std::pair<long long, int>>;

// Step n of a filled pattern is expected at firstPitch + n, so a note-on's pitch tells which step
// fired: 41 means step 5.
constexpr int firstPitch = 36;

std::vector<long long> samplesOf (const NoteList& notes)
{
    std::vector<long long> samples;

    for (const auto& note : notes)
        samples.push_back (note.first);

    return samples;
}

int pitchOfStep (long long step, int length)
{
    // The second modulo keeps the result in 0 .. length - 1 for steps before the song's zero,
    // where C++'s % gives a negative remainder. Step -1 of 16 gives (-1 + 16) % 16 = 15, pitch 51.
    return firstPitch + (int) (((step % length) + length) % length);
}

// The driver's notes from `fromSample` on against the reference's notes from
// the clock standing at `startBeats` at that sample: same count, each on and
// off at its sample (a whole-sample time may land one later), each on with
// the pitch of its step.
void expectNotesFollowReference (const SequencerBlockDriver& driver, const Timing& timing, Fraction startBeats,
                                 long long fromSample, long long untilSample, int length)
{
    const auto expected = notesFrom (timing, startBeats, fromSample, untilSample);
    NoteList ons, offs;

    // Notes from before a jump or restart are dropped here, while one exactly on fromSample stays,
    // because a step entered midway sounds at once.
    for (const auto& on : driver.noteOns())
        if (on.first >= fromSample)
            ons.push_back (on);

    for (const auto& off : driver.noteOffs())
        if (off.first >= fromSample)
            offs.push_back (off);

    // A note due at untilSample may land one sample later, so that sample must have been rendered
    // too. The ASSERTs leave this helper only; the calling test carries on.
    ASSERT_LT (untilSample + 1, driver.getSampleCount()) << "render past the last note checked";
    // More notes than expected are fine, since the render runs past untilSample, but fewer would
    // make the indexing below read past the end.
    ASSERT_GE (ons.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (testing::Message() << "note " << i << " (step " << (long long) expected[i].step << ")");
        EXPECT_TRUE (firesAt (expected[i].onSample, ons[i].first))
            << "on at " << ons[i].first << ", exactly " << expected[i].onSample.toDouble();
        EXPECT_EQ (ons[i].second, pitchOfStep (expected[i].step, length));

        // The last notes may end after the render.
        if (expected[i].offSample.ceiling() + 1 < driver.getSampleCount())
        {
            // The i-th off is taken to belong to the i-th on. That holds as long as no older note
            // is still sounding at fromSample; its note-off would shift every pair by one.
            ASSERT_LT (i, offs.size());
            EXPECT_TRUE (firesAt (expected[i].offSample, offs[i].first))
                << "off at " << offs[i].first << ", exactly " << expected[i].offSample.toDouble();
            EXPECT_EQ (offs[i].second, ons[i].second);
        }
    }

    // Nothing else started before the last expected note.
    if (! expected.empty())
    {
        // The extra sample is the same allowance for a late note. With the last onset due at
        // 22050, a repeated note-on at 22051 is still counted and makes the totals differ.
        const auto last = expected.back().onSample.ceiling() + 1;
        size_t started = 0;

        for (const auto& on : ons)
            if (on.first <= last)
                ++started;

        EXPECT_EQ (started, expected.size());
    }
}

//==============================================================================
// 120 BPM, 44100 Hz, "1/16", step length 50 %: a step is 5512.5 samples.

struct WorkedExample
{
    int shufflePercent;
    // The index is the step number. Both lists hold just the first events of the render, and offs
    // may be shorter than ons.
    std::vector<long long> ons;
    std::vector<long long> offs;
};

TEST (SequencerTiming, WorkedExamplesAtOneHundredTwentyBeatsPerMinute)
{
    // In the last row step 3 is due exactly on 11025 + 7497 = 18522 and does fire there, so a
    // whole-sample time is not late in every case. Comparisons with the reference therefore accept
    // both samples.
    const WorkedExample examples[] = {
        // Each step at ceil (N x 5512.5); a note lasts 0.55 x 5512.5 = 3031.875 samples.
        { 0, { 0, 5513, 11025, 16538, 22050 }, { 3032, 8545, 14057, 19570, 25082 } },
        // The first of a pair lasts 1.18 steps (6504.75 samples), the second 0.82.
        { 50, { 0, 6505, 11025, 17530 }, { 3578, 8991, 14603 } },
        // The first lasts 1.36 steps, exactly 7497 samples: the second step is due
        // on sample 7497, and the clock's position, summed sample by sample,
        // reaches it one sample later. Step 0's note lasts 0.55 x 7497 samples.
        { 100, { 0, 7498, 11025, 18522 }, { 4124 } },
    };

    for (const auto& example : examples)
    {
        SCOPED_TRACE (testing::Message() << "shuffle " << example.shufflePercent << " %");
        SequencerRig rig;
        rig.fillPattern (0, 16, firstPitch, 2, 0, example.shufflePercent, 50);
        SequencerBlockDriver driver (rig.sequencer, 44100.0);
        driver.play (0.0);
        driver.render (30000);

        const auto ons = driver.noteOns();
        const auto offs = driver.noteOffs();
        ASSERT_GE (ons.size(), example.ons.size());
        ASSERT_GE (offs.size(), example.offs.size());

        for (size_t i = 0; i < example.ons.size(); ++i)
        {
            EXPECT_EQ (ons[i].first, example.ons[i]) << "step " << i;
            EXPECT_EQ (ons[i].second, firstPitch + (int) i);
        }

        for (size_t i = 0; i < example.offs.size(); ++i)
            EXPECT_EQ (offs[i].first, example.offs[i]) << "step " << i;
    }
}

TEST (SequencerTiming, StartingOrJumpingIntoAStepPlaysItAtOnce)
{
    // At ppq 1.3 step 5 (1.25 .. 1.5 beats) is inside its note (until 1.3875):
    // it sounds at once, ends 0.0875 beats (1929.375 samples) later, and step 6
    // starts at beat 1.5, 0.2 beats (4410 samples) after the start.
    struct Case
    {
        const char* name;
        bool hostLink;
        double playFrom;
        long long jumpAtSample; // -1: the host starts at 1.3
    };

    // At sample 2048 step 0's note is still sounding, so the jump has a note to end before step 5
    // starts.
    const Case cases[] = { { "host starts at 1.3", false, 1.3, -1 },
                           { "host starts at 1.3, linked", true, 1.3, -1 },
                           { "linked host jumps to 1.3", true, 0.0, 2048 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SequencerRig rig;
        rig.fillPattern (0, 16, firstPitch);
        rig.sequencer.setHostLink (c.hostLink);
        SequencerBlockDriver driver (rig.sequencer, 44100.0);
        driver.play (c.playFrom);

        long long start = 0;

        if (c.jumpAtSample > 0)
        {
            driver.render (c.jumpAtSample);
            driver.jumpTo (1.3);
            start = c.jumpAtSample;
        }

        // Drops the note-on of step 0 from before the jump. The sample count is not reset, so
        // later events are still measured from start.
        driver.clearEvents();
        // Long enough for step 6 to start at 4410 and too short for its note to end (about 4410 +
        // 3032 = 7442), which gives exactly two ons and one off after the start.
        driver.render (6000);

        const auto ons = driver.noteOns();
        const auto offs = driver.noteOffs();
        ASSERT_EQ (ons.size(), 2u);
        EXPECT_EQ (ons[0], std::make_pair (start, firstPitch + 5));
        EXPECT_EQ (ons[1], std::make_pair (start + 4410, firstPitch + 6));

        // A jump first ends the note that was sounding (step 0, until 3032).
        const auto jumped = c.jumpAtSample > 0 ? 1u : 0u;
        ASSERT_EQ (offs.size(), 1u + jumped);

        if (jumped != 0)
            EXPECT_EQ (offs[0], std::make_pair (start, firstPitch));

        // 1929.375 samples round up to 1930, because an event fires on the first sample at or
        // after its time.
        EXPECT_EQ (offs[jumped], std::make_pair (start + 1930, firstPitch + 5));
    }
}

//==============================================================================
struct TimingRow
{
    // The driver is given the double and the reference the fraction. Both must state the same
    // tempo, as 137.5 and 275/2 do, or the expected times drift away from the played ones.
    double tempo;
    Fraction exactTempo;
    int rateCode; // 0 "1/64" .. 6 "1/1"
    // 0 is plain, 1 dotted and 2 triplet.
    int modifier;
    int shufflePercent;
    int stepLengthPercent;
};

const TimingRow timingRows[] = {
    { 120.0, Fraction (120), 2, 0, 0, 50 }, // "1/16"
    { 120.0, Fraction (120), 2, 1, 50, 50 }, // "1/16" dotted
    { 120.0, Fraction (120), 2, 2, 100, 100 }, // "1/16" triplet
    { 93.0, Fraction (93), 3, 0, 25, 0 }, // "1/8"
    { 137.5, Fraction (275, 2), 1, 2, 70, 80 }, // "1/32" triplet
    { 174.0, Fraction (174), 2, 1, 100, 30 },   { 60.0, Fraction (60), 4, 2, 10, 100 }, // "1/4" triplet
};

Timing timingOf (const TimingRow& row, long long sampleRate)
{
    Timing timing;
    timing.tempo = row.exactTempo;
    timing.sampleRate = sampleRate;
    // The pattern is set by rate code while the reference counts note divisions by its own index,
    // so the code has to be converted.
    timing.divisionIndex = noteDivisionIndexForRateCode (row.rateCode);
    timing.modifier = row.modifier;
    timing.shufflePercent = row.shufflePercent;
    timing.stepLengthPercent = row.stepLengthPercent;
    return timing;
}

// One-sample blocks put every event at the start of a block, while 4096 samples can hold several
// steps: a "1/32" triplet at 137.5 BPM and 44100 Hz averages about 1604 samples. The mixed set
// moves the block edges around irregularly.
const std::vector<std::vector<int>> blockSizeSets = { { 1 }, { 64 }, { 512 }, { 4096 }, { 7, 300, 1, 1024, 57 } };

class SequencerTimingRow : public testing::TestWithParam<TimingRow>
{
};

TEST_P (SequencerTimingRow, EveryNoteLandsOnItsSampleAtAnySampleRateBlockSizeAndLink)
{
    // A pattern of five steps, so that pairs straddle the pattern's end.
    constexpr int length = 5;
    // Two full passes of the pattern and three steps more. Step 5 plays the pattern's first entry
    // again but is the second of its shuffle pair, so pairing must follow the running step count
    // and not the place in the pattern.
    constexpr int stepsToCheck = 13;
    const auto& row = GetParam();

    for (const long long sampleRate : { 44100LL, 48000LL, 96000LL })
    {
        const auto timing = timingOf (row, sampleRate);
        // The onset of step 13, rounded up. For the first row at 44100 Hz that is 3.25 x 22050 =
        // 71662.5, so 71663; rendering two samples more covers index 71664, where a late note
        // could land.
        const auto until = (timing.onsetBeats (stepsToCheck) * timing.samplesPerBeat()).ceiling();

        for (const auto& blockSizes : blockSizeSets)
        {
            // The host moves steadily here, so linking to it must not shift or repeat a note.
            for (const auto hostLink : { false, true })
            {
                SCOPED_TRACE (testing::Message()
                              << sampleRate << " Hz, first block " << blockSizes.front() << ", link " << hostLink);
                SequencerRig rig;
                rig.fillPattern (0, length, firstPitch, row.rateCode, row.modifier, row.shufflePercent,
                                 row.stepLengthPercent);
                rig.sequencer.setHostLink (hostLink);
                SequencerBlockDriver driver (rig.sequencer, (double) sampleRate);
                driver.setTempo (row.tempo);
                driver.play (0.0);
                driver.render (until + 2, blockSizes);

                expectNotesFollowReference (driver, timing, Fraction (0), 0, until, length);

                // A fatal failure in the helper returns from the helper alone. Without this check
                // the remaining ones of the 30 combinations would go on and bury the first
                // failure.
                if (HasFailure())
                    return;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (TempoRateShuffleAndStepLength, SequencerTimingRow, testing::ValuesIn (timingRows),
                          [] (const testing::TestParamInfo<TimingRow>& info)
                          {
                              // GoogleTest allows only letters, digits and underscores in these
                              // names, and they must be unique. The tempo is multiplied by ten to
                              // keep its decimal without a point: 137.5 becomes Tempo1375.
                              const auto& row = info.param;
                              return "Tempo" + std::to_string ((int) (row.tempo * 10)) + "Rate"
                                     + std::to_string (row.rateCode) + "Modifier" + std::to_string (row.modifier)
                                     + "Shuffle" + std::to_string (row.shufflePercent) + "Length"
                                     + std::to_string (row.stepLengthPercent);
                          });

TEST (SequencerTiming, ALinkedHostJumpResynchronisesAtTheBlockStart)
{
    // Loops back, jumps into a note, behind a note, and by a hair (the host's
    // rounding): after each, the notes follow from the new position without a
    // repeated note-on.
    struct Jump
    {
        const char* name;
        // Kept as a fraction for the reference, while the host gets the nearest double. 9/4 + 1/20
        // = 2.3 has no exact double, which brings in the rounding mentioned above.
        Fraction target;
    };

    // Beat 3 is the start of step 12, the first of its pair. Beat -1/8 lies in step -1, which
    // wraps to the pattern's last entry.
    const Jump jumps[] = { { "loop back to 0", Fraction (0) },
                           { "into step 9's note", Fraction (9, 4) + Fraction (1, 20) },
                           { "after step 9's note", Fraction (9, 4) + Fraction (3, 20) },
                           { "onto a pair start", Fraction (3) },
                           { "before the song's zero", Fraction (-1, 8) } };

    constexpr int length = 16;
    // A block start with blocks of 512 and 1024, between step 3's note-off
    // (20016) and step 4 (22050): nothing sounds when the host jumps.
    constexpr long long jumpAt = 4 * 5120;

    for (const auto& jump : jumps)
    {
        for (const auto& blockSizes : { std::vector<int> { 512 }, std::vector<int> { 1024 } })
        {
            SCOPED_TRACE (testing::Message() << jump.name << ", blocks of " << blockSizes.front());
            SequencerRig rig;
            rig.fillPattern (0, length, firstPitch, 2, 0, 50, 50);
            rig.sequencer.setHostLink (true);
            SequencerBlockDriver driver (rig.sequencer, 44100.0);
            driver.play (0.0);
            driver.render (jumpAt, blockSizes);
            driver.jumpTo (jump.target.toDouble());
            driver.render (60000, blockSizes);

            Timing timing;
            timing.shufflePercent = 50;
            // The reference starts afresh from the target at jumpAt and covers 44100 samples, two
            // beats at 120 BPM, well inside the 60000 rendered.
            expectNotesFollowReference (driver, timing, jump.target, jumpAt, jumpAt + 44100, length);
        }
    }
}

TEST (SequencerTiming, WithoutHostLinkAHostJumpChangesNothing)
{
    SequencerRig rig;
    rig.fillPattern (0, 16, firstPitch, 2, 0, 50, 50);
    SequencerBlockDriver driver (rig.sequencer, 48000.0);
    driver.play (0.0);
    driver.render (10240);
    // The expected notes still count from beat 0 at sample 0, so this position must be ignored and
    // the sequencer's own clock must run on.
    driver.jumpTo (7.3);
    driver.render (60000);

    Timing timing;
    timing.sampleRate = 48000;
    timing.shufflePercent = 50;
    expectNotesFollowReference (driver, timing, Fraction (0), 0, 60000, 16);
}

TEST (SequencerTiming, TheHostStoppingAndRestartingEndsAndRestartsThePattern)
{
    constexpr int blockSize = 256;
    SequencerRig rig;
    rig.fillPattern (0, 16, firstPitch);
    SequencerBlockDriver driver (rig.sequencer, 96000.0);
    driver.play (0.0);
    driver.render (40 * blockSize, { blockSize });
    driver.stopTransport();
    // The count is also the index of the next sample to be rendered, here 10240, the first one of
    // the block that sees the stop.
    const auto stoppedAt = driver.getSampleCount();
    driver.render (40 * blockSize, { blockSize });

    // The sounding note, slide and vibrato end at the first sample of the
    // block where the host stopped; nothing follows.
    const std::vector<ShortMidiMessage> released = { ShortMidiMessage::controller (1, 64, 0),
                                                     ShortMidiMessage::controller (1, 1, 0),
                                                     ShortMidiMessage::allNotesOff (1) };
    EXPECT_EQ (driver.messagesAt (stoppedAt), released);
    // The last recorded event is the release itself, so the 40 blocks after it added nothing.
    EXPECT_EQ (driver.getEvents().back().sample, stoppedAt);

    driver.play (2.0);
    const auto restartedAt = driver.getSampleCount();
    driver.render (96000, { blockSize });

    // A start clears what an earlier run left, then plays the step at the
    // host's position.
    auto expected = released;
    // Beat 2 is step 8 at four steps a beat. The comparison covers order as well: the release
    // messages must come before the new note-on, or all-notes-off would silence it.
    expected.push_back (ShortMidiMessage::noteOn (1, firstPitch + 8, Sequencer::defaultNonAccentedVelocity));
    expected.push_back (ShortMidiMessage::controller (1, 64, 0));
    expected.push_back (ShortMidiMessage::controller (1, 1, 0));
    EXPECT_EQ (driver.messagesAt (restartedAt), expected);

    Timing timing;
    timing.sampleRate = 96000;
    expectNotesFollowReference (driver, timing, Fraction (2), restartedAt, restartedAt + 90000, 16);
}

TEST (SequencerTiming, APlayHeadWithoutAnswerLeavesTempoTransportAndClockRunning)
{
    SequencerRig rig;
    rig.fillPattern (0, 16, firstPitch);
    SequencerBlockDriver driver (rig.sequencer, 44100.0);
    driver.setTempo (100.0);
    driver.play (0.0);
    driver.render (4096);
    driver.setPlayHeadAnswers (false);
    driver.setTempo (180.0); // not reported
    driver.stopTransport(); // not reported
    driver.render (60000);

    Timing timing;
    timing.tempo = Fraction (100);
    // The reference stays at 100 BPM from beat 0, so reacting to the unreported tempo or stop
    // would move or drop notes after sample 4096.
    expectNotesFollowReference (driver, timing, Fraction (0), 0, 60000, 16);
}

TEST (SequencerTiming, ATempoChangeTakesEffectFromTheBlockThatReportsIt)
{
    SequencerRig rig;
    rig.fillPattern (0, 16, firstPitch);
    SequencerBlockDriver driver (rig.sequencer, 44100.0);
    driver.play (0.0);
    constexpr long long changeAt = 6 * 4410; // 1.2 beats: step 4's note has ended
    driver.render (changeAt, { 4410 });
    driver.setTempo (150.0);
    driver.render (60000, { 4410 });

    Timing timing;
    timing.tempo = Fraction (150);
    // The clock keeps its position and only its speed changes. From beat 1.2, step 5 at beat 1.25
    // is 0.05 x 17640 = 882 samples away at 150 BPM, where it would have been 1102.5 at 120.
    expectNotesFollowReference (driver, timing, Fraction (6, 5), changeAt, changeAt + 50000, 16);
}

//==============================================================================
// The clock refuses a tempo or rate that would make a step endless or
// infinitely short and keeps the last valid one.

TEST (SequencerTiming, AnInvalidHostTempoKeepsTheLastValidOne)
{
    // NaN needs its own case because every ordered comparison with it is false, so a plain test
    // for tempo <= 0 does not catch it.
    const double badTempos[] = { 0.0, -120.0, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };

    for (const auto badTempo : badTempos)
    {
        SCOPED_TRACE (badTempo);
        SequencerRig rig;
        rig.fillPattern (0, 16, firstPitch);
        SequencerBlockDriver driver (rig.sequencer, 44100.0);
        driver.setTempo (90.0);
        driver.play (0.0);
        // Lets the sequencer take up 90 BPM first, so that there is a valid tempo to keep.
        driver.render (2048);
        driver.setTempo (badTempo);
        driver.render (60000);

        EXPECT_EQ (rig.sequencer.getClock().getTempo(), 90.0);
        // A single NaN or infinite step added to the position would stay in it for good, even with
        // the tempo restored.
        EXPECT_TRUE (std::isfinite (rig.sequencer.getClock().getPosition()));
        Timing timing;
        timing.tempo = Fraction (90);
        expectNotesFollowReference (driver, timing, Fraction (0), 0, 60000, 16);
    }
}

TEST (SequencerTiming, AnInvalidRateCodeOrModifierKeepsTheLastValidRate)
{
    struct Case
    {
        int rateCode;
        int modifier;
    };

    // The pairs spoil the rate, the modifier or both. Where one value is valid it equals the one
    // already playing, so the expected rate is the same for all cases.
    const Case cases[] = { { -1, 2 }, { -7, 2 }, { 2, 3 }, { 2, -1 }, { -1, 99 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.rateCode << ", modifier " << c.modifier);
        SequencerRig rig;
        // The reference is kept so that the setters below change the pattern while it plays.
        auto& pattern = rig.fillPattern (0, 16, firstPitch, 2, 2); // "1/16" triplet
        SequencerBlockDriver driver (rig.sequencer, 44100.0);
        driver.play (0.0);
        driver.render (2048);
        pattern.setRate (c.rateCode);
        pattern.setModifier (c.modifier);
        driver.render (60000);

        // "1/16" gives 4 steps a beat, and as a triplet 4 x 3/2 = 6.
        EXPECT_DOUBLE_EQ (rig.sequencer.getClock().getStepsPerBeat(), 6.0);
        Timing timing;
        timing.modifier = 2;
        expectNotesFollowReference (driver, timing, Fraction (0), 0, 60000, 16);
    }
}
} // namespace

} // namespace SequencerTimingTest
