/*
 * Maps knob positions to a band's gain, centre frequency and width, and back, by a line, a shifted
 * exponential and a parabola. The frequency pair reads its coefficients from the class members,
 * whereas its constructor repeats them as literals, so new coefficients have to be entered in both
 * places. The gain and width formulas hold their numbers inline in both directions.
 */
#include "instrument/parameters/EqCurveParameters.h"

#include <cmath>

using Manager = VelmoraParameterManager;

//==============================================================================
Manager::EQGainParameter::EQGainParameter (int parameterIndex, const juce::String& parameterName, float minimumValue,
                                           float maximumValue, float startValue)
    : CurvedFloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    applyCurveToStartValue (startValue);
}

float Manager::EQGainParameter::normalisedToValue (float normalised) const
{
    return 48.0f * normalised - 24.0f;
}

float Manager::EQGainParameter::valueToNormalised (float decibels) const
{
    // +6 dB gives 30 / 48, or 0.625.
    return (decibels + 24.0f) / 48.0f;
}

//==============================================================================
Manager::EQFrqParameter::EQFrqParameter (int parameterIndex, const juce::String& parameterName, float minimumValue,
                                         float maximumValue, float startValue)
    : CurvedFloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    // The start position, which becomes the remembered default, is defined
    // with -offset / scale rounded to 0.70803831736777, so it may differ from
    // valueToNormalised in the last bits.
    setNormalisedValueRaw (
        (float) (std::log ((double) startValue / 68.50213980028536 + 0.70803831736777) / 5.456505816839458));
}

float Manager::EQFrqParameter::normalisedToValue (float normalised) const
{
    // The negative offset pulls the low end down to 20 Hz: x = 0 gives 68.5 - 48.5, and x = 0.5
    // gives 1048.5 - 48.5 = 1000 Hz.
    return (float) (scale * std::exp (rate * (double) normalised) + offset);
}

float Manager::EQFrqParameter::valueToNormalised (float hertz) const
{
    // Subtracting the negative offset keeps the logarithm's argument positive for frequencies down
    // to zero; 0 Hz would land slightly below position 0.
    return (float) (std::log (((double) hertz - offset) / scale) / rate);
}

//==============================================================================
Manager::EQBandwidthParameter::EQBandwidthParameter (int parameterIndex, const juce::String& parameterName,
                                                     float minimumValue, float maximumValue, float startValue)
    : CurvedFloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    applyCurveToStartValue (startValue);
}

float Manager::EQBandwidthParameter::normalisedToValue (float normalised) const
{
    // The parabola's lowest point is at x = 2.25, beyond the knob's travel, so the width falls
    // steadily over [0, 1] and has one inverse there.
    return normalised * normalised - 4.5f * normalised + 4.0f;
}

float Manager::EQBandwidthParameter::valueToNormalised (float octaves) const
{
    // This is the smaller root of the quadratic; the roots add up to 4.5, so the other lies
    // outside the knob's travel. 2 octaves gives sqrt (49) = 7 and then 0.5.
    return -0.25f * (std::sqrt (16.0f * octaves + 17.0f) - 9.0f);
}
