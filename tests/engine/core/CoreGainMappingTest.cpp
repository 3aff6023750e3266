#include "engine/core/CoreTestSupport.h"

#include <VelmoraParameterIds.h>

#include <gtest/gtest.h>

#include <cmath>

namespace CoreGainMappingTest
{

// The two gains the core applies itself, through the core's own render:
// "Output Volume" (99) as 4 n^2 after the chain, and "Limiter Gain" (95) as
// 1 + 14.848931924611133 n after the limiter (0 dB at 0, +24 dB at 1, linear
// in the position). Without a note the core passes its input through the
// chain, so a constant input shows each gain directly.

namespace
{
void setPlain (VelmoraCore& core, ParamId index, double plain, double normalised)
{
    core.setParameter (index, EngineParameterValue::fromPlain (plain, normalised));
}

/** Renders numSamples samples of a constant input in blocks of 256. */
std::vector<float> renderConstant (VelmoraCore& core, float input, int numSamples)
{
    std::vector<float> left ((size_t) numSamples, input), right ((size_t) numSamples, input);
    for (int start = 0; start < numSamples; start += 256)
        core.render (left.data() + start, right.data() + start, std::min (256, numSamples - start), false);
    return left;
}

constexpr float input = 0.25f;
} // namespace

TEST (VelmoraCoreGains, OutputVolumeIsFourTimesThePositionSquared)
{
    for (const double n : { 0.0, 0.1, 0.25, 0.5, 0.7071, 0.9, 1.0 })
    {
        VelmoraCore core;
        setPlain (core, ParamId::outputVolume, 0.0, n);
        core.prepare (44100.0, 512, true, true); // the gain stands at its target
        const auto out = renderConstant (core, input, 1000);

        const double gain = 4.0 * n * n;
        for (const auto y : out)
            ASSERT_NEAR (y, input * gain, 1.0e-6 * input * (gain + 1.0e-3)) << "position " << n;
    }

    // The 0 dB and +12 dB points.
    VelmoraCore core;
    setPlain (core, ParamId::outputVolume, 0.0, 0.5);
    core.prepare (44100.0, 512, true, true);
    EXPECT_EQ (renderConstant (core, input, 10).back(), input);
}

TEST (VelmoraCoreGains, OutputVolumeGlidesByTheSmoothingLaw)
{
    // From 0 dB (n = 0.5) to +12 dB (n = 1): after k samples the gain is
    // 4 - 3 x 0.998^k, the law current -= (current - target) x 0.002.
    VelmoraCore core;
    setPlain (core, ParamId::outputVolume, 0.0, 0.5);
    core.prepare (44100.0, 512, true, true);
    setPlain (core, ParamId::outputVolume, 12.0, 1.0);
    const auto out = renderConstant (core, input, 5000);

    for (int k = 0; k < 5000; k += 7)
    {
        const double gain = 4.0 - 3.0 * std::pow (0.998, k + 1);
        ASSERT_NEAR (out[(size_t) k], input * gain, 1.0e-5) << "sample " << k;
    }
}

TEST (VelmoraCoreGains, LimiterGainIsLinearInThePositionFromZeroToTwentyFourDecibels)
{
    for (const double n : { 0.0, 0.2, 0.5, 0.8, 1.0 })
    {
        VelmoraCore core;
        setPlain (core, ParamId::outputVolume, 0.0, 0.5); // output at 0 dB
        setPlain (core, ParamId::limiterActive, 1, 1.0); // limiter on
        setPlain (core, ParamId::limiterThreshold, 0.0, 1.0); // threshold 0 dB: a -52 dB input is not reduced
        setPlain (core, ParamId::limiterGain, 24.0 * n, n);
        core.prepare (44100.0, 512, true, true);
        constexpr float quiet = 0.0025f;
        const auto out = renderConstant (core, quiet, 2000);

        // The limiter delays by 146 samples; after that the make-up gain alone.
        const double gain = 1.0 + 14.848931924611133 * n;
        for (int i = 0; i < 146; ++i)
            ASSERT_EQ (out[(size_t) i], 0.0f) << "position " << n << ", sample " << i;
        for (int i = 146; i < 2000; ++i)
            ASSERT_NEAR (out[(size_t) i], quiet * gain, 1.0e-6 * quiet * gain) << "position " << n << ", sample " << i;
    }

    // The ends in decibels: 0 dB and +24 dB.
    EXPECT_NEAR (20.0 * std::log10 (1.0 + 14.848931924611133), 24.0, 1.0e-12);
}

} // namespace CoreGainMappingTest
