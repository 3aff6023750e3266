#include "engine/effects/limiter/SoftClip.h"
#include "engine/core/BlockLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace SoftClipTest
{

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double rateHz = 44100.0;

// The curve in closed form; the table covers tanh over -6..6 and holds its
// end values beyond (its last entry is tanh (6 - 12 / count), within 3e-10
// of tanh (6)).
double curve (double x)
{
    if (x > 0.8)
        return 0.8 + std::tanh (std::min (5.0 * (x - 0.8), 6.0)) / 5.0;
    if (x < -0.8)
        return -0.8 + std::tanh (std::max (5.0 * (x + 0.8), -6.0)) / 5.0;
    return x;
}

double amplitudeAt (const std::vector<float>& signal, double hz, size_t start, size_t length)
{
    double sinSum = 0.0, cosSum = 0.0;
    for (size_t n = start; n < start + length; ++n)
    {
        const double phase = 2.0 * pi * hz * (double) n / rateHz;
        sinSum += signal[n] * std::sin (phase);
        cosSum += signal[n] * std::cos (phase);
    }
    return 2.0 * std::hypot (sinSum, cosSum) / (double) length;
}

double toDb (double gain)
{
    return 20.0 * std::log10 (gain);
}

std::vector<float> renderSine (SoftClip<float>& clipper, double hz, double amplitude, size_t length)
{
    std::vector<float> out (length);
    for (size_t n = 0; n < length; ++n)
    {
        float left = (float) (amplitude * std::sin (2.0 * pi * hz * (double) n / rateHz)), right = -left;
        clipper.process (left, right);
        EXPECT_EQ (left, -right) << n; // both channels take the same path
        out[n] = left;
    }
    return out;
}

// Runs a fresh clipper at quality one pair at a time over left and right and
// compares each result with the block form's, bit for bit; names the first
// that differs.
::testing::AssertionResult onePairAtATimeGives (int quality, std::vector<float> left, std::vector<float> right,
                                                const std::vector<float>& blockLeft,
                                                const std::vector<float>& blockRight)
{
    auto perPair = std::make_unique<SoftClip<float>> (BlockLimits::initialQuality);
    perPair->setQuality (quality);
    for (size_t i = 0; i < left.size(); ++i)
    {
        perPair->process (left[i], right[i]);
        if (std::memcmp (&left[i], &blockLeft[i], sizeof (float)) != 0)
            return ::testing::AssertionFailure()
                   << "quality " << quality << " left, sample " << i << ": " << left[i] << " vs " << blockLeft[i];
        if (std::memcmp (&right[i], &blockRight[i], sizeof (float)) != 0)
            return ::testing::AssertionFailure()
                   << "quality " << quality << " right, sample " << i << ": " << right[i] << " vs " << blockRight[i];
    }
    return ::testing::AssertionSuccess();
}
} // namespace

// Quality 0: within -0.8..0.8 the samples pass exactly; beyond, 0.8 + tanh (5 e) / 5.
// The table's linear interpolation errs by at most 0.77 step^2 / 8 (1e-9) and
// single precision by about 1e-7; 1e-6.
TEST (SoftClip, CurvePoints)
{
    SoftClip<float> clipper { BlockLimits::initialQuality };
    clipper.setQuality (0);

    for (const float x : { 0.0f, 0.1f, -0.3f, 0.5f, 0.79999f, 0.8f, -0.8f })
    {
        float left = x, right = -x;
        clipper.process (left, right);
        EXPECT_EQ (left, x);
        EXPECT_EQ (right, -x);
    }

    for (const double x : { 0.8001, 0.85, 0.9, 1.0, 1.2, 1.5, 2.0, 2.3, 3.0, 10.0 })
        for (const double sign : { 1.0, -1.0 })
        {
            float left = (float) (sign * x), right = 0.0f;
            clipper.process (left, right);
            EXPECT_NEAR (left, curve ((float) (sign * x)), 1e-6) << sign * x;
        }
}

TEST (SoftClip, CurveNeverExceedsOne)
{
    SoftClip<float> clipper { BlockLimits::initialQuality };
    const float huge = std::numeric_limits<float>::max(), infinity = std::numeric_limits<float>::infinity();
    for (const float x : { 2.0f, 5.0f, 100.0f, 1.0e30f, huge, infinity })
    {
        EXPECT_LE (clipper.clip (x), 1.0f) << x;
        EXPECT_GE (clipper.clip (-x), -1.0f) << x;
        EXPECT_GT (clipper.clip (x), 0.9999f) << x; // saturated: 0.8 + tanh (6) / 5
    }
    for (float x = 0.8f; x < 20.0f; x += 0.001f)
        ASSERT_LE (std::abs (clipper.clip (x)), 1.0f) << x;
}

