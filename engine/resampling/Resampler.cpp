#include "engine/resampling/Resampler.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Resampler
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr int centreTap = (tapCount - 1) / 2;
constexpr double windowSpan = tapCount - 1;

// sin(pi x) with the argument reduced exactly, so that the sinc is exactly
// zero at whole-sample offsets (sin (pi * x) is off by about 1e-16 x there),
// which makes a converter between equal rates a pure delay.
double sinOfPiTimes (double x) noexcept
{
    const double halfTurns = std::nearbyint (2.0 * x);
    const double angle = pi * (x - 0.5 * halfTurns);
    switch (static_cast<long long> (halfTurns) & 3)
    {
        case 0: return std::sin (angle);
        case 1: return std::cos (angle);
        case 2: return -std::sin (angle);
        default: return -std::cos (angle);
    }
}

// One phase: the windowed sinc centred offset samples after the centre tap.
void fillRow (double* row, double offset, double cutoff) noexcept
{
    for (int i = 0; i < tapCount; ++i)
    {
        const double distance = (i - centreTap) - offset;
        const double piDistance = pi * distance;
        double tap = piDistance == 0.0 ? cutoff : sinOfPiTimes (cutoff * distance) / piDistance;

        const double w = (i - offset) / windowSpan;
        if (w > 1.0 || w < 0.0)
            tap = 0.0;
        else
            tap *= 0.42 - 0.5 * std::cos (2.0 * pi * w) + 0.08 * std::cos (4.0 * pi * w);

        row[i] = tap;
    }
}
} // namespace

bool isSupportedRatePair (int inputRateHz, int outputRateHz) noexcept
{
    const auto inRange = [] (int rateHz) { return rateHz >= minimumRateHz && rateHz <= maximumRateHz; };
    if (! inRange (inputRateHz) || ! inRange (outputRateHz))
        return false;

    return outputRateHz / std::gcd (inputRateHz, outputRateHz) <= maximumPhaseCount;
}

bool createResampler (Holder& holder, int inputRateHz, int outputRateHz)
{
    if (! isSupportedRatePair (inputRateHz, outputRateHz))
        return false;

    // The new converter is complete before the old one is deleted.
    if (inputRateHz < outputRateHz)
        holder.reset (new Upsampler (inputRateHz, outputRateHz));
    else
        holder.reset (new Downsampler (inputRateHz, outputRateHz));
    return true;
}

ResamplerCore::ResamplerCore (int inputRateHz, int outputRateHz)
{
    delayLine.init (tapCount);
    cutoff = std::min (static_cast<double> (outputRateHz) / static_cast<double> (inputRateHz), 1.0);

    const int divisor = std::gcd (inputRateHz, outputRateHz);
    decimationFactor = inputRateHz / divisor;
    interpolationFactor = outputRateHz / divisor;
    step = static_cast<double> (decimationFactor) / static_cast<double> (interpolationFactor);

    const auto phaseCount = static_cast<std::size_t> (interpolationFactor);
    coefficients.assign (phaseCount * tapCount, 0.0);
    inputAdvance.assign (phaseCount, 0);

    for (int p = 0; p < interpolationFactor; ++p)
    {
        const double t = p * step;
        inputAdvance[static_cast<std::size_t> (p)] =
            static_cast<int> (std::floor (p * step) - std::floor ((p - 1) * step));
        fillRow (coefficients.data() + static_cast<std::size_t> (p) * tapCount, t - std::floor (t), cutoff);
    }
}

void ResamplerCore::reset() noexcept
{
    phase = 0;
    counter = 0;
    delayLine.clear();
}

int ResamplerCore::getMaximumOutputsPerInput() const noexcept
{
    return (interpolationFactor + decimationFactor - 1) / decimationFactor;
}

const double* ResamplerCore::getPhaseTaps (int phaseIndex) const noexcept
{
    return coefficients.data() + static_cast<std::size_t> (phaseIndex) * tapCount;
}

int Upsampler::process (double* output, double input) noexcept
{
    delayLine.push (input);
    int count = 0;
    do
    {
        output[count++] = delayLine.dot (currentRow());
        nextPhase();
    } while (counter == 0);
    return count;
}

int Upsampler::advance() noexcept
{
    int count = 0;
    do
    {
        ++count;
        nextPhase();
    } while (counter == 0);
    return count;
}

int Downsampler::process (double* output, double input) noexcept
{
    const int remaining = counter;
    counter = remaining - 1;
    delayLine.push (input);
    if (remaining > 1)
        return 0;

    output[0] = delayLine.dot (currentRow());
    nextPhase();
    return 1;
}

int Downsampler::advance() noexcept
{
    const int remaining = counter;
    counter = remaining - 1;
    if (remaining > 1)
        return 0;

    nextPhase();
    return 1;
}
} // namespace Resampler
