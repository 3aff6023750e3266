/*
 * Converts between knob positions and values in dB, milliseconds or hertz, with one pair of
 * opposite formulas per class. During construction the base class first stores a linear position,
 * which each constructor body then replaces through its own inverse curve. The conversions do not
 * clamp, so an inverse relies on a value its curve can reach.
 */
#include "framework/parameters/CommonFloatParameters.h"

#include <cmath>

namespace CommonFloatParameters
{
//==============================================================================
OutputVolume::OutputVolume (int parameterIndex, const juce::String& parameterName, float minimumValue,
                            float maximumValue, float startValue)
    : CurvedFloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    applyCurveToStartValue (startValue);
}

float OutputVolume::normalisedToValue (float normalised) const
{
    return decibelsAtPosition (normalised);
}

float OutputVolume::valueToNormalised (float decibels) const
{
    return positionOfDecibels (decibels);
}

float OutputVolume::decibelsAtPosition (float normalised) noexcept
{
    const auto level = 4.0f * (normalised * normalised);

    // The logarithm of (almost) nothing; -320 dB stands for silence.
    if ((double) level > 1e-16)
        return (float) (20.0 * std::log10 ((double) level));

    // The formula itself reaches -320 dB at a level of 1e-16, so the constant joins on without a
    // jump; position 0 would otherwise give minus infinity.
    return -320.0f;
}

float OutputVolume::positionOfDecibels (float decibels) noexcept
{
    // Solves level = 4 x^2 for x: 0 dB is level 1, so x = sqrt (0.25) = 0.5. Silence at -320 dB
    // comes back as 5e-9, not exactly 0.
    return (float) std::sqrt (0.25 * std::pow (10.0, (double) decibels / 20.0));
}

//==============================================================================
AttDec1To500::AttDec1To500 (int parameterIndex, const juce::String& parameterName, float minimumValue,
                            float maximumValue, float startValue)
    : CurvedFloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    applyCurveToStartValue (startValue);
}

float AttDec1To500::normalisedToValue (float normalised) const
{
    // `scale` is negative and so is the bracket for positions above 0, so the time rises: at 0.5
    // the exponential is about 25.26, and 1 + 0.783 * 24.26 gives 20.
    return (float) (1.0 + scale * (1.0 - std::exp (rate * (double) normalised)));
}

float AttDec1To500::valueToNormalised (float milliseconds) const
{
    // The logarithm needs a time above 1 + scale, about 0.217 ms.
    return (float) (std::log (1.0 + (1.0 - (double) milliseconds) / scale) / rate);
}

//==============================================================================
AttDec1To1000::AttDec1To1000 (int parameterIndex, const juce::String& parameterName, float minimumValue,
                              float maximumValue, float startValue)
    : CurvedFloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    applyCurveToStartValue (startValue);
}

float AttDec1To1000::normalisedToValue (float normalised) const
{
    return 999.0f * (normalised * normalised) + 1.0f;
}

float AttDec1To1000::valueToNormalised (float milliseconds) const
{
    // 250.75 ms gives sqrt (0.25) = 0.5; below 1 ms the root would be of a negative number.
    return std::sqrt ((milliseconds - 1.0f) / 999.0f);
}

//==============================================================================
Freq2To22kHz::Freq2To22kHz (int parameterIndex, const juce::String& parameterName, float minimumValue,
                            float maximumValue, float startValue)
    : CurvedFloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    applyCurveToStartValue (startValue);
}

float Freq2To22kHz::normalisedToValue (float normalised) const
{
    // Mixed precision on purpose: the curve is defined this way, and a stored
    // position must give the same value bit for bit.
    const auto power = (float) std::pow ((double) normalised, 3.46074);
    return 21998.0f * power + 2.0f;
}

float Freq2To22kHz::valueToNormalised (float hertz) const
{
    // The exponent is 1 / 3.46074, which undoes the power above; below 2 Hz the base turns
    // negative and the result is not a number.
    return (float) std::pow (((double) hertz - 2.0) / 21998.0, 0.2889555413004155);
}
} // namespace CommonFloatParameters
