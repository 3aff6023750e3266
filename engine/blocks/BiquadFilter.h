#pragma once

#include "engine/blocks/BiquadSeriesAvx2.h"
#include "engine/blocks/BiquadType.h"
#include "engine/blocks/CpuFeatures.h"
#include "engine/blocks/PrewarpTable.h"
#include "engine/blocks/ReferenceRates.h"
#include "engine/blocks/SampleGuards.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// How the second of two stages forms "low minus high": as the first stage
// does (lp - hp), or as lp + hp, which makes the two-stage section a notch.
enum class SecondStageLowMinusHigh
{
    subtracts,
    adds
};

// Second-order section in state-variable form with trapezoidal (prewarped
// bilinear) integrators, on numChannels channels of Sample, each with its own
// states and declick offset. With R the damping and s = j tan (pi f / rate') / g
// its analog frequency, the responses are those of hp = s^2 / D, bp = s / D,
// lp = 1 / D, D = s^2 + 2 R s + 1, combined per type: low-pass lp, band-pass bp,
// high-pass hp, band-reject x - 2R bp, low minus high lp - hp, bell
// x + (A^2 - 1) 2R bp (its q multiplied by A), low shelf
// x + (A - 1) 2R bp + (A^2 - 1) lp (frequency divided by sqrt A), high shelf
// A^2 x + A (1 - A) 2R bp + (1 - A^2) lp (frequency multiplied by sqrt A),
// all-pass x - 2 (2R) bp; a code without a response of its own gives lp.
// R = 1 / (2 (q + qOffset)); A = 10^(gainDb / 40). Two-stage mode runs a
// second identical section on the first one's output, with q / 4 and sqrt A
// per stage; its low minus high follows secondStageRule.
//
// BiquadFilter is the mono double-precision form, StereoBiquadFilter the
// two-channel single-precision form, whose second stage's low minus high
// gives lp + hp.
//
// The prewarped frequency: twiceRate x tan (omega x period / 2) with
// omega = 2 pi f (2 pi rounded to single precision) and f limited to
// 1e-5 Hz .. half the section rate - 1 Hz (a NaN counts as 1e-5 Hz); or, when
// the owner hands a PrewarpTable to prepare, the table's entry for f (whole
// hertz, truncated; below 0 entry 0, beyond the table its last entry).
//
// A change of type is declicked: the output jumps by nothing and the offset
// between old and new response decays by declickDecay per sample. Values
// below the flush level (0 unless the owner sets one) in the states, in what
// process outputs and in the declick offsets are set to 0, so that a tail
// that a feedback loop keeps circulating ends in zeros instead of subnormal
// numbers.
//
// Units: frequency in Hz of the section's own rate (rate x oversampling),
// bandwidth in octaves, gain in dB or as the factor A. Order of calls:
// prepare, the configuration setters, then setFrequency or setBandwidth,
// which is where the coefficients are computed: the configuration setters
// only store, so call setFrequency/setBandwidth again after them. prepare
// derives the period and the default declick decay (1 - 5e-5 x the rate set's
// scaling factor) from the rate set and resets; reset() clears the states,
// the last outputs and the declick offsets and keeps every setting (the
// current type then counts as the one last processed). Construction gives a
// low-pass, one stage, A = 1, qOffset 0.53, oversampling 1, zero
// coefficients (g 0, h 1) and the 44100 Hz reference rate set until prepare.
//
// Nothing allocates; all calls noexcept; owned by one rendering thread. A
// table must outlive the section and be built for the same rate and factor.
template<typename Sample, int numChannels, SecondStageLowMinusHigh secondStageRule>
class BasicBiquadFilter
{
public:
    using Frame = std::array<Sample, (std::size_t) numChannels>;

    BasicBiquadFilter() noexcept { updateRateFields(); }

    // The rate set (not owned) must outlive the section. Without a table the
    // section computes the prewarp itself.
    void prepare (const SampleRateCoefficients& rateSet) noexcept { prepare (rateSet, nullptr); }

    void prepare (const SampleRateCoefficients& rateSet, const PrewarpTable& table) noexcept
    {
        prepare (rateSet, &table);
    }

    void reset() noexcept
    {
        s1 = s2 = s1b = s2b = {};
        lastOutput = declick = {};
        previousType = type;
    }

