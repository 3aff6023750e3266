#include "engine/core/BlockLimits.h"
#include "engine/effects/equalizer/Equalizer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace EqualizerRobustnessTest
{

// The robustness set for the equalizer: every parameter of its group (35 to
// 48) at both ends of its range, at the three usual rates, with silent, loud,
// DC and burst-then-silence input, gives finite, bounded output with no
// subnormal values; reset then render equals a fresh instance. ("EQ Active",
// 35, is the core's switch: switching it on resets the equalizer, which the
// reset case covers; "EQ Preset", 36, is text.) The equalizer works sample by
// sample, so there is no block length to split at.
namespace
{
constexpr double pi = 3.14159265358979323846;

struct Ends
{
    float gainDb, frequencyHz, widthOctaves;
};

// Each band at the same corner, then the bands at alternating corners.
std::vector<std::vector<Ends>> parameterEnds()
{
    std::vector<std::vector<Ends>> settings;
    for (const float gain : { -24.0f, 24.0f })
        for (const float hz : { 20.0f, 16000.0f })
            for (const float octaves : { 0.5f, 4.0f })
                settings.push_back ({ 4, Ends { gain, hz, octaves } });

    settings.push_back (
        { { 24.0f, 20.0f, 0.5f }, { -24.0f, 16000.0f, 4.0f }, { 24.0f, 16000.0f, 0.5f }, { -24.0f, 20.0f, 4.0f } });
    settings.push_back (
        { { -24.0f, 20.0f, 0.5f }, { 24.0f, 20.0f, 4.0f }, { -24.0f, 16000.0f, 0.5f }, { 24.0f, 16000.0f, 4.0f } });
    return settings;
}

enum class Input
{
    silence,
    loud,
    dc,
    burstThenSilence
};

float inputSample (Input kind, int n, std::mt19937& random)
{
    std::uniform_real_distribution<float> noise (-8.0f, 8.0f);
    switch (kind)
    {
        case Input::silence: return 0.0f;
        case Input::loud: return noise (random);
        case Input::dc: return 1.0f;
        case Input::burstThenSilence: return n < 2000 ? noise (random) : 0.0f;
    }
    return 0.0f;
}

void apply (Equalizer& eq, const std::vector<Ends>& bands)
{
    for (int band = 0; band < Equalizer::numBands; ++band)
    {
        eq.setBandGainDb (band, bands[(size_t) band].gainDb);
        eq.setBandFrequencyHz (band, bands[(size_t) band].frequencyHz);
        eq.setBandWidthOctaves (band, bands[(size_t) band].widthOctaves);
    }
}

// Four bells of at most +24 dB each (A^2 = 15.85) in series, and their
// resonant overshoot on broadband input, stay far inside 10^5 times the
// input's peak; a NaN, an infinity or an unstable section does not.
constexpr float peakGain = 1.0e5f;
} // namespace

TEST (EqualizerRobustness, ParameterEndsGiveFiniteBoundedNormalOutput)
{
    const Input inputs[] = { Input::silence, Input::loud, Input::dc, Input::burstThenSilence };

    for (const double rateHz : { 44100.0, 48000.0, 96000.0 })
    {
        SampleRateCoefficients rates;
        ASSERT_TRUE (rates.init (rateHz));

        int settingIndex = 0;
        for (const auto& setting : parameterEnds())
        {
            for (const auto input : inputs)
            {
                Equalizer eq { BlockLimits::equalizer };
                eq.prepare (rates, 0);
                apply (eq, setting);
                eq.reset();
                std::mt19937 random (11);
                std::string failure;

                for (int n = 0; n < 40000 && failure.empty(); ++n)
                {
                    const float in = inputSample (input, n, random);
                    float left = in, right = -0.5f * in;
                    eq.process (left, right);

                    for (const float y : { left, right })
                    {
                        if (! std::isfinite (y) || std::abs (y) > peakGain * 8.0f)
                            failure = "output " + std::to_string (y);
                        else if (y != 0.0f && std::abs (y) < FLT_MIN)
                            failure = "subnormal output";
                    }
                    if (! failure.empty())
                        failure += " at sample " + std::to_string (n);
                }

                EXPECT_TRUE (failure.empty())
                    << failure << ", " << rateHz << " Hz, setting " << settingIndex << ", input " << (int) input;
            }
            ++settingIndex;
        }
    }
}

TEST (EqualizerRobustness, ResetThenRenderEqualsAFreshInstance)
{
    for (const double rateHz : { 44100.0, 96000.0 })
    {
        SampleRateCoefficients rates;
        ASSERT_TRUE (rates.init (rateHz));
        const auto ends = parameterEnds();

        for (size_t s = 0; s < ends.size(); s += 3)
        {
            std::mt19937 random (3);
            std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

            Equalizer used { BlockLimits::equalizer };
            used.prepare (rates, 0);
            apply (used, ends[s]);
            used.reset();
            for (int n = 0; n < 5000; ++n)
            {
                float left = noise (random), right = noise (random);
                used.process (left, right);
            }
            // Asleep or awake, mid-smoothing: then reset.
            apply (used, ends[(s + 1) % ends.size()]);
            used.reset();

            Equalizer fresh { BlockLimits::equalizer };
            fresh.prepare (rates, 0);
            apply (fresh, ends[(s + 1) % ends.size()]);
            fresh.reset();

            for (int n = 0; n < 5000; ++n)
            {
                const float in = n < 3000 ? noise (random) : 1.0e-6f * (float) std::sin (0.01 * n);
                float a = in, b = -in, c = in, d = -in;
                used.process (a, b);
                fresh.process (c, d);
                ASSERT_TRUE (std::memcmp (&a, &c, sizeof a) == 0 && std::memcmp (&b, &d, sizeof b) == 0)
                    << rateHz << " Hz, setting " << s << ", sample " << n;
            }
        }
    }
}

// A rate change through prepare keeps the band gains at their centres: the
// prewarp table and the rate constants are renewed for the new rate.
TEST (EqualizerRobustness, PrepareFollowsTheRateSet)
{
    SampleRateCoefficients rates;
    Equalizer eq { BlockLimits::equalizer };
    eq.prepare (rates, 0);
    eq.setBandGainDb (Equalizer::midHigh, 12.0f);
    eq.setBandFrequencyHz (Equalizer::midHigh, 3000.0f);

    for (const double rateHz : { 96000.0, 48000.0, 44100.0 })
    {
        ASSERT_TRUE (rates.init (rateHz));
        eq.prepare (rates, 0);

        const auto length = (size_t) rateHz;
        double sinSum = 0.0, cosSum = 0.0;
        for (size_t n = 0; n < 2 * length; ++n)
        {
            const double phase = 2.0 * pi * 3000.0 * (double) n / rateHz;
            float left = (float) (0.25 * std::sin (phase)), right = 0.0f;
            eq.process (left, right);
            if (n >= length)
            {
                sinSum += left * std::sin (phase);
                cosSum += left * std::cos (phase);
            }
        }
        const double amplitude = 2.0 * std::hypot (sinSum, cosSum) / (double) length;
        const int index = (int) ((12.0 + 24.0) * 2047.0 / 48.0);
        EXPECT_NEAR (20.0 * std::log10 (amplitude / 0.25), -24.0 + 48.0 * index / 2047.0, 0.02) << rateHz;
    }
}

} // namespace EqualizerRobustnessTest
