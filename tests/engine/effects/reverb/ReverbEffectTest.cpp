#include "ReverbTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace ReverbEffectTest
{

// The reverb against its closed forms: block latency and pre-delay, the
// direct path's gain, dry/wet and early/late blends, the damping low-passes,
// the unit lengths from the size settings, the decay of the tail against a
// bound from the loop's gains and delays, sleeping, and reset.
using namespace reverb_test;

namespace
{
constexpr double sizeRatio = 0.9448743126826654;
constexpr std::size_t latency = 32;

double earlyGain (double x)
{
    return 0.45 + 0.25 * x;
}
double lateGain (double x)
{
    return 0.5 + 0.25 * x;
}

double preDelaySamples (double x)
{
    return std::max (1.0, 44100.0 * 0.3 * std::pow (x, 1.74));
}
double earlyFirstLength (double x)
{
    return 44100.0 / (8.175799 * std::exp2 ((1.0 - x) * 50.0 / 12.0));
}
double lateSemitones (double x)
{
    return (1.0 - x) * 50.0 - 10.0;
}
double lateFirstLength (double x)
{
    return 44100.0 / (8.175799 * std::exp2 (lateSemitones (x) / 12.0));
}
double loopLength (double x, double offset)
{
    return 44100.0 / (8.1757989156 * std::exp2 ((lateSemitones (x) - offset) / 12.0));
}

// Magnitude of y := x - (x - y) c at a frequency.
double dampingGain (double pole, double frequencyHz)
{
    const double w = 2.0 * pi * frequencyHz / rateHz;
    return (1.0 - pole) / std::abs (1.0 - pole * std::polar (1.0, -w));
}

std::complex<double> spectrumAt (const std::vector<float>& signal, double frequencyHz)
{
    std::complex<double> sum;
    const double w = 2.0 * pi * frequencyHz / rateHz;
    for (std::size_t n = 0; n < signal.size(); ++n)
        sum += (double) signal[n] * std::polar (1.0, -w * (double) n);
    return sum;
}

double decibels (double ratio)
{
    return 20.0 * std::log10 (ratio);
}
} // namespace

//==============================================================================
TEST (ReverbEffect, UnitLengthsFollowTheSizeSettings)
{
    for (const double x : { 0.0, 0.3, 0.5, 1.0 })
    {
        SCOPED_TRACE (x);
        Settings settings;
        settings.preDelay = settings.earlySize = settings.lateSize = x;
        const auto reverb = makeReverb (settings);

        const auto expectLength = [] (const ReverbDelayUnit& unit, double expected)
        {
            EXPECT_NEAR (unit.getTargetLength(), expected, 2.0e-6 * expected);
            EXPECT_EQ (unit.getCurrentLength(), unit.getTargetLength()); // prepare sets them at once
        };

        for (int k = 0; k < ReverbEffect::numEarlyUnits; ++k)
            expectLength (reverb->getEarlyUnit (k), earlyFirstLength (x) * std::pow (sizeRatio, k));
        for (int k = 0; k < ReverbEffect::numLateUnits; ++k)
            expectLength (reverb->getLateUnit (k), lateFirstLength (x) * std::pow (sizeRatio, k));
        expectLength (reverb->getFeedbackDelay (0), loopLength (x, 8.234));
        expectLength (reverb->getFeedbackDelay (1), loopLength (x, 7.123));
        expectLength (reverb->getPreDelayUnit (0), preDelaySamples (x));
        expectLength (reverb->getPreDelayUnit (1), preDelaySamples (x));
    }

    // Construction alone already sets the defaults (0.5) at once.
    const ReverbEffect constructed;
    EXPECT_NEAR (constructed.getEarlyUnit (0).getCurrentLength(), earlyFirstLength (0.5), 1.0e-3);
    EXPECT_NEAR (constructed.getLateUnit (0).getCurrentLength(), lateFirstLength (0.5), 1.0e-3);
    EXPECT_NEAR (constructed.getFeedbackDelay (0).getCurrentLength(), loopLength (0.5, 8.234), 1.0e-3);
    EXPECT_NEAR (constructed.getPreDelayUnit (0).getCurrentLength(), preDelaySamples (0.5), 1.0e-3);
}

// The dry path is the input exactly one block late; the amount crossfades with
// gains min (1, 2 (1 - w)) dry and min (1, 2 w) wet (both 1 at 0.5).
TEST (ReverbEffect, DryWetGainsFollowTheCrossfade)
{
    const auto input = noise (12000, 1);
    Settings settings;
    settings.fx = 1.0;
    const auto wet = render (*makeReverb (settings), input);

    for (const double amount : { 0.0, 0.25, 0.5, 0.75, 1.0 })
    {
        SCOPED_TRACE (amount);
        settings.fx = amount;
        const auto output = render (*makeReverb (settings), input);
        const double dryGain = std::min (1.0, 2.0 * (1.0 - amount));
        const double wetGain = std::min (1.0, 2.0 * amount);

        for (std::size_t n = 0; n < input.size(); ++n)
        {
            const double dryLeft = n >= latency ? input.left[n - latency] : 0.0;
            const double dryRight = n >= latency ? input.right[n - latency] : 0.0;
            const double expectedLeft = dryGain * dryLeft + wetGain * wet.left[n];
            const double expectedRight = dryGain * dryRight + wetGain * wet.right[n];

            if (wetGain == 0.0)
            {
                ASSERT_EQ (output.left[n], (float) expectedLeft) << "sample " << n;
                ASSERT_EQ (output.right[n], (float) expectedRight) << "sample " << n;
            }
            else
            {
                ASSERT_NEAR (output.left[n], expectedLeft, 1.0e-6) << "sample " << n;
                ASSERT_NEAR (output.right[n], expectedRight, 1.0e-6) << "sample " << n;
            }
        }
    }
}

// An impulse reaches the wet output after the block, the pre-delay (its
// length plus one, interpolated) and nothing else: every all-pass passes -g
// at once, so the first wet sample is, on the impulse's side,
// (1 - frac) 0.85 gE^6 ((1 - m)(1 - cE) + m gL^8 (1 - cL)), and 0.15 instead
// of 0.85 on the other side.
TEST (ReverbEffect, FirstWetSampleComesAfterThePreDelay)
{
    for (const double x : { 0.0, 0.1, 0.3, 0.5, 0.9 })
    {
        SCOPED_TRACE (x);
        Settings settings;
        settings.preDelay = x;
        settings.fx = 1.0;
        settings.mix = 0.3;
        settings.earlyDiffusion = 0.2;
        settings.lateDiffusion = 0.9;
        settings.earlyBrightness = 0.4;
        settings.lateBrightness = 0.7;

        const double length = preDelaySamples (x);
        const double whole = std::floor (length);
        const double fraction = length - whole;
        ASSERT_TRUE (fraction == 0.0 || (fraction > 0.01 && fraction < 0.99)) << "a length clear of whole samples";

        const auto first = latency + (std::size_t) whole + 1;
        const auto output = render (*makeReverb (settings), impulse (first + 8));

        const double earlyPole = dampingPole (brightnessCutoffHz (settings.earlyBrightness));
        const double latePole = dampingPole (brightnessCutoffHz (settings.lateBrightness));
        const double direct = std::pow (earlyGain (settings.earlyDiffusion), 6.0)
                              * ((1.0 - settings.mix) * (1.0 - earlyPole)
                                 + settings.mix * std::pow (lateGain (settings.lateDiffusion), 8.0) * (1.0 - latePole));

        for (std::size_t n = 0; n < first; ++n)
        {
            ASSERT_EQ (output.left[n], 0.0f) << "sample " << n;
            ASSERT_EQ (output.right[n], 0.0f) << "sample " << n;
        }

        // The read position is a float near 44100 to 88200, so the
        // interpolation weight is known to half its step, 2^-8.
        constexpr double weightStep = 1.0 / 256.0;
        EXPECT_NEAR (output.left[first] / (0.85 * direct), 1.0 - fraction, weightStep);
        EXPECT_NEAR (output.right[first] / (0.15 * direct), 1.0 - fraction, weightStep);
    }
}

// At 0 the wet part is only the damped early signal, at 1 only the damped
// late one, in between their linear blend.
TEST (ReverbEffect, EarlyLateMixBlendsTheDampedSections)
{
    const auto input = noise (10000, 2);
    Settings settings;
    settings.fx = 1.0;

    settings.mix = 0.0;
    const auto earlyOnly = render (*makeReverb (settings), input);
    auto otherLate = settings;
    otherLate.lateSize = 0.1;
    otherLate.lateDiffusion = 1.0;
    otherLate.lateFeedback = 1.0;
    otherLate.lateBrightness = 0.0;
    const auto earlyOnlyOtherLate = render (*makeReverb (otherLate), input);

    settings.mix = 1.0;
    const auto lateOnly = render (*makeReverb (settings), input);
    auto otherEarly = settings;
    otherEarly.earlyBrightness = 0.0;
    const auto lateOnlyOtherEarly = render (*makeReverb (otherEarly), input);

    settings.mix = 0.3;
    const auto blend = render (*makeReverb (settings), input);

    for (std::size_t n = 0; n < input.size(); ++n)
    {
        ASSERT_EQ (earlyOnly.left[n], earlyOnlyOtherLate.left[n]) << "sample " << n;
        ASSERT_EQ (earlyOnly.right[n], earlyOnlyOtherLate.right[n]) << "sample " << n;
        // e + (l - e) 1 is l only up to the rounding of l - e.
        ASSERT_NEAR (lateOnly.left[n], lateOnlyOtherEarly.left[n], 1.0e-7) << "sample " << n;
        ASSERT_NEAR (lateOnly.right[n], lateOnlyOtherEarly.right[n], 1.0e-7) << "sample " << n;
        ASSERT_NEAR (blend.left[n], earlyOnly.left[n] + 0.3 * (lateOnly.left[n] - earlyOnly.left[n]), 1.0e-6);
        ASSERT_NEAR (blend.right[n], earlyOnly.right[n] + 0.3 * (lateOnly.right[n] - earlyOnly.right[n]), 1.0e-6);
    }
}

// Without modulation the reverb is linear and time-invariant, and the damping
// low-pass is its last stage: two renders that differ only in brightness
// differ by the ratio of their one-pole responses (1 - c) / (1 - c e^-jw),
// c = e^(-2 pi fc / 44100), fc from the brightness curve (1700 Hz at 0.5).
TEST (ReverbEffect, BrightnessSetsTheDampingLowPass)
{
    EXPECT_NEAR (brightnessCutoffHz (0.0), 20.0, 0.01);
    EXPECT_NEAR (brightnessCutoffHz (0.5), 1700.0, 0.1);
    EXPECT_NEAR (brightnessCutoffHz (1.0), 16600.0, 10.0);

    struct Section
    {
        const char* name;
        double mix;
        double Settings::*brightness;
    };
    for (const auto section :
         { Section { "early", 0.0, &Settings::earlyBrightness }, Section { "late", 1.0, &Settings::lateBrightness } })
    {
        Settings settings;
        settings.preDelay = settings.earlySize = settings.lateSize = 0.0;
        settings.earlyDiffusion = settings.lateDiffusion = settings.lateFeedback = 0.0;
        settings.modulation = 0.0;
        settings.fx = 1.0;
        settings.mix = section.mix;

        settings.*section.brightness = 1.0;
        const auto reference = render (*makeReverb (settings), impulse (65536)).left;

        for (const double x : { 0.0, 0.25, 0.5, 0.75 })
        {
            settings.*section.brightness = x;
            const auto output = render (*makeReverb (settings), impulse (65536)).left;

            for (const double frequency : { 50.0, 500.0, 2000.0, 8000.0 })
            {
                SCOPED_TRACE (testing::Message()
                              << section.name << " brightness " << x << " at " << frequency << " Hz");
                const double expected = decibels (dampingGain (dampingPole (brightnessCutoffHz (x)), frequency)
                                                  / dampingGain (dampingPole (brightnessCutoffHz (1.0)), frequency));
                const double measured =
                    decibels (std::abs (spectrumAt (output, frequency)) / std::abs (spectrumAt (reference, frequency)));
                EXPECT_NEAR (measured, expected, 0.02);
            }
        }
    }
}

//==============================================================================
namespace
{
struct Decay
{
    double peakSeconds = 0.0;
    double quietSeconds = -1.0; // end of the first window 60 dB below the loudest, -1 if none
    int risingWindows = 0; // windows after the loudest that exceed the one before
};

// Energy of the impulse response in windows of 0.25 s.
Decay measureDecay (const Settings& settings, double maximumSeconds)
{
    constexpr int window = rateHz / 4;
    const auto reverb = makeReverb (settings);

    Decay decay;
    std::vector<double> energies;
    double energy = 0.0, loudest = 0.0;
    std::size_t loudestIndex = 0;

    for (int n = 0; n < (int) (maximumSeconds * rateHz); ++n)
    {
        float left = n == 0 ? 1.0f : 0.0f, right = 0.0f;
        reverb->process (left, right);
        energy += (double) left * left + (double) right * right;

        if ((n + 1) % window != 0)
            continue;

        if (energy > loudest)
        {
            loudest = energy;
            loudestIndex = energies.size();
        }
        else if (energy > energies.back())
        {
            ++decay.risingWindows;
        }

        energies.push_back (energy);
        energy = 0.0;

        if (energies.back() < loudest * 1.0e-6)
        {
            decay.quietSeconds = (double) (n + 1) / rateHz;
            break;
        }
    }

    decay.peakSeconds = (double) (loudestIndex + 1) * window / rateHz;
    return decay;
}

// A generous bound on the time to -60 dB, from the gains and delays of the
// path (the section's formulas, no modulation). Every stage is taken to ring
// on after the one before has died away, so the bound adds up:
// - an all-pass unit of delay D = L + 1 and gain g loses g per D samples:
//   ln 1000 D / -ln g samples (the units of one channel, early and late);
// - the loop, closed crosswise through the late units of both channels, the
//   loop delays (each L + 1) and the block (32) twice, loses c^2 per cycle.
//   A unit delays a frequency by at most D (1 + g) / (1 - g) samples (its
//   group delay), so the slowest cycle is at most G = DA + DB + 64 +
//   sum (1 + g) / (1 - g) D, and the loop takes at most ln 1000 G / -2 ln c
//   samples (a small-gain argument on the circle |z| = e^-a gives the same
//   rate a to first order);
// - the late damping low-pass, ln 1000 / -ln cL samples;
// - the pre-delay and the block once.
double tailBoundSeconds (const Settings& s)
{
    const double ln1000 = std::log (1000.0);
    double samples = preDelaySamples (s.preDelay) + 1.0 + (double) latency;

    const double ge = earlyGain (s.earlyDiffusion), gl = lateGain (s.lateDiffusion);
    for (int k = 0; k < ReverbEffect::numEarlyUnits; k += 2)
        samples += ln1000 * (earlyFirstLength (s.earlySize) * std::pow (sizeRatio, k) + 1.0) / -std::log (ge);

    double lateDelays = 0.0;
    for (int k = 0; k < ReverbEffect::numLateUnits; ++k)
    {
        const double delay = lateFirstLength (s.lateSize) * std::pow (sizeRatio, k) + 1.0;
        lateDelays += delay;
        if (k % 2 == 0)
            samples += ln1000 * delay / -std::log (gl);
    }

    const double c = 0.99 * s.lateFeedback;
    if (c > 0.0)
    {
        const double cycle = loopLength (s.lateSize, 8.234) + loopLength (s.lateSize, 7.123) + 2.0
                             + 2.0 * (double) latency + (1.0 + gl) / (1.0 - gl) * lateDelays;
        samples += ln1000 * cycle / (-2.0 * std::log (c));
    }

    samples += ln1000 / -std::log (dampingPole (brightnessCutoffHz (s.lateBrightness)));
    return samples / rateHz;
}

Settings tailSettings (double feedback, double lateSize, double lateDiffusion)
{
    Settings settings;
    settings.preDelay = 0.0;
    settings.modulation = 0.0;
    settings.mix = 1.0;
    settings.fx = 1.0;
    settings.lateFeedback = feedback;
    settings.lateSize = lateSize;
    settings.lateDiffusion = lateDiffusion;
    return settings;
}
} // namespace

// After its loudest window the tail's energy falls window by window and gets
// 60 dB below it within the bound of its loop.
TEST (ReverbEffect, TailDecaysWithinTheBoundOfItsLoop)
{
    struct Case
    {
        double feedback, lateSize, lateDiffusion;
    };
    for (const auto c : { Case { 0.0, 0.5, 0.0 }, Case { 0.25, 0.0, 0.0 }, Case { 0.5, 0.5, 1.0 },
                          Case { 0.75, 0.0, 0.0 }, Case { 1.0, 0.0, 0.0 } })
    {
        SCOPED_TRACE (testing::Message() << "feedback " << c.feedback << " late size " << c.lateSize
                                         << " late diffusion " << c.lateDiffusion);
        const auto settings = tailSettings (c.feedback, c.lateSize, c.lateDiffusion);
        const double bound = tailBoundSeconds (settings);
        const auto decay = measureDecay (settings, bound + 1.0);

        EXPECT_GT (decay.quietSeconds, 0.0) << "still above -60 dB after " << bound + 1.0 << " s";
        EXPECT_LE (decay.quietSeconds, bound);
        EXPECT_EQ (decay.risingWindows, 0);
    }
}

// The loop's gain sets the length of the tail; at 0 the loop is open.
TEST (ReverbEffect, MoreFeedbackMakesALongerTail)
{
    double previous = 0.0;
    for (const double feedback : { 0.0, 0.5, 0.8 })
    {
        SCOPED_TRACE (feedback);
        const auto decay = measureDecay (tailSettings (feedback, 0.5, 0.0), 60.0);
        EXPECT_GT (decay.quietSeconds, previous * 1.5);
        previous = decay.quietSeconds;
    }
}

//==============================================================================
// With silent input the tail ends in exact zeros (the reverb sleeps about
// 0.63 s after its output drops below 1.5258699932019226e-05); input at or
// below that level keeps it asleep, input above it wakes it at its block.
TEST (ReverbEffect, SleepsToExactZerosAndWakesAboveTheThreshold)
{
    Settings settings;
    settings.lateFeedback = 0.0;
    const auto reverb = makeReverb (settings);

    auto tail = render (*reverb, impulse (5 * rateHz));
    EXPECT_FALSE (reverb->isAwake());
    for (std::size_t n = 4 * rateHz; n < tail.size(); ++n)
        ASSERT_TRUE (tail.left[n] == 0.0f && tail.right[n] == 0.0f) << "sample " << n;

    const auto quiet = (float) (0.99 * ReverbEffect::activityThreshold);
    Stereo whisper { std::vector<float> (rateHz, quiet), std::vector<float> (rateHz, -quiet) };
    const auto unheard = render (*reverb, whisper);
    for (std::size_t n = 0; n < unheard.size(); ++n)
        ASSERT_TRUE (unheard.left[n] == 0.0f && unheard.right[n] == 0.0f) << "sample " << n;

    // Blocks are counted from the first sample the reverb took.
    constexpr std::size_t renderedSoFar = 6 * rateHz;
    constexpr std::size_t firstBoundary = (32 - renderedSoFar % 32) % 32;
    constexpr std::size_t at = 124;
    constexpr std::size_t wakingBlockStart = at - (at - firstBoundary) % 32;

    const auto audible = (float) (1.01 * ReverbEffect::activityThreshold);
    auto input = silence (1000);
    input.left[at] = audible;
    const auto woken = render (*reverb, input);
    EXPECT_TRUE (reverb->isAwake());
    for (std::size_t n = 0; n < wakingBlockStart + latency; ++n)
        ASSERT_EQ (woken.left[n], 0.0f) << "sample " << n;

    // Dry gain 1; the wet part is still in the pre-delay, and what was left
    // of the old tail when it fell asleep resumes far below the threshold.
    EXPECT_NEAR (woken.left[at + latency], audible, 1.0e-3 * audible);
}

// Lengths glide after a size change; updateLengths (a content load) sets them
// at once and clears the lines.
TEST (ReverbEffect, SizeChangesGlideAndUpdateLengthsSetsThemAtOnce)
{
    const auto reverb = makeReverb (Settings {});
    const double start = reverb->getLateUnit (0).getCurrentLength();
    reverb->setLateSize (0.0);
    const double target = reverb->getLateUnit (0).getTargetLength();
    ASSERT_NEAR (target, lateFirstLength (0.0), 1.0e-3);

    render (*reverb, noise (ReverbEffect::blockSize, 3)); // one block
    EXPECT_NEAR (reverb->getLateUnit (0).getCurrentLength(),
                 target + (start - target) * std::pow (1.0 - 0.0001, (double) ReverbEffect::blockSize), 0.01);

    reverb->updateLengths();
    EXPECT_EQ (reverb->getLateUnit (0).getCurrentLength(), reverb->getLateUnit (0).getTargetLength());
    const auto after = render (*reverb, silence (20000));
    for (std::size_t n = 0; n < after.size(); ++n)
        ASSERT_TRUE (after.left[n] == 0.0f && after.right[n] == 0.0f) << "sample " << n;
}

//==============================================================================
// reset ("Reverb Active" turning on) brings back everything a fresh instance
// starts from, the per-instance modulation generator included.
TEST (ReverbEffect, ResetThenRenderEqualsAFreshInstance)
{
    Settings settings;
    settings.modulation = 1.0;
    settings.lateFeedback = 0.8;
    settings.lateSize = 0.3;
    settings.preDelay = 0.2;
    settings.mix = 0.6;

    auto input = noise (30000, 4);
    input.left.resize (50000, 0.0f);
    input.right.resize (50000, 0.0f);

    const auto used = makeReverb (settings);
    render (*used, noise (40000, 5));
    used->reset();
    const auto afterReset = render (*used, input);
    const auto fresh = render (*makeReverb (settings), input);

    for (std::size_t n = 0; n < input.size(); ++n)
    {
        ASSERT_EQ (afterReset.left[n], fresh.left[n]) << "sample " << n;
        ASSERT_EQ (afterReset.right[n], fresh.right[n]) << "sample " << n;
    }
}

// Equal seeds give equal output; the seed only moves the modulation.
TEST (ReverbEffect, ModulationIsSeededPerInstance)
{
    Settings settings;
    settings.modulation = 1.0;
    const auto input = noise (20000, 6);

    const auto first = render (*makeReverb (settings, 44100.0, 7), input);
    const auto same = render (*makeReverb (settings, 44100.0, 7), input);
    const auto other = render (*makeReverb (settings, 44100.0, 8), input);
    EXPECT_EQ (first.left, same.left);
    EXPECT_EQ (first.right, same.right);
    EXPECT_NE (first.left, other.left);

    settings.modulation = 0.0;
    EXPECT_EQ (render (*makeReverb (settings, 44100.0, 7), input).left,
               render (*makeReverb (settings, 44100.0, 8), input).left);
}

} // namespace ReverbEffectTest
