#pragma once

#include "engine/blocks/BiquadType.h"
#include "engine/blocks/PrewarpTable.h"
#include "engine/blocks/ReferenceRates.h"
#include "engine/blocks/SampleGuards.h"

#include <array>

// Two-channel single-precision twin of BiquadFilter: the same state-variable
// section, types, two-stage mode and declick, with one set of states and one
// declick offset per channel (the type-change test is shared). Differences
// from the mono section:
//   - the prewarped frequency comes from a PrewarpTable owned by the owner and
//     shared by its sections (whole hertz, truncated; below 0 entry 0, beyond
//     the table its last entry);
//   - the owner stores the gain factor A (or its two-stage variant) itself
//     with setGainFactor, before setFrequency/setBandwidth;
//   - the second stage's low minus high gives lp + hp.
//
// Order of calls: prepare (which resets), configuration setters, then
// setFrequency or setBandwidth, where the coefficients are computed (the
// configuration setters only store). reset() restores the defaults (low-pass,
// one stage, A = 1, qOffset 0.53, declick decay 1 - 5e-5 x the rate set's scaling factor, zero
// coefficients and states), keeping rate, oversampling and table.
//
// Nothing allocates; process is noexcept; owned by one rendering thread. The
// table must outlive the section and be built for the same rate and factor.
class StereoBiquadFilter
{
public:
    StereoBiquadFilter() noexcept;

    // The rate set and the table (not owned) must outlive the section.
    void prepare (const SampleRateCoefficients& rateSet, const PrewarpTable& table) noexcept;
    void reset() noexcept;

    void setType (BiquadType newType) noexcept { type = newType; }
    void setTwoStage (bool shouldUseTwoStages) noexcept { twoStage = shouldUseTwoStages; }
    // Linear gain factor A of bell and shelves (10^(dB / 40) for one stage,
    // its square root for two); sqrt (A) is derived here.
    void setGainFactor (float a) noexcept;
    // Sets the factor and the period; the table must match it.
    void setOversampling (float factor) noexcept;
    void setQOffset (float offset) noexcept { qOffset = offset; }
    void setDeclickDecay (float decayPerSample) noexcept { declickDecay = decayPerSample; }

    void setFrequency (float frequencyHz, float q) noexcept;
    // q = (2^(w/2) - 2^(-w/2)) / (2 sqrt (A + 1)), w in octaves (0.6 w for cuts).
    void setBandwidth (float frequencyHz, float octaves) noexcept;

    // One sample per channel in place. Type off leaves both unchanged.
    void process (float& left, float& right) noexcept;

    BiquadType getType() const noexcept { return type; }
    float getG() const noexcept { return g; }
    float getDamping() const noexcept { return damping; }
    bool isStateFinite() const noexcept
    {
        return allFiniteIn (s1) && allFiniteIn (s2) && allFiniteIn (s1b) && allFiniteIn (s2b)
               && allFiniteIn (lastOutput) && allFiniteIn (declick);
    }

private:
    float runChannel (int channel, float x) noexcept;

    const PrewarpTable* prewarp = nullptr;
    const SampleRateCoefficients* rates = &referenceRates();
    BiquadType type = BiquadType::lowPass;
    BiquadType previousType = BiquadType::lowPass;
    bool twoStage = false;
    float oversampling = 1.0f;
    float period = 0.0f;
    float gainA = 1.0f, sqrtA = 1.0f;
    float g = 0.0f;
    float damping = 0.0f, twoDamping = 0.0f;
    float h = 1.0f;
    float qOffset = 0.53f;
    std::array<float, 2> s1 {}, s2 {}, s1b {}, s2b {};
    std::array<float, 2> lastOutput {}, declick {};
    float declickDecay = 0.99995f;
};
