#pragma once

#include "engine/blocks/BiquadType.h"
#include "engine/blocks/ReferenceRates.h"
#include "engine/blocks/SampleGuards.h"

// Mono double-precision second-order section in state-variable form with
// trapezoidal (prewarped bilinear) integrators. With R the damping and
// s = j tan (pi f / rate') / g its analog frequency, the responses are those of
// hp = s^2 / D, bp = s / D, lp = 1 / D, D = s^2 + 2 R s + 1, combined per type:
// low-pass lp, band-pass bp, high-pass hp, band-reject x - 2R bp, low minus
// high lp - hp, bell x + (A^2 - 1) 2R bp (its q multiplied by A), low shelf
// x + (A - 1) 2R bp + (A^2 - 1) lp (frequency divided by sqrt A), high shelf
// A^2 x + A (1 - A) 2R bp + (1 - A^2) lp (frequency multiplied by sqrt A),
// all-pass x - 2 (2R) bp. R = 1 / (2 (q + qOffset)); A = 10^(gainDb / 40).
// Two-stage mode runs a second identical section on the first one's output,
// with q / 4 and sqrt A per stage.
//
// A change of type is declicked: the output jumps by nothing and the offset
// between old and new response decays by declickDecay per sample.
//
// Units: frequency in Hz of the section's own rate (rate x oversampling),
// bandwidth in octaves, gain in dB. Order of calls: prepare (rate) (which
// resets), then the configuration setters, then setFrequency or setBandwidth,
// which is where the coefficients are computed: the configuration setters
// only store, so call setFrequency/setBandwidth again after them. reset()
// returns everything but the rate and oversampling factor to the defaults
// (low-pass, one stage, gain 0 dB, qOffset 0.53, declick decay
// 1 - 5e-5 x the rate set's scaling factor, zero frequency coefficients and states).
//
// Nothing allocates; process calls are noexcept; owned by one rendering
// thread.
class BiquadFilter
{
public:
    BiquadFilter() noexcept;

    // The rate set (not owned) must outlive the section; until prepare the
    // section uses the 44100 Hz reference set. Calls reset().
    void prepare (const SampleRateCoefficients& rateSet) noexcept;
    void reset() noexcept;

    void setType (BiquadType newType) noexcept { type = newType; }
    void setTwoStage (bool shouldUseTwoStages) noexcept;
    void setGainDecibels (double gainDb) noexcept;
    // Factor of the rate at which the owner runs the section (1 by default);
    // kept across reset().
    void setOversampling (double factor) noexcept;
    void setQOffset (double offset) noexcept { qOffset = offset; }
    void setDeclickDecay (double decayPerSample) noexcept { declickDecay = decayPerSample; }

    // Frequency limited to 1e-5 Hz .. half the section rate - 1 Hz (a NaN
    // counts as 1e-5 Hz). q is the resonance before qOffset is added.
    void setFrequency (double frequencyHz, double q) noexcept;
    // q from the bandwidth in octaves (0.6 times it for cuts):
    // q = (2^(w/2) - 2^(-w/2)) / (2 sqrt (A + 1)).
    void setBandwidth (double frequencyHz, double octaves) noexcept;

    // One sample in place. Type off leaves it unchanged.
    void process (double& x) noexcept;
    // As process, but each first integrator is fed the band-pass value limited
    // to -1..1, no declick offset is applied, and the second stage's low minus
    // high gives lp + hp instead.
    void processClamped (double& x) noexcept;

    BiquadType getType() const noexcept { return type; }
    bool isTwoStage() const noexcept { return twoStage; }
    double getG() const noexcept { return g; }
    double getDamping() const noexcept { return damping; }
    double getQOffset() const noexcept { return qOffset; }
    double getDeclickDecay() const noexcept { return declickDecay; }
    double getDeclickOffset() const noexcept { return declick; }
    /** False once a non-finite sample has reached the states (then only
        reset() brings the section back). */
    bool isStateFinite() const noexcept { return allFinite (s1, s2, s1b, s2b, lastOutput, declick); }

private:
    void updateEffectiveGain() noexcept;
    template<bool clamped>
    double runStages (double x) noexcept;

    const SampleRateCoefficients* rates = &referenceRates();
    BiquadType type = BiquadType::lowPass;
    BiquadType previousType = BiquadType::lowPass;
    bool twoStage = false;
    double oversampling = 1.0;
    double twiceRate = 0.0;
    double period = 0.0;
    double gainA = 1.0;
    double gainAeff = 1.0, sqrtA = 1.0;
    double omega = 0.0, warped = 0.0;
    double g = 0.0;
    double damping = 0.0, twoDamping = 0.0;
    double h = 1.0;
    double qOffset = 0.53;
    double s1 = 0.0, s2 = 0.0;
    double s1b = 0.0, s2b = 0.0;
    double lastOutput = 0.0;
    double declick = 0.0;
    double declickDecay = 0.99995;
};
