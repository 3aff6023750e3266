/*
 * Checks the set of rate-dependent factors that SampleRateCoefficients derives from one sample
 * rate. The first test recomputes the fields from closed forms over a range of rates, and the
 * second pins the values at 44100 Hz, where the scaling factors become 1. The other two cover the
 * calls that change the rate: when they report a change, when they recompute, and that a refused
 * rate leaves the object as it was. Each test builds its own objects, so the tests share no state
 * and can run in any order.
 */
#include "rates/SampleRateCoefficients.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace SampleRateCoefficientsTest
{

namespace
{
// Relative tolerance for the double fields: the closed forms below use pow and
// plain division, the class exp2; b loses up to 5 bits to the cancellation in
// 1 - 2^(-44100 / fs) at 768000 Hz, so 1e-13 leaves ample room yet fails on
// any wrong constant or formula.
constexpr double relativeTolerance = 1.0e-13;

// The name goes into the failure message because the reported line is the one in this helper, the
// same for every field. The tolerance scales with the expected value, so an expected 0 would
// demand an exact match.
void expectClose (double actual, double expected, const char* name)
{
    EXPECT_NEAR (actual, expected, std::abs (expected) * relativeTolerance) << name;
}

// Single-precision fields are the double value rounded; FLOAT_EQ (4 ulps) only
// absorbs a closed form that lands on the other side of a rounding boundary.
void expectSingle (float actual, double expected, const char* name)
{
    EXPECT_FLOAT_EQ (actual, static_cast<float> (expected)) << name;
}

// Compares exactly, without a tolerance, since a refused call must not write at all. The fields
// are a selection of double and single-precision ones, so a partial recomputation shows even if
// rate itself was kept.
void expectUnchanged (const SampleRateCoefficients& actual, const SampleRateCoefficients& before)
{
    EXPECT_EQ (actual.rate, before.rate);
    EXPECT_EQ (actual.inverseRate, before.inverseRate);
    EXPECT_EQ (actual.rateScale, before.rateScale);
    EXPECT_EQ (actual.slowRateScale, before.slowRateScale);
    EXPECT_EQ (actual.expRateRatio, before.expRateRatio);
    EXPECT_EQ (actual.nyquistSingle, before.nyquistSingle);
    EXPECT_EQ (actual.ratePerMillisecondSingle, before.ratePerMillisecondSingle);
    EXPECT_EQ (actual.rateScale2e3CopySingle, before.rateScale2e3CopySingle);
}
} // namespace

TEST (SampleRateCoefficients, FieldsFollowTheClosedFormsAtEveryRate)
{
    for (const double fs : { 8000.0, 22050.0, 32000.0, 44100.0, 44100.5, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0,
                             384000.0, 768000.0 })
    {
        // Adds the rate to any failure message; without it a failure in the loop would not tell
        // which rate it belongs to.
        SCOPED_TRACE (fs);
        SampleRateCoefficients coefficients;
        ASSERT_TRUE (coefficients.init (fs));

        // b is 1 at 44100 Hz (2 * (1 - 0.5)), about 0.586 at 88200 Hz and about 1.956 at 8000 Hz:
        // it shrinks as the rate grows, but not in proportion.
        const double b = 2.0 * (1.0 - std::pow (2.0, -44100.0 / fs));
        // The leading constant is 1 - exp (-1 / 9748.38...), so at 44100 Hz it cancels the divisor
        // and h equals b, which is 1 there.
        const double h = 0.00010257588085804681 * b / (1.0 - std::exp (-44100.0 / (9748.3804459502735 * fs)));

        EXPECT_EQ (coefficients.rate, fs);
        expectSingle (coefficients.rateSingle, fs, "rateSingle");
        expectClose (coefficients.inverseRate, 1.0 / fs, "inverseRate");
        expectSingle (coefficients.inverseRateSingle, 1.0 / fs, "inverseRateSingle");
        expectClose (coefficients.halfInverseRate, 0.5 / fs, "halfInverseRate");
        expectClose (coefficients.rateRatio, fs / 44100.0, "rateRatio");
        expectSingle (coefficients.rateRatioSingle, fs / 44100.0, "rateRatioSingle");
        expectClose (coefficients.rateScale, b, "rateScale");
        expectClose (coefficients.rateScaleCorrected, b / h, "rateScaleCorrected");
        expectSingle (coefficients.rateScaleSingle, b, "rateScaleSingle");
        expectSingle (coefficients.rateScaleCorrectedSingle, b / h, "rateScaleCorrectedSingle");
        expectClose (coefficients.inverseRateRatio, 44100.0 / fs, "inverseRateRatio");
        expectClose (coefficients.expRateRatio, std::pow (2.0, 44100.0 / fs) - 1.0, "expRateRatio");
        // Expected from the object's own expRateRatio, not from the closed form: a last-bit
        // difference in pow could round to another float, and this comparison is exact.
        EXPECT_EQ (coefficients.expRateRatioRounded,
                   static_cast<double> (static_cast<float> (coefficients.expRateRatio)));
        expectClose (coefficients.slowRateScale, h, "slowRateScale");
        expectSingle (coefficients.slowRateScaleSingle, h, "slowRateScaleSingle");
        expectClose (coefficients.inverseSlowRateScale, 1.0 / h, "inverseSlowRateScale");
        expectSingle (coefficients.inverseSlowRateScaleSingle, 1.0 / h, "inverseSlowRateScaleSingle");
        expectClose (coefficients.rateScaleCubed, b * b * b, "rateScaleCubed");
        expectSingle (coefficients.rateScaleCubedSingle, b * b * b, "rateScaleCubedSingle");
        expectClose (coefficients.nyquist, fs / 2.0, "nyquist");
        expectSingle (coefficients.nyquistSingle, fs / 2.0, "nyquistSingle");
        expectClose (coefficients.rateScale2e3, 0.002 * b, "rateScale2e3");
        expectSingle (coefficients.rateScale2e3Single, 0.002 * b, "rateScale2e3Single");
        // Checked at single precision although the name lacks the Single suffix; rateScale5e4
        // below is treated the same way.
        expectSingle (coefficients.rateScale5e3, 0.005 * b, "rateScale5e3");
        expectClose (coefficients.decay1e4, 1.0 - 0.0001 * b, "decay1e4");
        expectSingle (coefficients.decay1e4Single, 1.0 - 0.0001 * b, "decay1e4Single");
        expectClose (coefficients.decay3e5, 1.0 - 0.00003 * b, "decay3e5");
        expectSingle (coefficients.decay3e5Single, 1.0 - 0.00003 * b, "decay3e5Single");
        expectSingle (coefficients.rateScale5e4, 0.0005 * b, "rateScale5e4");
        // The expected value is a product of two floats, which can round differently from fs /
        // 1000 computed in double and then narrowed, so the exact comparison repeats the float
        // arithmetic.
        EXPECT_EQ (coefficients.ratePerMillisecondSingle, static_cast<float> (fs) * 0.001f);
        expectClose (coefficients.ratePerMillisecond, fs / 1000.0, "ratePerMillisecond");
        expectClose (coefficients.rateScale2e3Copy, 0.002 * b, "rateScale2e3Copy");
        expectSingle (coefficients.rateScale2e3CopySingle, 0.002 * b, "rateScale2e3CopySingle");
    }
}

TEST (SampleRateCoefficients, ScalingFactorsAreOneAtTheEngineRate)
{
    const SampleRateCoefficients coefficients; // starts at 44100 Hz
    EXPECT_EQ (coefficients.rate, 44100.0);
    EXPECT_EQ (coefficients.rateScale, 1.0);
    // Not compared exactly like its neighbours: 1 - exp (-1 / 9748.38...) is only about 1.03e-4,
    // so a rounding error near 1 grows about ten thousandfold in the quotient.
    EXPECT_NEAR (coefficients.slowRateScale, 1.0, 1.0e-12);
    EXPECT_EQ (coefficients.rateRatio, 1.0);
    EXPECT_EQ (coefficients.inverseRateRatio, 1.0);
    EXPECT_EQ (coefficients.expRateRatio, 1.0);
    EXPECT_NEAR (coefficients.ratePerMillisecond, 44.1, 1.0e-12);
    EXPECT_EQ (coefficients.nyquist, 22050.0);
}

TEST (SampleRateCoefficients, SameRateIsNoChangeButInitAlwaysRecomputes)
{
    SampleRateCoefficients coefficients;
    // A new object already holds 44100 Hz, so setting that rate reports no change. False is also
    // the answer to a refused rate, as the last test shows, so the result alone does not tell the
    // two apart.
    EXPECT_FALSE (coefficients.setSampleRate (44100.0));
    EXPECT_TRUE (coefficients.setSampleRate (48000.0));
    EXPECT_FALSE (coefficients.setSampleRate (48000.0));
    EXPECT_EQ (coefficients.rate, 48000.0);

    coefficients.rateScale = 0.0; // spoil a field: only a recomputation restores it
    EXPECT_TRUE (coefficients.init (48000.0));
    EXPECT_NEAR (coefficients.rateScale, 2.0 * (1.0 - std::pow (2.0, -44100.0 / 48000.0)), 1.0e-15);
}

TEST (SampleRateCoefficients, RefusesRatesThatCannotBeRealAndKeepsThePreviousRate)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // NaN fails every ordered comparison, so a range check that only looks for too low or too high
    // would let it pass. The smallest denormal is above 0, yet its reciprocal overflows to
    // infinity. 768000.5 lies just above the highest rate that the first test accepts.
    for (const double badRate : { 0.0, -0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), infinity, -infinity,
                                  std::numeric_limits<double>::denorm_min(), 999.5, 768000.5, 1.0e300 })
    {
        SCOPED_TRACE (badRate);
        SampleRateCoefficients coefficients;
        // Starts from a rate other than the default, so that a refusal which fell back to 44100 Hz
        // would be noticed.
        ASSERT_TRUE (coefficients.setSampleRate (96000.0));
        const SampleRateCoefficients before = coefficients;

        EXPECT_FALSE (SampleRateCoefficients::isSupportedRate (badRate));
        EXPECT_FALSE (coefficients.setSampleRate (badRate));
        expectUnchanged (coefficients, before);
        EXPECT_FALSE (coefficients.init (badRate));
        expectUnchanged (coefficients, before);
    }
}

} // namespace SampleRateCoefficientsTest
