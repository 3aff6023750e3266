#include "engine/blocks/HalfbandDecimator.h"
#include "engine/blocks/HalfbandInterpolator.h"

#include "engine/blocks/CpuFeatures.h"

#include "SineMeasurement.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

namespace HalfbandStagesTest
{

namespace
{
using namespace sine_measurement;

//==============================================================================
// Plain references: the stages exactly as described per call, each branch
// with its own three inputs and three outputs, shifted on every call.

// The reference allpass coefficients, written out here so that a wrong
// digit in the stages shows up.
template<typename T>
struct ReferenceCoefficients
{
    static constexpr double a0 = 0.138024994073021, a1 = 0.5846832574873193;
};
template<>
struct ReferenceCoefficients<float>
{
    static constexpr float a0 = 0.138025f, a1 = 0.58468324f;
};

template<typename T>
struct ReferenceBranch
{
    std::array<T, 3> x {}, y {}; // [0] = newest ([n]), [2] = [n-2]

    void shift()
    {
        x[2] = x[1];
        x[1] = x[0];
        y[2] = y[1];
        y[1] = y[0];
    }

    void take (T input, T a)
    {
        x[0] = input;
        y[0] = a * (input - y[2]) + x[2];
    }
};

template<typename T>
struct ReferenceInterpolator
{
    std::array<ReferenceBranch<T>, 2> branches;
    int toggle = 0;

    T process (T input)
    {
        const T a[2] = { (T) ReferenceCoefficients<T>::a0, (T) ReferenceCoefficients<T>::a1 };
        for (int k = 0; k < 2; ++k)
        {
            branches[(size_t) k].shift();
            branches[(size_t) k].take (input, a[k]);
        }
        const T result = branches[(size_t) toggle].y[0];
        toggle ^= 1;
        return result;
    }
};

template<typename T>
struct ReferenceDecimator
{
    std::array<ReferenceBranch<T>, 2> branches;
    int toggle = 0;

    T process (T input)
    {
        const T a[2] = { (T) ReferenceCoefficients<T>::a0, (T) ReferenceCoefficients<T>::a1 };
        branches[0].shift();
        branches[1].shift();
        const int taking = toggle == 1 ? 0 : 1;
        branches[(size_t) taking].take (input, a[taking]);
        const T result = (T) 0.5 * (branches[(size_t) taking].y[0] + branches[(size_t) (1 - taking)].y[0]);
        toggle ^= 1;
        return result;
    }
};

// The design: H (z) = 0.5 (A0 (z^2) + z^-1 A1 (z^2)) at f / highRate.
template<typename T>
double designGain (double normalisedFrequency)
{
    const std::complex<double> z = std::polar (1.0, 2.0 * pi * normalisedFrequency);
    const auto allpass = [] (double a, std::complex<double> w) { return (a + 1.0 / w) / (1.0 + a / w); };
    const double a0 = (double) ReferenceCoefficients<T>::a0, a1 = (double) ReferenceCoefficients<T>::a1;
    return std::abs (0.5 * (allpass (a0, z * z) + allpass (a1, z * z) / z));
}

template<typename T>
std::vector<T> randomSignal (int length, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    std::vector<T> signal ((size_t) length);
    for (auto& s : signal)
        s = (T) value (random);
    return signal;
}

// Random input for the wide forms: loud values, and in every fifth block tiny
// ones, whose tails ring through small magnitudes (subnormal ones too).
template<typename T>
struct LoudAndTinyValues
{
    explicit LoudAndTinyValues (unsigned seed) : random (seed) {}

    std::vector<T> make (std::size_t count, int block)
    {
        std::vector<T> values (count);
        for (auto& x : values)
            x = block % 5 == 4 ? std::ldexp (amplitude (random), exponent (random)) : amplitude (random);
        return values;
    }

