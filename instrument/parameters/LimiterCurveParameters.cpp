/*
 * Maps knob positions to an output level, a ratio, and attack and release times, and back. The
 * level borrows its curve from the common output volume, so a change there moves this parameter as
 * well. The other three are rational functions whose coefficients are class members shared by both
 * directions; their poles lie just above x = 1, which makes the curves steepen towards the end.
 */
#include "instrument/parameters/LimiterCurveParameters.h"

#include "framework/parameters/CommonFloatParameters.h"

#include <cmath>

using Manager = VelmoraParameterManager;

//==============================================================================
Manager::LimiterVolumeParameter::LimiterVolumeParameter (int parameterIndex, const juce::String& parameterName,
                                                         float minimumValue, float maximumValue, float startValue)
    : CurvedFloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    applyCurveToStartValue (startValue);
}

float Manager::LimiterVolumeParameter::normalisedToValue (float normalised) const
{
    return CommonFloatParameters::OutputVolume::decibelsAtPosition (normalised);
}

float Manager::LimiterVolumeParameter::valueToNormalised (float decibels) const
{
    return CommonFloatParameters::OutputVolume::positionOfDecibels (decibels);
}

//==============================================================================
Manager::LimiterRatioParameter::LimiterRatioParameter (int parameterIndex, const juce::String& parameterName,
                                                       float minimumValue, float maximumValue, float startValue)
    : CurvedFloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    // The coefficients are initialised after the base constructor and before this body, so the
    // curve can be used from here on.
    applyCurveToStartValue (startValue);
}

float Manager::LimiterRatioParameter::normalisedToValue (float normalised) const
{
    const auto x = (double) normalised;
    // c is negative, so the denominator falls from 1 to 0.353 and stays above zero over [0, 1]. x
    // = 0.5 gives 6.706 / 0.838 + 2 = 10.
    return (float) (a * x / (c * x * x + 1.0) + d);
}

// The root's argument equals a^2 - 4 c (v - d)^2, which stays positive because c is negative.
// Above the minimum ratio the minus sign picks the positive solution; the other one is negative. A
// ratio of 10 gives 0.5.
float Manager::LimiterRatioParameter::valueToNormalised (float ratio) const
{
    // d is a hair above 2, so at the minimum ratio of 2 the denominator is a
    // tiny negative number, not zero, and the quotient is -0 instead of NaN.
    const auto v = (double) ratio;
    return (float) ((a - std::sqrt (b - 4.0 * c * v * v + 8.0 * c * d * v - 4.0 * c * e)) / (2.0 * c * (v - d)));
}

//==============================================================================
Manager::LimiterAttackParameter::LimiterAttackParameter (int parameterIndex, const juce::String& parameterName,
                                                         float minimumValue, float maximumValue, float startValue)
    : CurvedFloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    applyCurveToStartValue (startValue);
}

float Manager::LimiterAttackParameter::normalisedToValue (float normalised) const
{
    // The denominator shrinks from 1 to 0.11 and would reach zero at about x = 1.12. x = 0.5 gives
    // 12.347 / 0.555 - 12.247 = 10 ms.
    return (float) (p * q / (1.0 + q * (double) normalised) + r);
}

float Manager::LimiterAttackParameter::valueToNormalised (float milliseconds) const
{
    const auto v = (double) milliseconds;
    // r is negative, so v - r is positive for times from zero up and the division is defined. 10
    // ms gives -9.9 / -19.8 = 0.5.
    return (float) ((p * q + r - v) / (q * (v - r)));
}

//==============================================================================
Manager::LimiterReleaseParameter::LimiterReleaseParameter (int parameterIndex, const juce::String& parameterName,
                                                           float minimumValue, float maximumValue, float startValue)
    : CurvedFloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    applyCurveToStartValue (startValue);
}

float Manager::LimiterReleaseParameter::normalisedToValue (float normalised) const
{
    const auto x = (double) normalised;
    // x + q is negative up to x = 1.23, as is p, so their quotient adds to r: x = 0.5 gives 75 +
    // 25 = 100 ms.
    return (float) (p * x / (x + q) + r);
}

float Manager::LimiterReleaseParameter::valueToNormalised (float milliseconds) const
{
    const auto v = (double) milliseconds;
    // The forward formula solved for x. The denominator is v + 84.6, positive for times from zero
    // up; 100 ms gives 92.3 / 184.6 = 0.5.
    return (float) (q * (r - v) / (v - p - r));
}