    void setType (BiquadType newType) noexcept { type = newType; }
    void setTwoStage (bool shouldUseTwoStages) noexcept
    {
        twoStage = shouldUseTwoStages;
        updateEffectiveGain();
    }
    // The gain of bell and shelves in dB, or as the factor A = 10^(dB / 40);
    // two stages take sqrt (A) each.
    void setGainDecibels (Sample gainDb) noexcept { setGainFactor (std::pow ((Sample) 10, gainDb / (Sample) 40)); }
    void setGainFactor (Sample a) noexcept
    {
        gainA = a;
        updateEffectiveGain();
    }
    // Factor of the rate at which the owner runs the section (1 by default);
    // a table must be built for the same factor.
    void setOversampling (Sample factor) noexcept
    {
        oversampling = factor;
        updateRateFields();
    }
    void setQOffset (Sample offset) noexcept { qOffset = offset; }
    // Until the next prepare.
    void setDeclickDecay (Sample decayPerSample) noexcept { declickDecay = decayPerSample; }
    void setFlushLevel (Sample level) noexcept { flushLevel = level; }

    // q is the resonance before qOffset is added.
    void setFrequency (Sample frequencyHz, Sample q) noexcept;
    // q from the bandwidth in octaves (0.6 times it for cuts):
    // q = (2^(w/2) - 2^(-w/2)) / (2 sqrt (A + 1)).
    void setBandwidth (Sample frequencyHz, Sample octaves) noexcept;

    // One sample per channel in place. Type off leaves them unchanged.
    template<int channels = numChannels, std::enable_if_t<channels == 1, int> = 0>
    void process (Sample& x) noexcept
    {
        Frame frame { x };
        processFrame (frame);
        x = frame[0];
    }

    template<int channels = numChannels, std::enable_if_t<channels == 2, int> = 0>
    void process (Sample& left, Sample& right) noexcept
    {
        Frame frame { left, right };
        processFrame (frame);
        left = frame[0];
        right = frame[1];
    }

    // process over a block, sample by sample: the same results.
    template<int channels = numChannels, std::enable_if_t<channels == 1, int> = 0>
    void processBlock (Sample* samples, int numSamples) noexcept
    {
        if (type == BiquadType::off || numSamples <= 0)
            return;

        // A new type takes its declick offset on the first sample.
        int start = 0;
        if (type != previousType)
        {
            process (samples[0]);
            start = 1;
        }

        const StageValues v = stageValues();
        const Sample decay = declickDecay;
        Sample first1 = s1[0], first2 = s2[0], second1 = s1b[0], second2 = s2b[0];
        Sample offset = declick[0], y = lastOutput[0];
        for (int i = start; i < numSamples; ++i)
        {
            y = runStagesOn<false> (v, samples[i], first1, first2, second1, second2);
            samples[i] = flushBelow (y - offset, v.flushLevel);
            offset = flushBelow (offset * decay, v.flushLevel);
        }
        s1[0] = first1;
        s2[0] = first2;
        s1b[0] = second1;
        s2b[0] = second2;
        declick[0] = offset;
        lastOutput[0] = y;
    }

    template<int channels = numChannels, std::enable_if_t<channels == 2, int> = 0>
    void processBlock (Sample* left, Sample* right, int numSamples) noexcept
    {
#if defined(__SSE2__)
        if constexpr (std::is_same_v<Sample, float>)
        {
            processBlockLanes<> (left, right, numSamples);
            return;
        }
#endif
        for (int i = 0; i < numSamples; ++i)
            process (left[i], right[i]);
    }

    // Four sections in series over a block, each as its processBlock would
    // run it after the one before: the same results. Single-stage bells on
    // their own type (as the equalizer's bands run) go side by side on
    // eight lanes where the processor has AVX2, each a sample behind the
    // section before it.
    template<int channels = numChannels, std::enable_if_t<channels == 2, int> = 0>
    static void processFourInSeries (std::array<BasicBiquadFilter, 4>& sections, Sample* left, Sample* right,
                                     int numSamples) noexcept;

    // As process, but each first integrator is fed the band-pass value limited
    // to -1..1, no declick offset is applied, and the second stage's low minus
    // high gives lp + hp.
    template<int channels = numChannels, std::enable_if_t<channels == 1, int> = 0>
    void processClamped (Sample& x) noexcept
    {
        if (type == BiquadType::off)
            return;

        x = runStages<true> (0, x);
    }

