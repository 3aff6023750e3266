/*
 * Converts between knob positions and component values with one forward formula and its algebraic
 * inverse per class. The two functions of a pair share their constants in rearranged form, so
 * changing one without the other would bring a value back at a different position. The
 * constructors hand the start value to the base to be placed on the curve.
 */
#include "instrument/parameters/CalibrationCurveParameters.h"

#include <cmath>

using Manager = VelmoraParameterManager;

//==============================================================================
Manager::C21C22Parameter::C21C22Parameter (int parameterIndex, const juce::String& parameterName, float minimumValue,
                                           float maximumValue, float startValue)
    : CurvedFloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    // Called from the body, since this class's overrides are not in effect while the base
    // constructor runs.
    applyCurveToStartValue (startValue);
}

float Manager::C21C22Parameter::normalisedToValue (float normalised) const
{
    // 0.00036363635 is 1 / 2750 in single precision: a very steep curve
    // that spends most of the travel on the small capacitances.
    return (1.0f - std::pow (normalised, 0.00036363635f)) * 3.17921e-5f + 7.9e-9f;
}

float Manager::C21C22Parameter::valueToNormalised (float farads) const
{
    // 0.0002484894 is the offset 7.9e-9 divided by 3.17921e-5. The exponent is whole and even, so
    // a base rounded just below zero near 31.8e-6 F still gives 0 and not NaN.
    return std::pow (farads / -3.17921e-5f + 0.0002484894f + 1.0f, 2750.0f);
}

//==============================================================================
Manager::C13Parameter::C13Parameter (int parameterIndex, const juce::String& parameterName, float minimumValue,
                                     float maximumValue, float startValue)
    : CurvedFloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    applyCurveToStartValue (startValue);
}

float Manager::C13Parameter::normalisedToValue (float normalised) const
{
    // The knob moves the corner frequency with the 97 kOhm resistor linearly,
    // from 0.001 Hz to 3.585 Hz.
    return (float) (1.0 / ((3.584 * normalised + 0.001) * juce::MathConstants<double>::twoPi * 97000.0));
}

float Manager::C13Parameter::valueToNormalised (float farads) const
{
    // 609468.97 is 2 pi times 97000, and 0.279017857 is 1 / 3.584. 915e-9 F means 1.793 Hz, and
    // (1.793 - 0.001) / 3.584 is 0.5.
    return (float) ((1.0 / (609468.9747964198 * farads) - 0.001) * 0.27901785714285715);
}

//==============================================================================
Manager::TM5Parameter::TM5Parameter (int parameterIndex, const juce::String& parameterName, float minimumValue,
                                     float maximumValue, float startValue)
    : CurvedFloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    applyCurveToStartValue (startValue);
}

float Manager::TM5Parameter::normalisedToValue (float normalised) const
{
    const auto fromCentre = 2.0 * normalised - 1.0;
    // The absolute value squares the distance yet keeps its sign: x = 0.75 gives 1.025, x = 0.25
    // gives 0.975.
    return (float) (1.0 + 0.1 * fromCentre * std::abs (fromCentre));
}

float Manager::TM5Parameter::valueToNormalised (float octavesPerVolt) const
{
    const auto deviation = (double) octavesPerVolt - 1.0;

    // The root needs an argument of zero or more, so the two sides are undone separately. 1.025
    // gives 0.75; exactly 1 takes the lower path and gives 0.5.
    if (deviation > 0.0)
        return (float) (0.5 * std::sqrt (10.0 * deviation) + 0.5);

    return (float) (0.5 - 0.5 * std::sqrt (-10.0 * deviation));
}
