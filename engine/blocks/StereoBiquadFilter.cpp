/*
 * Filters two channels sample by sample through a state-variable section with shared coefficients
 * and separate states. setFrequency derives the coefficients from the stored type, gain, stage
 * count and q offset; process sends each channel through runChannel, which solves the section and
 * lets combine mix its outputs, and then fades out the jump that a type change causes.
 */
#include "engine/blocks/StereoBiquadFilter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
// Below this, q + qOffset would make the damping infinite and the section
// produce NaN; no owner configures such values.
constexpr float smallestQSum = 1.0e-6f;

inline float combine (BiquadType type, float x, float hp, float bp, float lp, float twoDamping, float a,
                      bool secondStage) noexcept
{
    // The section keeps x = hp + twoDamping * bp + lp, so band reject equals hp + lp. Bell and
    // shelves reach a * a at their full boost or cut and reduce to x when a is 1.
    switch (type)
    {
        case BiquadType::lowPass: return lp;
        case BiquadType::bandPass: return bp;
        case BiquadType::highPass: return hp;
        case BiquadType::bandReject: return x - twoDamping * bp;
        case BiquadType::lowMinusHigh: return secondStage ? lp + hp : lp - hp;
        case BiquadType::bell: return x + (a * a - 1.0f) * twoDamping * bp;
        case BiquadType::lowShelf: return x + (a - 1.0f) * twoDamping * bp + (a * a - 1.0f) * lp;
        case BiquadType::highShelf: return a * a * x + a * (1.0f - a) * twoDamping * bp + (1.0f - a * a) * lp;
        case BiquadType::allPass: return x - 2.0f * twoDamping * bp;
        case BiquadType::off: break;
    }
    return lp;
}
} // namespace

StereoBiquadFilter::StereoBiquadFilter() noexcept
{
    reset();
}

void StereoBiquadFilter::prepare (const SampleRateCoefficients& rateSet, const PrewarpTable& table) noexcept
{
    rates = &rateSet;
    prewarp = &table;
    reset();
}

void StereoBiquadFilter::reset() noexcept
{
    type = previousType = BiquadType::lowPass;
    twoStage = false;
    gainA = sqrtA = 1.0f;
    // Needs rates to be set already, which is why prepare stores the rate set before it resets.
    period = (float) (1.0 / (rates->rate * oversampling));
    g = damping = twoDamping = 0.0f;
    h = 1.0f;
    qOffset = 0.53f;
    s1 = s2 = s1b = s2b = {};
    lastOutput = declick = {};
    declickDecay = (float) (1.0 - 5.0e-5 * rates->rateScale);
}

void StereoBiquadFilter::setGainFactor (float a) noexcept
{
    // process reads gainA from the next sample on, while the coefficients keep the old gain until
    // setFrequency runs again.
    gainA = a;
    sqrtA = std::sqrt (a);
}

void StereoBiquadFilter::setOversampling (float factor) noexcept
{
    oversampling = factor;
    period = (float) (1.0 / (rates->rate * oversampling));
}

void StereoBiquadFilter::setFrequency (float frequencyHz, float q) noexcept
{
    float warped = prewarp != nullptr ? prewarp->lookup (frequencyHz) : 0.0f;

    if (type == BiquadType::bell)
        q *= gainA;
    else if (type == BiquadType::lowShelf)
        warped /= sqrtA;
    else if (type == BiquadType::highShelf)
        warped *= sqrtA;

    g = warped * period * 0.5f;
    const float stageQ = twoStage ? q / 4.0f : q;
    // With q = 2 and an offset of 0.53, one stage gives 1 / 5.06, about 0.198; two stages use q =
    // 0.5 and give about 0.485 each.
    damping = 1.0f / (2.0f * std::max (stageQ + qOffset, smallestQSum));
    twoDamping = 2.0f * damping;
    h = 1.0f / (g * g + twoDamping * g + 1.0f);
}

void StereoBiquadFilter::setBandwidth (float frequencyHz, float octaves) noexcept
{
    // Cuts get a narrower bandwidth than boosts.
    const float half = (gainA < 1.0f ? 0.6f * octaves : octaves) / 2.0f;
    // One octave at A = 1 gives (1.414 - 0.707) / 2.828 = 0.25.
    const float q = (std::pow (2.0f, half) - std::pow (2.0f, -half)) / (2.0f * std::sqrt (gainA + 1.0f));
    setFrequency (frequencyHz, q);
}

float StereoBiquadFilter::runChannel (int channel, float x) noexcept
{
    const auto c = (std::size_t) channel;

    // bp and lp depend on hp within the same sample; substituting them leaves one equation for hp,
    // and h is the reciprocal of its factor, so no division is needed here.
    const float hp = (x - (twoDamping + g) * s1[c] - s2[c]) * h;
    const float bp = s1[c] + g * hp;
    s1[c] = bp + g * hp;
    const float lp = s2[c] + g * bp;
    s2[c] = lp + g * bp;

    float y = combine (type, x, hp, bp, lp, twoDamping, gainA, false);

    if (twoStage)
    {
        const float hp2 = (y - (twoDamping + g) * s1b[c] - s2b[c]) * h;
        const float bp2 = s1b[c] + g * hp2;
        s1b[c] = bp2 + g * hp2;
        const float lp2 = s2b[c] + g * bp2;
        s2b[c] = lp2 + g * bp2;

        y = combine (type, y, hp2, bp2, lp2, twoDamping, gainA, true);
    }

    return y;
}

void StereoBiquadFilter::process (float& left, float& right) noexcept
{
    // Leaves the states, lastOutput and previousType untouched, so off is never recorded as the
    // previous type.
    if (type == BiquadType::off)
        return;

    std::array<float, 2> y { runChannel (0, left), runChannel (1, right) };

    // A new type would jump to a different response from the same states;
    // each channel's jump is taken out of its output and let decay.
    if (type != previousType)
    {
        // With no offset left over, a last output of 0.2 and a new one of 0.5 store 0.3, so this
        // sample still leaves at 0.2.
        for (std::size_t c = 0; c < 2; ++c)
            declick[c] = y[c] - lastOutput[c];
        previousType = type;
    }

    for (std::size_t c = 0; c < 2; ++c)
    {
        lastOutput[c] = y[c];
        y[c] -= declick[c];
        declick[c] *= declickDecay;
    }

    left = y[0];
    right = y[1];
}