    BiquadType getType() const noexcept
    {
        return type;
    }
    Sample getG() const noexcept
    {
        return g;
    }
    Sample getDamping() const noexcept
    {
        return damping;
    }
    Sample getH() const noexcept
    {
        return h;
    }
    Sample getDeclickDecay() const noexcept
    {
        return declickDecay;
    }

    // False once a non-finite sample has reached the states (then only
    // reset() brings the section back).
    bool isStateFinite() const noexcept
    {
        double sum = 0.0;
        for (const auto* values : { &s1, &s2, &s1b, &s2b, &lastOutput, &declick })
            for (const auto x : *values)
                sum += (double) x;
        return std::isfinite (sum);
    }

private:
    // 2 pi as it is rounded to single precision; the section's frequencies
    // are defined with this value.
    static constexpr Sample twoPiSingle = (Sample) 6.2831854820251465;
    static constexpr Sample lowestFrequencyHz = (Sample) 1.0e-5;
    // Below this, q + qOffset would make the damping infinite and the section
    // produce NaN; no owner configures such values.
    static constexpr Sample smallestQSum = (Sample) 1.0e-6;

    void prepare (const SampleRateCoefficients& rateSet, const PrewarpTable* table) noexcept
    {
        rates = &rateSet;
        prewarp = table;
        updateRateFields();
        declickDecay = (Sample) (1.0 - 5.0e-5 * rates->rateScale);
        reset();
    }

    void updateRateFields() noexcept
    {
        twiceRate = (Sample) (2.0 * rates->rate * (double) oversampling);
        period = (Sample) (1.0 / (rates->rate * (double) oversampling));
    }

    void updateEffectiveGain() noexcept
    {
        // Two stages in series each take half the gain in dB.
        gainAeff = twoStage ? std::sqrt (gainA) : gainA;
        sqrtA = std::sqrt (gainAeff);
    }

    Sample prewarpedFrequency (Sample frequencyHz) const noexcept;

    void processFrame (Frame& frame) noexcept;
#if defined(__SSE2__)
    // processFrame for two single-precision channels as two lanes of one
    // register, lane for lane the same operations.
    // (Member templates, so that the double-precision instantiation leaves
    // them out.)
    template<int channels = numChannels>
    void processFrameLanes (Frame& frame) noexcept;
    template<int channels = numChannels>
    void processBlockLanes (float* left, float* right, int numSamples) noexcept;

    // A stage's coefficients, each as four equal lanes, and the type: taken
    // once for a block (held in locals, the compiler keeps them in registers
    // while the samples are stored).
    struct StageLanes
    {
        BiquadType type;
        __m128 level, g, gPlusTwoDamping, h, first, second, third;
    };
    [[gnu::always_inline]] StageLanes stageLanes() const noexcept;
    // One stage on two lanes, the states in and out of registers; knownType
    // (when not -1) is c.type, known where the code is compiled.
    template<int knownType = -1>
    [[gnu::always_inline]] static __m128 stepLanes (const StageLanes& c, __m128 x, __m128& state1, __m128& state2,
                                                    bool sumLowHigh) noexcept;
    // Calls run with the type as a compile-time constant where it is a bell
    // (the equalizer's), as -1 otherwise.
    template<typename Run>
    void withKnownType (Run&& run) const noexcept
    {
        if (type == BiquadType::bell)
            run (std::integral_constant<int, (int) BiquadType::bell> {});
        else
            run (std::integral_constant<int, -1> {});
    }
#endif

    Sample flushed (Sample x) const noexcept
    {
        return flushBelow (x, flushLevel);
    }

    template<bool clamped>
    Sample runStages (std::size_t channel, Sample x) noexcept;

    // What runStages reads besides the states, taken once for a block (in
    // locals, which the samples' stores cannot alias).
    struct StageValues
    {
        BiquadType type;
        bool twoStage;
        Sample g, twoDamping, h, gainAeff, flushLevel;
    };
    StageValues stageValues() const noexcept
    {
        return { type, twoStage, g, twoDamping, h, gainAeff, flushLevel };
    }
    template<bool clamped>
    static Sample runStagesOn (const StageValues& v, Sample x, Sample& first1, Sample& first2, Sample& second1,
                               Sample& second2) noexcept;

    // Output of one stage for the type code. sumLowHigh: low minus high
    // gives lp + hp. Always inlined (at its definition): a call per sample
    // and stage (the distortion's colour section runs on every sample at the
    // voice's rate) costs more than the choice.
    static Sample combine (BiquadType type, Sample x, Sample hp, Sample bp, Sample lp, Sample twoDamping, Sample a,
                           bool sumLowHigh) noexcept;