// The clipper's promise holds at every quality, oversampled or not: loud
// sines across the band, full-scale noise at up to +24 dB, square waves and
// lone impulses never leave a sample beyond 1 in magnitude, although the
// decimating stages ring around every bent peak.
TEST (SoftClip, OutputNeverExceedsOneAtEveryQuality)
{
    constexpr size_t length = 8192;
    std::vector<std::vector<float>> signals;

    for (const double hz : { 40.0, 300.0, 1000.0, 3000.0, 7000.0, 12000.0, 18000.0 })
        for (const double amplitude : { 1.0, 1.5, 4.0, 16.0 })
        {
            std::vector<float> sine (length);
            for (size_t n = 0; n < length; ++n)
                sine[n] = (float) (amplitude * std::sin (2.0 * pi * hz * (double) n / rateHz));
            signals.push_back (sine);
        }

    std::mt19937 random (11);
    for (const float peak : { 1.0f, 4.0f, 15.848932f })
    {
        std::uniform_real_distribution<float> noise (-peak, peak);
        std::vector<float> samples (length);
        for (auto& x : samples)
            x = noise (random);
        signals.push_back (samples);
    }

    for (const int period : { 2, 8, 50, 441 })
    {
        std::vector<float> square (length);
        for (size_t n = 0; n < length; ++n)
            square[n] = ((int) n / (period / 2 > 0 ? period / 2 : 1)) % 2 == 0 ? 10.0f : -10.0f;
        signals.push_back (square);
    }

    std::vector<float> impulses (length, 0.0f);
    for (size_t n = 100; n < length; n += 997)
        impulses[n] = n % 2 == 0 ? 100.0f : -100.0f;
    signals.push_back (impulses);

    for (const int quality : { 0, 1, 2, 3 })
    {
        float loudest = 0.0f;
        for (const auto& signal : signals)
        {
            SoftClip<float> clipper { BlockLimits::initialQuality };
            clipper.setQuality (quality);
            for (const float x : signal)
            {
                float left = x, right = -0.5f * x;
                clipper.process (left, right);
                loudest = std::max ({ loudest, std::abs (left), std::abs (right) });
            }
        }
        EXPECT_LE (loudest, 1.0f) << "quality " << quality;
        EXPECT_GT (loudest, 0.99f) << "quality " << quality; // the signals do reach full scale
    }
}

TEST (SoftClip, QualityIsLimitedToTheFourChoices)
{
    SoftClip<float> clipper { BlockLimits::initialQuality };
    const std::pair<int, int> cases[] = { { -1, 0 }, { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 3 }, { 99, 3 } };
    for (const auto& [requested, kept] : cases)
    {
        clipper.setQuality (requested);
        EXPECT_EQ (clipper.getQuality(), kept) << requested;
    }
}

// With oversampling a signal within -0.8..0.8 meets only the halfband stages,
// whose passband is flat: the gain at 1 kHz and 5 kHz stays within 0.001 dB
// of unity (each stage's passband gain differs from 1 by less than its
// 62 dB stopband rejection allows: about 1e-6).
TEST (SoftClip, OversamplingPassesLowLevelsUnchangedInTheBand)
{
    for (const int quality : { 1, 2, 3 })
        for (const double hz : { 1000.0, 5000.0 })
        {
            SoftClip<float> clipper { BlockLimits::initialQuality };
            clipper.setQuality (quality);
            const auto length = (size_t) rateHz;
            const auto out = renderSine (clipper, hz, 0.75, 2 * length);
            EXPECT_NEAR (toDb (amplitudeAt (out, hz, length, length) / 0.75), 0.0, 0.001)
                << "quality " << quality << " at " << hz << " Hz";
        }
}

// With oversampling the curve is applied at the higher rate: a clipped 100 Hz
// sine has the fundamental and third harmonic of the curve applied directly.
// The halfband stages pass both unchanged (see above); the direct curve's
// aliases land elsewhere. 0.01 dB for the fundamental, 0.1 dB for the
// harmonic (some 20 dB lower).
TEST (SoftClip, OversampledCurveMatchesTheDirectCurve)
{
    const auto length = (size_t) rateHz;
    SoftClip<float> direct { BlockLimits::initialQuality };
    direct.setQuality (0);
    const auto reference = renderSine (direct, 100.0, 1.5, 2 * length);

    for (const int quality : { 1, 2, 3 })
    {
        SoftClip<float> clipper { BlockLimits::initialQuality };
        clipper.setQuality (quality);
        const auto out = renderSine (clipper, 100.0, 1.5, 2 * length);
        EXPECT_NEAR (toDb (amplitudeAt (out, 100.0, length, length)),
                     toDb (amplitudeAt (reference, 100.0, length, length)), 0.01)
            << "quality " << quality;
        EXPECT_NEAR (toDb (amplitudeAt (out, 300.0, length, length)),
                     toDb (amplitudeAt (reference, 300.0, length, length)), 0.1)
            << "quality " << quality;
    }
}

