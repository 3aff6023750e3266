/*
 * Runs the step clock one sample at a time and compares the events it fires with exact sample
 * numbers. The rig ticks the clock, collects what each tick reports and keeps counting samples
 * from one run to the next, so a test can start, jump or change settings between runs and see the
 * effect at a known time. Positions are in beats: at 120 BPM and 44100 Hz a beat is 22050 samples,
 * and a step of a sixteenth is a quarter of that.
 */
#include "instrument/sequencer/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace ClockTest
{

namespace
{
using Kind = Clock::EventKind;

// One event together with the sample at which it fired, so that whole runs can be compared as
// lists.
struct Fired
{
    long long sample;
    int step;
    Kind kind;

    bool operator== (const Fired& other) const
    {
        return std::tie (sample, step, kind) == std::tie (other.sample, other.step, other.kind);
    }
};

// Lets GoogleTest print readable events when a comparison fails.
std::ostream& operator<< (std::ostream& stream, const Fired& fired)
{
    return stream << "{" << fired.sample << ", " << fired.step << ", " << (fired.kind == Kind::stepOn ? "on" : "off")
                  << "}";
}

// A clock at 120 BPM and 44100 Hz, "1/16", gate 0.55: a step is 5512.5 samples.
struct ClockRig
{
    // The two arguments are the lowest and highest shuffle the clock accepts.
    Clock clock { 0.0, 0.36 };
    long long sample = 0;
    std::vector<Fired> fired;

    ClockRig() { clock.setGate (0.55); }

    // The sample count also advances while the clock is stopped, so later events are numbered from
    // the creation of the rig and not from the last start. One tick can report several events,
    // such as the end of one step and the start of another.
    void run (long long numSamples)
    {
        for (long long end = sample + numSamples; sample < end; ++sample)
            if (clock.tick())
                for (int i = 0; i < clock.getNumEvents(); ++i)
                    fired.push_back ({ sample, clock.getEvent (i).step, clock.getEvent (i).kind });
    }
};

constexpr auto on = Kind::stepOn;
constexpr auto off = Kind::stepOff;

TEST (Clock, StartsAndEndsEachStepAtTheFirstSampleAtOrAfterItsTime)
{
    ClockRig rig;
    rig.clock.startAt (0.0);
    rig.run (22051);

    // Step n starts at n x 5512.5 and ends 0.55 x 5512.5 = 3031.875 samples later, both rounded
    // up. Step 1 thus starts at 5512.5, which gives 5513, and ends at 8544.375, which gives 8545.
    // The run has 22051 samples because step 4 falls on sample 22050, the last one counted from
    // zero.
    const std::vector<Fired> expected = { { 0, 0, on },     { 3032, 0, off },  { 5513, 1, on },
                                          { 8545, 1, off }, { 11025, 2, on },  { 14057, 2, off },
                                          { 16538, 3, on }, { 19570, 3, off }, { 22050, 4, on } };
    EXPECT_EQ (rig.fired, expected);
}

TEST (Clock, StartAtDoesNothingWhileRunningAndStartRestarts)
{
    ClockRig rig;
    rig.clock.startAt (0.0);
    rig.run (6000);
    rig.clock.startAt (2.0);
    EXPECT_NEAR (rig.clock.getPosition(), 6000.0 / 22050.0, 1e-12) << "already running";

    rig.fired.clear();
    rig.clock.start (2.0);
    EXPECT_EQ (rig.clock.getPosition(), 2.0);
    rig.run (1);
    // A restart forgets the step that was on (its owner ends the note) and
    // begins step 8 at once.
    const std::vector<Fired> expected = { { 6000, 8, on } };
    EXPECT_EQ (rig.fired, expected);
}

TEST (Clock, StopAndResetPhaseGoBackToPositionZero)
{
    ClockRig rig;
    rig.clock.startAt (0.0);
    rig.run (6000);
    rig.clock.stop();
    EXPECT_FALSE (rig.clock.isRunning());
    EXPECT_EQ (rig.clock.getPosition(), 0.0);

    rig.fired.clear();
    rig.run (10000);
    EXPECT_TRUE (rig.fired.empty()) << "a stopped clock fires nothing";
    EXPECT_EQ (rig.clock.getPosition(), 0.0);

    rig.clock.startAt (0.0);
    rig.run (6000);
    rig.clock.resetPhase();
    EXPECT_TRUE (rig.clock.isRunning());
    rig.fired.clear();
    rig.run (1);
    const std::vector<Fired> expected = { { 22000, 0, on } }; // 6000 + 10000 + 6000 samples on
    EXPECT_EQ (rig.fired, expected);
}

TEST (Clock, StartedBeforeZeroWaitsForZero)
{
    ClockRig rig;
    rig.clock.startAt (-0.01); // 220.5 samples before zero
    rig.run (3500);

    // Step 0 ends at 220.5 + 3031.875 = 3252.375, so sample 3253 is the first at or after it.
    const std::vector<Fired> expected = { { 221, 0, on }, { 221 + 3032, 0, off } };
    EXPECT_EQ (rig.fired, expected);
}

TEST (Clock, AJumpEndsTheStepThatSoundsAndStartsTheOneItLandsIn)
{
    // Targets are in beats, with a step every 0.25 and a note lasting 0.55 x 0.25 = 0.1375. Step 5
    // starts at 1.25 and its note ends at 1.3875, so 1.3 lands inside the note and 1.45 in the
    // silence after it, where only the old step's end is due. Where both events fire, the end
    // comes first.
    struct Case
    {
        const char* name;
        double target;
        std::vector<Fired> expected; // at the sample of the jump
    };

    // At sample 2000 step 0 is sounding.
    const Case cases[] = {
        { "within the same note", 0.05, {} },
        { "into step 5's note", 1.3, { { 2000, 0, off }, { 2000, 5, on } } },
        { "behind step 5's note", 1.45, { { 2000, 0, off } } },
        { "onto the start of step 4", 1.0, { { 2000, 0, off }, { 2000, 4, on } } },
        // Zero is the end of the pair before it: step 0 starts again.
        { "back to zero", 0.0, { { 2000, 0, off }, { 2000, 0, on } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ClockRig rig;
        rig.clock.startAt (0.0);
        rig.run (2000);
        // Drops the start of step 0, leaving only what the jump itself causes.
        rig.fired.clear();
        rig.clock.setPosition (c.target);
        rig.run (1);
        EXPECT_EQ (rig.fired, c.expected);
    }
}

TEST (Clock, ANewShuffleWaitsForTheFirstHalfOfAPair)
{
    // Asked for in a pair's second step, the new shuffle leaves that pair
    // alone; the next pair (beat 0.5 = 11025) plays with it: its second step
    // starts at 0.5 + 0.25 x 1.36 beats = 18522.
    ClockRig rig;
    rig.clock.startAt (0.0);
    // Step 1 began at 5513, so sample 6000 lies in the second step of the first pair.
    rig.run (6000);
    rig.clock.setShuffle (0.36);
    rig.run (20000);

    std::vector<long long> ons;

    for (const auto& fired : rig.fired)
        if (fired.kind == on)
            ons.push_back (fired.sample);

    EXPECT_EQ (ons, (std::vector<long long> { 0, 5513, 11025, 18522, 22050 }));
    EXPECT_EQ (rig.clock.getShuffleInEffect(), 0.36);

    // Asked for in a first step, it moves that pair's second step.
    ClockRig early;
    early.clock.startAt (0.0);
    early.run (1000);
    early.clock.setShuffle (0.18);
    early.run (7000);
    ASSERT_EQ (early.fired.size(), 3u);
    // The second step moves to 0.25 x 1.18 = 0.295 beats, which is 6504.75 samples and so fires at
    // 6505.
    EXPECT_EQ (early.fired[2], (Fired { 6505, 1, on }));
}

TEST (Clock, RefusesSettingsThatWouldStallOrRaceTheClock)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto infinity = std::numeric_limits<double>::infinity();
    // This clock is never started. It shows the defaults that a refused value must leave in place:
    // 120 BPM, 44100 Hz, division 10 and modifier 0.
    Clock clock (0.0, 0.36);

    for (const auto tempo : { 0.0, -1.0, nan, infinity, -infinity })
    {
        clock.setTempo (tempo);
        EXPECT_EQ (clock.getTempo(), 120.0) << tempo;
    }

    for (const auto rate : { 0.0, -48000.0, nan, infinity })
    {
        clock.setSampleRate (rate);
        EXPECT_EQ (clock.getSampleRate(), 44100.0) << rate;
    }

    for (const auto index : { -1, 13, 100 })
    {
        clock.setDivision (index);
        EXPECT_EQ (clock.getDivision().getIndex(), 10) << index;
    }

    for (const auto modifier : { -1, 3 })
    {
        clock.setModifier (modifier);
        EXPECT_EQ (clock.getDivision().getModifier(), 0) << modifier;
    }

    EXPECT_DOUBLE_EQ (clock.getStepsPerBeat(), 4.0);

    // A position other than zero tells a refused jump apart from a reset.
    clock.setPosition (1.5);

    for (const auto position : { nan, infinity, -infinity })
    {
        clock.setPosition (position);
        EXPECT_EQ (clock.getPosition(), 1.5) << position;
    }

    clock.setShuffle (nan);
    EXPECT_EQ (clock.getShuffle(), 0.0);
    clock.setShuffle (0.5);
    EXPECT_EQ (clock.getShuffle(), 0.36) << "clamped to the clock's limits";
    clock.setShuffle (-1.0);
    EXPECT_EQ (clock.getShuffle(), 0.0);

    // Valid values are taken.
    clock.setTempo (90.0);
    clock.setSampleRate (96000.0);
    clock.setDivision (9);
    clock.setModifier (2);
    EXPECT_EQ (clock.getTempo(), 90.0);
    EXPECT_EQ (clock.getSampleRate(), 96000.0);
    // Division 9 gives 2 steps per beat, and the triplet modifier makes that 2 x 1.5 = 3.
    EXPECT_DOUBLE_EQ (clock.getStepsPerBeat(), 3.0);
}

TEST (Clock, KeepsTimeAtTheLastValidTempo)
{
    ClockRig rig;
    rig.clock.startAt (0.0);
    rig.run (1000);
    rig.clock.setTempo (0.0);
    rig.clock.setTempo (std::numeric_limits<double>::quiet_NaN());
    rig.run (5000);
    ASSERT_EQ (rig.fired.size(), 3u);
    EXPECT_EQ (rig.fired[2], (Fired { 5513, 1, on }));
    // A NaN that once got into the position would stay there, since adding to it gives NaN again.
    EXPECT_TRUE (std::isfinite (rig.clock.getPosition()));
}
} // namespace

} // namespace ClockTest