    const SampleRateCoefficients* rates = &referenceRates();
    const PrewarpTable* prewarp = nullptr;
    BiquadType type = BiquadType::lowPass;
    BiquadType previousType = BiquadType::lowPass;
    bool twoStage = false;
    Sample oversampling = 1;
    Sample twiceRate = 0, period = 0;
    Sample gainA = 1, gainAeff = 1, sqrtA = 1;
    Sample g = 0;
    Sample damping = 0, twoDamping = 0;
    Sample h = 1;
    Sample qOffset = (Sample) 0.53;
    Sample declickDecay = (Sample) (1.0 - 5.0e-5);
    Sample flushLevel = 0;
    Frame s1 {}, s2 {}, s1b {}, s2b {};
    Frame lastOutput {}, declick {};
};

template<typename Sample, int numChannels, SecondStageLowMinusHigh secondStageRule>
[[gnu::always_inline]] inline Sample BasicBiquadFilter<Sample, numChannels, secondStageRule>::combine (
    BiquadType type, Sample x, Sample hp, Sample bp, Sample lp, Sample twoDamping, Sample a, bool sumLowHigh) noexcept
{
    constexpr Sample one = 1, two = 2;
    switch (type)
    {
        case BiquadType::lowPass: return lp;
        case BiquadType::bandPass: return bp;
        case BiquadType::highPass: return hp;
        case BiquadType::bandReject: return x - twoDamping * bp;
        case BiquadType::lowMinusHigh: return sumLowHigh ? lp + hp : lp - hp;
        case BiquadType::bell: return x + (a * a - one) * twoDamping * bp;
        case BiquadType::lowShelf: return x + (a - one) * twoDamping * bp + (a * a - one) * lp;
        case BiquadType::highShelf: return a * a * x + a * (one - a) * twoDamping * bp + (one - a * a) * lp;
        case BiquadType::allPass: return x - two * twoDamping * bp;
        case BiquadType::off: break;
    }
    return lp;
}

template<typename Sample, int numChannels, SecondStageLowMinusHigh secondStageRule>
Sample BasicBiquadFilter<Sample, numChannels, secondStageRule>::prewarpedFrequency (Sample frequencyHz) const noexcept
{
    const auto limit = (Sample) (0.5 * rates->rate * (double) oversampling - 1.0);
    const Sample f = frequencyHz >= lowestFrequencyHz ? std::min (frequencyHz, limit) : lowestFrequencyHz;
    const Sample omega = twoPiSingle * f;
    return twiceRate * std::tan (omega * period / (Sample) 2);
}

template<typename Sample, int numChannels, SecondStageLowMinusHigh secondStageRule>
void BasicBiquadFilter<Sample, numChannels, secondStageRule>::setFrequency (Sample frequencyHz, Sample q) noexcept
{
    Sample warped = prewarp != nullptr ? prewarp->lookup ((float) frequencyHz) : prewarpedFrequency (frequencyHz);

    if (type == BiquadType::bell)
        q *= gainAeff;
    else if (type == BiquadType::lowShelf)
        warped /= sqrtA;
    else if (type == BiquadType::highShelf)
        warped *= sqrtA;

    g = warped * period / (Sample) 2;
    const Sample stageQ = twoStage ? q / (Sample) 4 : q;
    damping = (Sample) 1 / ((Sample) 2 * std::max (stageQ + qOffset, smallestQSum));
    twoDamping = (Sample) 2 * damping;
    h = (Sample) 1 / (g * g + twoDamping * g + (Sample) 1);
}

template<typename Sample, int numChannels, SecondStageLowMinusHigh secondStageRule>
void BasicBiquadFilter<Sample, numChannels, secondStageRule>::setBandwidth (Sample frequencyHz, Sample octaves) noexcept
{
    // Cuts get a narrower bandwidth than boosts.
    const Sample half = (gainAeff < (Sample) 1 ? (Sample) 0.6 * octaves : octaves) / (Sample) 2;
    const Sample q =
        (std::pow ((Sample) 2, half) - std::pow ((Sample) 2, -half)) / ((Sample) 2 * std::sqrt (gainAeff + (Sample) 1));
    setFrequency (frequencyHz, q);
}

