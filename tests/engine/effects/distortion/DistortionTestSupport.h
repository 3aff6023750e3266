#pragma once

#include "engine/effects/distortion/ExtendedDistortion.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

// Shared helpers of the distortion tests: a neutral unit (every stage around
// the clipper switched off or transparent), renders, steady-state sine
// measurement and the closed forms of the one-pole and state-variable
// sections the unit is built from. Independent of the unit's code.
namespace distortion_test
{
constexpr double pi = 3.14159265358979323846;
constexpr double unitRateHz = 88200.0;

// Tilt, pre and post high-pass, pre EQ off; dynamics at 0 (transparent);
// colour 0.5 (no blend); volume 0 dB; preamp 0..1; bias 0; knee 100 %; the
// sections at the definition table's defaults; then mode, quality and drive,
// and a reset so that smoothed values sit at their targets.
inline void makeNeutral (ExtendedDistortion& unit, int mode, int quality, double drive)
{
    unit.setTiltActive (false);
    unit.setTiltAmount (0.0);
    unit.setTiltFrequency (1000.0);
    unit.setColourFrequency (2000.0);
    unit.setColourResonance (0.2);
    unit.setPreEqGain (0.0);
    unit.setPreEqFrequency (100.0);
    unit.setPreEqWidth (2.0);
    unit.setPreHighPassFrequency (0.0);
    unit.setPreEqActive (false);
    unit.setDynamics (0.0);
    unit.setDynamicsOrder (0);
    unit.setPostHighPassFrequency (0.0);
    unit.setColour (0.5);
    unit.setColourRange (1.0);
    unit.setVolume (0.0);
    unit.setPreampMin (0.0);
    unit.setPreampMax (1.0);
    unit.setBias (0.0);
    unit.setOverdriveKnee (1.0);
    unit.setClipperMode (mode);
    unit.setQuality (quality);
    unit.setDrive (drive);
    unit.reset();
}

inline std::vector<double> render (ExtendedDistortion& unit, const std::vector<double>& input)
{
    std::vector<double> output (input.size());
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        double x = input[i];
        unit.process (x);
        output[i] = x;
    }
    return output;
}

inline std::vector<double> sine (double hz, double amplitude, std::size_t length, double rateHz = unitRateHz)
{
    std::vector<double> x (length);
    for (std::size_t n = 0; n < length; ++n)
        x[n] = amplitude * std::sin (2.0 * pi * hz * (double) n / rateHz);
    return x;
}

// Complex amplitude of the component at hz over [start, start + length),
// relative to a sine of phase 0 at sample 0; exact for whole-cycle windows.
inline std::complex<double> component (const std::vector<double>& y, double hz, std::size_t start, std::size_t length,
                                       double rateHz = unitRateHz)
{
    double s = 0.0, c = 0.0;
    for (std::size_t n = start; n < start + length; ++n)
    {
        const double phase = 2.0 * pi * hz * (double) n / rateHz;
        s += y[n] * std::sin (phase);
        c += y[n] * std::cos (phase);
    }
    return { 2.0 * s / (double) length, 2.0 * c / (double) length };
}

inline double decibels (double ratio)
{
    return 20.0 * std::log10 (std::max (ratio, 1.0e-300));
}

inline bool isSubnormal (double x)
{
    return x != 0.0 && std::abs (x) < DBL_MIN;
}

// The one-pole sections (trapezoidal integrator): with g = tan (pi fc T),
// low-pass 1 / (1 + j tan (pi f T) / g). T is the single-precision inverse of
// the rate set's rate over the factor 2, as the sections define it.
inline double onePolePeriod (double setRateHz = 44100.0)
{
    return (double) (float) (1.0 / setRateHz) / 2.0;
}

inline std::complex<double> onePoleLowpass (double cutoffHz, double hz, double setRateHz = 44100.0)
{
    const double period = onePolePeriod (setRateHz);
    const double g = std::tan (pi * std::min (cutoffHz, setRateHz / 2.0) * period);
    return 1.0 / (1.0 + std::complex<double> (0.0, std::tan (pi * hz * period) / g));
}

inline std::complex<double> onePoleHighpass (double cutoffHz, double hz, double setRateHz = 44100.0)
{
    return 1.0 - onePoleLowpass (cutoffHz, hz, setRateHz);
}

// Cubic Hermite through breakpoints with central-difference tangents (one-sided
// at the ends), constant outside: the curve the unit's breakpoint tables sample.
inline double hermite (const std::vector<double>& xs, const std::vector<double>& ys, double x)
{
    const std::size_t n = xs.size();
    if (x <= xs.front())
        return ys.front();
    if (x >= xs.back())
        return ys.back();
    std::vector<double> m (n);
    m[0] = (ys[1] - ys[0]) / (xs[1] - xs[0]);
    m[n - 1] = (ys[n - 1] - ys[n - 2]) / (xs[n - 1] - xs[n - 2]);
    for (std::size_t i = 1; i + 1 < n; ++i)
        m[i] = (ys[i + 1] - ys[i - 1]) / (xs[i + 1] - xs[i - 1]);
    std::size_t j = 0;
    while (j + 2 < n && x >= xs[j + 1])
        ++j;
    const double h = xs[j + 1] - xs[j];
    const double t = (x - xs[j]) / h;
    const double t2 = t * t, t3 = t2 * t;
    return ys[j] * (2 * t3 - 3 * t2 + 1) + m[j] * h * (t3 - 2 * t2 + t) + ys[j + 1] * (3 * t2 - 2 * t3)
           + m[j + 1] * h * (t3 - t2);
}

// The unit's curves, from their breakpoints.
inline double driveCompensationDb (double percent)
{
    return hermite ({ 0, 10, 25, 40, 50, 60, 100 }, { 0, -10, -21, -25, -26, -29, -30 }, percent);
}

inline double overdriveCompensationDb (double driveDb)
{
    return hermite ({ 0, 7, 15, 22, 30, 45, 60 }, { 0, -7.2, -15.6, -19.2, -22, -26, -27.6 }, driveDb);
}

inline double kneeCompensationDb (double kneeDb)
{
    return hermite ({ -60, -53, -45, -30, -15, 0 }, { -11.3, -8.4, -5.1, -0.5, -0.25, 0 }, kneeDb);
}

inline double ratCurve (const std::vector<double>& ys, double drive)
{
    return hermite ({ 0, 0.25, 0.5, 0.625, 0.75, 1 }, ys, drive);
}

inline double ratCompensationDb (double driveDb)
{
    return hermite ({ 0, 6.7, 16.75, 26.8, 33.5, 40.2, 67 }, { -3, -8.2, -16.3, -22.6, -25.9, -28.1, -30 }, driveDb);
}

inline double dbToGain (double db)
{
    return std::pow (10.0, db / 20.0);
}

// The tanh of the models: the table's domain is -6..6.
inline double clippedTanh (double x)
{
    return std::tanh (std::clamp (x, -6.0, 6.0));
}
} // namespace distortion_test
