#pragma once

#include "framework/parameters/CurvedFloatParameter.h"
#include "instrument/VelmoraParameterManager.h"

// Curved kinds of the limiter (and of the chorus and master output levels).
// Each maps the knob position x in [0, 1] to the value and back; the mappings
// are pure functions, callable on any thread without locking or allocating.
// The constructor clamps the value like FloatParameter and then stores the
// curve position of the start value as given. clone keeps the class and its
// coefficients.

// An output level in dB: 20 log10(4 x^2), -320 dB for silence at x = 0,
// 0 dB in the middle, +12.04 dB at x = 1 (clamped by the range to +12).
class VelmoraParameterManager::LimiterVolumeParameter final : public CurvedFloatParameter<LimiterVolumeParameter>
{
public:
    using CurvedFloatParameter::CurvedFloatParameter;
    LimiterVolumeParameter (int index, const juce::String& name, float minimum, float maximum, float startValue);

    float normalisedToValue (float normalised) const override;
    float valueToNormalised (float decibels) const override;
};

// The compression ratio (n:1): 2 at x = 0, 10 in the middle, 40 at x = 1,
// a rational curve whose inverse is the smaller root of a quadratic.
class VelmoraParameterManager::LimiterRatioParameter final : public CurvedFloatParameter<LimiterRatioParameter>
{
public:
    using CurvedFloatParameter::CurvedFloatParameter;
    LimiterRatioParameter (int index, const juce::String& name, float minimum, float maximum, float startValue);

    float normalisedToValue (float normalised) const override;
    float valueToNormalised (float ratio) const override;

private:
    // ratio = a x / (c x^2 + 1) + d; b = a^2 and e = d^2 as the inverse uses them.
    const double a = 13.411764705882351;
    const double b = 179.8754325259515;
    const double c = -0.6470588235294118;
    const double d = 2.000000000000001;
    const double e = 4.0000000000000036;
};

// The attack time in ms, a hyperbola: 0.1, 10 in the middle, 100.
class VelmoraParameterManager::LimiterAttackParameter final : public CurvedFloatParameter<LimiterAttackParameter>
{
public:
    using CurvedFloatParameter::CurvedFloatParameter;
    LimiterAttackParameter (int index, const juce::String& name, float minimum, float maximum, float startValue);

    float normalisedToValue (float normalised) const override;
    float valueToNormalised (float milliseconds) const override;

private:
    // milliseconds = p q / (1 + q x) + r
    const double p = -13.873248327231408;
    const double q = -0.89;
    const double r = -12.247191011235953;
};

// The release time in ms, a hyperbola: 25, 100 in the middle, 500.
class VelmoraParameterManager::LimiterReleaseParameter final : public CurvedFloatParameter<LimiterReleaseParameter>
{
public:
    using CurvedFloatParameter::CurvedFloatParameter;
    LimiterReleaseParameter (int index, const juce::String& name, float minimum, float maximum, float startValue);

    float normalisedToValue (float normalised) const override;
    float valueToNormalised (float milliseconds) const override;

private:
    // milliseconds = p x / (x + q) + r
    const double p = -109.61538461538464;
    const double q = -1.2307692307692308;
    const double r = 24.999999999999993;
};