template<typename Sample, int numChannels, SecondStageLowMinusHigh secondStageRule>
template<bool clamped>
Sample BasicBiquadFilter<Sample, numChannels, secondStageRule>::runStages (std::size_t c, Sample x) noexcept
{
    return runStagesOn<clamped> (stageValues(), x, s1[c], s2[c], s1b[c], s2b[c]);
}

template<typename Sample, int numChannels, SecondStageLowMinusHigh secondStageRule>
template<bool clamped>
inline Sample BasicBiquadFilter<Sample, numChannels, secondStageRule>::runStagesOn (const StageValues& v, Sample x,
                                                                                    Sample& first1, Sample& first2,
                                                                                    Sample& second1,
                                                                                    Sample& second2) noexcept
{
    const Sample hp = (x - (v.twoDamping + v.g) * first1 - first2) * v.h;
    const Sample bp = first1 + v.g * hp;
    first1 = flushBelow ((clamped ? std::clamp (bp, (Sample) -1, (Sample) 1) : bp) + v.g * hp, v.flushLevel);
    const Sample lp = first2 + v.g * bp;
    first2 = flushBelow (lp + v.g * bp, v.flushLevel);

    Sample y = combine (v.type, x, hp, bp, lp, v.twoDamping, v.gainAeff, false);

    if (v.twoStage)
    {
        const Sample hp2 = (y - (v.twoDamping + v.g) * second1 - second2) * v.h;
        const Sample bp2 = second1 + v.g * hp2;
        second1 = flushBelow ((clamped ? std::clamp (bp2, (Sample) -1, (Sample) 1) : bp2) + v.g * hp2, v.flushLevel);
        const Sample lp2 = second2 + v.g * bp2;
        second2 = flushBelow (lp2 + v.g * bp2, v.flushLevel);

        y = combine (v.type, y, hp2, bp2, lp2, v.twoDamping, v.gainAeff,
                     clamped || secondStageRule == SecondStageLowMinusHigh::adds);
    }

    return y;
}

#if defined(__SSE2__)
namespace biquad_lanes
{
inline __m128 load (const std::array<float, 2>& values) noexcept
{
    return _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (values.data()));
}

inline void store (std::array<float, 2>& values, __m128 lanes) noexcept
{
    _mm_storel_pi (reinterpret_cast<__m64*> (values.data()), lanes);
}
} // namespace biquad_lanes

template<typename Sample, int numChannels, SecondStageLowMinusHigh secondStageRule>
inline typename BasicBiquadFilter<Sample, numChannels, secondStageRule>::StageLanes
BasicBiquadFilter<Sample, numChannels, secondStageRule>::stageLanes() const noexcept
{
    // The products of coefficients alone are formed first in single
    // precision, as combine forms them.
    constexpr Sample one = 1, two = 2;
    const Sample a = gainAeff;
    StageLanes c { type,
                   _mm_set1_ps (flushLevel),
                   _mm_set1_ps (g),
                   _mm_set1_ps (twoDamping + g),
                   _mm_set1_ps (h),
                   _mm_setzero_ps(),
                   _mm_setzero_ps(),
                   _mm_setzero_ps() };
    switch (type)
    {
        case BiquadType::bandReject: c.first = _mm_set1_ps (twoDamping); break;
        case BiquadType::bell: c.first = _mm_set1_ps ((a * a - one) * twoDamping); break;
        case BiquadType::lowShelf:
            c.first = _mm_set1_ps ((a - one) * twoDamping);
            c.second = _mm_set1_ps (a * a - one);
            break;
        case BiquadType::highShelf:
            c.first = _mm_set1_ps (a * a);
            c.second = _mm_set1_ps (a * (one - a) * twoDamping);
            c.third = _mm_set1_ps (one - a * a);
            break;
        case BiquadType::allPass: c.first = _mm_set1_ps (two * twoDamping); break;
        case BiquadType::lowPass:
        case BiquadType::bandPass:
        case BiquadType::highPass:
        case BiquadType::lowMinusHigh:
        case BiquadType::off: break;
    }
    return c;
}

