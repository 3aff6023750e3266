#include "engine/effects/chorus/LFO.h"

#include "ChorusTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace LFOTest
{

namespace
{
using namespace chorus_test;

std::vector<double> tickMany (LFO& lfo, int count)
{
    std::vector<double> out ((size_t) count);
    for (auto& y : out)
        y = lfo.tick();
    return out;
}

// The generator as written out: b is returned (signed, times 2^-31), then
// a := a ^ b and b := b + (a ^ b) with 32-bit wrap-around.
struct ReferenceGenerator
{
    std::uint32_t a = 0x67452301u, b = 0xEFCDAB89u;

    float next()
    {
        const std::uint32_t oldA = a, oldB = b;
        a = oldA ^ oldB;
        b = oldB + (oldA ^ oldB);
        return (float) ((double) (std::int32_t) oldB / 2147483648.0);
    }
};

//==============================================================================
struct PeriodCase
{
    double rateHz, lfoHz;
};

// The sine's upward zero crossings lie one period of rate / frequency samples
// apart. The phase advances in double precision, so only the single-precision
// sine and the linear interpolation of each crossing blur them: far below
// 1e-6 of a period.
TEST (ChorusLfo, PeriodMatchesTheRateAtEachSampleRate)
{
    const PeriodCase cases[] = {
        { 44100.0, 0.5 }, { 44100.0, 9.573 }, { 48000.0, 20.0 }, { 96000.0, 3.3 }, { 96000.0, 0.2 }
    };
    for (const auto& c : cases)
    {
        const auto rates = makeRates (c.rateHz);
        LFO lfo (0);
        lfo.prepare (*rates);
        lfo.setWaveform (LFO::sine);
        lfo.setOutputTime (0.01);
        lfo.setFreeRate (c.lfoHz);
        lfo.reset();

        const double period = c.rateHz / c.lfoHz;
        const int cycles = c.lfoHz < 1.0 ? 2 : 6;
        const auto out = tickMany (lfo, (int) (period * (cycles + 0.5)));
        const auto crossings = upwardCrossings (out, 0.0, 0.5);
        ASSERT_GE (crossings.size(), (size_t) cycles) << c.lfoHz;
        EXPECT_NEAR (meanPeriod (crossings) / period, 1.0, 1.0e-6) << c.rateHz << " Hz, " << c.lfoHz << " Hz";
        EXPECT_DOUBLE_EQ (lfo.getEffectiveRate(), c.lfoHz);
    }
}

//==============================================================================
struct WaveformCase
{
    int waveform;
    std::function<double (double)> value; // of the phase d in [0, 2 pi)
    const char* name;
};

double triangleOf (double d)
{
    return d < pi ? (d - pi / 2) * 2 / pi : (3 * pi / 2 - d) * 2 / pi;
}

// Sample n after reset sits at phase n x increment (so the first sample is the
// value at phase 0); at 44100 Hz an output time of 1 gives a smoothing
// coefficient of 1, so the output is the waveform itself, to single precision.
TEST (ChorusLfo, WaveformsFollowTheirClosedFormsFromPhaseZero)
{
    const WaveformCase cases[] = {
        { LFO::triangle, triangleOf, "triangle" },
        { LFO::sine, [] (double d) { return std::sin (d - pi / 4); }, "sine" },
        { LFO::square, [] (double d) { return d < pi ? 1.0 : -1.0; }, "square" },
        { LFO::fallingSaw, [] (double d) { return (2 * pi - d) / pi - 1; }, "falling saw" },
        { LFO::risingSaw, [] (double d) { return d / pi - 1; }, "rising saw" },
        { LFO::curvedTriangle, [] (double d) { return 1 - 2 * std::pow (0.5 - 0.5 * triangleOf (d), 2.0); }, "curved" },
    };

    const auto rates = makeRates (44100.0);
    const double lfoHz = 44100.0 / 64.37; // no sample lands on a corner
    for (const auto& c : cases)
    {
        for (const bool inverted : { false, true })
        {
            LFO lfo (0);
            lfo.prepare (*rates);
            lfo.setWaveform (c.waveform);
            lfo.setInverted (inverted);
            lfo.setFreeRate (lfoHz);
            lfo.reset();
            ASSERT_EQ (lfo.getOutputCoefficient(), 1.0);

            for (int n = 0; n < 200; ++n)
            {
                const double d = std::fmod (n * lfo.getIncrement(), 2 * pi);
                const double expected = (inverted ? -1.0 : 1.0) * c.value (d);
                EXPECT_NEAR (lfo.tick(), expected, 2.0e-6) << c.name << " sample " << n;
            }
        }
    }
}

// Two LFOs a quarter and a half cycle apart, the offsets given before reset
// (when the offset takes its target at once).
TEST (ChorusLfo, PhaseOffsetShiftsTheWaveform)
{
    const auto rates = makeRates (44100.0);
    for (const double offset : { pi / 2, pi, 1.5 * pi })
    {
        LFO lfo (0);
        lfo.prepare (*rates);
        lfo.setWaveform (LFO::sine);
        lfo.setFreeRate (440.0);
        lfo.setPhaseOffset (offset);
        lfo.reset();
        for (int n = 0; n < 300; ++n)
            EXPECT_NEAR (lfo.tick(), std::sin (n * lfo.getIncrement() + offset - pi / 4), 2.0e-6) << offset << " " << n;
    }
}

// After reset the offset glides to a new target with 0.002 x rateScale per
// sample: offset(n) = target (1 - (1 - c)^n) after n ticks. A later prepare
// at another rate keeps the glide, at that rate's coefficient.
TEST (ChorusLfo, PhaseOffsetGlidesAfterReset)
{
    const struct
    {
        double resetRateHz, rateHz;
    } cases[] = { { 44100.0, 44100.0 }, { 96000.0, 96000.0 }, { 44100.0, 96000.0 }, { 96000.0, 22050.0 } };

    for (const auto& k : cases)
    {
        const auto resetRates = makeRates (k.resetRateHz);
        const auto rates = makeRates (k.rateHz);
        const double rateHz = k.rateHz;
        LFO lfo (0);
        lfo.prepare (*resetRates);
        lfo.setFreeRate (1.0);
        lfo.reset();
        lfo.prepare (*rates);
        lfo.setPhaseOffset (pi);
        const double c = rates->rateScale2e3;
        for (int n = 1; n <= 3000; ++n)
        {
            lfo.tick();
            if (n % 500 == 0)
                EXPECT_NEAR (lfo.getPhaseOffset(), pi * (1.0 - std::pow (1.0 - c, n)), 1.0e-12)
                    << k.resetRateHz << " " << rateHz << " " << n;
        }
    }
}

// Until the first reset the offset takes its target at the next tick,
// whatever rate the LFO is prepared with.
TEST (ChorusLfo, PhaseOffsetJumpsUntilTheFirstReset)
{
    const auto rates = makeRates (96000.0);
    LFO lfo (0);
    lfo.prepare (*rates);
    lfo.setPhaseOffset (pi);
    lfo.tick();
    EXPECT_EQ (lfo.getPhaseOffset(), pi);
}

// The output follows a square's jump from -1 to +1 as 1 - 2 (1 - c)^k, with
// c = output time x rateScaleCorrected.
TEST (ChorusLfo, OutputSmoothingFollowsItsTimeFactor)
{
    for (const double rateHz : { 44100.0, 48000.0 })
    {
        const auto rates = makeRates (rateHz);
        LFO lfo (0);
        lfo.prepare (*rates);
        lfo.setWaveform (LFO::square);
        lfo.setOutputTime (0.01);
        lfo.setFreeRate (rateHz / 4000.0); // 2000 samples of -1, then +1 from sample 2000 on
        lfo.setPhase (pi); // start in the lower half at -1
        lfo.updateRate();
        const double c = 0.01 * rates->rateScaleCorrected;
        ASSERT_DOUBLE_EQ (lfo.getOutputCoefficient(), c);

        double expected = 0.0;
        for (int n = 0; n < 1000; ++n)
        {
            expected -= (expected + 1.0) * c;
            EXPECT_NEAR (lfo.tick(), expected, 1.0e-6) << rateHz << " " << n;
        }
    }
}

//==============================================================================
// A fresh draw each time the phase enters the first half of the cycle, and
// the held value in between; reset draws once itself.
TEST (ChorusLfo, RandomHoldTakesOneDrawPerCycle)
{
    const auto rates = makeRates (44100.0);
    LFO lfo (0);
    lfo.prepare (*rates);
    lfo.setWaveform (LFO::randomHold);
    lfo.setFreeRate (44100.0 / 100.0);
    lfo.reset();

    ReferenceGenerator reference;
    EXPECT_EQ (lfo.getLastRandom(), reference.next()); // the draw of reset

    for (int cycle = 0; cycle < 20; ++cycle)
    {
        const float expected = reference.next();
        for (int n = 0; n < 100; ++n)
        {
            const double phase = (cycle * 100 + n) * lfo.getIncrement();
            const double d = std::fmod (phase, 2 * pi);
            const float y = lfo.tick();
            // The samples that straddle a cycle's start within rounding go unchecked.
            if (d > 1.0e-9 && 2 * pi - d > 1.0e-9)
                EXPECT_EQ (y, expected) << cycle << " " << n;
        }
    }
}

// While reseed is set every cycle repeats the seeds' first draw.
TEST (ChorusLfo, ReseedRepeatsTheSeedsFirstDraw)
{
    const auto rates = makeRates (44100.0);
    LFO lfo (0);
    lfo.prepare (*rates);
    lfo.setWaveform (LFO::randomHold);
    lfo.setFreeRate (44100.0 / 64.0);
    lfo.setSeeds (0x12345678u, 0x9abcdef0u);
    lfo.setReseed (true);
    lfo.reset();

    const float expected = (float) ((double) (std::int32_t) 0x9abcdef0u / 2147483648.0);
    for (int n = 0; n < 640; ++n)
        lfo.tick();
    EXPECT_EQ (lfo.getLastRandom(), expected);
    EXPECT_FLOAT_EQ ((float) lfo.getOutput(), expected);
}

// Steps take table entries in turn (index modulo the table length), each from
// the sample where its step begins.
TEST (ChorusLfo, StepTableStepsThroughItsValues)
{
    const auto rates = makeRates (44100.0);
    const float values[] = { 0.1f, -0.5f, 0.9f, 0.3f };

    for (const int steps : { 4, 8 })
    {
        LFO lfo (4);
        lfo.prepare (*rates);
        for (int i = 0; i < 4; ++i)
            lfo.setStepValue (i, values[i]);
        lfo.setWaveform (LFO::stepSequence);
        lfo.setSteps (steps);
        lfo.setFreeRate (44100.0 / 801.0);
        lfo.reset();

        for (int n = 0; n < 1602; ++n)
        {
            const double d = std::fmod (n * lfo.getIncrement(), 2 * pi);
            const double h = steps * d / (2 * pi);
            if (std::abs (h - std::round (h)) < 1.0e-4)
            {
                lfo.tick(); // on a step's edge within rounding
                continue;
            }
            EXPECT_EQ ((float) lfo.tick(), values[(int) h % 4]) << steps << " steps, sample " << n;
        }
    }
}

// The chorus's LFOs have no table: the step waveform gives 0 instead of taking
// an index modulo zero.
TEST (ChorusLfo, EmptyStepTableGivesZero)
{
    const auto rates = makeRates (44100.0);
    LFO lfo (0);
    lfo.prepare (*rates);
    lfo.setWaveform (LFO::stepSequence);
    lfo.setSteps (16);
    lfo.setFreeRate (100.0);
    lfo.reset();
    for (int n = 0; n < 2000; ++n)
        ASSERT_EQ (lfo.tick(), 0.0f) << n;
}

// One-shot: the first cycle runs, then the phase stays at its last step.
TEST (ChorusLfo, OneShotHoldsTheEndOfTheFirstCycle)
{
    const auto rates = makeRates (44100.0);
    LFO lfo (0);
    lfo.prepare (*rates);
    lfo.setWaveform (LFO::risingSaw);
    lfo.setOneShot (true);
    lfo.setFreeRate (44100.0 / 100.5);
    lfo.reset();

    const auto out = tickMany (lfo, 1000);
    const double last = out[100];
    EXPECT_NEAR (last, 100 * lfo.getIncrement() / pi - 1.0, 2.0e-6); // the rising saw at its last step
    for (size_t n = 101; n < out.size(); ++n)
        ASSERT_EQ (out[n], last) << n;
}

//==============================================================================
struct SyncCase
{
    int division, modifier;
    double bpm, expectedHz;
};

// Steps per beat 2^(division - 8) times 1, 2/3 or 1.5, times beats per second.
TEST (ChorusLfo, TempoSyncRunsAtTheNoteDivision)
{
    const SyncCase cases[] = {
        { 10, 0, 120.0, 8.0 }, // 1/16 at 120: 4 steps per beat, 2 beats per second
        { 8, 0, 90.0, 1.5 }, // 1/4
        { 8, 1, 90.0, 1.0 }, // dotted 1/4
        { 8, 2, 90.0, 2.25 }, // triplet 1/4
        { 0, 0, 120.0, 2.0 / 256.0 }, // 64/1
        { 12, 0, 60.0, 16.0 }, // 1/64
        { 13, 0, 120.0, 0.0 }, // no such division: standing still
        { 9, 3, 120.0, 0.0 }, // no such modifier
    };
    const auto rates = makeRates (48000.0);
    for (const auto& c : cases)
    {
        LFO lfo (0);
        lfo.prepare (*rates);
        lfo.setFreeRate (5.0);
        lfo.setTempoSync (true);
        lfo.setTempo (c.bpm);
        lfo.setNoteDivision (c.division, c.modifier);
        lfo.updateRate();
        EXPECT_NEAR (lfo.getEffectiveRate(), c.expectedHz, 1.0e-12) << c.division << " " << c.modifier;
    }

    // The period follows as well: 1/8 triplet at 100 BPM is 5 Hz.
    LFO lfo (0);
    lfo.prepare (*rates);
    lfo.setWaveform (LFO::sine);
    lfo.setTempoSync (true);
    lfo.setTempo (100.0);
    lfo.setNoteDivision (9, 2);
    lfo.reset();
    const auto crossings = upwardCrossings (tickMany (lfo, 48000 * 2), 0.0, 0.5);
    EXPECT_NEAR (meanPeriod (crossings), 48000.0 / 5.0, 1.0e-3);
}

// Rates that would stop the phase from wrapping, or wrap it more than once
// per tick, are limited to 0 .. half the rate; the output stays finite.
TEST (ChorusLfo, RatesOutsideZeroToNyquistAreLimited)
{
    const auto rates = makeRates (44100.0);
    const double cases[][2] = { { -5.0, 0.0 },
                                { std::numeric_limits<double>::quiet_NaN(), 0.0 },
                                { std::numeric_limits<double>::infinity(), 22050.0 },
                                { 1.0e9, 22050.0 } };
    for (const auto& c : cases)
    {
        for (int waveform = -1; waveform <= 8; ++waveform)
        {
            LFO lfo (3);
            lfo.prepare (*rates);
            lfo.setWaveform (waveform);
            lfo.setFreeRate (c[0]);
            lfo.reset();
            EXPECT_EQ (lfo.getEffectiveRate(), c[1]);
            for (int n = 0; n < 5000; ++n)
            {
                const float y = lfo.tick();
                ASSERT_TRUE (std::isfinite (y) && std::abs (y) <= 1.0f) << c[0] << " " << waveform;
            }
            EXPECT_LE (std::abs (lfo.getPhase()), 4 * pi);
        }
    }
}

// Gliding towards zero (the output over a zero step table, the offset towards
// a zero target) lands on zero instead of creeping through the denormals.
TEST (ChorusLfo, SmoothersLandOnZeroWithoutDenormals)
{
    const auto rates = makeRates (44100.0);
    LFO lfo (2);
    lfo.prepare (*rates);
    lfo.setStepValue (0, 1.0f);
    lfo.setWaveform (LFO::stepSequence);
    lfo.setSteps (1);
    lfo.setOutputTime (0.01);
    lfo.setFreeRate (0.0);
    lfo.setPhaseOffset (pi / 2);
    lfo.reset();
    lfo.tick();
    ASSERT_GT (lfo.getOutput(), 0.0);

    lfo.setStepValue (0, 0.0f);
    lfo.setPhaseOffset (0.0);
    for (int n = 0; n < 400000; ++n)
    {
        lfo.tick();
        ASSERT_FALSE (isSubnormal (lfo.getOutput()) || isSubnormal (lfo.getPhaseOffset())) << n;
    }
    EXPECT_EQ (lfo.getOutput(), 0.0);
    EXPECT_EQ (lfo.getPhaseOffset(), 0.0);
}
} // namespace

} // namespace LFOTest
