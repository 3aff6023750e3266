/*
 * Turns one sample rate into the set of scale factors that the engine blocks read. Construction
 * and forced recomputation go through init, ordinary rate changes through setSampleRate, and both
 * reach computeFields only after the rate has passed the range check. The fields are therefore
 * replaced together or not at all.
 */
#include "rates/SampleRateCoefficients.h"

#include <cmath>

bool SampleRateCoefficients::isSupportedRate (double rateHz) noexcept
{
    // Written so that NaN fails both comparisons and is refused.
    return std::isfinite (rateHz) && rateHz >= minimumRateHz && rateHz <= maximumRateHz;
}

SampleRateCoefficients::SampleRateCoefficients() noexcept
{
    init (referenceRateHz);
}

bool SampleRateCoefficients::setSampleRate (double rateHz) noexcept
{
    // False covers both an unchanged and a refused rate; a caller that must tell them apart can
    // ask isSupportedRate.
    if (rateHz == rate || ! isSupportedRate (rateHz))
        return false;

    computeFields (rateHz);
    return true;
}

bool SampleRateCoefficients::init (double rateHz) noexcept
{
    // Checked before the rate is cleared, so that a refused rate leaves the
    // previous fields intact instead of the -1 marker.
    if (! isSupportedRate (rateHz))
        return false;

    // No supported rate equals -1, so setSampleRate cannot take its early exit and computes the
    // fields even for the rate already stored.
    rate = -1.0;
    return setSampleRate (rateHz);
}

void SampleRateCoefficients::computeFields (double fs) noexcept
{
    // At 88200 Hz b is 2 (1 - 2^-0.5), about 0.586, and h is about 1.172, so b / h comes out close
    // to 0.5, the plain ratio 44100 / fs.
    const double b = 2.0 * (1.0 - std::exp2 (-referenceRateHz / fs));
    const double h = 0.00010257588085804681 * b / (1.0 - std::exp (-referenceRateHz / (9748.3804459502735 * fs)));

    rate = fs;
    rateSingle = static_cast<float> (rate);
    inverseRate = 1.0 / fs;
    inverseRateSingle = static_cast<float> (inverseRate);
    halfInverseRate = 1.0 / (2.0 * fs);
    rateRatio = fs / referenceRateHz;
    rateRatioSingle = static_cast<float> (rateRatio);
    rateScale = b;
    rateScaleCorrected = b / h;
    rateScaleSingle = static_cast<float> (rateScale);
    rateScaleCorrectedSingle = static_cast<float> (rateScaleCorrected);
    inverseRateRatio = referenceRateHz / fs;
    expRateRatio = std::exp2 (referenceRateHz / fs) - 1.0;
    // Goes through float and back, so this double carries single precision only.
    expRateRatioRounded = static_cast<double> (static_cast<float> (expRateRatio));
    slowRateScale = h;
    slowRateScaleSingle = static_cast<float> (slowRateScale);
    inverseSlowRateScale = 1.0 / h;
    inverseSlowRateScaleSingle = static_cast<float> (inverseSlowRateScale);
    rateScaleCubed = b * b * b;
    rateScaleCubedSingle = static_cast<float> (rateScaleCubed);
    nyquist = fs / 2.0;
    nyquistSingle = static_cast<float> (nyquist);
    rateScale2e3 = 0.002 * b;
    rateScale2e3Single = static_cast<float> (rateScale2e3);
    rateScale5e3 = static_cast<float> (0.005 * b);
    decay1e4 = 1.0 - 0.0001 * b;
    decay1e4Single = static_cast<float> (decay1e4);
    decay3e5 = 1.0 - 0.00003 * b;
    decay3e5Single = static_cast<float> (decay3e5);
    rateScale5e4 = static_cast<float> (0.0005 * b);
    // The product is formed from the single-precision rate, in single precision.
    ratePerMillisecondSingle = rateSingle * 0.001f;
    ratePerMillisecond = fs * 0.001;
    rateScale2e3Copy = 0.002 * b;
    rateScale2e3CopySingle = static_cast<float> (rateScale2e3Copy);
}