template<typename Sample, int numChannels, SecondStageLowMinusHigh secondStageRule>
template<int knownType>
inline __m128 BasicBiquadFilter<Sample, numChannels, secondStageRule>::stepLanes (const StageLanes& c, __m128 x,
                                                                                  __m128& state1, __m128& state2,
                                                                                  bool sumLowHigh) noexcept
{
    // runStages' operations, in their order.
    const __m128 hp = _mm_mul_ps (_mm_sub_ps (_mm_sub_ps (x, _mm_mul_ps (c.gPlusTwoDamping, state1)), state2), c.h);
    const __m128 bp = _mm_add_ps (state1, _mm_mul_ps (c.g, hp));
    state1 = flushBelowLanes (_mm_add_ps (bp, _mm_mul_ps (c.g, hp)), c.level);
    const __m128 lp = _mm_add_ps (state2, _mm_mul_ps (c.g, bp));
    state2 = flushBelowLanes (_mm_add_ps (lp, _mm_mul_ps (c.g, bp)), c.level);

    switch (knownType < 0 ? c.type : (BiquadType) knownType)
    {
        case BiquadType::lowPass: return lp;
        case BiquadType::bandPass: return bp;
        case BiquadType::highPass: return hp;
        case BiquadType::bandReject: return _mm_sub_ps (x, _mm_mul_ps (c.first, bp));
        case BiquadType::lowMinusHigh: return sumLowHigh ? _mm_add_ps (lp, hp) : _mm_sub_ps (lp, hp);
        case BiquadType::bell: return _mm_add_ps (x, _mm_mul_ps (c.first, bp));
        case BiquadType::lowShelf:
            return _mm_add_ps (_mm_add_ps (x, _mm_mul_ps (c.first, bp)), _mm_mul_ps (c.second, lp));
        case BiquadType::highShelf:
            return _mm_add_ps (_mm_add_ps (_mm_mul_ps (c.first, x), _mm_mul_ps (c.second, bp)),
                               _mm_mul_ps (c.third, lp));
        case BiquadType::allPass: return _mm_sub_ps (x, _mm_mul_ps (c.first, bp));
        case BiquadType::off: break;
    }
    return lp;
}

template<typename Sample, int numChannels, SecondStageLowMinusHigh secondStageRule>
template<int channels>
void BasicBiquadFilter<Sample, numChannels, secondStageRule>::processBlockLanes (float* left, float* right,
                                                                                 int numSamples) noexcept
{
    if (type == BiquadType::off || numSamples <= 0)
        return;

    // A new type takes its declick offset on the first sample, the frame way.
    int start = 0;
    if (type != previousType)
    {
        Frame frame { left[0], right[0] };
        processFrameLanes<> (frame);
        left[0] = frame[0];
        right[0] = frame[1];
        start = 1;
    }

    const StageLanes c = stageLanes();
    const bool twoStages = twoStage;
    const __m128 decay = _mm_set1_ps (declickDecay);
    __m128 state1 = biquad_lanes::load (s1), state2 = biquad_lanes::load (s2);
    __m128 state1b = biquad_lanes::load (s1b), state2b = biquad_lanes::load (s2b);
    __m128 offset = biquad_lanes::load (declick);
    __m128 y = biquad_lanes::load (lastOutput);
    const auto run = [&] (auto known, auto twoStagesConstant) noexcept
    {
        constexpr int knownType = decltype (known)::value;
        for (int i = start; i < numSamples; ++i)
        {
            const __m128 x = _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i));
            y = stepLanes<knownType> (c, x, state1, state2, false);
            if constexpr (decltype (twoStagesConstant)::value)
                y = stepLanes<knownType> (c, y, state1b, state2b, secondStageRule == SecondStageLowMinusHigh::adds);

            const __m128 out = flushBelowLanes (_mm_sub_ps (y, offset), c.level);
            _mm_store_ss (left + i, out);
            _mm_store_ss (right + i, _mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
            offset = flushBelowLanes (_mm_mul_ps (offset, decay), c.level);
        }
    };
    withKnownType (
        [&] (auto known) noexcept
        {
            if (twoStages)
                run (known, std::true_type {});
            else
                run (known, std::false_type {});
        });
    biquad_lanes::store (s1, state1);
    biquad_lanes::store (s2, state2);
    biquad_lanes::store (s1b, state1b);
    biquad_lanes::store (s2b, state2b);
    biquad_lanes::store (lastOutput, y);
    biquad_lanes::store (declick, offset);
}

