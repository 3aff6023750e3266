#pragma once

#include "engine/blocks/ReferenceRates.h"

#include <array>
#include <cmath>
#include <cstddef>

// Two-channel double-precision topology-preserving one-pole filter (the
// trapezoidal integrator form): per channel with state s,
//   v = G (x - s); lowpass = s + v; s = lowpass + v; highpass = x - lowpass,
// with g = tan (pi x cutoff x T), G = g / (1 + g), and T the single-precision
// inverse of the rate divided by the oversampling factor (the rate at which
// the owner advances the filter is rate x factor). The rate set is held by
// pointer, not owned.
//
// Cutoff in Hz, limited to 0.001 Hz .. half the rate (not times the factor).
// Construction gives cutoff 0 (G = 0, the low-pass passes nothing until a
// cutoff is set), factor 1, zero states. Order of calls: prepare (rate), then
// setOversampling/setCutoff in any order; reset() clears the states.
//
// processLowpassFlushed is the same step, after which a state that has
// decayed below flushLevel (1e-30, -600 dB) is set to 0. Fed with silence, or
// with the exact zeros a high-pass leaves of a constant input, the state
// otherwise decays geometrically into the subnormal range, where it is slow
// to compute and leaks subnormal samples into the chain; at 1e-30 nothing
// audible is lost. It is a separate call so that owners which never idle on
// silence keep their loop free of the comparison.
//
// Nothing allocates; all calls noexcept; owned by one rendering thread.
class OnePoleFilter
{
public:
    static constexpr double flushLevel = 1.0e-30;

    OnePoleFilter() noexcept { reset(); }

    // The rate set (not owned) must outlive the filter; until prepare the
    // filter uses the 44100 Hz reference set. Calls reset().
    void prepare (const SampleRateCoefficients& rateSet) noexcept;
    // T, 2/T, T/2, g and G from the rate, factor and cutoff; states zero.
    void reset() noexcept;

    // Takes effect at once; states are kept.
    void setOversampling (double factor) noexcept;
    // Limited (a NaN counts as the lower limit); when that differs from the
    // stored cutoff it is stored and g, G recomputed; states are kept.
    void setCutoff (double hz) noexcept;

    // One step of a channel (0 left, 1 right).
    double processLowpass (double x, int channel) noexcept
    {
        double& s = state[(std::size_t) channel];
        const double v = G * (x - s);
        const double lowpass = s + v;
        s = lowpass + v;
        return lowpass;
    }

    double processHighpass (double x, int channel) noexcept { return x - processLowpass (x, channel); }

    // processLowpass, then a state below flushLevel in magnitude becomes 0.
    double processLowpassFlushed (double x, int channel) noexcept
    {
        const double lowpass = processLowpass (x, channel);
        double& s = state[(std::size_t) channel];
        if (std::abs (s) < flushLevel)
            s = 0.0;
        return lowpass;
    }

    double getCutoff() const noexcept { return cutoff; }
    double getG() const noexcept { return G; }
    double getPeriod() const noexcept { return T; }
    double getState (int channel) const noexcept { return state[(std::size_t) channel]; }
    bool isStateFinite() const noexcept { return std::isfinite (state[0] + state[1]); }

private:
    void updateCoefficients() noexcept;

    const SampleRateCoefficients* rates = &referenceRates();
    double cutoff = 0.0;
    double oversampling = 1.0;
    double T = 0.0, twoOverT = 0.0, halfT = 0.0;
    double G = 0.0;
    double g = 0.0;
    std::array<double, 2> state {};
};
