#pragma once

#include "framework/parameters/CurvedFloatParameter.h"
#include "instrument/VelmoraParameterManager.h"

// Curved kinds of the distortion's internal filters and level. Each maps the
// knob position x in [0, 1] to the value and back; the mappings are pure
// functions, callable on any thread without locking or allocating. The
// constructor clamps the value like FloatParameter and then stores the curve
// position of the start value as given. clone keeps the class and its
// coefficients.

// The tilt filter's frequency in Hz, even in pitch: the knob moves linearly
// between the note numbers of 100 Hz and 10000 Hz (69 being 440 Hz), so
// 1000 Hz sits in the middle.
class VelmoraParameterManager::TiltFreqParameter final : public CurvedFloatParameter<TiltFreqParameter>
{
public:
    using CurvedFloatParameter::CurvedFloatParameter;
    TiltFreqParameter (int index, const juce::String& name, float minimum, float maximum, float startValue);

    float normalisedToValue (float normalised) const override;
    float valueToNormalised (float hertz) const override;

private:
    double noteNumberOf (float hertz) const;

    const float lowestNote = 43.34995651245117f;
    const float highestNote = 123.07623291015625f;
};

// The pre-distortion high-pass frequency in Hz, a power of x whose exponent
// is log2(10): 0, 100 in the middle, 1000. Single precision.
class VelmoraParameterManager::EDHPFrequency final : public CurvedFloatParameter<EDHPFrequency>
{
public:
    using CurvedFloatParameter::CurvedFloatParameter;
    EDHPFrequency (int index, const juce::String& name, float minimum, float maximum, float startValue);

    float normalisedToValue (float normalised) const override;
    float valueToNormalised (float hertz) const override;

private:
    const float exponent = 3.321928f;
};

// The colour filter's frequency in Hz, a power of x: 20, 2000 in the middle,
// 20000. Single precision.
class VelmoraParameterManager::EDColorFrequency final : public CurvedFloatParameter<EDColorFrequency>
{
public:
    using CurvedFloatParameter::CurvedFloatParameter;
    EDColorFrequency (int index, const juce::String& name, float minimum, float maximum, float startValue);

    float normalisedToValue (float normalised) const override;
    float valueToNormalised (float hertz) const override;
};

// The pre-EQ band's frequency in Hz, exponential: 20, 100 in the middle, 1000.
class VelmoraParameterManager::DistortionPreEQFreq final : public CurvedFloatParameter<DistortionPreEQFreq>
{
public:
    using CurvedFloatParameter::CurvedFloatParameter;
    DistortionPreEQFreq (int index, const juce::String& name, float minimum, float maximum, float startValue);

    float normalisedToValue (float normalised) const override;
    float valueToNormalised (float hertz) const override;
};

// The distortion's output level in dB: 20 log10(16 x^4), -320 dB for silence
// at x = 0, 0 dB in the middle, +24.08 dB at x = 1 (clamped by the range to
// +24).
class VelmoraParameterManager::EDVolumeParameter final : public CurvedFloatParameter<EDVolumeParameter>
{
public:
    using CurvedFloatParameter::CurvedFloatParameter;
    EDVolumeParameter (int index, const juce::String& name, float minimum, float maximum, float startValue);

    float normalisedToValue (float normalised) const override;
    float valueToNormalised (float decibels) const override;
};
