#include "engine/blocks/OnePoleFilter.h"
#include "engine/blocks/ParameterSmoother.h"
#include "engine/blocks/ReferenceRates.h"

#include "SineMeasurement.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace OnePoleAndSmootherTest
{

namespace
{
using namespace sine_measurement;

// The trapezoidal one-pole's step response is y[n] = 1 - (1 - G) p^n with the
// pole p = 1 - 2G, so it first reaches 1 - 1/e at
// n = ceil (ln ((1/e) / (1 - G)) / ln p) (counting the first output as n = 0).
int stepsToTimeConstant (double G)
{
    return (int) std::ceil (std::log (std::exp (-1.0) / (1.0 - G)) / std::log (1.0 - 2.0 * G));
}

template<typename Step>
int firstIndexReaching (double level, Step&& step, int limit)
{
    for (int n = 0; n < limit; ++n)
        if (step() >= level)
            return n;
    return -1;
}

struct OnePoleCase
{
    double cutoffHz, oversampling;
};
const OnePoleCase onePoleCases[] = { { 10.0, 1.0 }, { 100.0, 1.0 }, { 1000.0, 1.0 }, { 100.8, 2.0 }, { 23.64, 2.0 } };

bool isSubnormal (double x)
{
    return std::fpclassify (x) == FP_SUBNORMAL;
}
bool isSubnormal (float x)
{
    return std::fpclassify (x) == FP_SUBNORMAL;
}

// The one-pole template in both of its forms: double precision on two
// channels, single precision on one.
template<typename Filter>
class OnePoleFilterTest : public ::testing::Test
{
public:
    using Sample = decltype (Filter().getG());
    static constexpr bool isDouble = std::is_same_v<Sample, double>;
    static constexpr int lastChannel = isDouble ? 1 : 0;
};

using OnePoleTypes = ::testing::Types<OnePoleFilter, FloatOnePoleFilter>;
TYPED_TEST_SUITE (OnePoleFilterTest, OnePoleTypes);

TYPED_TEST (OnePoleFilterTest, StepResponseReachesOneMinusOneOverEOnTime)
{
    using Sample = typename TestFixture::Sample;
    for (const auto& c : onePoleCases)
    {
        TypeParam filter;
        filter.prepare (referenceRates());
        filter.setOversampling ((Sample) c.oversampling);
        filter.setCutoff ((Sample) c.cutoffHz);

        const double rate = 44100.0 * c.oversampling;
        const int measured = firstIndexReaching (
            1.0 - std::exp (-1.0), [&] { return (double) filter.processLowpass ((Sample) 1, 0); }, 1000000);
        if constexpr (TestFixture::isDouble)
        {
            // The period is the single-precision inverse rate over the factor.
            const double g = std::tan (pi * c.cutoffHz * ((double) (1.0f / 44100.0f) / c.oversampling));
            const int expected = stepsToTimeConstant (g / (1.0 + g));
            EXPECT_EQ (measured, expected) << c.cutoffHz;
            // ... which is the analog time constant 1 / (2 pi fc) for cutoffs far below the rate.
            if (c.cutoffHz <= 100.0)
            {
                EXPECT_NEAR (expected / (rate / (2.0 * pi * c.cutoffHz)), 1.0, 0.01) << c.cutoffHz;
            }

            // The right channel has its own state.
            EXPECT_EQ (filter.getState (1), 0.0);
        }
        else
        {
            const double g = std::tan (pi * c.cutoffHz / rate);
            const int expected = stepsToTimeConstant (g / (1.0 + g));
            // Single-precision coefficients and states: within a sample per thousand.
            EXPECT_NEAR (measured, expected, 1 + expected / 1000) << c.cutoffHz;
        }
    }
}

TYPED_TEST (OnePoleFilterTest, CutoffIsThreeDecibelsDownAndTheHighPassComplements)
{
    using Sample = typename TestFixture::Sample;
    for (const double cutoff : { 200.0, 1000.0, 5000.0 })
    {
        // The high-pass runs on the last channel: the right one, or a second
        // filter where there is only one.
        TypeParam filter, highFilter;
        auto& high = TestFixture::isDouble ? filter : highFilter;
        for (auto* f : { &filter, &highFilter })
        {
            f->prepare (referenceRates());
            f->setCutoff ((Sample) cutoff);
        }
        const auto sine = makeSine (cutoff, 44100.0, 88200);
        std::vector<Sample> low (sine.size()), highPassed (sine.size());
        for (size_t n = 0; n < low.size(); ++n)
        {
            low[n] = filter.processLowpass ((Sample) sine[n], 0);
            highPassed[n] = high.processHighpass ((Sample) sine[n], TestFixture::lastChannel);
        }
        EXPECT_NEAR (toDecibels (std::abs (component (low, cutoff, 44100.0, 44100, 44100))), -3.0103, 0.01);
        EXPECT_NEAR (toDecibels (std::abs (component (highPassed, cutoff, 44100.0, 44100, 44100))), -3.0103, 0.01);
    }
}

TYPED_TEST (OnePoleFilterTest, CutoffIsLimitedToItsRange)
{
    using Sample = typename TestFixture::Sample;
    // The lowest cutoff: 0.001 Hz in double precision, 0 in single.
    const Sample lowest = TestFixture::isDouble ? (Sample) 0.001 : (Sample) 0;
    struct Case
    {
        double hz, expected;
    };
    const Case cases[] = {
        { 0.0, lowest },      { -5.0, lowest }, { std::numeric_limits<double>::quiet_NaN(), lowest },
        { 30000.0, 22050.0 }, { 440.0, 440.0 }, { -1.0, lowest },
        { 1.0e9, 22050.0 },
    };
    for (const auto& c : cases)
    {
        TypeParam filter;
        filter.setCutoff ((Sample) c.hz);
        EXPECT_EQ (filter.getCutoff(), (Sample) c.expected) << c.hz;
        EXPECT_TRUE (std::isfinite (filter.getG())) << c.hz;
        EXPECT_GE (filter.getG(), (Sample) 0) << c.hz;
    }

    // The period comes from the single-precision inverse rate.
    TypeParam filter;
    filter.setOversampling ((Sample) 2);
    EXPECT_EQ (filter.getPeriod(), (Sample) (1.0f / 44100.0f) / (Sample) 2);
}

// Left to decay, a flushed state passes 1e-30 and stops at zero: the
// geometric decay would otherwise take it through the subnormal range (and
// keep it there, once rounding stalls it).
TYPED_TEST (OnePoleFilterTest, FlushedDecayingStateStopsAtZero)
{
    using Sample = typename TestFixture::Sample;
    for (const double cutoff : { 88.5, 6000.0 })
    {
        TypeParam filter;
        filter.prepare (referenceRates());
        filter.setCutoff ((Sample) cutoff);
        filter.processLowpassFlushed ((Sample) 1, 0);
        for (int n = 0; n < 200000; ++n)
        {
            const Sample y = filter.processLowpassFlushed ((Sample) 0, 0);
            ASSERT_FALSE (isSubnormal (y) || isSubnormal (filter.getState (0))) << cutoff << " Hz, sample " << n;
        }
        EXPECT_EQ (filter.getState (0), (Sample) 0);
        EXPECT_EQ (filter.getState (TestFixture::lastChannel), (Sample) 0);
    }
}

// The trapezoidal one-pole's impulse response: G first, then
// 2 G (1 - G) (1 - 2 G)^(n - 1), with g = tan (pi fc T), G = g / (1 + g) and T
// the single-precision inverse rate. Above the flush level only rounding
// separates the two.
TEST (OnePoleFilter, FlushedImpulseResponseIsTheTrapezoidalOnePole)
{
    for (const double rateHz : { 44100.0, 96000.0 })
    {
        SampleRateCoefficients rates;
        rates.init (rateHz);
        for (const double cutoff : { 1.0, 88.5, 6000.0 })
        {
            OnePoleFilter filter;
            filter.prepare (rates);
            filter.setCutoff (cutoff);

            const double g = std::tan (pi * cutoff * (double) (float) (1.0 / rateHz));
            const double G = g / (1.0 + g);
            EXPECT_NEAR (filter.processLowpassFlushed (1.0, 1), G, 1.0e-15);
            for (int n = 1; n < 5000; ++n)
            {
                const double expected = 2.0 * G * (1.0 - G) * std::pow (1.0 - 2.0 * G, n - 1);
                if (std::abs (expected) < 1.0e-20)
                    break;
                ASSERT_NEAR (filter.processLowpassFlushed (0.0, 1), expected, 1.0e-12 * std::abs (expected) + 1.0e-300)
                    << rateHz << " Hz, cutoff " << cutoff << ", sample " << n;
            }
        }
    }
}

//==============================================================================

// The smoother's slots as an owner names them.
enum TestSlot
{
    first,
    second,
    third,
    fourth,
    numTestSlots
};

template<typename Smoother>
class ParameterSmootherTest : public ::testing::Test
{
public:
    // A smoother prepared for the rate set.
    static Smoother prepared (const SampleRateCoefficients& rates)
    {
        Smoother smoother;
        smoother.prepare (rates);
        return smoother;
    }
};

using SmootherTypes =
    ::testing::Types<ParameterSmoother<TestSlot, numTestSlots>, FloatParameterSmoother<TestSlot, numTestSlots>>;
TYPED_TEST_SUITE (ParameterSmootherTest, SmootherTypes);

TYPED_TEST (ParameterSmootherTest, ConvergesGeometricallyWithItsTimeConstant)
{
    using Value = decltype (TypeParam().getValue (first));

    auto smoother = TestFixture::prepared (referenceRates());
    // 0.002 as the rate set holds it in single precision.
    EXPECT_EQ (smoother.getCoefficient(), (Value) 0.002f);

    // From 0 towards 1: after n steps 1 - (1 - c)^n, which first reaches
    // 1 - 1/e at n = ceil (-1 / ln (1 - c)) = 500 steps (11.3 ms).
    const double c = (double) smoother.getCoefficient();
    const int expected = (int) std::ceil (-1.0 / std::log (1.0 - c));
    ASSERT_EQ (expected, 500);

    smoother.setTarget (first, (Value) 1);
    smoother.setTarget (second, (Value) -4);
    // Rounding settles near (one rounding step) / c: 1e-13 in double, 3e-5 in float.
    const double tolerance = std::is_same_v<Value, double> ? 1e-12 : 1e-4;
    int reached = -1;
    for (int n = 1; n <= 3000; ++n)
    {
        smoother.step();
        const double closedForm = 1.0 - std::pow (1.0 - c, n);
        ASSERT_NEAR (smoother.getValue (first), closedForm, tolerance) << n;
        ASSERT_NEAR (smoother.getValue (second), -4.0 * closedForm, 4.0 * tolerance) << n;
        ASSERT_EQ (smoother.getValue (third), (Value) 0);
        if (reached < 0 && smoother.getValue (first) >= (Value) (1.0 - std::exp (-1.0)))
            reached = n;
    }
    EXPECT_EQ (reached, expected);
}

TYPED_TEST (ParameterSmootherTest, JumpToTargetsIsImmediate)
{
    auto smoother = TestFixture::prepared (referenceRates());
    smoother.setTarget (first, 5);
    smoother.setTarget (second, -2);
    smoother.step();
    smoother.jumpToTargets();
    EXPECT_EQ (smoother.getValue (first), 5);
    EXPECT_EQ (smoother.getValue (second), -2);
    smoother.step();
    EXPECT_EQ (smoother.getValue (first), 5);
}

// The smoother skips its steps once a step changed no value: the values stay
// those of the plain law applied at every step, and isMoving says whether the
// last step changed any of them.
TYPED_TEST (ParameterSmootherTest, SkipsSettledStepsWithoutChangingABit)
{
    using Value = decltype (TypeParam().getValue (first));
    struct Change
    {
        int atStep;
        TestSlot slot;
        Value target;
        bool jump;
    };
    const Value infinite = std::numeric_limits<Value>::infinity();
    const Change changes[] = { { 0, first, (Value) 1, false },       { 20000, second, (Value) -2, false },
                               { 20001, first, (Value) 0.5, false }, { 40000, third, infinite, false },
                               { 40010, third, (Value) 3, true },    { 40020, fourth, (Value) 1.0e-13, false } };

    auto smoother = TestFixture::prepared (referenceRates());
    std::array<Value, numTestSlots> plain {}, targets {};
    const Value c = smoother.getCoefficient();
    bool settledOnce = false;

    for (int n = 0; n < 60000; ++n)
    {
        for (const auto& change : changes)
            if (change.atStep == n)
            {
                smoother.setTarget (change.slot, change.target);
                targets[(std::size_t) change.slot] = change.target;
                if (change.jump)
                {
                    smoother.jumpToTargets();
                    plain = targets;
                }
            }

        smoother.step();
        bool changed = false;
        for (int slot = 0; slot < numTestSlots; ++slot)
        {
            auto& value = plain[(std::size_t) slot];
            const auto next = TypeParam::nextValue (value, targets[(std::size_t) slot], c);
            changed = changed || ! (next == value);
            value = next;
            const auto actual = smoother.getValue ((TestSlot) slot);
            ASSERT_TRUE ((actual == value && std::signbit (actual) == std::signbit (value))
                         || (std::isnan (actual) && std::isnan (value)))
                << "slot " << slot << ", step " << n << ": " << actual << " against " << value;
        }
        ASSERT_EQ (smoother.isMoving(), changed) << "step " << n;
        settledOnce = settledOnce || ! changed;
    }

    EXPECT_TRUE (settledOnce);
    EXPECT_FALSE (smoother.isMoving());
}

// Gliding to a target of 0 the value follows (1 - c)^n while that is far
// above the snap distance, then lands exactly on 0: the geometric law alone
// sinks into subnormal numbers and stalls there.
TYPED_TEST (ParameterSmootherTest, ApproachesItsTargetGeometricallyAndEndsOnIt)
{
    using Value = decltype (TypeParam().getValue (first));

    for (const double rateHz : { 44100.0, 48000.0, 96000.0 })
    {
        SampleRateCoefficients rates;
        rates.init (rateHz);
        auto smoother = TestFixture::prepared (rates);
        if constexpr (std::is_same_v<Value, float>)
            EXPECT_EQ (smoother.getCoefficient(), rates.rateScale2e3Single);
        else
            EXPECT_EQ (smoother.getCoefficient(), (double) rates.rateScaleSingle * (double) rates.rateScale2e3Single);

        smoother.setTarget (first, (Value) 1);
        smoother.jumpToTargets();
        smoother.setTarget (first, (Value) 0);
        const double c = smoother.getCoefficient();
        for (int n = 1; n <= 2000; ++n)
        {
            smoother.step();
            if (n % 500 == 0)
                EXPECT_NEAR (smoother.getValue (first), std::pow (1.0 - c, n), 1.0e-5) << rateHz << ", " << n;
        }

        for (int n = 0; n < 200000; ++n)
        {
            smoother.step();
            ASSERT_FALSE (isSubnormal (smoother.getValue (first))) << rateHz << ", " << n;
        }
        EXPECT_EQ (smoother.getValue (first), (Value) 0) << rateHz;
    }
}
} // namespace

} // namespace OnePoleAndSmootherTest
