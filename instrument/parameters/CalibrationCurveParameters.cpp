#include "instrument/parameters/CalibrationCurveParameters.h"

#include <cmath>

using Manager = VelmoraParameterManager;

//==============================================================================
Manager::C21C22Parameter::C21C22Parameter (int parameterIndex, const juce::String& parameterName,
                                           float minimumValue, float maximumValue, float startValue)
    : FloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    // The base constructor could only use the linear mapping.
    setNormalisedValueRaw (C21C22Parameter::valueToNormalised (startValue));
}

Manager::C21C22Parameter::C21C22Parameter (const C21C22Parameter& source, int newIndex, const juce::String& newName)
    : FloatParameter (source, newIndex, newName)
{
}

std::unique_ptr<Parameter> Manager::C21C22Parameter::clone (int newIndex, const juce::String& newName) const
{
    return std::make_unique<C21C22Parameter> (*this, newIndex, newName);
}

float Manager::C21C22Parameter::normalisedToValue (float normalised) const
{
    // 0.00036363635 is 1 / 2750 in single precision: a very steep curve
    // that spends most of the travel on the small capacitances.
    return (1.0f - std::pow (normalised, 0.00036363635f)) * 3.17921e-5f + 7.9e-9f;
}

float Manager::C21C22Parameter::valueToNormalised (float farads) const
{
    return std::pow (farads / -3.17921e-5f + 0.0002484894f + 1.0f, 2750.0f);
}

//==============================================================================
Manager::C13Parameter::C13Parameter (int parameterIndex, const juce::String& parameterName,
                                     float minimumValue, float maximumValue, float startValue)
    : FloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    setNormalisedValueRaw (C13Parameter::valueToNormalised (startValue));
}

Manager::C13Parameter::C13Parameter (const C13Parameter& source, int newIndex, const juce::String& newName)
    : FloatParameter (source, newIndex, newName)
{
}

std::unique_ptr<Parameter> Manager::C13Parameter::clone (int newIndex, const juce::String& newName) const
{
    return std::make_unique<C13Parameter> (*this, newIndex, newName);
}

float Manager::C13Parameter::normalisedToValue (float normalised) const
{
    // The knob moves the corner frequency with the 97 kOhm resistor linearly,
    // from 0.001 Hz to 3.585 Hz.
    return (float) (1.0 / ((3.584 * normalised + 0.001) * juce::MathConstants<double>::twoPi * 97000.0));
}

float Manager::C13Parameter::valueToNormalised (float farads) const
{
    return (float) ((1.0 / (609468.9747964198 * farads) - 0.001) * 0.27901785714285715);
}

//==============================================================================
Manager::TM5Parameter::TM5Parameter (int parameterIndex, const juce::String& parameterName,
                                     float minimumValue, float maximumValue, float startValue)
    : FloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
{
    setNormalisedValueRaw (TM5Parameter::valueToNormalised (startValue));
}

Manager::TM5Parameter::TM5Parameter (const TM5Parameter& source, int newIndex, const juce::String& newName)
    : FloatParameter (source, newIndex, newName)
{
}

std::unique_ptr<Parameter> Manager::TM5Parameter::clone (int newIndex, const juce::String& newName) const
{
    return std::make_unique<TM5Parameter> (*this, newIndex, newName);
}

float Manager::TM5Parameter::normalisedToValue (float normalised) const
{
    const auto fromCentre = 2.0 * normalised - 1.0;
    return (float) (1.0 + 0.1 * fromCentre * std::abs (fromCentre));
}

float Manager::TM5Parameter::valueToNormalised (float octavesPerVolt) const
{
    const auto deviation = (double) octavesPerVolt - 1.0;

    if (deviation > 0.0)
        return (float) (0.5 * std::sqrt (10.0 * deviation) + 0.5);

    return (float) (0.5 - 0.5 * std::sqrt (-10.0 * deviation));
}
