#pragma once

#include "framework/parameters/Parameter.h"

#include <memory>

// The shared part of a float kind whose position follows a curve of its own.
// `Kind` derives from CurvedFloatParameter<Kind> and supplies
// normalisedToValue, valueToNormalised (and isInverted when turning the knob
// up lowers the value); this template supplies the copying constructor and a
// clone that keeps the concrete class.
//
// A kind brings in the copying constructor with
// `using CurvedFloatParameter::CurvedFloatParameter;` and declares its own
// constructor (index, name, minimum, maximum, start value), which ends with
// applyCurveToStartValue (start value) unless its start position is defined
// by another formula. A copy takes range, value and position from the
// source; the kind's own members take their initialisers, so a kind keeps
// only constants of its curve as members.
template<typename Kind>
class CurvedFloatParameter : public FloatParameter
{
public:
    // The same range, unit, formatter, flags, format, value and position as
    // the source, under another index and name; no listeners.
    CurvedFloatParameter (const CurvedFloatParameter& source, int newIndex, const juce::String& newName)
        : FloatParameter (source, newIndex, newName)
    {
    }

    // Allocates: any thread but the audio thread (see Parameter::clone).
    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override
    {
        return std::make_unique<Kind> (static_cast<const Kind&> (*this), newIndex, newName);
    }

protected:
    // Clamps the value into the range like FloatParameter; the position is
    // linear until the kind's constructor applies its curve.
    CurvedFloatParameter (int parameterIndex, const juce::String& parameterName, float minimumValue, float maximumValue,
                          float startValue)
        : FloatParameter (parameterIndex, parameterName, minimumValue, maximumValue, startValue)
    {
    }

    // Stores the curve position of the start value as given (unclamped).
    // Only the kind's constructor body may call it: while a base constructor
    // runs, the object is not yet a Kind, so its curve's constants are still
    // unset and a virtual call would reach the linear mapping.
    void applyCurveToStartValue (float startValue)
    {
        setNormalisedValueRaw (static_cast<const Kind&> (*this).Kind::valueToNormalised (startValue));
    }
};
