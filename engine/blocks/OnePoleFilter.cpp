#include "engine/blocks/OnePoleFilter.h"

#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double lowestCutoffHz = 0.001;
} // namespace

void OnePoleFilter::prepare (const SampleRateCoefficients& rateSet) noexcept
{
    rates = &rateSet;
    reset();
}

void OnePoleFilter::reset() noexcept
{
    state = {};
    setOversampling (oversampling);
}

void OnePoleFilter::setOversampling (double factor) noexcept
{
    oversampling = factor;
    // The filter's period is defined from the single-precision copy of the
    // inverse rate.
    T = (double) rates->inverseRateSingle / oversampling;
    twoOverT = 2.0 / T;
    halfT = T / 2.0;
    updateCoefficients();
}

void OnePoleFilter::setCutoff (double hz) noexcept
{
    // Compared after limiting, so that a fresh filter (cutoff 0) asked for 0 Hz
    // still moves to the lowest cutoff.
    const double nyquist = rates->nyquist;
    const double limited = hz >= lowestCutoffHz ? (hz <= nyquist ? hz : nyquist) : lowestCutoffHz;
    if (limited == cutoff)
        return;

    cutoff = limited;
    updateCoefficients();
}

void OnePoleFilter::updateCoefficients() noexcept
{
    g = std::tan (pi * cutoff * T);
    G = g / (1.0 + g);
}