    std::mt19937 random;
    std::uniform_real_distribution<T> amplitude { (T) -3, (T) 3 };
    std::uniform_int_distribution<int> exponent { std::is_same_v<T, float> ? -140 : -300, 4 };
};

// The first numPairs (left, right) pairs, split into the two channels.
template<typename T>
std::array<std::vector<T>, 2> channelsOf (const std::vector<T>& pairs, std::size_t numPairs)
{
    std::array<std::vector<T>, 2> channels;
    for (std::size_t i = 0; i < 2 * numPairs; ++i)
        channels[i % 2].push_back (pairs[i]);
    return channels;
}

// Whether the first count (left, right) pairs are, bit for bit, the
// channels' values; names the first that is not.
template<typename T>
::testing::AssertionResult pairsMatchChannels (const std::vector<T>& pairs, const std::vector<T>& left,
                                               const std::vector<T>& right, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t c = 0; c < 2; ++c)
        {
            const T expected = (c == 0 ? left : right)[i];
            if (std::memcmp (&pairs[2 * i + c], &expected, sizeof (T)) != 0)
                return ::testing::AssertionFailure() << (c == 0 ? "left" : "right") << ", pair " << i << ": "
                                                     << pairs[2 * i + c] << ", not " << expected;
        }
    return ::testing::AssertionSuccess();
}

template<typename T>
class HalfbandStagesTest : public ::testing::Test
{
};

using SampleTypes = ::testing::Types<double, float>;
TYPED_TEST_SUITE (HalfbandStagesTest, SampleTypes);

TYPED_TEST (HalfbandStagesTest, PerCallProcessingMatchesThePlainReference)
{
    using T = TypeParam;
    const auto input = randomSignal<T> (20000, 3);

    BasicHalfbandInterpolator<T> interpolator;
    ReferenceInterpolator<T> referenceInterpolator;
    BasicHalfbandDecimator<T> decimator;
    ReferenceDecimator<T> referenceDecimator;

    for (size_t n = 0; n < input.size(); ++n)
    {
        ASSERT_EQ (interpolator.process (input[n]), referenceInterpolator.process (input[n])) << n;
        ASSERT_EQ (decimator.process (input[n]), referenceDecimator.process (input[n])) << n;
    }
}

TYPED_TEST (HalfbandStagesTest, BlockProcessingMatchesPerCallProcessingForAnySplit)
{
    // The block forms (vectorised where the platform allows, the portable
    // two-lane form, the per-call loop) against the per-call reference, over
    // random block lengths, odd ones included, so that blocks also start with
    // the decimator's toggle at 1. Single interpolator calls between blocks
    // leave its toggle at 1 for the next block.
    using T = TypeParam;
    const auto input = randomSignal<T> (30011, 4);

    struct Operation
    {
        size_t start;
        int length;
        bool singleCall;
    };
    std::vector<Operation> operations;
    std::mt19937 random (5);
    std::uniform_int_distribution<int> length (0, 67), kind (0, 4);
    for (size_t position = 0; position < input.size();)
    {
        const bool singleCall = kind (random) == 0;
        const int n = singleCall ? 1 : std::min (length (random), (int) (input.size() - position));
        operations.push_back ({ position, n, singleCall });
        position += (size_t) n;
    }

    ReferenceInterpolator<T> referenceInterpolator;
    ReferenceDecimator<T> referenceDecimator;
    std::vector<T> expectedUp, expectedDown;
    for (const auto& op : operations)
    {
        for (int i = 0; i < op.length; ++i)
        {
            const T x = input[op.start + (size_t) i];
            expectedUp.push_back (referenceInterpolator.process (x));
            if (! op.singleCall)
                expectedUp.push_back (referenceInterpolator.process (x));
            const bool completes = referenceDecimator.toggle == 1;
            const T y = referenceDecimator.process (x);
            if (completes)
                expectedDown.push_back (y);
        }
    }

    enum class Form
    {
        native,
        portableLanes,
        perCall
    };
    for (const Form form : { Form::native, Form::portableLanes, Form::perCall })
    {
        BasicHalfbandInterpolator<T> interpolator;
        BasicHalfbandDecimator<T> decimator;
        std::vector<T> up, down (input.size());
        int written = 0;

        for (const auto& op : operations)
        {
            const T* in = input.data() + op.start;
            const auto upStart = up.size();
            up.resize (upStart + (size_t) (op.singleCall ? 1 : 2 * op.length));
            T* downOut = down.data() + written;

            if (op.singleCall)
            {
                up[upStart] = interpolator.process (*in);
                written += decimator.processBlock (in, downOut, 1);
                continue;
            }

            switch (form)
            {
                case Form::native:
                    interpolator.processBlock (in, up.data() + upStart, op.length);
                    written += decimator.processBlock (in, downOut, op.length);
                    break;
                case Form::portableLanes:
                    interpolator.template processBlockWith<halfband_lanes::Portable<T>> (in, up.data() + upStart,
                                                                                         op.length);
                    written +=
                        decimator.template processBlockWith<halfband_lanes::Portable<T>> (in, downOut, op.length);
                    break;
                case Form::perCall:
                    interpolator.processBlockPlain (in, up.data() + upStart, op.length);
                    written += decimator.processBlockPlain (in, downOut, op.length);
                    break;
            }
        }

        down.resize ((size_t) written);
        EXPECT_EQ (up, expectedUp) << "form " << (int) form;
        EXPECT_EQ (down, expectedDown) << "form " << (int) form;
    }
}

TYPED_TEST (HalfbandStagesTest, DesignMeetsItsBandEdges)
{
    // Passband to 0.2 of the high rate within 0.09 dB, -3.01 dB at a quarter,
    // stopband from 0.38 below -62 dB, a zero at a half.
    using T = TypeParam;
    for (int i = 0; i <= 200; ++i)
    {
        EXPECT_GT (toDecibels (designGain<T> (0.2 * i / 200.0)), -0.09);
        EXPECT_LT (toDecibels (designGain<T> (0.38 + 0.12 * i / 200.0)), -62.0);
    }
    EXPECT_NEAR (toDecibels (designGain<T> (0.25)), -3.0103, 1e-3);
    EXPECT_LT (designGain<T> (0.5), 1e-9);
}

// Tolerances: the projection is exact over whole cycles once the allpass
// transients (poles at radius sqrt (a1) per high-rate sample) have died out,
// so only rounding remains: far below 0.01 dB in double, about 1e-7 relative
// in float, which shows only in the deepest stopband.
template<typename T>
double toleranceDb (double designDb)
{
    if constexpr (std::is_same_v<T, double>)
        return 0.01;
    else
        return designDb > -80.0 ? 0.02 : 0.5;
}

TYPED_TEST (HalfbandStagesTest, DecimatorFollowsTheDesignAndFoldsTheStopband)
{
    using T = TypeParam;
    const double highRate = 88200.0, lowRate = 44100.0;
    // Fractions of the high rate; above a quarter the tone folds to lowRate - f.
    for (const double fraction : { 0.01, 0.1, 0.15, 0.2, 0.24, 0.3, 0.35, 0.4, 0.45 })
    {
        const double frequency = fraction * highRate;
        const auto input = makeSine (frequency, highRate, 2 * 48510);
        BasicHalfbandDecimator<T> decimator;
        std::vector<double> output;
        for (size_t n = 0; n < input.size(); n += 2)
        {
            decimator.process ((T) input[n]);
            output.push_back ((double) decimator.process ((T) input[n + 1]));
        }

        const double folded = frequency < lowRate / 2 ? frequency : lowRate - frequency;
        const double measuredDb = toDecibels (std::abs (component (output, folded, lowRate, 4410, 44100)));
        const double designDb = toDecibels (designGain<T> (fraction));
        EXPECT_NEAR (measuredDb, designDb, toleranceDb<T> (designDb)) << "at " << frequency << " Hz";
    }
}

TYPED_TEST (HalfbandStagesTest, InterpolatorFollowsTheDesignAndRejectsImages)
{
    using T = TypeParam;
    const double lowRate = 44100.0, highRate = 88200.0;
    for (const double frequency : { 441.0, 4410.0, 8820.0, 13230.0, 17640.0 })
    {
        const auto input = makeSine (frequency, lowRate, 48510);
        BasicHalfbandInterpolator<T> interpolator;
        std::vector<double> output;
        for (const double x : input)
        {
            output.push_back ((double) interpolator.process ((T) x));
            output.push_back ((double) interpolator.process ((T) x));
        }

        // The tone and its image at lowRate - f, each weighted by the design.
        for (const double f : { frequency, lowRate - frequency })
        {
            const double measuredDb = toDecibels (std::abs (component (output, f, highRate, 8820, 88200)));
            const double designDb = toDecibels (designGain<T> (f / highRate));
            EXPECT_NEAR (measuredDb, designDb, toleranceDb<T> (designDb)) << "at " << f << " Hz";
        }
    }
}

// Both channels in one call against each channel's own per-call loop, on
// random pairs in blocks of several sizes, from either toggle (a lone call
// first leaves both stages at 1, where the decimator takes its fallback).
TYPED_TEST (HalfbandStagesTest, TwoChannelBlocksMatchEachChannelsPlainLoop)
{
    using T = TypeParam;
    std::mt19937 random (41);
    std::uniform_real_distribution<double> amplitude (-2.0, 2.0);

    for (const int leadingCalls : { 0, 1 })
    {
        BasicHalfbandInterpolator<T> interpolators[2], plainInterpolators[2];
        BasicHalfbandDecimator<T> decimators[2], plainDecimators[2];
        for (int call = 0; call < leadingCalls; ++call)
            for (int channel = 0; channel < 2; ++channel)
            {
                const T x = (T) amplitude (random);
                interpolators[channel].process (x);
                plainInterpolators[channel].process (x);
                decimators[channel].process (x);
                plainDecimators[channel].process (x);
            }

        for (int block = 0; block < 200; ++block)
        {
            const int count = 1 + block % 9;
            std::vector<T> pairs ((std::size_t) (4 * count));
            for (auto& x : pairs)
                x = (T) amplitude (random);
            const auto channel = channelsOf (pairs, pairs.size() / 2);

            // Interpolators take the first count pairs.
            std::vector<T> together ((std::size_t) (4 * count)), plain[2];
            BasicHalfbandInterpolator<T>::processBlockStereo (interpolators[0], interpolators[1], pairs.data(),
                                                              together.data(), count);
            for (int c = 0; c < 2; ++c)
            {
                plain[c].resize ((std::size_t) (2 * count));
                plainInterpolators[c].processBlockPlain (channel[c].data(), plain[c].data(), count);
            }
            ASSERT_TRUE (pairsMatchChannels (together, plain[0], plain[1], (std::size_t) (2 * count)))
                << "interpolator, block " << block;

            // Decimators take all 2 count pairs, an odd number every other block.
            const int decimated = 2 * count - block % 2;
            std::vector<T> reduced ((std::size_t) (2 * count)), plainReduced[2];
            const int written = BasicHalfbandDecimator<T>::processBlockStereo (decimators[0], decimators[1],
                                                                               pairs.data(), reduced.data(), decimated);
            for (int c = 0; c < 2; ++c)
            {
                plainReduced[c].resize ((std::size_t) count);
                ASSERT_EQ (plainDecimators[c].processBlockPlain (channel[c].data(), plainReduced[c].data(), decimated),
                           written);
            }
            ASSERT_TRUE (pairsMatchChannels (reduced, plainReduced[0], plainReduced[1], (std::size_t) written))
                << "decimator, block " << block;
        }
    }
}

//==============================================================================
// The four-lane double forms against the two-lane SSE2 forms, bit for bit, on
// the same random input: blocks of every length up to 17 from either toggle,
// loud and tiny values (the tails ring through small magnitudes), state
// carried across blocks. A wrong lane, a swapped branch or a contracted
// multiply-add shows as a differing bit.
TEST (HalfbandFourLanes, MatchTheTwoLaneFormsBitForBit)
{
    if (! cpu_features::hasAvx2())
        GTEST_SKIP() << "this processor has no AVX2";

    using TwoLanes = halfband_lanes::Native<double>;
    LoudAndTinyValues<double> values (77);

    for (const int leadingCalls : { 0, 1 })
    {
        HalfbandInterpolator wide, narrow;
        HalfbandDecimator wideLeft, wideRight, narrowLeft, narrowRight;
        for (int call = 0; call < leadingCalls; ++call)
        {
            wide.process (0.25);
            narrow.process (0.25);
        }

        for (int block = 0; block < 400; ++block)
        {
            const int count = block % 18;
            const auto input = values.make ((std::size_t) (2 * count), block);

            std::vector<double> wideOut ((std::size_t) (2 * count)), narrowOut ((std::size_t) (2 * count));
            wide.processBlockAvx2 (input.data(), wideOut.data(), count);
            narrow.processBlockWith<TwoLanes> (input.data(), narrowOut.data(), count);
            for (std::size_t i = 0; i < wideOut.size(); ++i)
                ASSERT_EQ (std::memcmp (&wideOut[i], &narrowOut[i], sizeof (double)), 0)
                    << "interpolator, block " << block << ", sample " << i;
            ASSERT_EQ (wide.getToggle(), narrow.getToggle());

            // The decimators take count pairs, rounded down to an even count
            // as the four-lane form requires.
            const int pairs = count - count % 2;
            std::vector<double> wideReduced ((std::size_t) pairs + 2);
            ASSERT_EQ (HalfbandDecimator::processBlockStereoAvx2 (wideLeft, wideRight, input.data(), wideReduced.data(),
                                                                  pairs),
                       pairs / 2);
            const auto channel = channelsOf (input, (std::size_t) pairs);
            std::vector<double> reducedLeft ((std::size_t) pairs), reducedRight ((std::size_t) pairs);
            narrowLeft.processBlockWith<TwoLanes> (channel[0].data(), reducedLeft.data(), pairs);
            narrowRight.processBlockWith<TwoLanes> (channel[1].data(), reducedRight.data(), pairs);
            ASSERT_TRUE (pairsMatchChannels (wideReduced, reducedLeft, reducedRight, (std::size_t) (pairs / 2)))
                << "decimator, block " << block;
        }

        // The states went the same way too: one more call each gives the same.
        ASSERT_EQ (wide.process (0.5), narrow.process (0.5));
        ASSERT_EQ (wideLeft.process (0.5), narrowLeft.process (0.5));
        ASSERT_EQ (wideRight.process (-0.5), narrowRight.process (-0.5));
    }
}

// The four-lane double decimator against the per-call loop, bit for bit:
// blocks of every length up to 40, odd ones too (after which the toggle is 1
// and the two-lane form takes the next block), loud and tiny values, state
// carried across blocks; called directly where the toggle is at 0, and
// through processBlock, which picks it for long blocks. A step fed the wrong
// previous outputs, a swapped branch or results out of order shows as a
// differing bit.
TEST (HalfbandFourLanes, DecimatorMatchesThePerCallLoopBitForBit)
{
    if (! cpu_features::hasAvx2())
        GTEST_SKIP() << "this processor has no AVX2";

    LoudAndTinyValues<double> values (82);
    for (const bool dispatched : { false, true })
    {
        HalfbandDecimator wide, plain;
        for (int block = 0; block < 400; ++block)
        {
            const int count = block % 41;
            const auto input = values.make ((std::size_t) count, block);

            std::vector<double> wideOut ((std::size_t) count + 1), plainOut ((std::size_t) count + 1);
            const int written = dispatched || wide.getToggle() != 0
                                    ? wide.processBlock (input.data(), wideOut.data(), count)
                                    : wide.processBlockAvx2 (input.data(), wideOut.data(), count);
            ASSERT_EQ (plain.processBlockPlain (input.data(), plainOut.data(), count), written);
            for (std::size_t i = 0; i < (std::size_t) written; ++i)
                ASSERT_EQ (std::memcmp (&wideOut[i], &plainOut[i], sizeof (double)), 0)
                    << "block " << block << ", result " << i;
            ASSERT_EQ (wide.getToggle(), plain.getToggle());
        }

        // The states went the same way too: one more pair gives the same.
        for (const double x : { 0.5, -0.25 })
            ASSERT_EQ (wide.process (x), plain.process (x));
    }
}

// One high-rate sample per input (the voice's oscillator and envelope
// stages): processEach against process() on each input, bit for bit, in
// blocks of every length up to 40 (odd ones leave the next block at the
// other toggle), loud and tiny values, state carried across blocks, with the
// four-lane form called directly where the processor has it and through the
// dispatch.
TEST (HalfbandFourLanes, EachInputOnceMatchesThePerCallLoopBitForBit)
{
    LoudAndTinyValues<double> values (83);
    for (const bool direct : { false, true })
    {
        if (direct && ! cpu_features::hasAvx2())
            continue;
        HalfbandInterpolator block, plain;
        for (int round = 0; round < 200; ++round)
        {
            const int count = 1 + round % 40;
            const auto input = values.make ((std::size_t) count, round);
            std::vector<double> blockOut ((std::size_t) count), plainOut ((std::size_t) count);
            if (direct)
                block.processEachAvx2 (input.data(), blockOut.data(), count);
            else
                block.processEach (input.data(), blockOut.data(), count);
            for (int i = 0; i < count; ++i)
                plainOut[(std::size_t) i] = plain.process (input[(std::size_t) i]);
            ASSERT_EQ (std::memcmp (blockOut.data(), plainOut.data(), (std::size_t) count * sizeof (double)), 0)
                << (direct ? "four lanes" : "dispatched") << ", round " << round;
        }
    }
}

// The stages pick the four-lane form themselves where the processor has it:
// through processBlock and processBlockStereo the results still equal the
// per-call reference.
TEST (HalfbandFourLanes, DispatchedBlocksMatchThePerCallLoop)
{
    std::mt19937 random (78);
    std::uniform_real_distribution<double> amplitude (-1.0, 1.0);
    HalfbandInterpolator block, plain;
    HalfbandDecimator left, right, plainLeft, plainRight;
    for (int round = 0; round < 100; ++round)
    {
        const int count = 2 * (1 + round % 8);
        std::vector<double> input ((std::size_t) (2 * count));
        for (auto& x : input)
            x = amplitude (random);
        std::vector<double> blockOut (input.size()), plainOut (input.size());
        block.processBlock (input.data(), blockOut.data(), count);
        plain.processBlockPlain (input.data(), plainOut.data(), count);
        ASSERT_EQ (std::memcmp (blockOut.data(), plainOut.data(), (std::size_t) count * sizeof (double)), 0)
            << "interpolator, round " << round;

        std::vector<double> reduced (input.size()), leftOut (input.size()), rightOut (input.size());
        const int written = HalfbandDecimator::processBlockStereo (left, right, input.data(), reduced.data(), count);
        const auto channel = channelsOf (input, (std::size_t) count);
        ASSERT_EQ (plainLeft.processBlockPlain (channel[0].data(), leftOut.data(), count), written);
        plainRight.processBlockPlain (channel[1].data(), rightOut.data(), count);
        ASSERT_TRUE (pairsMatchChannels (reduced, leftOut, rightOut, (std::size_t) written)) << "round " << round;
    }
}
} // namespace

