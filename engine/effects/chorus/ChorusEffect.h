#pragma once

#include "engine/blocks/OnePoleFilter.h"
#include "engine/blocks/ParameterSmoother.h"
#include "engine/blocks/SilenceDetector.h"
#include "engine/effects/chorus/LFO.h"
#include "engine/effects/chorus/WindowedSincInterpolator.h"
#include "rates/SampleRateCoefficients.h"

#include <VelmoraParameterIds.h>

#include <array>
#include <cstddef>
#include <vector>

/** Stereo chorus: two modulated voices per side read from short delay
    buffers through a 32-tap windowed-sinc interpolator, four sine LFOs, a
    shaping of the signal that enters the buffers, a blend of the second
    voice ("fatness"), an output gain and a dry/wet crossfade. One stereo
    sample per call, in single precision at the edges and double inside.

    How the core drives it: the offset, depth and rate of voices A and C
    are voiceAScale (0.6666f, the single-precision constant, not 2/3) or
    rateAScale times those of voices B and D, all set from one knob
    position 0..1 each; a stereo spatial of 0 first syncs the LFO phases
    (syncPhases); fatness, high-pass and mix take knob positions, the
    output gain decibels. Switching the chorus on resets it (the core's
    ramp does the rest).
    prepare() when the core's rate set changes (the core's prepare, step 1),
    then reset() with the other inserts (its prepare, step 5); reset() also
    on "Chorus Active" turning on and on resume of content types 0, 1 and 7.
    process (left, right) once per 44100 Hz sample in the insert chain, in
    place, under the core lock.

    Behaviour: the input of both sides passes a high-pass (1 Hz at n = 0 to
    800 Hz at n = 1; none until setHighPass is first called), then
    y = h - 1.24 x lowpass (h, 88.5 Hz), then a 6000 Hz low-pass, and is
    written to the buffers (6000 samples, stored twice so a read never
    wraps). Voice A (left) and C (right) follow lfo1 and lfo2 at the rate of
    setRateA, voices B (left) and D (right) lfo3 and lfo4 at the rate of
    setRateB; each reads (max (0, 0.5 t + 0.5) x depth + offset) / 2 of
    1291 samples behind the newest 32, whose own lag is just under 16
    samples. wet = (voice A or C + fatness x voice B or D) x gain; out =
    in + (wet - in) x mix. Rates, depths, offsets, stereo phase, fatness,
    gain and mix glide (time constant about 11 ms at 44100 Hz). The chorus
    falls idle about 0.63 s after its input and output fell below -96 dB and
    then passes its input through unchanged.

    Setters take natural units, store smoother targets and return at once;
    values outside the parameter's range (and NaN) are limited to it, so no
    setting can move a read outside the buffers.

    Memory: the constructor allocates the interpolation rows and the four
    buffers (message thread) and ends with prepare(); nothing else
    allocates. Every other call is noexcept, allocation-free and made under
    the core lock: process on the audio thread, the setters on the thread
    that changes a parameter, prepare and reset on whichever thread the core
    runs them. The rate set is held by pointer, not owned, and must outlive
    the chorus. The accessors at the end are for meters and tests. */
class ChorusEffect
{
public:
    static constexpr float voiceAScale = 0.6666f;
    static constexpr double rateAScale = 0.9;
    static constexpr int bufferLength = 6000;
    static constexpr double minimumOutputGainDb = ParamTable::of (ParamId::chorusOutputVolume).minimum;
    static constexpr double maximumOutputGainDb = ParamTable::of (ParamId::chorusOutputVolume).maximum;

