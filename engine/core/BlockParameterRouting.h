#pragma once

#include <VelmoraParameterIds.h>

class ExtendedDistortion;
class Voice;

/** The product's parameters handed to the engine's blocks: the voice and
    the distortion unit take typed settings (a knob position, a frequency, a
    switch) and know nothing of the definition table; the routing from a
    parameter to its setter is here, beside the core's routing of the effects
    (VelmoraCore::setParameter), which calls it. normalised is the
    parameter's normalised value, plainValue its plain value (for switches
    and choices the choice index). Each returns false for a parameter the
    block has no setter for. Audio thread or any thread the core is driven
    from; allocates nothing. */
namespace BlockParameterRouting
{
/** The waveform, the synthesis and calibration parameters and the
    pitch-bend range (Waveform 0 Square, 1 Sawtooth; switches and "BA662
    Clicks" 0 off, 1 on). The tuning parameters need the product manager's
    combined value: the core calls setTuningSemitones instead. */
bool toVoice (Voice& voice, ParamId id, double normalised, double plainValue) noexcept;

/** The distortion's internal parameters and the processing quality. */
bool toDistortion (ExtendedDistortion& unit, ParamId id, double normalised, double plainValue) noexcept;
} // namespace BlockParameterRouting
