#include "engine/blocks/HalfbandCoefficients.h"
#include "engine/core/BlockLimits.h"
#include "engine/effects/distortion/DistortionTestSupport.h"
#include "engine/effects/distortion/ExtendedDistortion.h"
#include "engine/effects/distortion/OversampleIIR.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace DistortionSpectrumTest
{

using namespace distortion_test;

// Harmonics and aliasing of the clippers, and the oversampling cascade itself.
// Test tones divide the unit's 88200 Hz rate so that the settled output repeats
// after a whole number of samples; one period's DFT then separates every
// component exactly (no window, no leakage).

namespace
{
ExtendedDistortion& sharedUnit()
{
    static auto unit = std::make_unique<ExtendedDistortion> (BlockLimits::distortion);
    return *unit;
}

// Power per DFT bin (0..period / 2) of the settled output's period, averaged
// over numPeriods periods starting at start. Bin k is k x 88200 / period Hz.
std::vector<double> periodPower (const std::vector<double>& y, std::size_t start, std::size_t period,
                                 std::size_t numPeriods)
{
    std::vector<double> folded (period, 0.0);
    for (std::size_t p = 0; p < numPeriods; ++p)
        for (std::size_t i = 0; i < period; ++i)
            folded[i] += y[start + p * period + i] / (double) numPeriods;

    std::vector<double> power (period / 2 + 1);
    for (std::size_t k = 0; k < power.size(); ++k)
    {
        std::complex<double> sum = 0.0;
        for (std::size_t i = 0; i < period; ++i)
            sum += folded[i] * std::polar (1.0, -2.0 * pi * (double) (k * i % period) / (double) period);
        power[k] = std::norm (sum);
    }
    return power;
}

std::string modeName (int mode)
{
    return mode == ExtendedDistortion::diodeMode ? "Diode"
                                                 : (mode == ExtendedDistortion::ratMode ? "RAT" : "Overdrive");
}
} // namespace

//==============================================================================
class DistortionHarmonics : public ::testing::TestWithParam<int>
{
};

// A 220.5 Hz tone (a period of 400 samples) of 0.05 at 16x, the Overdrive's
// knee at 50 %: the energy of harmonics 2 and up relative to the fundamental
// rises at every drive step, by more than 40 dB from drive 0 to full drive.
// Near full drive every model's output is almost a square wave, whose
// harmonics lie 6.3 dB below its fundamental, so the last steps add little.
TEST_P (DistortionHarmonics, HarmonicContentRisesWithDrive)
{
    const int mode = GetParam();
    constexpr std::size_t period = 400;
    auto& unit = sharedUnit();
    std::ostringstream levels;
    std::vector<double> found;
    for (const double drive : { 0.0, 0.25, 0.5, 0.75, 1.0 })
    {
        makeNeutral (unit, mode, 3, drive);
        unit.setOverdriveKnee (0.5);
        unit.reset();
        const auto y = render (unit, sine (88200.0 / period, 0.05, 88200 + 40 * period));
        const auto power = periodPower (y, 88200, period, 40);
        double harmonics = 0.0;
        for (std::size_t k = 2; k < power.size(); ++k)
            harmonics += power[k];
        found.push_back (10.0 * std::log10 (std::max (harmonics / power[1], 1.0e-300)));
        levels << " " << found.back();
    }
    for (std::size_t i = 1; i < found.size(); ++i)
        EXPECT_GT (found[i], found[i - 1]) << modeName (mode) << " step " << i << ", levels (dB):" << levels.str();
    EXPECT_GT (found.back() - found.front(), 40.0) << modeName (mode) << ", levels (dB):" << levels.str();
    EXPECT_LT (found.back(), -6.0) << "at most a square wave's harmonics";
}

INSTANTIATE_TEST_SUITE_P (DistortionModels, DistortionHarmonics,
                          ::testing::Values ((int) ExtendedDistortion::diodeMode, (int) ExtendedDistortion::ratMode,
                                             (int) ExtendedDistortion::overdriveMode),
                          [] (const auto& info) { return modeName (info.param); });

//==============================================================================
struct AliasingCase
{
    int mode;
    double drive, knee, amplitude;
};

class DistortionAliasing : public ::testing::TestWithParam<AliasingCase>
{
};

// A 5 kHz tone (25 cycles in 441 samples): its harmonics fall on every 25th
// bin of the 441-sample period; whatever lands on the other bins has folded
// back from above 44.1 kHz. That aliased energy below 20 kHz, relative to the
// fundamental, falls by more than 3 dB with every step of quality (a 1/k
// spectrum folds half as much power for each doubling of the rate). Above
// 21 kHz the last decimator's transition band folds the 44..67 kHz harmonics
// back whatever the quality; the voice's own decimator removes that band.
// Full drive, so that the harmonics reach far enough to alias at 16x too.
TEST_P (DistortionAliasing, AliasedEnergyFallsWithQuality)
{
    const auto c = GetParam();
    constexpr std::size_t period = 441;
    std::ostringstream levels;
    double previous = 1.0e300;
    for (int quality = 0; quality <= 3; ++quality)
    {
        auto& unit = sharedUnit();
        makeNeutral (unit, c.mode, quality, c.drive);
        unit.setOverdriveKnee (c.knee);
        unit.reset();
        const auto y = render (unit, sine (5000.0, c.amplitude, 88200 + 100 * period));
        const auto power = periodPower (y, 88200, period, 100);
        double aliased = 0.0;
        for (std::size_t k = 1; k < 100; ++k) // 200 Hz bins up to 19.8 kHz
            if (k % 25 != 0)
                aliased += power[k];
        const double level = 10.0 * std::log10 (std::max (aliased / power[25], 1.0e-300));
        levels << " " << level;
        EXPECT_LT (level, previous - 3.0)
            << modeName (c.mode) << " quality " << quality << ", levels (dB):" << levels.str();
        previous = level;
    }
}

INSTANTIATE_TEST_SUITE_P (DistortionModels, DistortionAliasing,
                          ::testing::Values (AliasingCase { ExtendedDistortion::diodeMode, 1.0, 1.0, 0.5 },
                                             AliasingCase { ExtendedDistortion::ratMode, 1.0, 1.0, 0.5 },
                                             // Knee 0 %: the oversampled excess shaper, not
                                             // the clamp at the unit's rate, makes the
                                             // distortion.
                                             AliasingCase { ExtendedDistortion::overdriveMode, 1.0, 0.0, 0.5 }),
                          [] (const auto& info) { return modeName (info.param.mode); });

//==============================================================================
namespace
{
template<int stages>
struct CountingShaper final : OversampleIIR::Base<CountingShaper<stages>, double, 1, stages>
{
    int calls = 0;
    void shapeMono (double&) noexcept { ++calls; }
};

template<int stages>
struct CountingStereoShaper final : OversampleIIR::Base<CountingStereoShaper<stages>, float, 2, stages>
{
    int calls = 0;
    void shapeStereo (float&, float&) noexcept { ++calls; }
};

template<int stages>
struct TanhShaper final : OversampleIIR::Base<TanhShaper<stages>, double, 1, stages>
{
    void shapeMono (double& x) noexcept { x = std::tanh (x); }
};

template<int stages>
struct StereoTanhShaper final : OversampleIIR::Base<StereoTanhShaper<stages>, double, 2, stages>
{
    void shapeStereo (double& l, double& r) noexcept
    {
        l = std::tanh (l);
        r = std::tanh (r);
    }
};

// The halfband stage's response H (z) = 0.5 (A0 (z^2) + z^-1 A1 (z^2)) at
// hz for a stage rate of rateHz.
double halfbandMagnitude (double hz, double rateHz)
{
    const auto z1 = std::polar (1.0, -2.0 * pi * hz / rateHz);
    const auto z2 = z1 * z1;
    const auto allpass = [&] (double a) { return (a + z2) / (1.0 + a * z2); };
    return std::abs (0.5
                     * (allpass (HalfbandCoefficients<double>::a0) + z1 * allpass (HalfbandCoefficients<double>::a1)));
}

template<int stages>
void expectPassbandOfStages()
{
    for (const double hz : { 1000.0, 10000.0, 20000.0 })
    {
        CountingShaper<stages> oversampler;
        const auto x = sine (hz, 0.5, 2 * 88200);
        std::vector<double> y (x.size());
        for (std::size_t i = 0; i < x.size(); ++i)
        {
            y[i] = x[i];
            oversampler.processMono (y[i]);
        }
        // Each stage k filters twice (interpolator and decimator) at 88200 x 2^k Hz.
        double expected = 1.0;
        for (int k = 1; k <= stages; ++k)
            expected *= std::pow (halfbandMagnitude (hz, unitRateHz * (1 << k)), 2.0);
        const double measured = std::abs (component (y, hz, 88200, 88200)) / 0.5;
        EXPECT_NEAR (decibels (measured), decibels (expected), 0.001) << stages << " stages, " << hz << " Hz";
    }
}
} // namespace

TEST (DistortionOversampler, EachSampleMakesFactorShaperCalls)
{
    CountingShaper<2> x4;
    CountingShaper<3> x8;
    CountingShaper<4> x16;
    CountingStereoShaper<4> stereo16;
    double x = 0.25;
    float left = 0.25f, right = -0.5f;
    for (int i = 0; i < 10; ++i)
    {
        x4.processMono (x);
        x8.processMono (x);
        x16.processMono (x);
        stereo16.processStereo (left, right);
    }
    EXPECT_EQ (x4.calls, 40);
    EXPECT_EQ (x8.calls, 80);
    EXPECT_EQ (x16.calls, 160);
    EXPECT_EQ (stereo16.calls, 160);
}

TEST (DistortionOversampler, IdentityShaperPassesTheCascadedHalfbandResponse)
{
    expectPassbandOfStages<2>();
    expectPassbandOfStages<3>();
    expectPassbandOfStages<4>();
}

TEST (DistortionOversampler, StereoEqualsTwoMonoChannels)
{
    StereoTanhShaper<3> stereo;
    TanhShaper<3> left, right;
    const auto a = sine (3000.0, 2.0, 2000);
    const auto b = sine (170.0, 5.0, 2000);
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        double l = a[i], r = b[i], monoL = a[i], monoR = b[i];
        stereo.processStereo (l, r);
        left.processMono (monoL);
        right.processMono (monoR);
        ASSERT_EQ (l, monoL) << i;
        ASSERT_EQ (r, monoR) << i;
    }
}

TEST (DistortionOversampler, ResetEqualsAFreshCascade)
{
    TanhShaper<4> used, fresh;
    const auto x = sine (7000.0, 3.0, 500);
    for (double v : x)
        used.processMono (v);
    used.reset();
    for (double v : x)
    {
        double a = v, b = v;
        used.processMono (a);
        fresh.processMono (b);
        ASSERT_EQ (a, b);
    }
}

} // namespace DistortionSpectrumTest
