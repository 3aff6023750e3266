/*
 * Derives the one-pole gain G from rate, oversampling and cutoff. Every change goes through
 * updateCoefficients, so G is current before the next sample, while only prepare and setup clear
 * the state.
 */
#include "engine/blocks/FloatOnePoleFilter.h"

#include <cmath>

namespace
{
// 2 pi rounded to single precision.
constexpr float twoPi = 6.2831855f;
} // namespace

void FloatOnePoleFilter::prepare (const SampleRateCoefficients& rateSet) noexcept
{
    rates = &rateSet;
    setup();
}

void FloatOnePoleFilter::setup() noexcept
{
    state = 0.0f;
    updateCoefficients();
}

void FloatOnePoleFilter::setOversampling (float factor) noexcept
{
    oversampling = factor;
    updateCoefficients();
}

void FloatOnePoleFilter::setCutoff (float hz) noexcept
{
    // Beyond half the rate the tangent turns negative and the section
    // unstable.
    const float nyquist = rates->nyquistSingle;
    cutoff = hz >= 0.0f ? (hz <= nyquist ? hz : nyquist) : 0.0f;
    updateCoefficients();
}

void FloatOnePoleFilter::updateCoefficients() noexcept
{
    T = rates->inverseRateSingle / oversampling;
    twoOverT = 2.0f / T;
    halfT = T / 2.0f;
    // twoOverT and halfT cancel apart from rounding; a cutoff at a quarter of the oversampled rate
    // gives g near 1 and G near 0.5.
    g = twoOverT * std::tan (twoPi * cutoff * halfT) * halfT;
    G = g / (1.0f + g);
}