// The eight-lane single-precision stereo interpolator against each channel's
// per-call loop, bit for bit: blocks of every length up to 40 from either
// toggle, loud and tiny values, state carried across blocks; then through
// processBlockStereo, which picks it for long blocks.
TEST (HalfbandEightLanes, StereoInterpolatorMatchesThePerCallLoopBitForBit)
{
    if (! cpu_features::hasAvx2())
        GTEST_SKIP() << "this processor has no AVX2";

    LoudAndTinyValues<float> values (79);
    for (const bool dispatched : { false, true })
        for (const int leadingCalls : { 0, 1 })
        {
            FloatHalfbandInterpolator wideLeft, wideRight, plainLeft, plainRight;
            for (int call = 0; call < leadingCalls; ++call)
            {
                wideLeft.process (0.25f);
                wideRight.process (-0.25f);
                plainLeft.process (0.25f);
                plainRight.process (-0.25f);
            }

            for (int block = 0; block < 400; ++block)
            {
                const int count = block % 41;
                const auto pairs = values.make ((std::size_t) (2 * count), block);
                const auto channel = channelsOf (pairs, (std::size_t) count);

                std::vector<float> wide ((std::size_t) (4 * count)), plain[2];
                if (dispatched)
                    FloatHalfbandInterpolator::processBlockStereo (wideLeft, wideRight, pairs.data(), wide.data(),
                                                                   count);
                else
                    FloatHalfbandInterpolator::processBlockStereoAvx2 (wideLeft, wideRight, pairs.data(), wide.data(),
                                                                       count);
                plain[0].resize ((std::size_t) (2 * count));
                plain[1].resize ((std::size_t) (2 * count));
                plainLeft.processBlockPlain (channel[0].data(), plain[0].data(), count);
                plainRight.processBlockPlain (channel[1].data(), plain[1].data(), count);
                ASSERT_TRUE (pairsMatchChannels (wide, plain[0], plain[1], (std::size_t) (2 * count)))
                    << "block " << block;
                ASSERT_EQ (wideLeft.getToggle(), plainLeft.getToggle());
            }

            ASSERT_EQ (wideLeft.process (0.5f), plainLeft.process (0.5f));
            ASSERT_EQ (wideRight.process (-0.5f), plainRight.process (-0.5f));
        }
}