    // Smoothed values, by index.
    enum Value : int
    {
        rateA = 0, // Hz, lfo1 and lfo2
        rateB = 1, // Hz, lfo3 and lfo4
        stereoPhase = 2, // phase offset of lfo2 from lfo1, in half turns
        phaseOffsetD = 3, // phase offset of lfo4 from lfo3, in half turns (never set)
        depthA = 4, // voices A and C
        depthB = 5, // voices B and D
        offsetA = 6, // voices A and C
        offsetB = 7, // voices B and D
        levelA = 8, // voices A and C (never set)
        levelB = 9, // voices B and D: the fatness
        unused = 10,
        mix = 11, // 0 dry .. 1 wet
        outputGain = 12, // linear
        numValues = 13
    };

    // message thread: allocates, builds the tables, then prepare().
    explicit ChorusEffect (const SampleRateCoefficients& rates);
    ChorusEffect (const ChorusEffect&) = delete;
    ChorusEffect& operator= (const ChorusEffect&) = delete;

    // Re-reads the rate set: smoothing and silence coefficients, LFO rates;
    // values jump to their targets, LFOs restart, buffers and filter states
    // clear, the write position returns to 0.
    void prepare() noexcept;
    // The same with another rate set (not owned).
    void prepare (const SampleRateCoefficients& rates) noexcept;

    // Buffers and filter states cleared, values at their targets, LFO phases
    // at 0 (rates and phase offsets kept); the write position is kept.
    void reset() noexcept;

    // audio thread: one stereo sample in place.
    void process (float& left, float& right) noexcept;

    // Once per render call: a non-finite value in the input filters (which
    // would stay there for ever) or the smoothed values resets the chorus
    // and returns true. What a non-finite input left in the buffers goes with
    // them; without it, it would leave by itself once overwritten.
    bool resetIfNotFinite() noexcept;

    //==========================================================================
    void setOffsetA (double amount) noexcept; // 0..1 of the sweep
    void setOffsetB (double amount) noexcept;
    void setDepthA (double amount) noexcept; // 0..1 of the sweep
    void setDepthB (double amount) noexcept;
    void setRateA (double position) noexcept; // 0..1 -> 0.01..20 Hz
    void setRateB (double position) noexcept;
    // lfo2 takes lfo1's phase, lfo4 takes lfo3's, at once.
    void syncPhases() noexcept;
    void setStereoSpatial (double halfTurns) noexcept; // 0..1
    void setFatness (double amount) noexcept; // 0..1
    void setHighPass (double position) noexcept; // 0..1 -> 1..800 Hz
    void setOutputGain (double decibels) noexcept; // -320..+12 dB
    void setMix (double amount) noexcept; // 0 dry .. 1 wet

    // LFO rate in Hz for a position 0..1 of setRateA or setRateB:
    // e^(7.367528706904771 x) x 0.01263019463426548 - 0.00263019462995602.
    static double rateForPosition (double position) noexcept;

    //==========================================================================
    bool isActive() const noexcept { return silence.isActive(); }
    double getValue (int index) const noexcept { return smoother.getValue (index); }
    double getTarget (int index) const noexcept { return smoother.getTarget (index); }
    // lfo1 .. lfo4 as 0..3.
    const LFO& getLfo (int index) const noexcept { return lfos[(std::size_t) index]; }
    double getHighPassCutoff() const noexcept { return highPassCutoff; }
    int getMaxDelay() const noexcept { return maxDelay; }
    int getWritePosition() const noexcept { return writePosition; }
    /** Buffer samples zeroed since construction. */
    std::size_t getClearedSampleCount() const noexcept { return clearedSamples; }

private:
    static constexpr int storedLength = 2 * bufferLength;

    const SampleRateCoefficients* coreRates;
    SampleRateCoefficients ownRates;
    SilenceDetector silence;
    ParameterSmoother smoother;
    std::array<LFO, 4> lfos; // lfo1 .. lfo4
    int maxDelay = 0;
    WindowedSincInterpolator interpolator;
    std::vector<double> bufferA, bufferB, bufferC, bufferD;
    int writePosition = 0;
    double highPassCutoff = 0.040049999952316284;
    OnePoleFilter filterB, filterC, filterD;
    std::size_t clearedSamples = 0;
};
