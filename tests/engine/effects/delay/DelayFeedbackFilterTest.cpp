#include "DelayTestSupport.h"

#include "engine/effects/delay/DelayEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace DelayFeedbackFilterTest
{

using namespace delay_test;

// The delay's feedback filter: a stereo state-variable section as the delay
// prepares it.
namespace
{
StereoBiquadFilter makeFeedbackFilter (const SampleRateCoefficients& rates)
{
    StereoBiquadFilter filter;
    DelayEffect::prepareFeedbackFilter (filter, rates);
    return filter;
}
} // namespace

// The coefficients are the bilinear transform's, computed directly from the
// cutoff in hertz: g = tan (pi f / rate), R = 1 / (2 (q + 0.53)).
TEST (DelayFeedbackFilter, CoefficientsFollowTheirClosedForm)
{
    struct Case
    {
        double rateHz, cutoffHz, q;
    };
    const Case cases[] = {
        { 44100.0, 10.0, 0.1 },    { 44100.0, 1000.5, 0.5 }, { 44100.0, 16000.0, 0.9 }, { 48000.0, 123.4, 0.1 },
        { 96000.0, 16000.0, 0.9 }, { 44100.0, 0.0, 0.1 },    { 44100.0, 30000.0, 0.1 }, // above the limit: nyquist - 1
    };
    for (const auto& c : cases)
    {
        SampleRateCoefficients rates;
        rates.init (c.rateHz);
        auto filter = makeFeedbackFilter (rates);
        filter.setFrequency ((float) c.cutoffHz, (float) c.q);

        const double f = std::min (std::max (c.cutoffHz, 1.0e-5), c.rateHz / 2.0 - 1.0);
        const double g = std::tan (pi * f / c.rateHz);
        const double damping = 1.0 / (2.0 * (c.q + 0.53));
        // Compared through atan: next to the Nyquist limit tan magnifies the
        // single-precision rounding of its argument.
        const double angle = pi * f / c.rateHz;
        EXPECT_NEAR (std::atan ((double) filter.getG()), angle, 1.0e-6 * angle) << c.rateHz << " " << c.cutoffHz;
        EXPECT_NEAR (filter.getDamping(), damping, 1.0e-6);
        const double gCode = filter.getG();
        EXPECT_NEAR (filter.getH(), 1.0 / (gCode * gCode + 2.0 * damping * gCode + 1.0), 2.0e-6);
    }

    // Resonance 0..100 % (q 0.1..0.9) spans R from 0.79 down to 0.35.
    EXPECT_NEAR (DelayEffect::feedbackDampingFor (0.1f), 0.7937, 1.0e-4);
    EXPECT_NEAR (DelayEffect::feedbackDampingFor (0.9f), 0.3497, 1.0e-4);
}

TEST (DelayFeedbackFilter, PeakGainIsTheLargestGainOfEachResponse)
{
    // Sweep the analog prototypes densely and compare with the closed forms.
    for (const int type : { 1, 2, 3 })
        for (const float q : { 0.1f, 0.3f, 0.5f, 0.7f, 0.9f })
        {
            const double r = DelayEffect::feedbackDampingFor (q);
            double largest = 0.0;
            for (int i = -4000; i <= 4000; ++i)
            {
                const double w = std::pow (10.0, i / 1000.0);
                const double d = std::hypot (1.0 - w * w, 2.0 * r * w);
                const double gain = (type == 1 ? 1.0 : (type == 2 ? w : w * w)) / d;
                largest = std::max (largest, gain);
            }
            EXPECT_NEAR (DelayEffect::feedbackPeakGain (type, (float) r), largest, 1.0e-4) << type << " " << q;
        }
    EXPECT_EQ (DelayEffect::feedbackPeakGain (0, 0.35f), 1.0f);
}

// A type change continues from the last output; the jump is taken out and
// decays by 1 - 0.001 x the rate set's scaling factor per sample.
TEST (DelayFeedbackFilter, TypeChangeContinuesFromTheLastOutput)
{
    for (const double rateHz : { 44100.0, 96000.0 })
    {
        SampleRateCoefficients rates;
        rates.init (rateHz);
        auto filter = makeFeedbackFilter (rates);
        filter.setType (BiquadType::lowPass);
        filter.setFrequency (500.0f, 0.5f);

        float left = 0.0f, right = 0.0f, last = 0.0f;
        for (int n = 0; n < 2000; ++n)
        {
            left = right = 1.0f; // a step: low-pass settles to 1, high-pass to 0
            filter.process (left, right);
            last = left;
        }
        filter.setType (BiquadType::highPass);
        left = right = 1.0f;
        filter.process (left, right);
        EXPECT_NEAR (left, last, 1.0e-6) << rateHz;

        // The high-pass output of a settled step is 0: what remains is the
        // offset, decaying geometrically.
        const double decay = 1.0 - 0.001 * rates.rateScale;
        for (int n = 1; n <= 1000; ++n)
        {
            left = right = 1.0f;
            filter.process (left, right);
            if (n % 250 == 0)
                EXPECT_NEAR (left, last * std::pow (decay, n), 1.0e-4) << rateHz << ", " << n;
        }
    }
}

TEST (DelayFeedbackFilter, OffLeavesSamplesUnchangedAndTailsStayNormal)
{
    SampleRateCoefficients rates;
    rates.init (44100.0);
    auto filter = makeFeedbackFilter (rates);
    filter.setType (BiquadType::off);
    float left = 0.123f, right = -4.5f;
    filter.process (left, right);
    EXPECT_EQ (left, 0.123f);
    EXPECT_EQ (right, -4.5f);

    for (const auto type : { BiquadType::lowPass, BiquadType::bandPass, BiquadType::highPass })
    {
        filter.setType (type);
        filter.setFrequency (10.0f, 0.9f);
        filter.reset();
        left = right = 1.0f;
        filter.process (left, right);
        for (int n = 0; n < 44100 * 4; ++n)
        {
            left = right = 0.0f;
            filter.process (left, right);
            ASSERT_NE (std::fpclassify (left), FP_SUBNORMAL) << (int) type << ", " << n;
        }
        // At 10 Hz single-precision integrators stall in a dead band far
        // below the -96 dB at which the effect goes idle.
        EXPECT_LT (std::abs (left), 1.0e-9f) << (int) type;
    }
}

} // namespace DelayFeedbackFilterTest
