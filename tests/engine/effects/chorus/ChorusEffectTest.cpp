#include "engine/effects/chorus/ChorusEffect.h"
#include "engine/core/BlockLimits.h"

#include "ChorusTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace ChorusEffectTest
{

namespace
{
using namespace chorus_test;

std::vector<float> sine (double frequencyHz, double rateHz, size_t length, double amplitude = 0.5)
{
    std::vector<float> samples (length);
    for (size_t n = 0; n < length; ++n)
        samples[n] = (float) (amplitude * std::sin (2.0 * pi * frequencyHz * (double) n / rateHz));
    return samples;
}

std::vector<float> noise (unsigned seed, size_t length, double amplitude = 0.5)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> value (-amplitude, amplitude);
    std::vector<float> samples (length);
    for (auto& s : samples)
        s = (float) value (random);
    return samples;
}

// A chorus as the core sets it up: parameters first, then prepare.
std::unique_ptr<ChorusEffect> makeChorus (const SampleRateCoefficients& rates, const ChorusSettings& settings)
{
    auto chorus = std::make_unique<ChorusEffect> (BlockLimits::chorus);
    settings.applyTo (*chorus);
    chorus->prepare (rates, 0);
    return chorus;
}

//==============================================================================
// Rate position x gives e^(7.367528706904771 x) 0.01263019463426548
// - 0.00263019462995602 Hz: 0.01 Hz at 0, 0.5 Hz at 0.5, 20 Hz at 1. lfo1 and
// lfo2 take the position 0.9 n of "Chorus Modulation Rate", lfo3 and lfo4 n.
TEST (ChorusEffect, LfoRatesFollowTheRateCurve)
{
    EXPECT_NEAR (ChorusEffect::rateForPosition (0.0), 0.01, 1.0e-11);
    EXPECT_NEAR (ChorusEffect::rateForPosition (0.5), 0.5, 1.0e-10);
    EXPECT_NEAR (ChorusEffect::rateForPosition (1.0), 20.0, 1.0e-9);
    EXPECT_NEAR (ChorusEffect::rateForPosition (0.9), 9.5719, 1.0e-4);

    const auto rates = makeRates (44100.0);
    for (const double n : { 0.0, 0.2, 0.5, 1.0 })
    {
        ChorusSettings settings;
        settings.rate = 0.5;
        auto chorus = makeChorus (*rates, settings);

        // The rates glide to the new value; after 2 s they have arrived.
        chorus->setRateA (ChorusEffect::rateAScale * n);
        chorus->setRateB (n);
        std::vector<float> left = noise (1, 88200), right = left;
        render (*chorus, left, right);

        const double rateA = std::exp (7.367528706904771 * 0.9 * n) * 0.01263019463426548 - 0.00263019462995602;
        const double rateB = std::exp (7.367528706904771 * n) * 0.01263019463426548 - 0.00263019462995602;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR (chorus->getLfo (i).getEffectiveRate(), i < 2 ? rateA : rateB,
                         1.0e-12 * (i < 2 ? rateA : rateB))
                << "n " << n << " lfo" << i + 1;
    }
}

//==============================================================================
// The rate measured from the output: a steady sine through voice A alone
// (fatness 0, fully wet) is delayed by 16 + sweep x depth x (0.5 t1 + 0.5) / 2
// samples, so the delay read off its zero crossings swings at lfo1's rate.
// The carrier has exactly 40 samples per cycle; the delay swings over about 43
// samples, so successive crossings are unwrapped. The crossings of the delay's
// midline, over at least six cycles, give the period to about 1e-6 (the
// interpolated crossings' own error); the bound is 1e-4.
struct ModulationCase
{
    double rateHz, n;
};

TEST (ChorusEffect, ModulationRateMeasuredFromTheOutput)
{
    const ModulationCase cases[] = { { 44100.0, 1.0 }, { 44100.0, 0.7 }, { 48000.0, 0.85 }, { 96000.0, 1.0 } };
    for (const auto& c : cases)
    {
        const auto rates = makeRates (c.rateHz);
        ChorusSettings settings;
        settings.depth = 0.1;
        settings.offset = 0.0;
        settings.fatness = 0.0;
        settings.mix = 1.0;
        settings.rate = c.n;
        auto chorus = makeChorus (*rates, settings);

        const double expectedHz = ChorusEffect::rateForPosition (0.9 * c.n);
        const auto length = (size_t) (c.rateHz * (0.25 + 8.0 / expectedHz));
        std::vector<float> left = sine (c.rateHz / 40.0, c.rateHz, length), right = left;
        render (*chorus, left, right);

        const auto start = (size_t) (0.25 * c.rateHz);
        const std::vector<double> out (left.begin() + (long) start, left.end());
        const auto crossings = upwardCrossings (out, 0.0, 0.1);

        std::vector<double> delay;
        for (const double t : crossings)
        {
            double d = std::fmod (t + (double) start, 40.0);
            if (! delay.empty())
                d += 40.0 * std::round ((delay.back() - d) / 40.0);
            delay.push_back (d);
        }

        const auto delayCrossings = upwardCrossings (
            delay,
            0.5 * (*std::min_element (delay.begin(), delay.end()) + *std::max_element (delay.begin(), delay.end())),
            5.0);
        ASSERT_GE (delayCrossings.size(), (size_t) 6) << c.rateHz << " " << c.n;

        // Crossing k of the delay lies between carrier crossings; map its
        // fractional index back to time in samples.
        auto timeOf = [&] (double index)
        {
            const auto i = (size_t) index;
            return crossings[i] + (index - (double) i) * (crossings[i + 1] - crossings[i]);
        };
        const double period =
            (timeOf (delayCrossings.back()) - timeOf (delayCrossings.front())) / (double) (delayCrossings.size() - 1);
        EXPECT_NEAR (c.rateHz / period / expectedHz, 1.0, 1.0e-4) << c.rateHz << " Hz, n " << c.n;
    }
}

//==============================================================================
// With depth and offset at 0 every voice reads the newest 32 samples, which
// lags the written signal by 16 - 1/1024 samples. The written signal is the
// input through the shaping filters, whose response is the product of three
// bilinear one-poles. So a sine comes out as
//   in x (1 + (G - 1) mix),  G = H (f) e^(-j w (16 - 1/1024)) (1 + fatness) 10^(dB/20).
// The read at a whole position uses phase 0 of the interpolator, whose error
// on these tones is below 5e-8 relative; the bound is 1e-6 relative, plus
// 1e-12 of the input for the rounding of the crossfade (at full wet,
// in + (wet - in) leaves about one rounding step of the dry signal, which is
// what remains at -320 dB).
struct ResponseCase
{
    double rateHz, highPass, fatness, outputDb, mix;
};

TEST (ChorusEffect, RestingResponseIsTheShapedInputDelayedSixteenSamples)
{
    const ResponseCase cases[] = {
        { 44100.0, 0.0, 0.0, 0.0, 1.0 },    { 44100.0, 0.5, 1.0, 0.0, 1.0 },    { 44100.0, 1.0, 0.5, -6.0, 1.0 },
        { 44100.0, 0.0, 0.0, 12.0, 0.5 },   { 44100.0, 0.0, 0.0, -320.0, 1.0 }, { 48000.0, 1.0, 0.0, 0.0, 1.0 },
        { 96000.0, 0.3, 1.0, -20.0, 0.75 },
    };

    for (const auto& c : cases)
    {
        const auto rates = makeRates (c.rateHz);
        for (const double frequency : { 150.0, 1000.0, 4000.0 })
        {
            ChorusSettings settings;
            settings.depth = 0.0;
            settings.offset = 0.0;
            settings.highPass = c.highPass;
            settings.fatness = c.fatness;
            settings.outputDb = c.outputDb;
            settings.mix = c.mix;
            auto chorus = makeChorus (*rates, settings);

            const auto settle = (size_t) (2.0 * c.rateHz), window = (size_t) c.rateHz;
            const auto input = sine (frequency, c.rateHz, settle + window);
            std::vector<float> left = input, right = input;
            render (*chorus, left, right);

            const double highPassHz = 799.0 * c.highPass + 1.0;
            const double w = 2.0 * pi * frequency / c.rateHz;
            const auto wet = inputShaping (highPassHz, frequency, c.rateHz)
                             * std::polar (1.0, -w * (16.0 - 1.0 / 1024.0)) * (1.0 + c.fatness)
                             * std::pow (10.0, c.outputDb / 20.0);
            const auto expected = 1.0 + (wet - 1.0) * c.mix;

            const auto in = component (input, frequency, c.rateHz, settle, window);
            for (const auto* out : { &left, &right })
            {
                const auto measured = component (*out, frequency, c.rateHz, settle, window) / in;
                EXPECT_LT (std::abs (measured - expected), 1.0e-6 * std::abs (expected) + 1.0e-12)
                    << c.rateHz << " Hz rate, HP " << c.highPass << ", fatness " << c.fatness << ", " << c.outputDb
                    << " dB, mix " << c.mix << ", " << frequency << " Hz: measured " << measured << " expected "
                    << expected;
            }
        }
    }
}

// "Chorus FX" at 0: the output is the input, bit for bit, whatever else is set.
TEST (ChorusEffect, DryMixPassesTheInputExactly)
{
    const auto rates = makeRates (44100.0);
    std::mt19937 random (11);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    for (int trial = 0; trial < 8; ++trial)
    {
        ChorusSettings settings;
        settings.offset = unit (random);
        settings.depth = unit (random);
        settings.rate = unit (random);
        settings.spatial = unit (random);
        settings.fatness = unit (random);
        settings.highPass = unit (random);
        settings.outputDb = 12.0 - 40.0 * unit (random);
        settings.mix = 0.0;
        auto chorus = makeChorus (*rates, settings);

        const auto input = noise ((unsigned) trial, 20000, 1.0);
        std::vector<float> left = input, right = noise ((unsigned) trial + 100, 20000, 1.0);
        const auto inputRight = right;
        render (*chorus, left, right);
        ASSERT_EQ (left, input) << trial;
        ASSERT_EQ (right, inputRight) << trial;
    }
}

//==============================================================================
// "Chorus Stereo Spatial" at 0 gives lfo2 lfo1's phase at once (and lfo4
// lfo3's); once the offsets have glided to 0 both sides modulate alike, so a
// signal fed to both sides comes out the same on both. At 100 % lfo2 runs half
// a cycle behind lfo1: sin (d + pi - pi/4) = -sin (d - pi/4).
TEST (ChorusEffect, StereoSpatialSetsTheLfoPhaseDifference)
{
    const auto rates = makeRates (44100.0);
    ChorusSettings settings;
    settings.rate = 0.8;
    settings.depth = 1.0;
    settings.mix = 1.0;
    settings.spatial = 0.5;
    auto chorus = makeChorus (*rates, settings);

    std::vector<float> left = noise (5, 44100), right = left;
    render (*chorus, left, right);
    double largestDifference = 0.0;
    for (size_t n = 0; n < left.size(); ++n)
        largestDifference = std::max (largestDifference, (double) std::abs (left[n] - right[n]));
    ASSERT_GT (largestDifference, 0.01); // a quarter cycle apart, the sides differ

    chorus->syncPhases();
    chorus->setStereoSpatial (0.0);
    EXPECT_EQ (chorus->getLfo (1).getPhase(), chorus->getLfo (0).getPhase());
    EXPECT_EQ (chorus->getLfo (3).getPhase(), chorus->getLfo (2).getPhase());

    left = noise (6, 3 * 44100);
    right = left;
    render (*chorus, left, right);
    EXPECT_EQ (chorus->getLfo (1).getPhaseOffset(), 0.0);
    for (size_t n = left.size() - 44100; n < left.size(); ++n)
        ASSERT_NEAR (left[n], right[n], 1.0e-6) << n;

    chorus->setStereoSpatial (1.0);
    left = noise (7, 2 * 44100);
    right = left;
    render (*chorus, left, right);
    EXPECT_NEAR (chorus->getLfo (1).getPhaseOffset(), pi, 1.0e-12);
    for (int n = 0; n < 2000; ++n)
    {
        float l = 0.1f, r = 0.1f;
        chorus->process (l, r);
        ASSERT_NEAR (chorus->getLfo (1).getOutput(), -chorus->getLfo (0).getOutput(), 1.0e-6) << n;
    }
}

//==============================================================================
// After its last sample above -96 dB (input or output, either side) the
// chorus keeps running for K samples, K the first count with
// (1 - 4e-4 rateScale)^K below the threshold: 27721 samples (0.63 s) at
// 44100 Hz. Idle, it passes its input through unchanged.
TEST (ChorusEffect, FallsIdleAboutPointSixThreeSecondsAfterSilence)
{
    for (const double rateHz : { 44100.0, 96000.0 })
    {
        const auto rates = makeRates (rateHz);
        ChorusSettings settings;
        settings.mix = 1.0;
        settings.outputDb = 12.0;
        auto chorus = makeChorus (*rates, settings);

        const double decay = 1.0 - 4.0e-4 * rates->rateScale;
        const auto holdSamples = (long) std::ceil (std::log (SilenceDetector::threshold) / std::log (decay));
        if (rateHz == 44100.0)
        {
            EXPECT_EQ (holdSamples, 27721);
            EXPECT_NEAR ((double) holdSamples / rateHz, 0.63, 0.005);
        }

        const auto loudLength = (size_t) (0.2 * rateHz);
        auto left = sine (1000.0, rateHz, loudLength + 3 * (size_t) holdSamples, 0.8);
        std::fill (left.begin() + (long) loudLength, left.end(), 0.0f);
        auto right = left;

        long lastLoud = -1, lastActive = -1;
        for (size_t n = 0; n < left.size(); ++n)
        {
            const float inLeft = left[n], inRight = right[n];
            chorus->process (left[n], right[n]);
            for (const float x : { inLeft, inRight, left[n], right[n] })
                if (std::abs (x) > SilenceDetector::threshold)
                    lastLoud = (long) n;
            if (chorus->isActive())
                lastActive = (long) n;
        }
        ASSERT_GT (lastLoud, (long) loudLength); // the wet tail outlasts the input
        ASSERT_LT (lastActive + 1, (long) left.size());
        // The sample that leaves it idle is the K-th after the last loud one.
        EXPECT_NEAR ((double) (lastActive + 1 - lastLoud), (double) holdSamples - 1.0, 1.0) << rateHz;

        // Idle: a quiet signal below the threshold passes untouched.
        const auto quiet = sine (300.0, rateHz, 5000, 1.0e-5);
        left = quiet;
        right = quiet;
        render (*chorus, left, right);
        EXPECT_EQ (left, quiet);
        EXPECT_FALSE (chorus->isActive());

        // A loud sample wakes it.
        float l = 0.5f, r = 0.0f;
        chorus->process (l, r);
        EXPECT_TRUE (chorus->isActive());
    }
}

//==============================================================================
// reset clears the buffers and filters and puts every smoothed value on its
// target, so with the modulation at rest (depth and offset 0) a reset chorus
// renders what a fresh one renders. It keeps the write position and restarts
// the LFOs at phase 0.
TEST (ChorusEffect, ResetThenRenderEqualsAFreshInstance)
{
    const auto rates = makeRates (44100.0);
    ChorusSettings settings;
    settings.depth = 0.0;
    settings.offset = 0.0;
    settings.highPass = 0.4;
    settings.fatness = 0.7;
    settings.outputDb = -3.0;
    settings.mix = 0.8;

    auto used = makeChorus (*rates, settings);
    std::vector<float> left = noise (21, 30000), right = noise (22, 30000);
    ChorusSettings other = settings;
    other.mix = 0.2;
    other.fatness = 0.1;
    other.applyTo (*used);
    render (*used, left, right);
    settings.applyTo (*used);

    const int position = used->getWritePosition();
    used->reset();
    EXPECT_EQ (used->getWritePosition(), position);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (used->getLfo (i).getPhase(), 0.0);

    auto fresh = makeChorus (*rates, settings);
    const auto inputLeft = noise (23, 20000), inputRight = noise (24, 20000);
    std::vector<float> usedLeft = inputLeft, usedRight = inputRight, freshLeft = inputLeft, freshRight = inputRight;
    render (*used, usedLeft, usedRight);
    render (*fresh, freshLeft, freshRight);
    EXPECT_EQ (usedLeft, freshLeft);
    EXPECT_EQ (usedRight, freshRight);
}
// prepare at another rate re-derives every rate-dependent value and starts
// the chorus afresh: idle, write position 0, buffers and filters clear. With
// the modulation at rest it then renders what a fresh chorus at that rate
// renders.
TEST (ChorusEffect, PrepareAtAnotherRateEqualsAFreshInstance)
{
    const auto firstRates = makeRates (44100.0), secondRates = makeRates (96000.0);
    ChorusSettings settings;
    settings.depth = 0.0;
    settings.offset = 0.0;
    settings.highPass = 0.4;
    settings.fatness = 0.7;
    settings.mix = 0.8;

    auto used = makeChorus (*firstRates, settings);
    std::vector<float> left = noise (31, 30001), right = noise (32, 30001);
    render (*used, left, right);
    ASSERT_TRUE (used->isActive());
    ASSERT_NE (used->getWritePosition(), 0);

    used->prepare (*secondRates, 0);
    EXPECT_FALSE (used->isActive());
    EXPECT_EQ (used->getWritePosition(), 0);

    auto fresh = makeChorus (*secondRates, settings);
    const auto inputLeft = noise (33, 20000), inputRight = noise (34, 20000);
    std::vector<float> usedLeft = inputLeft, usedRight = inputRight, freshLeft = inputLeft, freshRight = inputRight;
    render (*used, usedLeft, usedRight);
    render (*fresh, freshLeft, freshRight);
    EXPECT_EQ (usedLeft, freshLeft);
    EXPECT_EQ (usedRight, freshRight);
}
} // namespace

} // namespace ChorusEffectTest
