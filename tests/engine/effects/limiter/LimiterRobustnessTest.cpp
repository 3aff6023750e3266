#include "engine/core/BlockLimits.h"
#include "engine/effects/limiter/Limiter.h"
#include "engine/effects/limiter/SoftClip.h"
#include "support/BlockFormCheck.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace LimiterRobustnessTest
{

// The robustness set for the limiter group (88 to 96) as the core's limiter
// slot runs it: the limiter, the make-up gain of "Limiter Gain" (95), then the
// soft clipper when "Limiter Soft Clip" (96) is on, at its four qualities.
// Every limiter parameter at both ends of its range, at the three usual
// rates, with silent, loud, DC and burst-then-silence input, gives finite,
// bounded output with no subnormal values; reset then render equals a fresh
// instance; the block size the rings were sized for changes nothing. ("Limiter
// Active", 88, only moves the core's crossfade; "Limiter Preset", 89, is text.)
namespace
{
struct Settings
{
    float knee, ratio, attackMs, releaseMs, thresholdDb;
};

// All 32 corners of knee 0..1, ratio 2..40, attack 0.1..100 ms, release
// 25..500 ms, threshold -48..0 dB.
std::vector<Settings> corners()
{
    std::vector<Settings> all;
    for (int bits = 0; bits < 32; ++bits)
        all.push_back ({ (bits & 1) ? 1.0f : 0.0f, (bits & 2) ? 40.0f : 2.0f, (bits & 4) ? 100.0f : 0.1f,
                         (bits & 8) ? 500.0f : 25.0f, (bits & 16) ? 0.0f : -48.0f });
    return all;
}

void apply (Limiter& limiter, const Settings& s)
{
    limiter.setKnee (s.knee);
    limiter.setRatio (s.ratio);
    limiter.setAttackMs (s.attackMs);
    limiter.setReleaseMs (s.releaseMs);
    limiter.setThresholdDb (s.thresholdDb);
}

enum class Input
{
    silence,
    loud,
    dc,
    burstThenSilence
};
constexpr Input inputs[] = { Input::silence, Input::loud, Input::dc, Input::burstThenSilence };
constexpr float inputPeak = 8.0f;

float inputSample (Input kind, int n, std::mt19937& random)
{
    std::uniform_real_distribution<float> noise (-inputPeak, inputPeak);
    switch (kind)
    {
        case Input::silence: return 0.0f;
        case Input::loud: return noise (random);
        case Input::dc: return 1.0f;
        case Input::burstThenSilence: return n < 3000 ? noise (random) : 0.0f;
    }
    return 0.0f;
}

// "Limiter Gain" at its ends: 1 + 14.848931924611133 n.
constexpr float makeUpEnds[] = { 1.0f, 15.848931924611133f };

std::string checkSample (float y, float bound)
{
    if (! std::isfinite (y) || std::abs (y) > bound)
        return "output " + std::to_string (y);
    if (y != 0.0f && std::abs (y) < FLT_MIN)
        return "subnormal output";
    return {};
}
} // namespace

// The limiter alone only lowers the delayed signal (its gain is at most 1).
TEST (LimiterRobustness, ParameterEndsGiveFiniteBoundedNormalOutput)
{
    for (const double rateHz : { 44100.0, 48000.0, 96000.0 })
    {
        SampleRateCoefficients rates;
        ASSERT_TRUE (rates.init (rateHz));
        int index = 0;

        for (const auto& s : corners())
        {
            for (const auto input : inputs)
            {
                Limiter limiter;
                apply (limiter, s);
                limiter.prepare (rates, 512);
                std::mt19937 random (17);
                std::string failure;

                for (int n = 0; n < 30000 && failure.empty(); ++n)
                {
                    const float in = inputSample (input, n, random);
                    float left = in, right = 0.25f * in;
                    limiter.process (left, right);
                    failure = checkSample (left, inputPeak * 1.000001f);
                    if (failure.empty())
                        failure = checkSample (right, inputPeak * 1.000001f);
                    if (! failure.empty())
                        failure += " at sample " + std::to_string (n);
                }

                // The envelope, in dB, has settled on 0 or stayed normal.
                const float envelope = limiter.getEnvelopeDb();
                if (failure.empty()
                    && (! std::isfinite (envelope) || (envelope != 0.0f && std::abs (envelope) < FLT_MIN)))
                    failure = "envelope " + std::to_string (envelope);

                EXPECT_TRUE (failure.empty())
                    << failure << ", " << rateHz << " Hz, corner " << index << ", input " << (int) input;
            }
            ++index;
        }
    }
}

// The whole slot: limiter, make-up gain, soft clipper. With the clipper on, the
// output stays within 1 at every quality: with oversampling the curve's output
// (within 1) still passes the decimating halfband stages, which ring around
// sharp bends (full-scale noise at +24 dB make-up would reach about 1.34), and
// the clipper limits what they leave to full scale.
TEST (LimiterRobustness, SlotWithMakeUpAndSoftClipStaysBounded)
{
    const Settings someCorners[] = {
        { 0.0f, 2.0f, 0.1f, 25.0f, 0.0f },
        { 1.0f, 40.0f, 0.1f, 25.0f, -48.0f },
        { 1.0f, 2.0f, 100.0f, 500.0f, 0.0f },
        { 0.0f, 40.0f, 100.0f, 500.0f, -48.0f },
    };

    for (const double rateHz : { 44100.0, 96000.0 })
    {
        SampleRateCoefficients rates;
        ASSERT_TRUE (rates.init (rateHz));

        for (const auto& s : someCorners)
            for (const float makeUp : makeUpEnds)
                for (const int quality : { -1, 0, 1, 2, 3 }) // -1: soft clip off
                    for (const auto input : inputs)
                    {
                        Limiter limiter;
                        apply (limiter, s);
                        limiter.prepare (rates, 512);
                        SoftClip<float> clipper { BlockLimits::initialQuality };
                        clipper.setQuality (quality);
                        std::mt19937 random (23);
                        std::string failure;
                        const float bound = quality < 0 ? inputPeak * makeUp * 1.0001f : 1.0f;

                        for (int n = 0; n < 20000 && failure.empty(); ++n)
                        {
                            const float in = inputSample (input, n, random);
                            float left = in, right = -in;
                            limiter.process (left, right);
                            left *= makeUp;
                            right *= makeUp;
                            if (quality >= 0)
                                clipper.process (left, right);
                            failure = checkSample (left, bound);
                            if (failure.empty())
                                failure = checkSample (right, bound);
                            if (! failure.empty())
                                failure += " at sample " + std::to_string (n);
                        }

                        EXPECT_TRUE (failure.empty())
                            << failure << ", " << rateHz << " Hz, threshold " << s.thresholdDb << ", make-up " << makeUp
                            << ", quality " << quality << ", input " << (int) input;
                    }
    }
}

TEST (LimiterRobustness, ResetThenRenderEqualsAFreshInstance)
{
    const auto all = corners();
    for (size_t c = 0; c < all.size(); c += 5)
    {
        SampleRateCoefficients rates;
        std::mt19937 random (29);
        std::uniform_real_distribution<float> noise (-2.0f, 2.0f);

        Limiter used;
        SoftClip<float> usedClipper { BlockLimits::initialQuality };
        usedClipper.setQuality ((int) c % 4);
        apply (used, all[c]);
        used.prepare (rates, 512);
        for (int n = 0; n < 7000; ++n)
        {
            float left = noise (random), right = noise (random);
            used.process (left, right);
            usedClipper.process (left, right);
        }
        used.reset();
        usedClipper.reset();

        Limiter fresh;
        SoftClip<float> freshClipper { BlockLimits::initialQuality };
        freshClipper.setQuality ((int) c % 4);
        apply (fresh, all[c]);
        fresh.prepare (rates, 512);

        for (int n = 0; n < 7000; ++n)
        {
            const float in = noise (random);
            float a = in, b = -0.5f * in, x = in, y = -0.5f * in;
            used.process (a, b);
            usedClipper.process (a, b);
            fresh.process (x, y);
            freshClipper.process (x, y);
            ASSERT_TRUE (std::memcmp (&a, &x, sizeof a) == 0 && std::memcmp (&b, &y, sizeof b) == 0)
                << "corner " << c << ", sample " << n;
        }
    }
}

// After a loud burst the envelope (in dB) falls back towards 0 with the
// release; with the fastest release it would reach the subnormal range within
// three seconds of silence and stay there. It lands on 0 instead.
TEST (LimiterRobustness, EnvelopeNeverTurnsSubnormal)
{
    for (const float thresholdDb : { -48.0f, 0.0f })
    {
        SampleRateCoefficients rates;
        Limiter limiter;
        apply (limiter, { 1.0f, 40.0f, 0.1f, 25.0f, thresholdDb });
        limiter.prepare (rates, 512);

        for (int n = 0; n < 5 * 44100; ++n)
        {
            float left = n < 2000 ? 8.0f : 0.0f, right = left;
            limiter.process (left, right);
            const float envelope = limiter.getEnvelopeDb();
            ASSERT_TRUE (envelope == 0.0f || envelope >= FLT_MIN) << envelope << " at sample " << n;
        }
        EXPECT_EQ (limiter.getEnvelopeDb(), 0.0f);
    }
}

// The block size only sizes the rings: small and large give the same output.
TEST (LimiterRobustness, BlockSizeDoesNotChangeTheOutput)
{
    const auto all = corners();
    for (size_t c = 0; c < all.size(); c += 7)
    {
        SampleRateCoefficients rates;
        Limiter small, large, constructedLarge (10000);
        for (auto* limiter : { &small, &large, &constructedLarge })
            apply (*limiter, all[c]);
        small.prepare (rates, 64);
        large.prepare (rates, 8191);
        constructedLarge.prepare (rates, 32);

        std::mt19937 random (31);
        std::uniform_real_distribution<float> noise (-2.0f, 2.0f);
        for (int n = 0; n < 30000; ++n)
        {
            const float in = noise (random);
            float a = in, b = in, c2 = in, d = -in, e = -in, f = -in;
            small.process (a, d);
            large.process (b, e);
            constructedLarge.process (c2, f);
            ASSERT_TRUE (a == b && b == c2 && d == e && e == f) << "corner " << c << ", sample " << n;
        }
    }
}

// A capacity too small for the look-ahead is raised: each ring half must span
// the 146-sample delay, or the read position falls before the ring's start.
TEST (LimiterRobustness, SmallCapacityIsRaisedToHoldTheLookahead)
{
    SampleRateCoefficients rates;
    for (const int capacity : { 0, 1, 146, 200, 293 })
    {
        Limiter limiter (capacity);
        EXPECT_GE (limiter.getCapacity() / 2, 147) << capacity;
        limiter.prepare (rates, 100);

        for (int n = 0; n < 1000; ++n)
        {
            const float in = n == 10 ? 1.0e-3f : 0.0f;
            float left = in, right = in;
            limiter.process (left, right);
            ASSERT_NEAR (left, n == 156 ? 1.0e-3f : 0.0f, 1e-9f) << capacity << ", sample " << n;
        }
    }
}

// processBlock over blocks of random lengths gives the samples of process,
// bit for bit, at corners of the settings, on input from far below the knee
// to far above the threshold; at rates whose averaging windows (10 samples
// either side at 44100 Hz) let the block take four pairs at once, and at one
// whose windows are too wide for it.
TEST (LimiterRobustness, BlocksOfAnyLengthEqualOneSampleACall)
{
    const auto all = corners();
    for (size_t c = 0; c < all.size(); c += 5)
        for (const double rateHz : { 44100.0, 8000.0, 7000.0 })
        {
            SCOPED_TRACE (rateHz);
            SampleRateCoefficients rates;
            rates.init (rateHz);
            Limiter single, blocked;
            for (auto* limiter : { &single, &blocked })
            {
                apply (*limiter, all[c]);
                limiter->prepare (rates, 512);
            }

            std::mt19937 random (41);
            std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
            std::uniform_int_distribution<int> blockLength (0, 70);
            std::vector<float> left (70), right (70);
            for (int n = 0; n < 20000;)
            {
                const int count = blockLength (random);
                // The level sweeps 120 dB down and up again every 8000 samples.
                for (int i = 0; i < count; ++i)
                {
                    const float sweep = std::abs ((float) ((n + i) % 8000) / 4000.0f - 1.0f);
                    const float level = std::pow (10.0f, -5.0f + 6.0f * sweep);
                    left[(size_t) i] = level * noise (random);
                    right[(size_t) i] = level * noise (random);
                }
                ASSERT_TRUE (blockEqualsOnePairACall (single, blocked, left.data(), right.data(), count))
                    << "corner " << c << ", block from sample " << n;
                n += count;
            }
        }
}

// Far below the knee the curve 1 - 2 / (e^x + 1), scaled and lifted by the
// knee limit, is exactly 0 in single precision: from an exponent of -17 down
// e^x + 1 rounds to 1. The limiter takes 0 there without the exponential.
TEST (LimiterRobustness, KneeFarBelowIsExactlyZero)
{
    for (const float kneeLimit : { 1.0f / 10.5f, 1.0f / 3.0f, 1.0f, 2.0f })
        for (float exponent = -17.0f; exponent > -200.0f; exponent -= 0.37f)
        {
            const float curve = (1.0f - 2.0f / (std::exp (exponent) + 1.0f)) * kneeLimit + kneeLimit;
            ASSERT_EQ (curve, 0.0f) << "exponent " << exponent << ", knee limit " << kneeLimit;
        }
}

} // namespace LimiterRobustnessTest
