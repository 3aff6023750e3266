#pragma once

#include "engine/blocks/LineSizing.h"
#include "engine/blocks/OnePoleFilter.h"
#include "engine/blocks/ParameterSmoother.h"
#include "engine/blocks/ReferenceRates.h"
#include "engine/blocks/SilenceDetector.h"
#include "engine/effects/chorus/LFO.h"
#include "engine/effects/chorus/SineLfoLanes.h"
#include "engine/effects/chorus/WindowedSincInterpolator.h"
#include "rates/SampleRateCoefficients.h"

#include "engine/blocks/SettingRange.h"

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
    prepare (rates, block size, LineSizing::deferred) once the core's rate
    set is known; allocateLines() and reset() with the other inserts (the
    core's prepare); reset() also on
    "Chorus Active" turning on and on resume of the scene, synthesis and
    chorus content types.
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

    Memory: the constructor builds the interpolation rows, prepare sizes the
    four buffers (message or preparing thread; deferred, allocateLines does);
    nothing else allocates. Only process needs the buffers.
    Every other call is noexcept, allocation-free and made under the core
    lock: process on the audio thread, the setters on the thread that
    changes a parameter, reset on whichever thread the core runs it. The
    rate set is held by pointer, not owned, and must outlive the chorus.
    The accessors at the end are for meters and tests. */
class ChorusEffect
{
public:
    static constexpr float voiceAScale = 0.6666f;
    static constexpr double rateAScale = 0.9;
    static constexpr int bufferLength = 6000;

    /** What the owner holds the output gain within (dB). */
    struct Limits
    {
        SettingRange outputGainDb;
    };

    // The smoothed values.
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
        mix = 10, // 0 dry .. 1 wet
        outputGain = 11, // linear
        numValues = 12
    };

    // message thread: builds the interpolation rows and sets the defaults.
    explicit ChorusEffect (const Limits& limits);
    ChorusEffect (const ChorusEffect&) = delete;
    ChorusEffect& operator= (const ChorusEffect&) = delete;

    // The rate set (not owned, kept): smoothing and silence coefficients,
    // LFO rates and filter coefficients; sizes the buffers (they hold the
    // longest delay whatever the rate and take one sample per call, so the
    // largest block sizes nothing); then reset(), and the chorus starts idle
    // with the write position at 0. May allocate; deferred, it sizes only
    // buffers that exist already.
    void prepare (const SampleRateCoefficients& rates, int maximumBlockSize, LineSizing sizing = LineSizing::now);

    // Sizes the buffers a deferred prepare left, as zeros; buffers already
    // sized stay as they are. May allocate.
    void allocateLines();

    // True once the buffers are sized: process needs them.
    bool hasLines() const noexcept
    {
        const auto sized = [] (const std::vector<double>& buffer)
        { return buffer.size() == (std::size_t) storedLength; };
        return sized (bufferA) && sized (bufferB) && sized (bufferC) && sized (bufferD);
    }
    // Bytes the buffers hold.
    std::size_t getLineBytes() const noexcept
    {
        return (bufferA.size() + bufferB.size() + bufferC.size() + bufferD.size()) * sizeof (double);
    }

    // Buffers and filter states cleared, values at their targets, LFO phases
    // at 0 (rates and phase offsets kept); the write position is kept.
    void reset() noexcept;

    // audio thread: one stereo sample in place.
    void process (float& left, float& right) noexcept;
    // audio thread: numSamples stereo samples in place, the same results as
    // process on each pair in turn.
    void processBlock (float* left, float* right, int numSamples) noexcept;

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

    // Whether the four LFOs may tick as the lanes of one register where the
    // processor has AVX2 (the default), or one after the other: the same
    // samples either way; for tests and benchmarks.
    void allowLfoLanes (bool allowed) noexcept;

    // LFO rate in Hz for a position 0..1 of setRateA or setRateB:
    // e^(7.367528706904771 x) x 0.01263019463426548 - 0.00263019462995602.
    static double rateForPosition (double position) noexcept;

    //==========================================================================
    bool isActive() const noexcept { return silence.isActive(); }
    double getValue (Value value) const noexcept { return smoother.getValue (value); }
    double getTarget (Value value) const noexcept { return smoother.getTarget (value); }
    // lfo1 .. lfo4 as 0..3.
    const LFO& getLfo (int index) const noexcept { return lfos[(std::size_t) index]; }
    double getHighPassCutoff() const noexcept { return highPassCutoff; }
    int getWritePosition() const noexcept { return writePosition; }
    /** Buffer samples zeroed since construction. */
    std::size_t getClearedSampleCount() const noexcept { return clearedSamples; }

private:
    static constexpr int storedLength = 2 * bufferLength;

    // process's body; followRates says whether the LFOs' rates and phase
    // offsets are to be taken from the smoothed values (needless while
    // they rest, once taken).
    // The input filters' states and coefficients for the length of a block,
    // both sides stepped at once.
    struct InputShaping;

    // inLanes: the LFOs tick in lfoLanes (taken before, given back after).
    inline void processOne (float& left, float& right, bool followRates, bool inLanes, InputShaping& shaping) noexcept;
    void followSmoothedRates() noexcept;

    const Limits limits;
    const SampleRateCoefficients* coreRates = &referenceRates();
    SilenceDetector silence;
    ParameterSmoother<Value, numValues> smoother;
    std::array<LFO, 4> lfos; // lfo1 .. lfo4
    SineLfoLanes lfoLanes; // the LFOs' state while a block ticks them in lanes
    bool lanesAvailable = false; // the processor has AVX2
    WindowedSincInterpolator interpolator;
    std::vector<double> bufferA, bufferB, bufferC, bufferD;
    int writePosition = 0;
    double highPassCutoff = 0.040049999952316284;
    OnePoleFilter filterB, filterC, filterD;
    std::size_t clearedSamples = 0;
};
