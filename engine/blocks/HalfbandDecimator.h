#pragma once

#include "engine/blocks/CpuFeatures.h"
#include "engine/blocks/HalfbandCoefficients.h"
#include "engine/blocks/HalfbandLanes.h"
#include "engine/blocks/HalfbandStereoLanes.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <type_traits>

// 2x down-sampling stage of two allpass branches that take the high-rate
// samples in turn: with the phase toggle at 1 branch 0 takes x, with it at 0
// branch 1 does (y = a_k (x - y_prev) + x_prev of that branch); every call
// returns 0.5 (new output of the branch that took x + newest output of the
// other) and flips the toggle. Fed with two high-rate samples, the second
// result is the low-rate sample of H (z) = 0.5 (A0 (z^2) + z^-1 A1 (z^2))
// taken at every second sample (see HalfbandCoefficients).
//
// HalfbandDecimator is double precision, FloatHalfbandDecimator single. A
// branch only takes every second sample, so the two-deep histories of the
// per-call description reduce to its last input and output, which are what is
// kept. The block form runs the two branches of each sample pair as the two
// lanes of one vector.
//
// Fixed-size state starting at zero; nothing allocates; all calls are
// noexcept, for the rendering thread.
template<typename T>
class BasicHalfbandDecimator
{
public:
    // Zero histories and toggle.
    void reset() noexcept
    {
        lastInput = {};
        lastOutput = {};
        toggle = 0;
    }

    bool isStateFinite() const noexcept { return std::isfinite (stateSum()); }

    // The histories added up: finite exactly when isStateFinite.
    double stateSum() const noexcept
    {
        return (double) lastInput[0] + (double) lastInput[1] + (double) lastOutput[0] + (double) lastOutput[1];
    }

    // One high-rate sample in; the value after every second call is the
    // low-rate output.
    T process (T x) noexcept
    {
        const std::size_t branch = toggle == 1 ? 0 : 1;
        const std::size_t other = 1 - branch;
        const T y = coefficients[branch] * (x - lastOutput[branch]) + lastInput[branch];
        lastInput[branch] = x;
        lastOutput[branch] = y;
        toggle ^= 1;
        return (T) 0.5 * (y + lastOutput[other]);
    }

    // Runs over numInputs high-rate samples as process() would and writes
    // only the low-rate results (those of the calls made with the toggle at
    // 1). Returns how many were written: numInputs / 2, plus one when
    // numInputs is odd and the toggle was 1 at the start.
    int processBlock (const T* input, T* output, int numInputs) noexcept
    {
        if constexpr (std::is_same_v<T, double>)
        {
            // Short blocks stay on the inlined two-lane form, where the call
            // and the state going through memory cost more than the wide
            // form saves.
            if (toggle == 0 && numInputs >= minimumInputsForFourLanes && cpu_features::hasAvx2())
                return processBlockAvx2 (input, output, numInputs);
        }
        return processBlockWith<halfband_lanes::Native<T>> (input, output, numInputs);
    }

    // processBlock with a chosen lane implementation (see HalfbandLanes).
    template<typename Lanes>
    int processBlockWith (const T* input, T* output, int numInputs) noexcept;

    // The four-lane form of processBlock (double precision only) for the
    // toggle at 0: four pairs' steps per pass, each step's two lanes right
    // after the previous one's, in the two-lane form's order, and the four
    // steps' results formed on four lanes. The caller makes sure the processor has AVX2
    // (cpu_features::hasAvx2).
    int processBlockAvx2 (const T* input, T* output, int numInputs) noexcept;
    static constexpr int minimumInputsForFourLanes = 16;

    // The per-call loop, kept callable as a reference for the block forms.
    int processBlockPlain (const T* input, T* output, int numInputs) noexcept
    {
        int written = 0;
        for (int i = 0; i < numInputs; ++i)
        {
            const bool completes = toggle == 1;
            const T y = process (input[i]);
            if (completes)
                output[written++] = y;
        }
        return written;
    }

    // Two channels' stages, as processBlock on each: input holds numInputs
    // (left, right) pairs, output receives the low-rate result pairs; returns
    // how many pairs were written. With both toggles at 0 and an even count,
    // single precision, and double precision on a processor with AVX2, run
    // both channels' branches as the four lanes of one register, lane for
    // lane the arithmetic of processBlock; otherwise each channel runs on its
    // own. (One channel's branches are two lanes only: each branch's next
    // output needs its previous one.)
    static int processBlockStereo (BasicHalfbandDecimator& left, BasicHalfbandDecimator& right, const T* input,
                                   T* output, int numInputs) noexcept;

    // The AVX2 form of processBlockStereo, for both toggles at 0 and an even
    // numInputs; the caller makes sure the processor has AVX2
    // (cpu_features::hasAvx2). Returns numInputs / 2. Double precision runs
    // the four lanes in one register; single precision takes four pairs'
    // steps per pass, each step's four lanes right after the previous one's,
    // and forms and stores the four steps' results in eight-lane registers.
    // Taken in single precision from minimumInputsForEightLanes inputs:
    // below, the call and the state through memory cost more than it saves.
    static int processBlockStereoAvx2 (BasicHalfbandDecimator& left, BasicHalfbandDecimator& right, const T* input,
                                       T* output, int numInputs) noexcept;
    static constexpr int minimumInputsForEightLanes = 16;