template<typename Sample, int numChannels, SecondStageLowMinusHigh secondStageRule>
template<int channels>
void BasicBiquadFilter<Sample, numChannels, secondStageRule>::processFrameLanes (Frame& frame) noexcept
{
    const StageLanes c = stageLanes();
    __m128 y;
    withKnownType (
        [&] (auto known) noexcept
        {
            constexpr int knownType = decltype (known)::value;
            __m128 state1 = biquad_lanes::load (s1), state2 = biquad_lanes::load (s2);
            y = stepLanes<knownType> (c, biquad_lanes::load (frame), state1, state2, false);
            biquad_lanes::store (s1, state1);
            biquad_lanes::store (s2, state2);
            if (twoStage)
            {
                state1 = biquad_lanes::load (s1b);
                state2 = biquad_lanes::load (s2b);
                y = stepLanes<knownType> (c, y, state1, state2, secondStageRule == SecondStageLowMinusHigh::adds);
                biquad_lanes::store (s1b, state1);
                biquad_lanes::store (s2b, state2);
            }
        });

    if (type != previousType)
    {
        biquad_lanes::store (declick, _mm_sub_ps (y, biquad_lanes::load (lastOutput)));
        previousType = type;
    }

    const __m128 level = _mm_set1_ps (flushLevel);
    const __m128 offset = biquad_lanes::load (declick);
    biquad_lanes::store (lastOutput, y);
    biquad_lanes::store (frame, flushBelowLanes (_mm_sub_ps (y, offset), level));
    biquad_lanes::store (declick, flushBelowLanes (_mm_mul_ps (offset, _mm_set1_ps (declickDecay)), level));
}
#endif

template<typename Sample, int numChannels, SecondStageLowMinusHigh secondStageRule>
template<int channels, std::enable_if_t<channels == 2, int>>
void BasicBiquadFilter<Sample, numChannels, secondStageRule>::processFourInSeries (
    std::array<BasicBiquadFilter, 4>& sections, Sample* left, Sample* right, int numSamples) noexcept
{
#if defined(__SSE2__)
    bool sideBySide = std::is_same_v<Sample, float> && numSamples > 0 && cpu_features::hasAvx2();
    for (const auto& section : sections)
        sideBySide = sideBySide && section.type == BiquadType::bell && section.previousType == BiquadType::bell
                     && ! section.twoStage;
    if (sideBySide)
    {
        std::array<biquad_series_avx2::BellSection, 4> lanes;
        for (std::size_t k = 0; k < lanes.size(); ++k)
        {
            auto& section = sections[k];
            const StageLanes c = section.stageLanes();
            lanes[k] = { section.flushLevel,
                         _mm_cvtss_f32 (c.g),
                         _mm_cvtss_f32 (c.gPlusTwoDamping),
                         _mm_cvtss_f32 (c.h),
                         _mm_cvtss_f32 (c.first),
                         section.declickDecay,
                         &section.s1,
                         &section.s2,
                         &section.declick,
                         &section.lastOutput };
        }
        biquad_series_avx2::runFourBells (lanes, left, right, numSamples);
        return;
    }
#endif
    for (auto& section : sections)
        section.processBlock (left, right, numSamples);
}

template<typename Sample, int numChannels, SecondStageLowMinusHigh secondStageRule>
void BasicBiquadFilter<Sample, numChannels, secondStageRule>::processFrame (Frame& frame) noexcept
{
    if (type == BiquadType::off)
        return;

#if defined(__SSE2__)
    if constexpr (std::is_same_v<Sample, float> && numChannels == 2)
    {
        processFrameLanes<> (frame);
        return;
    }
#endif

    Frame y;
    for (std::size_t c = 0; c < (std::size_t) numChannels; ++c)
        y[c] = runStages<false> (c, frame[c]);

    // A new type would jump to a different response from the same states;
    // each channel's jump is taken out of its output and let decay.
    if (type != previousType)
    {
        for (std::size_t c = 0; c < (std::size_t) numChannels; ++c)
            declick[c] = y[c] - lastOutput[c];
        previousType = type;
    }

    for (std::size_t c = 0; c < (std::size_t) numChannels; ++c)
    {
        lastOutput[c] = y[c];
        frame[c] = flushed (y[c] - declick[c]);
        declick[c] = flushed (declick[c] * declickDecay);
    }
}

using BiquadFilter = BasicBiquadFilter<double, 1, SecondStageLowMinusHigh::subtracts>;
using StereoBiquadFilter = BasicBiquadFilter<float, 2, SecondStageLowMinusHigh::adds>;

extern template class BasicBiquadFilter<double, 1, SecondStageLowMinusHigh::subtracts>;
extern template class BasicBiquadFilter<float, 2, SecondStageLowMinusHigh::adds>;
