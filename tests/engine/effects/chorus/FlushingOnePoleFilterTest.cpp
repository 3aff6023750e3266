#include "engine/effects/chorus/FlushingOnePoleFilter.h"

#include "ChorusTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace chorus_test;

// The trapezoidal one-pole's impulse response: G first, then
// 2 G (1 - G) (1 - 2 G)^(n - 1), with g = tan (pi fc T), G = g / (1 + g) and T
// the single-precision inverse rate. Above the flush level only rounding
// separates the two.
TEST (ChorusInputFilter, ImpulseResponseIsTheTrapezoidalOnePole)
{
    for (const double rateHz : { 44100.0, 96000.0 })
    {
        const auto rates = makeRates (rateHz);
        for (const double cutoff : { 1.0, 88.5, 6000.0 })
        {
            FlushingOnePoleFilter filter;
            filter.prepare (*rates);
            filter.setCutoff (cutoff);

            const double g = std::tan (pi * cutoff * (double) (float) (1.0 / rateHz));
            const double G = g / (1.0 + g);
            EXPECT_NEAR (filter.processLowpass (1.0, 1), G, 1.0e-15);
            for (int n = 1; n < 5000; ++n)
            {
                const double expected = 2.0 * G * (1.0 - G) * std::pow (1.0 - 2.0 * G, n - 1);
                if (std::abs (expected) < 1.0e-20)
                    break;
                ASSERT_NEAR (filter.processLowpass (0.0, 1), expected, 1.0e-12 * std::abs (expected) + 1.0e-300)
                    << rateHz << " Hz, cutoff " << cutoff << ", sample " << n;
            }
        }
    }
}

// Left to decay, the state passes 1e-30 and stops at zero: the geometric decay
// would otherwise take it through the denormal range (and stay there, once
// rounding stalls it).
TEST (ChorusInputFilter, DecayingStateStopsAtZero)
{
    const auto rates = makeRates (44100.0);
    for (const double cutoff : { 88.5, 6000.0 })
    {
        FlushingOnePoleFilter filter;
        filter.prepare (*rates);
        filter.setCutoff (cutoff);
        filter.processLowpass (1.0, 0);
        for (int n = 0; n < 200000; ++n)
        {
            const double y = filter.processLowpass (0.0, 0);
            ASSERT_FALSE (isSubnormal (y) || isSubnormal (filter.getState (0))) << cutoff << " Hz, sample " << n;
        }
        EXPECT_EQ (filter.getState (0), 0.0);
        EXPECT_EQ (filter.getState (1), 0.0);
    }
}
} // namespace
