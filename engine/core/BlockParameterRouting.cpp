/*
 * Turns a parameter id and its two value forms into one typed setter call on the voice or on the
 * distortion unit. Both functions are a single switch without state of their own, so the id alone
 * picks the setter. The form handed over follows the setting: those with a range in BlockLimits
 * take the plain value, knob positions take the normalised one, and switches and choices are
 * converted first. The result tells the caller whether the id was matched.
 */
#include "engine/core/BlockParameterRouting.h"

#include "engine/effects/distortion/ExtendedDistortion.h"
#include "engine/voice/Voice.h"

// The two switches that used to sit in the blocks themselves: each
// parameter of the table to the setter of its block.

namespace
{
// The choice index within 0..3; a NaN gives 0.
int choiceOf (double plainValue) noexcept
{
    // Written as a negated comparison because comparing with a NaN is false: a NaN takes this
    // branch together with zero and the negatives, and never reaches the cast.
    if (! (plainValue > 0.0))
        return 0;
    // The limit comes before the cast, since converting a double that int cannot hold is
    // undefined. The cast drops the fraction: 2.7 gives 2, while 7.0 is held at 3.
    return (int) (plainValue < 3.0 ? plainValue : 3.0);
}
} // namespace

namespace BlockParameterRouting
{
bool toVoice (Voice& voice, ParamId id, double normalised, double plainValue) noexcept
{
    // A plain value other than 0 switches on, even 0.3; toDistortion takes its switches from the
    // normalised value at 0.5 instead. For a switch at 0 or 1 in both forms the two tests agree.
    const bool on = plainValue != 0.0;

    switch (id)
    {
        case ParamId::waveform:
            // The threshold lies halfway between the two indices, so no exact equality is needed.
            voice.setWaveform (plainValue >= 0.5 ? Voice::Waveform::sawtooth : Voice::Waveform::square);
            return true;
        case ParamId::cutoff: voice.setCutoff (normalised); return true;
        case ParamId::resonance: voice.setResonance (normalised); return true;
        case ParamId::envmod: voice.setEnvmod (normalised); return true;
        case ParamId::decay: voice.setDecay (normalised); return true;
        case ParamId::accent: voice.setAccent (normalised); return true;
        case ParamId::slideTime: voice.setSlideTime (normalised); return true;
        case ParamId::resonanceSweepCouple: voice.setResonanceSweepCouple (on); return true;
        case ParamId::sweepAmount: voice.setSweepAmount (normalised); return true;
        case ParamId::envmodAttack: voice.setEnvmodAttack (normalised); return true;
        case ParamId::accentDecay: voice.setAccentDecay (normalised); return true;
        case ParamId::envAccAccVolumeCouple: voice.setEnvAccentVolumeCouple (on); return true;
        case ParamId::accentVolume: voice.setAccentVolume (normalised); return true;
        case ParamId::vibratoSpeed: voice.setVibratoSpeed (normalised); return true;
        case ParamId::vibratoDepth: voice.setVibratoDepth (normalised); return true;
        case ParamId::tm3CutoffTuning: voice.setCutoffTuning (normalised); return true;
        // Handed over in its own unit, to match the plain range that BlockLimits gives the voice
        // for this id; a normalised value would be on the wrong scale.
        case ParamId::c21C22DcFilter: voice.setDcFilterCapacitance (plainValue); return true;
        case ParamId::accentFilterEnv: voice.setAccentFilterEnvelope (plainValue); return true;
        case ParamId::accentAmpEnv: voice.setAccentAmpEnvelope (normalised); return true;
        case ParamId::c13AccentCapacitor: voice.setAccentCapacitor (normalised); return true;
        case ParamId::tm5OctaveWidth: voice.setOctaveWidth (plainValue); return true;
        case ParamId::squarePwShift: voice.setSquarePulseWidthShift (normalised); return true;
        case ParamId::ba662Clicks: voice.setClicks (on); return true;
        case ParamId::ba662Noise: voice.setNoise (normalised); return true;
        case ParamId::pitchBendRange: voice.setPitchBendRange (plainValue); return true;
        default: return false;
    }
}

// Matched cases break to the shared return true at the end, so a case added without its break
// would run on into the next setter.
bool toDistortion (ExtendedDistortion& unit, ParamId id, double normalised, double plainValue) noexcept
{
    // Computed before the id is known to be a choice; for a frequency of 800 it gives 3, which
    // that case does not use.
    const int choice = choiceOf (plainValue);
    const bool on = normalised >= 0.5;

    switch (id)
    {
        case ParamId::distortionDynamics: unit.setDynamics (normalised); break;
        // The choices rely on choiceOf stopping at 3, so a setting with a fifth choice would need
        // that limit raised as well.
        case ParamId::distortionDynamicsOrd: unit.setDynamicsOrder (choice); break;
        case ParamId::distortionDrive: unit.setDrive (normalised); break;
        case ParamId::distortionColor: unit.setColour (normalised); break;
        case ParamId::processingQuality: unit.setQuality (choice); break;
        case ParamId::distortionTiltActive: unit.setTiltActive (on); break;
        case ParamId::distortionTiltAmount: unit.setTiltAmount (normalised); break;
        case ParamId::distortionTiltFreq: unit.setTiltFrequency (plainValue); break;
        case ParamId::distortionClipperMode: unit.setClipperMode (choice); break;
        case ParamId::distortionColorFreq: unit.setColourFrequency (plainValue); break;
        case ParamId::distortionColorReso: unit.setColourResonance (normalised); break;
        case ParamId::distortionColorRange: unit.setColourRange (normalised); break;
        case ParamId::distortionOverdrvKnee: unit.setOverdriveKnee (normalised); break;
        case ParamId::distortionBias: unit.setBias (plainValue); break;
        case ParamId::distortionPreampMin: unit.setPreampMin (normalised); break;
        case ParamId::distortionPreampMax: unit.setPreampMax (normalised); break;
        case ParamId::distortionPreHpFreq: unit.setPreHighPassFrequency (plainValue); break;
        case ParamId::distortionPreEqActive: unit.setPreEqActive (on); break;
        case ParamId::distortionPreEqGain: unit.setPreEqGain (plainValue); break;
        case ParamId::distortionPreEqFreq: unit.setPreEqFrequency (plainValue); break;
        case ParamId::distortionPreEqWidth: unit.setPreEqWidth (plainValue); break;
        case ParamId::distortionPostHpFreq: unit.setPostHighPassFrequency (plainValue); break;
        case ParamId::distortionVolume: unit.setVolume (plainValue); break;
        default: return false;
    }
    return true;
}
} // namespace BlockParameterRouting
