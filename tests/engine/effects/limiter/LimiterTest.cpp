#include "engine/effects/limiter/Limiter.h"
#include "engine/blocks/ReferenceRates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace LimiterTest
{

namespace
{
double toDb (double gain)
{
    return 20.0 * std::log10 (gain);
}

struct Settings
{
    float kneeNormalised = 0.0f, ratio = 40.0f, attackMs = 10.0f, releaseMs = 100.0f, thresholdDb = -12.0f;
};

void apply (Limiter& limiter, const Settings& s)
{
    limiter.setKnee (s.kneeNormalised);
    limiter.setRatio (s.ratio);
    limiter.setAttackMs (s.attackMs);
    limiter.setReleaseMs (s.releaseMs);
    limiter.setThresholdDb (s.thresholdDb);
}

// The static curve: overshoot o = level dB - threshold; below kneeLimit = 1 /
// kneeWidth the soft knee kneeLimit (1 + tanh (kneeWidth (o - kneeLimit)));
// the output level is the input's times 10^((1/ratio - 1) o / 20), 1/ratio
// taken as 0 at 40.
double staticGainDb (const Settings& s, double levelDb)
{
    const double kneeWidth = 10.0 * s.kneeNormalised + 0.5, kneeLimit = 1.0 / kneeWidth;
    double o = levelDb - s.thresholdDb;
    if (o < kneeLimit)
        o = kneeLimit * (1.0 + std::tanh (kneeWidth * (o - kneeLimit)));
    const double inverseRatio = s.ratio < 40.0 ? 1.0 / s.ratio : 0.0;
    return (inverseRatio - 1.0) * o;
}

// A plain model of the limiter in double precision with the moving averages
// kept as histories: each average takes the 20 values written 55 to 74
// samples before (in a ring of 129 positions whose window crosses its wrap,
// the entries before the wrap are one sample older: 56 to 75).
class ReferenceLimiter
{
public:
    explicit ReferenceLimiter (const Settings& s)
        : settings (s),
          kneeWidth (10.0 * s.kneeNormalised + 0.5),
          kneeLimit (1.0 / kneeWidth),
          inverseRatio (s.ratio < 40.0f ? 1.0 / s.ratio : 0.0),
          attack (1.0 - std::exp (-1000.0 / (s.attackMs * 44100.0))),
          release (1.0 - std::exp (-1000.0 / (s.releaseMs * 44100.0)))
    {
    }

    std::pair<double, double> process (double left, double right)
    {
        input.push_back ({ left, right });
        const double level = (std::abs (left) + std::abs (right)) / 2.0;
        double o = (level > 1e-16 ? 20.0 * std::log10 (level) : -320.0) - settings.thresholdDb;
        if (o < kneeLimit)
            o = kneeLimit * (1.0 + std::tanh (kneeWidth * (o - kneeLimit)));
        envelope -= (envelope - o) * (o > envelope ? attack : release);

        envelopes.push_back (envelope);
        const double a1 = windowAverage (envelopes);
        averages1.push_back (a1);
        const double a2 = windowAverage (averages1);

        const double gain = std::pow (10.0, (inverseRatio - 1.0) * a2 / 20.0);
        const auto t = input.size() - 1;
        if (t < 146)
            return { 0.0, 0.0 };
        return { input[t - 146].first * gain, input[t - 146].second * gain };
    }

private:
    // The window of the sample at ring position p = t mod 129: for each
    // d = 54..73 the entry p + d, which holds the value of d' = 129 - d samples
    // ago below index 128 and of 128 - d samples ago from 128 on.
    double windowAverage (const std::vector<double>& history) const
    {
        const long t = (long) history.size() - 1;
        const long p = t % 129;
        double sum = 0.0;
        for (long d = 54; d <= 73; ++d)
        {
            const long age = p + d < 128 ? 129 - d : 128 - d;
            sum += t - age >= 0 ? history[(size_t) (t - age)] : 0.0;
        }
        return sum / 20.0;
    }

    Settings settings;
    double kneeWidth, kneeLimit, inverseRatio, attack, release;
    double envelope = 0.0;
    std::vector<double> envelopes, averages1;
    std::vector<std::pair<double, double>> input;
};
} // namespace

// The audio always comes out 146 samples late (int (44100 x 0.003319)),
// whatever the settings and the block size the rings were sized for.
TEST (Limiter, DelaysTheSignalBy146Samples)
{
    EXPECT_EQ (Limiter::lookaheadSamples(), 146);

    struct Case
    {
        Settings settings;
        int blockSize;
    };
    const Case cases[] = {
        { {}, 512 },
        { { 1.0f, 2.0f, 0.1f, 25.0f, 0.0f }, 64 },
        { { 0.5f, 40.0f, 100.0f, 500.0f, -48.0f }, 4096 },
        { {}, 5001 },
    };

    for (const auto& c : cases)
    {
        Limiter limiter;
        apply (limiter, c.settings);
        limiter.prepare (referenceRates(), c.blockSize);

        // A quiet click (-60 dB): far below every threshold, no reduction.
        for (int n = 0; n < 12000; ++n)
        {
            const float in = n % 3000 == 0 ? 1.0e-3f : 0.0f;
            float left = in, right = -in;
            limiter.process (left, right);
            const float expected = n % 3000 == 146 ? 1.0e-3f : 0.0f;
            ASSERT_NEAR (left, expected, 1.0e-9f) << "block size " << c.blockSize << ", sample " << n;
            ASSERT_NEAR (right, -expected, 1.0e-9f) << "block size " << c.blockSize << ", sample " << n;
        }
    }
}

TEST (Limiter, BlockSizeGrowsTheRingsButNeverShrinksThem)
{
    Limiter limiter;
    EXPECT_EQ (limiter.getCapacity(), 2000);
    const std::pair<int, int> steps[] = { { 512, 2000 },  { 2000, 2000 }, { 4096, 4096 },
                                          { 1024, 4096 }, { 0, 4096 },    { 9000, 9000 } };
    for (const auto& [blockSize, capacity] : steps)
    {
        limiter.prepare (referenceRates(), blockSize);
        EXPECT_EQ (limiter.getCapacity(), capacity) << blockSize;
    }
}

// A constant input settles on the static curve: out dB = in dB + the gain of
// staticGainDb; above the knee that is threshold + (in - threshold) / ratio.
// Float logarithms and powers keep the settled gain within 1e-4 dB of the
// double-precision curve; 0.01 dB.
TEST (Limiter, ConstantInputSettlesOnTheStaticCurve)
{
    struct Case
    {
        Settings settings;
        float left, right;
    };
    const Case cases[] = {
        { { 1.0f, 40.0f, 1.0f, 100.0f, -12.0f }, 0.7f, 0.7f }, // full limiting: out at the threshold
        { { 1.0f, 4.0f, 1.0f, 100.0f, -24.0f }, 1.0f, 1.0f }, // -24 + 24 / 4 = -18 dB
        { { 0.0f, 2.0f, 1.0f, 100.0f, 0.0f }, 2.0f, 2.0f }, // +6 dB in, +3 dB out
        { { 0.0f, 2.0f, 1.0f, 100.0f, -12.0f }, 0.25f, 0.25f }, // at the threshold, inside the soft knee
        { { 0.5f, 10.0f, 1.0f, 100.0f, -12.0f }, 0.5f, 0.25f }, // the level is the channels' mean
        { { 1.0f, 2.0f, 1.0f, 100.0f, -48.0f }, 0.001f, 0.001f }, // below the threshold
        { { 0.0f, 40.0f, 0.1f, 25.0f, -48.0f }, 1.0f, 1.0f }, // the fastest times
        { { 1.0f, 3.0f, 100.0f, 500.0f, -6.0f }, 0.9f, 0.9f }, // the slowest times
    };

    for (const auto& c : cases)
    {
        Limiter limiter;
        apply (limiter, c.settings);
        limiter.prepare (referenceRates(), 512);

        float left = 0.0f, right = 0.0f;
        for (int n = 0; n < 5 * 44100; ++n)
        {
            left = c.left;
            right = c.right;
            limiter.process (left, right);
        }

        const double levelDb = toDb ((c.left + c.right) / 2.0);
        const double expected = staticGainDb (c.settings, levelDb);
        EXPECT_NEAR (toDb (left / c.left), expected, 0.01)
            << "threshold " << c.settings.thresholdDb << " ratio " << c.settings.ratio;
        EXPECT_NEAR (toDb (right / c.right), expected, 0.01)
            << "threshold " << c.settings.thresholdDb << " ratio " << c.settings.ratio;
    }
}

TEST (Limiter, RatioFortyIsFullLimiting)
{
    Limiter limiter;
    const std::pair<float, float> cases[] = {
        { 40.0f, 0.0f }, { 2.0f, 0.5f }, { 4.0f, 0.25f }, { 39.5f, 1.0f / 39.5f }
    };
    for (const auto& [ratio, inverse] : cases)
    {
        limiter.setRatio (ratio);
        EXPECT_FLOAT_EQ (limiter.getInverseRatio(), inverse) << ratio;
    }
}

// Knee, attack and release as their formulas; the construction values.
TEST (Limiter, CoefficientsFollowTheirFormulas)
{
    Limiter limiter;
    EXPECT_FLOAT_EQ (limiter.getKneeWidth(), 0.5f);
    EXPECT_FLOAT_EQ (limiter.getKneeLimit(), 2.0f);
    EXPECT_NEAR (limiter.getAttackCoefficient(), 1.0 - std::exp (-1000.0 / (0.08 * 44100.0)), 1e-6);
    EXPECT_NEAR (limiter.getReleaseCoefficient(), 1.0 - std::exp (-1000.0 / (50.0 * 44100.0)), 1e-7);
    EXPECT_FLOAT_EQ (limiter.getThresholdDb(), -12.0f);
    EXPECT_EQ (limiter.getAverageLength(), 20);

    for (const float n : { 0.0f, 0.3f, 1.0f })
    {
        limiter.setKnee (n);
        EXPECT_FLOAT_EQ (limiter.getKneeWidth(), 10.0f * n + 0.5f);
        EXPECT_FLOAT_EQ (limiter.getKneeLimit(), 1.0f / (10.0f * n + 0.5f));
    }
    for (const double ms : { 0.1, 10.0, 100.0 })
    {
        limiter.setAttackMs ((float) ms);
        EXPECT_NEAR (limiter.getAttackCoefficient(), 1.0 - std::exp (-1000.0 / (ms * 44100.0)), 1e-6) << ms;
    }
    for (const double ms : { 25.0, 500.0 })
    {
        limiter.setReleaseMs ((float) ms);
        EXPECT_NEAR (limiter.getReleaseCoefficient(), 1.0 - std::exp (-1000.0 / (ms * 44100.0)), 1e-7) << ms;
    }

    // Outside the parameters' ranges: a time of 0 follows at once, a ratio
    // below 1 counts as 1 (no reduction), instead of dividing by zero.
    limiter.setAttackMs (0.0f);
    limiter.setReleaseMs (-5.0f);
    EXPECT_EQ (limiter.getAttackCoefficient(), 1.0f);
    EXPECT_EQ (limiter.getReleaseCoefficient(), 1.0f);
    limiter.setRatio (0.0f);
    EXPECT_EQ (limiter.getInverseRatio(), 1.0f);
}

// The threshold moves towards a new value by 0.002 of the distance per sample
// and jumps there at reset.
TEST (Limiter, ThresholdIsSmoothed)
{
    Limiter limiter;
    limiter.prepare (referenceRates(), 0);
    limiter.setThresholdDb (-48.0f);
    float left = 0.0f, right = 0.0f;
    limiter.process (left, right);
    EXPECT_FLOAT_EQ (limiter.getThresholdDb(), -12.0f - 36.0f * 0.002f);
    for (int n = 0; n < 499; ++n)
        limiter.process (left, right);
    EXPECT_NEAR (limiter.getThresholdDb(), -48.0 + 36.0 * std::pow (0.998, 500), 1e-3);
    limiter.reset();
    EXPECT_EQ (limiter.getThresholdDb(), -48.0f);

    // At either end of the range the smoothed value settles: towards 0 dB it
    // lands on it instead of creeping on through subnormal values; towards
    // -48 dB single precision stops it within 250 ulps (0.001 dB).
    for (const float target : { 0.0f, -48.0f, 0.0f })
    {
        limiter.setThresholdDb (target);
        for (int n = 0; n < 20000; ++n)
            limiter.process (left, right);
        if (target == 0.0f)
            EXPECT_EQ (limiter.getThresholdDb(), 0.0f);
        else
            EXPECT_NEAR (limiter.getThresholdDb(), target, 1.0e-3);
    }
}

// An infinite sample leaves as an infinite (or undefined) sample 146 samples
// later, but the limiter recovers: finite input afterwards gives finite output.
TEST (Limiter, RecoversFromAnInfiniteSample)
{
    for (const float ratio : { 2.0f, 40.0f })
    {
        Limiter limiter;
        limiter.setRatio (ratio);
        limiter.setReleaseMs (25.0f);
        limiter.prepare (referenceRates(), 512);
        for (int n = 0; n < 40000; ++n)
        {
            float left = n == 100 ? std::numeric_limits<float>::infinity() : 0.5f * (float) std::sin (0.01 * n);
            float right = left;
            limiter.process (left, right);
            if (n > 100 + 146)
                ASSERT_TRUE (std::isfinite (left) && std::isfinite (right)) << "ratio " << ratio << ", sample " << n;
        }
        EXPECT_TRUE (std::isfinite (limiter.getEnvelopeDb()));
    }
}

// Envelope, knee, both moving averages, gain and delay against the plain
// double-precision model, on a loud, changing signal at several settings.
// Single precision keeps the output within 1e-4 of full scale of the model's.
TEST (Limiter, MatchesAPlainModel)
{
    const Settings cases[] = {
        { 1.0f, 40.0f, 0.1f, 25.0f, -12.0f },
        { 0.0f, 2.0f, 10.0f, 100.0f, -24.0f },
        { 0.5f, 8.0f, 1.0f, 500.0f, -48.0f },
        { 0.2f, 40.0f, 100.0f, 50.0f, 0.0f },
    };

    for (const auto& s : cases)
    {
        Limiter limiter;
        apply (limiter, s);
        limiter.prepare (referenceRates(), 256);
        ReferenceLimiter model (s);

        std::mt19937 random (5);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        double worst = 0.0;
        for (int n = 0; n < 20000; ++n)
        {
            // Bursts of different loudness with silent gaps.
            const int segment = n / 1500;
            const float scale = segment % 4 == 3 ? 0.0f : std::pow (2.0f, (float) (segment % 5) - 3.0f);
            const float inLeft = scale * noise (random), inRight = scale * noise (random);
            float left = inLeft, right = inRight;
            limiter.process (left, right);
            const auto [expectedLeft, expectedRight] = model.process (inLeft, inRight);
            worst = std::max ({ worst, std::abs (left - expectedLeft), std::abs (right - expectedRight) });
        }
        EXPECT_LT (worst, 1.0e-4) << "threshold " << s.thresholdDb << " ratio " << s.ratio;
    }
}

} // namespace LimiterTest