    int getToggle() const noexcept { return toggle; }

    // The branches' last inputs and outputs (index 0 = branch 0), for owners
    // that run stages on their own registers between pairs (with the toggle
    // at 0) and hand the histories back; the same law as processBlock.
    struct History
    {
        std::array<T, 2> lastInput, lastOutput;
    };
    History getHistory() const noexcept { return { lastInput, lastOutput }; }
    void setHistory (const History& history) noexcept
    {
        lastInput = history.lastInput;
        lastOutput = history.lastOutput;
    }
    static constexpr std::array<T, 2> getCoefficients() noexcept { return coefficients; }

private:
    friend struct halfband_stereo_lanes::StereoDecimator;

    static constexpr std::array<T, 2> coefficients { HalfbandCoefficients<T>::a0, HalfbandCoefficients<T>::a1 };

    // Each channel on its own, whatever the toggles and count: where the
    // shared-lane forms do not apply, and off x86-64.
    static int processBlockStereoPerChannel (BasicHalfbandDecimator& left, BasicHalfbandDecimator& right,
                                             const T* input, T* output, int numInputs) noexcept;

    std::array<T, 2> lastInput {}, lastOutput {}; // per branch
    int toggle = 0;
};

template<typename T>
template<typename Lanes>
int BasicHalfbandDecimator<T>::processBlockWith (const T* input, T* output, int numInputs) noexcept
{
    int i = 0, written = 0;

    // Align on pairs that start with the toggle at 0.
    if (toggle == 1 && numInputs > 0)
        output[written++] = process (input[i++]);

    // Over a pair, branch 1 takes the first sample and branch 0 the second:
    // lane low = branch 1, lane high = branch 0.
    const auto a = Lanes::make (coefficients[1], coefficients[0]);
    auto previousInput = Lanes::make (lastInput[1], lastInput[0]);
    auto previousOutput = Lanes::make (lastOutput[1], lastOutput[0]);

    for (; i + 1 < numInputs; i += 2)
    {
        const auto x = Lanes::make (input[i], input[i + 1]);
        const auto y = Lanes::add (Lanes::multiply (a, Lanes::subtract (x, previousOutput)), previousInput);
        previousInput = x;
        previousOutput = y;
        // 0.5 (branch 0's new output + branch 1's newest), as the second call
        // of the pair forms it.
        output[written++] = (T) 0.5 * (Lanes::high (y) + Lanes::low (y));
    }

    lastInput = { Lanes::high (previousInput), Lanes::low (previousInput) };
    lastOutput = { Lanes::high (previousOutput), Lanes::low (previousOutput) };

    // An odd last sample only advances branch 1 and completes nothing.
    if (i < numInputs)
        process (input[i]);

    return written;
}

template<typename T>
int BasicHalfbandDecimator<T>::processBlockStereo (BasicHalfbandDecimator& left, BasicHalfbandDecimator& right,
                                                   const T* input, T* output, int numInputs) noexcept
{
    if constexpr (std::is_same_v<T, double>)
    {
        if (left.toggle == 0 && right.toggle == 0 && numInputs % 2 == 0 && cpu_features::hasAvx2())
            return processBlockStereoAvx2 (left, right, input, output, numInputs);
    }
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, float>)
    {
        if (left.toggle == 0 && right.toggle == 0 && numInputs % 2 == 0)
        {
            if (numInputs >= minimumInputsForEightLanes && cpu_features::hasAvx2())
                return processBlockStereoAvx2 (left, right, input, output, numInputs);

            halfband_stereo_lanes::StereoDecimator lanes (left, right);
            int written = 0;
            for (int i = 0; i < numInputs; i += 2)
                lanes.step (input + 2 * i, output + 2 * written++);
            lanes.save (left, right);
            return written;
        }
    }
#endif
    return processBlockStereoPerChannel (left, right, input, output, numInputs);
}

template<typename T>
int BasicHalfbandDecimator<T>::processBlockStereoPerChannel (BasicHalfbandDecimator& left,
                                                             BasicHalfbandDecimator& right, const T* input, T* output,
                                                             int numInputs) noexcept
{
    int writtenLeft = 0, writtenRight = 0;
    for (int i = 0; i < numInputs; ++i)
    {
        const bool leftCompletes = left.toggle == 1;
        const bool rightCompletes = right.toggle == 1;
        const T l = left.process (input[2 * i]);
        const T r = right.process (input[2 * i + 1]);
        if (leftCompletes)
            output[2 * writtenLeft++] = l;
        if (rightCompletes)
            output[2 * writtenRight++ + 1] = r;
    }
    return writtenLeft;
}

template<>
int BasicHalfbandDecimator<double>::processBlockStereoAvx2 (BasicHalfbandDecimator& left, BasicHalfbandDecimator& right,
                                                            const double* input, double* output,
                                                            int numInputs) noexcept;
template<>
int BasicHalfbandDecimator<double>::processBlockAvx2 (const double* input, double* output, int numInputs) noexcept;
template<>
int BasicHalfbandDecimator<float>::processBlockStereoAvx2 (BasicHalfbandDecimator& left, BasicHalfbandDecimator& right,
                                                           const float* input, float* output, int numInputs) noexcept;

using HalfbandDecimator = BasicHalfbandDecimator<double>;
using FloatHalfbandDecimator = BasicHalfbandDecimator<float>;
