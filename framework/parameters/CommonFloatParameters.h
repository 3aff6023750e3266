#pragma once

#include "framework/parameters/CurvedFloatParameter.h"

// Curved float kinds that any product can request through the "subtype"
// attribute of a definition; ParameterManager::createFloatParameter builds
// them. Each maps the knob position x in [0, 1] to its value with a fixed
// curve, and back. The curves are pure functions: callable on any thread,
// they neither lock nor allocate. The constructor clamps the value into the
// range like FloatParameter and then stores the curve position of the start
// value as given (unclamped). clone keeps the class.
namespace CommonFloatParameters
{
// A level in dB: 20 log10(4 x^2), -320 dB below a level of 1e-16; 0 dB at
// the middle, about +12.04 dB at the top (clamped by the range).
class OutputVolume : public CurvedFloatParameter<OutputVolume>
{
public:
    using CurvedFloatParameter::CurvedFloatParameter;
    OutputVolume (int index, const juce::String& name, float minimum, float maximum, float value);

    float normalisedToValue (float normalised) const override;
    float valueToNormalised (float decibels) const override;

    // The curve itself, for product kinds that share it.
    static float decibelsAtPosition (float normalised) noexcept;
    static float positionOfDecibels (float decibels) noexcept;
};

// A time in ms from 1 to 500, exponential: 20 ms at the middle.
class AttDec1To500 : public CurvedFloatParameter<AttDec1To500>
{
public:
    using CurvedFloatParameter::CurvedFloatParameter;
    AttDec1To500 (int index, const juce::String& name, float minimum, float maximum, float value);

    float normalisedToValue (float normalised) const override;
    float valueToNormalised (float milliseconds) const override;

private:
    // value = 1 + scale (1 - e^(rate x)); chosen so that 0.5 gives 20 and 1 gives 500.
    const double scale = -0.7830802603036866;
    const double rate = 6.458694249470994;
};

// A time in ms from 1 to 1000, quadratic: 250.75 ms at the middle.
class AttDec1To1000 : public CurvedFloatParameter<AttDec1To1000>
{
public:
    using CurvedFloatParameter::CurvedFloatParameter;
    AttDec1To1000 (int index, const juce::String& name, float minimum, float maximum, float value);

    float normalisedToValue (float normalised) const override;
    float valueToNormalised (float milliseconds) const override;
};

// A frequency in Hz from 2 to 22000 following a power of x: 2000 Hz at the middle.
class Freq2To22kHz : public CurvedFloatParameter<Freq2To22kHz>
{
public:
    using CurvedFloatParameter::CurvedFloatParameter;
    Freq2To22kHz (int index, const juce::String& name, float minimum, float maximum, float value);

    float normalisedToValue (float normalised) const override;
    float valueToNormalised (float hertz) const override;
};
} // namespace CommonFloatParameters
