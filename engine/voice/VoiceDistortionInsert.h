#pragma once

/*  The distortion unit's place in the voice's 88200 Hz audio path.

    The voice calls process() once per 88200 Hz sample, after the amplifier and the
    thump and before the output decimator, whenever "Bypass FX" is off and the
    distortion crossfade is not fully off; the voice mixes the result with the dry
    signal by the 20 ms crossfade ramp and doubles it. reset() is called when the
    distortion is switched on and by Voice::reset().

    For now the insert passes the signal through unchanged; the distortion unit takes
    this place later (a concrete member here, so the sample loop stays free of
    indirect calls). Audio thread, under the core lock; never allocates. */
class VoiceDistortionInsert
{
public:
    void reset() noexcept {}

    double process (double x) noexcept { return x; }
};
