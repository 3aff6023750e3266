#pragma once

#include "engine/effects/distortion/ExtendedDistortion.h"

/*  The distortion unit's place in the voice's 88200 Hz audio path.

    The voice calls process() once per 88200 Hz sample, after the amplifier and the
    thump and before the output decimator, whenever "Bypass FX" is off and the
    distortion crossfade is not fully off; the voice mixes the result with the dry
    signal by the 20 ms crossfade ramp and doubles it. reset() is called when the
    distortion is switched on and by Voice::reset().

    The unit is a concrete member, so the sample loop stays free of indirect calls;
    the core reaches it through getUnit() to prepare it and to forward the
    distortion parameters. Audio thread, under the core lock; never allocates. */
class VoiceDistortionInsert
{
public:
    void reset() noexcept { unit.reset(); }

    double process (double x) noexcept
    {
        unit.process (x);
        return x;
    }

    ExtendedDistortion& getUnit() noexcept { return unit; }

private:
    ExtendedDistortion unit;
};
