#include "engine/effects/delay/DelayLine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
constexpr double pi = 3.14159265358979323846;

int nominalLength (const SampleRateCoefficients& rates, float maxSeconds) noexcept
{
    return (int) ((double) maxSeconds * rates.rate);
}
} // namespace

DelayLine::DelayLine (bool shouldCompensate, float maximumSeconds) noexcept
    : maxSeconds (maximumSeconds), compensate (shouldCompensate)
{
    buildTable();
}

void DelayLine::buildTable() noexcept
{
    // Windowed-sinc prototype for 4 phases of 16 taps with its cutoff at half
    // the base rate (c = 0.5 of the 4x-upsampled grid's P = 4 phases).
    constexpr int phases = numPhases;
    constexpr int entries = prototypeLength;
    constexpr double cutoff = 0.5;
    constexpr double centre = (entries - 2) / 2; // 31
    std::array<double, entries> values {};

    for (int i = 0; i < entries - 1; ++i)
    {
        const double x = (double) i - centre;
        values[(std::size_t) i] =
            x == 0.0 ? 2.0 * cutoff : phases * std::sin (2.0 * pi * (cutoff / phases) * x) / (pi * x);
        values[(std::size_t) i] /= 2.0 * cutoff; // normalised
    }

    // Four-term Blackman-Harris over all 64 entries (the last one stays 0).
    const double end = entries - 1;
    for (int i = 0; i < entries; ++i)
    {
        const double a = 2.0 * pi * i / end;
        const double window =
            0.35875 - 0.48829 * std::cos (a) + 0.14128 * std::cos (2.0 * a) - 0.01168 * std::cos (3.0 * a);
        prototype[(std::size_t) i] = (float) (values[(std::size_t) i] * window);
    }

    for (int r = 0; r < numPhases; ++r)
        for (int k = 0; k < numTaps; ++k)
            rows[(std::size_t) r][(std::size_t) k] = prototype[(std::size_t) (r + numPhases * (numTaps - 1 - k))];
}

void DelayLine::prepare (const SampleRateCoefficients& rates, int, LineSizing sizing)
{
    length = std::max (1, nominalLength (rates, maxSeconds));
    ringLength = length + numTaps;
    maximumPosition = (float) (2 * ringLength - numTaps);

    storage.setLength (ringLength, sizing);
    delayCoefficient = smoothing * rates.rateScaleSingle;

    // A target set for a higher rate may be longer than the new length allows.
    targetDelay = std::min (targetDelay, (float) (length - 1));
    reset();
}

void DelayLine::reset() noexcept
{
    currentDelay = targetDelay;
    writePosition = 0;
    beginClear();
}

float DelayLine::readPartlyCleared (const float* row, int start) const noexcept
{
    // The window's samples, oldest first, at ages counted back from the
    // newest sample (the write position has not moved yet): slot s holds
    // age writePosition - s, modulo the length, in 1 .. length.
    std::array<float, numTaps> window;
    const float* const ring = storage.slots();
    int age = writePosition - start;
    if (age <= 0)
        age += ringLength;
    else if (age > ringLength)
        age -= ringLength;
    for (int k = 0; k < numTaps; ++k, --age)
        window[(std::size_t) k] =
            storage.getClearing().isStale (age > 0 ? age : age + ringLength) ? 0.0f : ring[start + k];
    return interpolate (row, window.data());
}

void DelayLine::setDelay (float samples) noexcept
{
    const float minimum = compensate ? minimumCompensatedDelay : 0.0f;
    float delay = compensate ? samples - compensationSamples : samples;

    if (! (delay >= minimum)) // also NaN
        delay = minimum;
    if (delay >= (float) length)
        delay = (float) (length - 1);

    targetDelay = delay;
}
