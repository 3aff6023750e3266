#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

// Steady-state measurement of a block's response to sines: the amplitude and
// phase of one frequency component, projected over a window that holds a whole
// number of its cycles (so other whole-cycle components cancel exactly).
namespace sine_measurement
{
constexpr double pi = 3.14159265358979323846;

inline std::vector<double> makeSine (double frequencyHz, double sampleRateHz, std::size_t length,
                                     double amplitude = 1.0)
{
    std::vector<double> samples (length);
    for (std::size_t n = 0; n < length; ++n)
        samples[n] = amplitude * std::sin (2.0 * pi * frequencyHz * (double) n / sampleRateHz);
    return samples;
}

// Complex amplitude of the component at frequencyHz over [start, start + length),
// relative to a sine of phase 0 at sample 0: a unit sin (w n) gives 1.
template<typename Sample>
std::complex<double> component (const std::vector<Sample>& signal, double frequencyHz, double sampleRateHz,
                                std::size_t start, std::size_t length)
{
    double sinSum = 0.0, cosSum = 0.0;
    for (std::size_t n = start; n < start + length; ++n)
    {
        const double phase = 2.0 * pi * frequencyHz * (double) n / sampleRateHz;
        sinSum += (double) signal[n] * std::sin (phase);
        cosSum += (double) signal[n] * std::cos (phase);
    }
    // y = a sin + b cos  ->  a + j b in the frame of sin.
    return { 2.0 * sinSum / (double) length, 2.0 * cosSum / (double) length };
}

inline double toDecibels (double gain)
{
    return 20.0 * std::log10 (std::max (gain, 1.0e-30));
}
} // namespace sine_measurement
