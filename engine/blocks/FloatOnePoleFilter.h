#pragma once

#include "engine/blocks/ReferenceRates.h"

// One-channel single-precision twin of OnePoleFilter: v = G (x - s);
// lowpass = s + v; s = lowpass + v; highpass = x - lowpass, with
// g = (2/T) tan (2 pi x cutoff x T/2) x T/2 and G = g / (1 + g) computed in
// single precision, T = the rate set's single-precision
// inverse rate / factor.
//
// Cutoff in Hz, limited to 0 .. half the rate (a NaN counts as 0) so that the
// section stays stable. Order of calls: prepare (rate), setOversampling and
// setCutoff, then setup() (which also clears the state); the setters update
// the coefficients at once and keep the state.
//
// Nothing allocates; all calls noexcept; owned by one rendering thread.
class FloatOnePoleFilter
{
public:
    FloatOnePoleFilter() noexcept { setup(); }

    // The rate set (not owned) must outlive the filter; until prepare the
    // filter uses the 44100 Hz reference set. Calls setup().
    void prepare (const SampleRateCoefficients& rateSet) noexcept;
    // T, 2/T, T/2, g and G from rate, factor and cutoff; state zero.
    void setup() noexcept;

    void setOversampling (float factor) noexcept;
    void setCutoff (float hz) noexcept;

    float processLowpass (float x) noexcept
    {
        const float v = G * (x - state);
        const float lowpass = state + v;
        state = lowpass + v;
        return lowpass;
    }

    float processHighpass (float x) noexcept { return x - processLowpass (x); }

    float getCutoff() const noexcept { return cutoff; }
    float getG() const noexcept { return G; }
    float getState() const noexcept { return state; }

private:
    void updateCoefficients() noexcept;

    const SampleRateCoefficients* rates = &referenceRates();
    float cutoff = 0.0f;
    float oversampling = 1.0f;
    float T = 0.0f, twoOverT = 0.0f, halfT = 0.0f;
    float G = 0.0f;
    float g = 0.0f;
    float state = 0.0f;
};
