#pragma once

#include "framework/parameters/CurvedFloatParameter.h"
#include "instrument/VelmoraParameterManager.h"

// Curved kinds of the calibration group. Each maps the knob position x in
// [0, 1] to the component value and back; the mappings are pure functions,
// callable on any thread without locking or allocating. The constructor
// clamps the value like FloatParameter and then stores the curve position of
// the start value as given. clone keeps the class.

// The C21/C22 DC-filter capacitance in farads: 31.8e-6 at x = 0 down to
// 7.9e-9 at x = 1 (15.9e-9 in the middle). Computed in single precision.
class VelmoraParameterManager::C21C22Parameter final : public CurvedFloatParameter<C21C22Parameter>
{
public:
    using CurvedFloatParameter::CurvedFloatParameter;
    C21C22Parameter (int index, const juce::String& name, float minimum, float maximum, float startValue);

    bool isInverted() const override { return true; }
    float normalisedToValue (float normalised) const override;
    float valueToNormalised (float farads) const override;
};

// The C13 accent capacitance in farads, the inverse of a line in x:
// 1.64e-3 at x = 0 down to 458e-9 at x = 1 (915e-9 in the middle).
class VelmoraParameterManager::C13Parameter final : public CurvedFloatParameter<C13Parameter>
{
public:
    using CurvedFloatParameter::CurvedFloatParameter;
    C13Parameter (int index, const juce::String& name, float minimum, float maximum, float startValue);

    bool isInverted() const override { return true; }
    float normalisedToValue (float normalised) const override;
    float valueToNormalised (float farads) const override;
};

// The TM5 octave width in octaves per volt, 0.9 to 1.1, flat around 1 in the
// middle (a signed square of the distance from the centre).
class VelmoraParameterManager::TM5Parameter final : public CurvedFloatParameter<TM5Parameter>
{
public:
    using CurvedFloatParameter::CurvedFloatParameter;
    TM5Parameter (int index, const juce::String& name, float minimum, float maximum, float startValue);

    float normalisedToValue (float normalised) const override;
    float valueToNormalised (float octavesPerVolt) const override;
};
