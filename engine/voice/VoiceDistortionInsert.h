#pragma once

#include "engine/effects/distortion/ExtendedDistortion.h"

/*  The distortion unit's place in the voice's 88200 Hz audio path.

    The voice calls process() once per 88200 Hz sample (or processBlock over a
    run of them), after the amplifier and the thump and before the output
    decimator, whenever "Bypass FX" is off and the distortion crossfade is not
    fully off; the voice mixes the result with the dry
    signal by the 20 ms crossfade ramp and doubles it. reset() is called when the
    distortion is switched on and by Voice::reset().

    A biased clipper turns silence into a constant offset. The unit's post
    high-pass removes it; while that is off, a 1 Hz high-pass after the unit
    does instead (the post high-pass's own filter at its lowest setting), so
    that the voice falls silent after its release and goes idle. It runs all
    the time, so that switching the post high-pass off finds it settled.

    The unit is a concrete member, so the sample loop stays free of indirect calls;
    the core prepares the insert and reaches the unit through getUnit() to forward
    the distortion parameters. Audio thread, under the core lock; never allocates. */
class VoiceDistortionInsert
{
public:
    static constexpr double offsetBlockerHz = 1.0;

    explicit VoiceDistortionInsert (const ExtendedDistortion::Limits& limits) noexcept : unit (limits)
    {
        // The voice's audio path runs at twice the core's 44100 Hz.
        offsetBlocker.setOversampling (2.0);
        offsetBlocker.setCutoff (offsetBlockerHz);
    }

    /** The rate set (not owned, kept) for the unit and the offset blocker, then
        reset. */
    void prepare (const SampleRateCoefficients& rates) noexcept
    {
        unit.prepare (rates);
        offsetBlocker.prepare (rates);
    }

    void reset() noexcept
    {
        unit.reset();
        offsetBlocker.reset();
    }

    double process (double x) noexcept
    {
        unit.process (x);
        return removeOffset (x);
    }

    /** process on each of numSamples samples in turn, the unit running over
        the block. */
    void processBlock (double* samples, int numSamples) noexcept
    {
        unit.processBlock (samples, numSamples);
        for (int i = 0; i < numSamples; ++i)
            samples[i] = removeOffset (samples[i]);
    }

    bool isStateFinite() const noexcept { return unit.isStateFinite() && offsetBlocker.isStateFinite(); }

    ExtendedDistortion& getUnit() noexcept { return unit; }

private:
    double removeOffset (double x) noexcept
    {
        const double withoutOffset = x - offsetBlocker.processLowpassFlushed (x, 0);
        return unit.isPostHighPassActive() ? x : withoutOffset;
    }

    ExtendedDistortion unit;
    OnePoleFilter offsetBlocker;
};