// The block form against one pair at a time at every quality, on loud random
// pairs (with silent stretches, where the stages ring down through subnormal
// values) cut into blocks of random length, 0 and longer than the block
// form's own chunk included: the two must agree bit for bit.
TEST (SoftClip, BlockFormMatchesOnePairAtATimeBitForBit)
{
    for (int quality = 0; quality <= SoftClip<float>::maximumQuality; ++quality)
    {
        auto block = std::make_unique<SoftClip<float>> (BlockLimits::initialQuality);
        block->setQuality (quality);
        std::mt19937 random (77u + (unsigned) quality);
        std::uniform_real_distribution<float> amplitude (-3.0f, 3.0f);
        std::uniform_int_distribution<int> blockLength (0, 100);

        std::vector<float> left (20000), right (20000);
        for (size_t i = 0; i < left.size(); ++i)
        {
            const bool silent = i % 2000 < 300;
            left[i] = silent ? 0.0f : amplitude (random);
            right[i] = silent || i % 3 == 0 ? 0.0f : amplitude (random);
        }

        std::vector<float> blockLeft = left, blockRight = right;
        for (size_t start = 0; start < left.size();)
        {
            const auto count = std::min ((size_t) blockLength (random), left.size() - start);
            block->processBlock (blockLeft.data() + start, blockRight.data() + start, (int) count);
            start += count;
        }
        ASSERT_TRUE (onePairAtATimeGives (quality, left, right, blockLeft, blockRight));
    }
}

// The curve over a block (eight samples at a time where the processor has
// AVX2, gathered into block lookups of the table) against clip one sample at
// a time, bit for bit: at and next to both bounds, where the excess reaches
// the ends of the table, far beyond, the infinities, NaN, zeros and
// subnormal values among random samples, in blocks of lengths that are and
// are not a multiple of eight and longer than the lookup's own chunk.
TEST (SoftClip, CurveOverABlockMatchesOneSampleAtATimeBitForBit)
{
    auto clipper = std::make_unique<SoftClip<float>> (BlockLimits::initialQuality);
    constexpr float infinity = std::numeric_limits<float>::infinity();
    std::vector<float> x { 0.8f,
                           -0.8f,
                           std::nextafter (0.8f, 1.0f),
                           std::nextafter (-0.8f, -1.0f),
                           std::nextafter (0.8f, 0.0f),
                           2.0f,
                           -2.0f,
                           std::nextafter (2.0f, 3.0f),
                           std::nextafter (-2.0f, 0.0f),
                           1.0e30f,
                           -1.0e30f,
                           infinity,
                           -infinity,
                           std::numeric_limits<float>::quiet_NaN(),
                           0.0f,
                           -0.0f,
                           std::numeric_limits<float>::denorm_min(),
                           1.0f,
                           -1.5f };
    std::mt19937 random (81);
    std::uniform_real_distribution<float> amplitude (-3.0f, 3.0f);
    for (int i = 0; i < 5000; ++i)
        x.push_back (i % 7 == 0 ? 0.5f * amplitude (random) : amplitude (random));
    std::shuffle (x.begin(), x.end(), random);

    for (const int length : { 0, 1, 7, 8, 9, 255, 256, 257, 1000, (int) x.size() })
    {
        std::vector<float> block (x.begin(), x.begin() + length);
        clipper->clipAll (block.data(), length);
        for (int i = 0; i < length; ++i)
        {
            const float expected = clipper->clip (x[(std::size_t) i]);
            ASSERT_EQ (std::memcmp (&block[(std::size_t) i], &expected, sizeof (float)), 0)
                << "length " << length << ": x " << x[(std::size_t) i] << " gives " << block[(std::size_t) i]
                << ", not " << expected;
        }
    }
}

// The oversampled block form's last step (subnormal results to zero, then the
// limits at full scale, four samples at a time) against one pair at a time,
// bit for bit, at every oversampled quality: through loud and tiny input, a
// stretch of silence whose ringing sinks through subnormal values, and a
// NaN, which must come out as NaN (for the owner's state check) rather than
// be limited to full scale.
TEST (SoftClip, BlockFormFinishesLikeOnePairAtATime)
{
    for (int quality = 1; quality <= SoftClip<float>::maximumQuality; ++quality)
    {
        auto block = std::make_unique<SoftClip<float>> (BlockLimits::initialQuality);
        block->setQuality (quality);

        std::vector<float> left (3000, 0.0f), right (3000, 0.0f);
        for (size_t i = 0; i < 200; ++i)
        {
            left[i] = (i % 2 == 0 ? 2.5f : -2.5f);
            right[i] = (i % 3 == 0 ? 1.0f : -1.0e-30f);
        }
        left[2990] = std::numeric_limits<float>::quiet_NaN();

        std::vector<float> blockLeft = left, blockRight = right;
        block->processBlock (blockLeft.data(), blockRight.data(), (int) left.size());
        ASSERT_TRUE (onePairAtATimeGives (quality, left, right, blockLeft, blockRight));
        EXPECT_TRUE (std::isnan (blockLeft.back())) << "quality " << quality;
    }
}

} // namespace SoftClipTest
