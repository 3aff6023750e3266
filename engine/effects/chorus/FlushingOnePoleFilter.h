#pragma once

#include "engine/resampling/SampleRateCoefficients.h"

#include <array>
#include <cmath>
#include <cstddef>

/** Two-channel double-precision trapezoidal one-pole low-pass, the engine's
    OnePoleFilter (same step, same coefficient) with one addition: a state
    that has decayed below 1e-30 is set to 0.

    Per channel with state s: v = G (x - s); lowpass = s + v; s = lowpass + v;
    g = tan (pi x cutoff x T), G = g / (1 + g), T the rate set's
    single-precision inverse rate. Cutoff in Hz, limited to 0.001 Hz .. half
    the rate (a NaN counts as the lower limit); construction gives cutoff 0
    (G = 0: the low-pass passes nothing until a cutoff is set) and zero states.

    Why the flush: fed with silence, or with the exact zeros that a high-pass
    leaves of a constant input, the states decay geometrically into the
    denormal range, where they are slow to compute and leak subnormal
    samples into the chain. At 1e-30 (-600 dB) nothing audible is lost.

    The rate set is read in prepare and reset, not kept. Nothing allocates;
    all calls noexcept; owned by one rendering thread. */
class FlushingOnePoleFilter
{
public:
    static constexpr double flushLevel = 1.0e-30;

    // Reads the period from the rate set and clears the states.
    void prepare (const SampleRateCoefficients& rates) noexcept
    {
        T = (double) rates.inverseRateSingle;
        nyquist = rates.nyquist;
        updateCoefficient();
        reset();
    }

    void reset() noexcept { state = {}; }

    // States are kept.
    void setCutoff (double hz) noexcept
    {
        // Compared after limiting, so that a fresh filter (cutoff 0) asked
        // for 0 Hz still moves to the lowest cutoff.
        const double limited = hz >= lowestCutoffHz ? (hz <= nyquist ? hz : nyquist) : lowestCutoffHz;
        if (limited == cutoff)
            return;

        cutoff = limited;
        updateCoefficient();
    }

    // One step of a channel (0 left, 1 right).
    double processLowpass (double x, int channel) noexcept
    {
        double& s = state[(std::size_t) channel];
        const double v = G * (x - s);
        const double lowpass = s + v;
        s = lowpass + v;
        if (std::abs (s) < flushLevel)
            s = 0.0;
        return lowpass;
    }

    double getCutoff() const noexcept { return cutoff; }
    double getG() const noexcept { return G; }
    double getState (int channel) const noexcept { return state[(std::size_t) channel]; }

private:
    static constexpr double lowestCutoffHz = 0.001;

    void updateCoefficient() noexcept
    {
        const double g = std::tan (3.14159265358979323846 * cutoff * T);
        G = g / (1.0 + g);
    }

    double cutoff = 0.0;
    double T = 1.0 / 44100.0;
    double nyquist = 22050.0;
    double G = 0.0;
    std::array<double, 2> state {};
};