// The eight-lane single-precision stereo decimator against each channel's
// per-call loop, bit for bit: every even length up to 40 inputs (an odd
// number of pairs leaves one step for the four-lane tail), loud and tiny
// values, state carried across blocks; then through processBlockStereo,
// which picks it for long blocks. A step fed the wrong previous outputs, a
// swapped branch or a result pair out of order shows as a differing bit.
TEST (HalfbandEightLanes, StereoDecimatorMatchesThePerCallLoopBitForBit)
{
    if (! cpu_features::hasAvx2())
        GTEST_SKIP() << "this processor has no AVX2";

    LoudAndTinyValues<float> values (80);
    for (const bool dispatched : { false, true })
    {
        FloatHalfbandDecimator wideLeft, wideRight, plainLeft, plainRight;
        for (int block = 0; block < 400; ++block)
        {
            const int count = 2 * (block % 21);
            const auto pairs = values.make ((std::size_t) (2 * count), block);
            const auto channel = channelsOf (pairs, (std::size_t) count);

            std::vector<float> wide ((std::size_t) count + 2), plain[2];
            const int written =
                dispatched
                    ? FloatHalfbandDecimator::processBlockStereo (wideLeft, wideRight, pairs.data(), wide.data(), count)
                    : FloatHalfbandDecimator::processBlockStereoAvx2 (wideLeft, wideRight, pairs.data(), wide.data(),
                                                                      count);
            ASSERT_EQ (written, count / 2);
            plain[0].resize ((std::size_t) count);
            plain[1].resize ((std::size_t) count);
            ASSERT_EQ (plainLeft.processBlockPlain (channel[0].data(), plain[0].data(), count), written);
            ASSERT_EQ (plainRight.processBlockPlain (channel[1].data(), plain[1].data(), count), written);
            ASSERT_TRUE (pairsMatchChannels (wide, plain[0], plain[1], (std::size_t) written)) << "block " << block;
        }

        // The states went the same way too: one more pair each gives the same.
        for (const float x : { 0.5f, -0.25f })
        {
            ASSERT_EQ (wideLeft.process (x), plainLeft.process (x));
            ASSERT_EQ (wideRight.process (-x), plainRight.process (-x));
        }
    }
}

} // namespace HalfbandStagesTest
