#pragma once

#include "engine/blocks/ReferenceRates.h"
#include "engine/blocks/SampleGuards.h"

#include <array>
#include <cmath>
#include <cstddef>

// Topology-preserving one-pole filter (the trapezoidal integrator form) on
// numChannels channels of Sample, each with its own state s:
//   v = G (x - s); lowpass = s + v; s = lowpass + v; highpass = x - lowpass,
// with G = g / (1 + g), g = tan (pi x cutoff x T) and T the rate set's
// single-precision inverse rate divided by the oversampling factor (the rate
// at which the owner advances the filter is rate x factor). The
// single-precision form computes g as (2/T) tan (2 pi x cutoff x T/2) x T/2,
// every step in single precision: the same g in exact arithmetic.
//
// OnePoleFilter is the double-precision two-channel form, FloatOnePoleFilter
// the single-precision one-channel form.
//
// Cutoff in Hz, limited to the lowest cutoff .. half the rate (not times the
// factor); a NaN counts as the lowest cutoff, 0.001 Hz in double precision
// and 0 Hz in single precision. Construction gives cutoff 0 (G = 0, the
// low-pass passes nothing until a cutoff is set), factor 1, zero states, and
// the 44100 Hz reference rate set until prepare. The setters recompute the
// coefficients at once and keep the states.
//
// processLowpassFlushed is the same step, after which a state that has
// decayed below flushLevel (1e-30, -600 dB) is set to 0. Fed with silence, or
// with the exact zeros a high-pass leaves of a constant input, the state
// otherwise decays geometrically into the subnormal range, where it is slow
// to compute and leaks subnormal samples into the chain; at 1e-30 nothing
// audible is lost. It is a separate call so that owners which never idle on
// silence keep their loop free of the comparison.
//
// Order of calls: prepare (rate set), the setters in any order, the process
// calls; reset() clears the states. Nothing allocates; all calls noexcept;
// owned by one rendering thread.
// What differs between the precisions: the lowest cutoff and how g is formed.
template<typename Sample>
struct OnePoleLaw;

template<>
struct OnePoleLaw<double>
{
    static constexpr double lowestCutoffHz = 0.001;

    static double prewarpedGain (double cutoffHz, double period) noexcept
    {
        constexpr double pi = 3.14159265358979323846;
        return std::tan (pi * cutoffHz * period);
    }
};

template<>
struct OnePoleLaw<float>
{
    static constexpr float lowestCutoffHz = 0.0f;

    static float prewarpedGain (float cutoffHz, float period) noexcept
    {
        // 2 pi rounded to single precision.
        constexpr float twoPi = 6.2831855f;
        const float twoOverPeriod = 2.0f / period;
        const float halfPeriod = period / 2.0f;
        return twoOverPeriod * std::tan (twoPi * cutoffHz * halfPeriod) * halfPeriod;
    }
};

template<typename Sample, int numChannels>
class BasicOnePoleFilter
{
public:
    static constexpr Sample flushLevel = (Sample) 1.0e-30;

    BasicOnePoleFilter() noexcept { updateCoefficients(); }

    // The rate set (not owned) must outlive the filter. Derives T and the
    // coefficients from it, then reset().
    void prepare (const SampleRateCoefficients& rateSet) noexcept
    {
        rates = &rateSet;
        updateCoefficients();
        reset();
    }

    // States zero; cutoff and factor stay.
    void reset() noexcept { state = {}; }

    void setOversampling (Sample factor) noexcept
    {
        oversampling = factor;
        updateCoefficients();
    }

    void setCutoff (Sample hz) noexcept
    {
        // Compared after limiting, so that a fresh filter (cutoff 0) asked for
        // 0 Hz still moves to the lowest cutoff.
        const auto nyquist = (Sample) rates->nyquist;
        const Sample limited = hz >= lowestCutoffHz ? (hz <= nyquist ? hz : nyquist) : lowestCutoffHz;
        if (limited == cutoff)
            return;

        cutoff = limited;
        updateCoefficients();
    }

    // One step of a channel (0 left, 1 right).
    Sample processLowpass (Sample x, int channel = 0) noexcept
    {
        Sample& s = state[(std::size_t) channel];
        const Sample v = G * (x - s);
        const Sample lowpass = s + v;
        s = lowpass + v;
        return lowpass;
    }

    Sample processHighpass (Sample x, int channel = 0) noexcept { return x - processLowpass (x, channel); }

    // processLowpass, then a state below flushLevel in magnitude becomes 0.
    Sample processLowpassFlushed (Sample x, int channel = 0) noexcept
    {
        const Sample lowpass = processLowpass (x, channel);
        Sample& s = state[(std::size_t) channel];
        if (std::abs (s) < flushLevel)
            s = (Sample) 0;
        return lowpass;
    }

    Sample getCutoff() const noexcept { return cutoff; }
    Sample getG() const noexcept { return G; }
    Sample getPeriod() const noexcept { return T; }
    Sample getState (int channel = 0) const noexcept { return state[(std::size_t) channel]; }
    // For owners that run the step on their own registers over a block (the
    // same law, G from getG) and hand the state back.
    void setState (Sample value, int channel = 0) noexcept { state[(std::size_t) channel] = value; }
    bool isStateFinite() const noexcept { return allFiniteIn (state); }
    // The states added up: finite exactly when isStateFinite (see allFinite).
    double stateSum() const noexcept { return sumOf (state); }

private:
    static constexpr Sample lowestCutoffHz = OnePoleLaw<Sample>::lowestCutoffHz;

    void updateCoefficients() noexcept
    {
        // The filter's period is defined from the single-precision copy of
        // the inverse rate.
        T = (Sample) rates->inverseRateSingle / oversampling;
        g = OnePoleLaw<Sample>::prewarpedGain (cutoff, T);
        G = g / ((Sample) 1 + g);
    }

    const SampleRateCoefficients* rates = &referenceRates();
    Sample cutoff = 0;
    Sample oversampling = 1;
    Sample T = 0;
    Sample g = 0, G = 0;
    std::array<Sample, (std::size_t) numChannels> state {};
};

using OnePoleFilter = BasicOnePoleFilter<double, 2>;
using FloatOnePoleFilter = BasicOnePoleFilter<float, 1>;
