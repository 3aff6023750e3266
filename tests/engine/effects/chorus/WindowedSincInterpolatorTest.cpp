#include "engine/effects/chorus/WindowedSincInterpolator.h"

#include "engine/blocks/CpuFeatures.h"

#include "ChorusTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace WindowedSincInterpolatorTest
{

namespace
{
using namespace chorus_test;

// The tap weight of phase p for the sample k places before the newest,
// evaluated straight from the windowed sinc: a Blackman window over 16383
// points times a sinc of 512 points per zero crossing, centred on 8191.5.
double referenceWeight (int p, int samplesBack)
{
    const int point = p + 512 * samplesBack;
    const double x = point - 8191.5;
    const double blackman =
        0.42 - 0.5 * std::cos (2.0 * pi * point / 16383.0) + 0.08 * std::cos (4.0 * pi * point / 16383.0);
    return std::sin (pi * x / 512.0) / (pi * x / 512.0) * blackman;
}

TEST (ChorusInterpolator, ReadMatchesPlainReferenceLoop)
{
    const WindowedSincInterpolator interpolator;
    std::mt19937 random (7);
    std::uniform_real_distribution<double> sample (-1.0, 1.0);
    std::vector<double> buffer (400);
    for (auto& s : buffer)
        s = sample (random);

    std::uniform_real_distribution<double> position (31.0, 399.999);
    const double* const buffers[4] = { buffer.data(), buffer.data(), buffer.data(), buffer.data() };
    double positions[4] = {}, expectedFour[4] = {}, magnitudeFour[4] = {};
    for (int trial = 0; trial < 2000; ++trial)
    {
        // Integer positions and the last phase are part of the draw.
        double at = position (random);
        if (trial % 10 == 0)
            at = std::floor (at);
        if (trial % 10 == 1)
            at = std::floor (at) + 511.9 / 512.0;

        const int newest = (int) std::floor (at);
        const int p = (int) std::floor (512.0 * (at - newest));
        double expected = 0.0, magnitude = 0.0;
        for (int back = 31; back >= 0; --back)
        {
            const double term = buffer[(size_t) (newest - back)] * referenceWeight (p, back);
            expected += term;
            magnitude += std::abs (term);
        }

        // Only the rounding of 32 products and sums may differ.
        EXPECT_NEAR (interpolator.read (buffer.data(), at), expected, 1.0e-14 * magnitude) << at;

        // The chorus reads its four voices at once, in groups of four draws.
        positions[trial % 4] = at;
        expectedFour[trial % 4] = expected;
        magnitudeFour[trial % 4] = magnitude;
        if (trial % 4 == 3)
        {
            double results[4];
            interpolator.readFour (buffers, positions, results);
            for (int v = 0; v < 4; ++v)
                EXPECT_NEAR (results[v], expectedFour[v], 1.0e-14 * magnitudeFour[v]) << positions[v];
        }
    }
}

// A sine read between its samples comes back as the sine 16 samples earlier,
// less the phase's quantisation: the read at position q returns the signal at
// q - 16 + (p + 0.5) / 512 of the integer part. Against that exact value the
// windowed sinc's own error is small across the band the chorus passes (its
// input is low-passed at 6 kHz): the bound is -85 dB, 10 dB above the worst
// error found (-95 dB at 50 Hz, -100 dB at 6 kHz, -113 dB at 2 kHz).
TEST (ChorusInterpolator, ReadsASineSixteenSamplesEarlier)
{
    const WindowedSincInterpolator interpolator;
    const double rate = 44100.0;
    std::mt19937 random (3);
    std::uniform_real_distribution<double> position (40.0, 2000.0);

    for (const double frequency : { 50.0, 440.0, 2000.0, 6000.0 })
    {
        std::vector<double> buffer (2048);
        for (size_t n = 0; n < buffer.size(); ++n)
            buffer[n] = std::sin (2.0 * pi * frequency * (double) n / rate + 0.3);

        double worst = 0.0;
        for (int trial = 0; trial < 4000; ++trial)
        {
            const double at = position (random);
            const int newest = (int) at;
            const int p = (int) (512.0 * (at - newest));
            const double time = newest - 16.0 + (p + 0.5) / 512.0;
            const double expected = std::sin (2.0 * pi * frequency * time / rate + 0.3);
            worst = std::max (worst, std::abs (interpolator.read (buffer.data(), at) - expected));
        }
        EXPECT_LT (20.0 * std::log10 (worst), -85.0) << frequency << " Hz";
    }
}

// Each row sums (nearly) to one, so a constant passes at unit gain whatever
// the phase: a sinc sampled at whole-sample spacing sums to 1, and the window
// moves that by at most 1.7e-5 (0.00015 dB); the bound is 1e-4.
TEST (ChorusInterpolator, RowsPassAConstantAtUnitGain)
{
    const WindowedSincInterpolator interpolator;
    for (int p = 0; p < WindowedSincInterpolator::numPhases; ++p)
    {
        double sum = 0.0;
        for (int k = 0; k < WindowedSincInterpolator::numTaps; ++k)
            sum += interpolator.getRow (p)[k];
        EXPECT_NEAR (sum, 1.0, 1.0e-4) << "phase " << p;
    }
}

// The four voices on the lanes of one AVX2 register against the separate
// sums, bit for bit: four buffers of random values (some tiny, some loud),
// positions drawn anywhere in them, integer positions and the last phase
// included. A voice read from the wrong buffer or row, a tap added out of
// order or a contracted multiply-add shows as a differing bit.
TEST (ChorusInterpolator, FourLanesMatchTheSeparateSumsBitForBit)
{
    if (! cpu_features::hasAvx2())
        GTEST_SKIP() << "this processor has no AVX2";

    const WindowedSincInterpolator interpolator;
    std::mt19937 random (11);
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    std::uniform_int_distribution<int> exponent (-60, 6);
    std::vector<double> storage[4];
    const double* buffers[4];
    for (int v = 0; v < 4; ++v)
    {
        storage[v].resize (2646);
        for (auto& x : storage[v])
            x = std::ldexp (value (random), exponent (random));
        buffers[v] = storage[v].data();
    }

    std::uniform_real_distribution<double> position (31.0, 2645.999);
    for (int trial = 0; trial < 20000; ++trial)
    {
        double positions[4];
        for (auto& at : positions)
        {
            at = position (random);
            if (trial % 7 == 0)
                at = std::floor (at);
            if (trial % 7 == 1)
                at = std::floor (at) + 511.9 / 512.0;
        }
        double wide[4], separate[4];
        interpolator.readFourAvx2 (buffers, positions, wide);
        interpolator.readFourSeparately (buffers, positions, separate);
        ASSERT_EQ (std::memcmp (wide, separate, sizeof (wide)), 0) << "trial " << trial;
    }
}
} // namespace

} // namespace WindowedSincInterpolatorTest
