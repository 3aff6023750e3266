#pragma once

#include "framework/parameters/CurvedFloatParameter.h"
#include "instrument/VelmoraParameterManager.h"

// Curved kinds of the equaliser bands (and of the distortion's pre-EQ gain
// and width). Each maps the knob position x in [0, 1] to the value and back;
// the mappings are pure functions, callable on any thread without locking or
// allocating. The constructor clamps the value like FloatParameter and then
// stores the curve position of the start value as given. clone keeps the
// class and its coefficients.

// A band's gain in dB, linear from -24 to +24. Single precision.
class VelmoraParameterManager::EQGainParameter final : public CurvedFloatParameter<EQGainParameter>
{
public:
    using CurvedFloatParameter::CurvedFloatParameter;
    EQGainParameter (int index, const juce::String& name, float minimum, float maximum, float startValue);

    float normalisedToValue (float normalised) const override;
    float valueToNormalised (float decibels) const override;
};

// A band's centre frequency in Hz, exponential: 20 Hz, 1000 Hz in the
// middle, 16000 Hz.
class VelmoraParameterManager::EQFrqParameter final : public CurvedFloatParameter<EQFrqParameter>
{
public:
    using CurvedFloatParameter::CurvedFloatParameter;
    EQFrqParameter (int index, const juce::String& name, float minimum, float maximum, float startValue);

    float normalisedToValue (float normalised) const override;
    float valueToNormalised (float hertz) const override;

private:
    // hertz = scale e^(rate x) + offset
    const double scale = 68.50213980028536;
    const double rate = 5.456505816839458;
    const double offset = -48.502139800285796;
};

// A band's width in octaves, a parabola from 4 (wide, x = 0) through 2 to
// 0.5 (narrow, x = 1): turning the knob up narrows the band, hence inverted.
// Single precision.
class VelmoraParameterManager::EQBandwidthParameter final : public CurvedFloatParameter<EQBandwidthParameter>
{
public:
    using CurvedFloatParameter::CurvedFloatParameter;
    EQBandwidthParameter (int index, const juce::String& name, float minimum, float maximum, float startValue);

    bool isInverted() const override { return true; }
    float normalisedToValue (float normalised) const override;
    float valueToNormalised (float octaves) const override;
};
