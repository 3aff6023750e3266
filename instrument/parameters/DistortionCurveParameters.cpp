/*
 * Maps knob positions to filter frequencies and an output level, and back, using a pitch scale,
 * two power laws, an exponential and a fourth power in decibels. Forward and inverse formulas hold
 * the same constants in different forms and have to be changed together. Three constructors let
 * the base place the start value on the curve; the other two compute the position themselves with
 * slightly different constants, so swapping in the inverse could shift their defaults.
 */
#include "instrument/parameters/DistortionCurveParameters.h"

#include <cmath>

using Manager = VelmoraParameterManager;

//==============================================================================
Manager::TiltFreqParameter::TiltFreqParameter (int parameterIndex, const juce::String& parameterName,
                                               float minimumValue, float maximumValue, float startValue)
    : CurvedFloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    // The start position, which becomes the remembered default, is defined
    // with the span 79.72627258300781 rather than highestNote - lowestNote,
    // so it may differ from valueToNormalised in the last bits.
    setNormalisedValueRaw ((float) ((noteNumberOf (startValue) - (double) lowestNote) / 79.72627258300781));
}

// 0.30103 is log10 (2), which turns the decimal logarithm into a binary one, and 2.70927 is 9
// times that. 440 Hz gives 12 times 5 plus 9, which is 69. The frequency must be above zero for a
// finite result.
double Manager::TiltFreqParameter::noteNumberOf (float hertz) const
{
    // 12 log2 (32 f / 440) + 9, written with decimal logarithms: 69 + 12 log2 (f / 440).
    return (12.0 * std::log10 (32.0 * (double) hertz / 440.0) + 2.7092699609758286) / 0.301029995663981;
}

float Manager::TiltFreqParameter::normalisedToValue (float normalised) const
{
    const auto low = (double) lowestNote;
    // Interpolating the note, not the frequency, gives equal knob steps equal musical intervals. x
    // = 0.5 gives note 83.21, which is 1000 Hz.
    const auto note = low + ((double) highestNote - low) * (double) normalised;
    // 13.75 Hz is note 9 (A five octaves below 440 Hz).
    return (float) (13.75 * std::pow (2.0, (note - 9.0) / 12.0));
}

float Manager::TiltFreqParameter::valueToNormalised (float hertz) const
{
    const auto low = (double) lowestNote;
    // Uses the same two end notes as the forward mapping, so 1000 Hz at note 83.21 is 39.86 of
    // 79.73 notes up, or 0.5.
    return (float) ((noteNumberOf (hertz) - low) / ((double) highestNote - low));
}

//==============================================================================
Manager::EDHPFrequency::EDHPFrequency (int parameterIndex, const juce::String& parameterName, float minimumValue,
                                       float maximumValue, float startValue)
    : CurvedFloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    // The start position, which becomes the remembered default, is defined
    // with the rounded exponent 0.30103 rather than 1 / exponent.
    setNormalisedValueRaw (std::pow (0.001f * startValue, 0.30103f));
}

float Manager::EDHPFrequency::normalisedToValue (float normalised) const
{
    // Zero to a positive power is zero, so x = 0 gives 0 Hz without a special case; x = 0.5 gives
    // 1000 times 0.1, or 100 Hz.
    return 1000.0f * std::pow (normalised, exponent);
}

float Manager::EDHPFrequency::valueToNormalised (float hertz) const
{
    return std::pow (0.001f * hertz, 1.0f / exponent);
}

//==============================================================================
Manager::EDColorFrequency::EDColorFrequency (int parameterIndex, const juce::String& parameterName, float minimumValue,
                                             float maximumValue, float startValue)
    : CurvedFloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    applyCurveToStartValue (startValue);
}

float Manager::EDColorFrequency::normalisedToValue (float normalised) const
{
    return 19980.0f * std::pow (normalised, 3.33495f) + 20.0f;
}

// Needs at least 20 Hz, since a negative base with a fractional exponent gives NaN. 2000 Hz gives
// 0.0991 to the power 0.29985, which is 0.5.
float Manager::EDColorFrequency::valueToNormalised (float hertz) const
{
    // 0.29985458 is 1 / 3.33495.
    return std::pow ((hertz - 20.0f) / 19980.0f, 0.29985458f);
}

//==============================================================================
Manager::DistortionPreEQFreq::DistortionPreEQFreq (int parameterIndex, const juce::String& parameterName,
                                                   float minimumValue, float maximumValue, float startValue)
    : CurvedFloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    applyCurveToStartValue (startValue);
}

float Manager::DistortionPreEQFreq::normalisedToValue (float normalised) const
{
    // The added 1 shifts the exponential so that three points are met: the power is 1, 11.25 and
    // 126.5625 at x = 0, 0.5 and 1, giving 20, 100 and 1000 Hz.
    return (float) ((0.6399999999999989 * std::pow (126.56250000000011, (double) normalised) + 1.0)
                    * 12.195121951219523);
}

float Manager::DistortionPreEQFreq::valueToNormalised (float hertz) const
{
    // 4.8407362573008594 is ln (126.5625).
    return (float) (std::log ((double) hertz / 7.8048780487804814 - 1.5625000000000027) / 4.8407362573008594);
}

//==============================================================================
Manager::EDVolumeParameter::EDVolumeParameter (int parameterIndex, const juce::String& parameterName,
                                               float minimumValue, float maximumValue, float startValue)
    : CurvedFloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    applyCurveToStartValue (startValue);
}

float Manager::EDVolumeParameter::normalisedToValue (float normalised) const
{
    const auto squared = normalised * normalised;
    // Squaring twice gives the fourth power. The level is 1, or 0 dB, at x = 0.5 and passes 1e-16
    // near x = 0.00005, where the logarithm itself reaches -320 dB, so the floor joins the curve
    // without a jump.
    const auto level = 16.0f * (squared * squared);

    // The logarithm of (almost) nothing; -320 dB stands for silence.
    if ((double) level > 1e-16)
        return (float) (20.0 * std::log10 ((double) level));

    return -320.0f;
}

float Manager::EDVolumeParameter::valueToNormalised (float decibels) const
{
    // The inner power undoes the decibels, the outer one takes the fourth root, and 0.5 is the
    // inverse of the fourth root of 16. 0 dB gives 0.5, +24 dB about 0.998, and -320 dB 0.00005,
    // the upper end of the silent stretch.
    return (float) (0.5 * std::pow (std::pow (10.0, (double) decibels / 20.0), 0.25));
}
