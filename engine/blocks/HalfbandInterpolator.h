#pragma once

#include "engine/blocks/CpuFeatures.h"
#include "engine/blocks/HalfbandCoefficients.h"
#include "engine/blocks/HalfbandLanes.h"
#include "engine/blocks/HalfbandStereoLanes.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <type_traits>

// 2x up-sampling stage of two allpass branches. Each call feeds both branches
// the same input x; branch k computes y = a_k (x - y[n-2]) + x[n-2]. The call
// returns branch 0's output when the phase toggle was 0 and branch 1's when it
// was 1, then flips the toggle. Feeding every low-rate sample twice gives the
// two high-rate samples of a 2x interpolation whose response is 2 H (z) on the
// zero-stuffed input (see HalfbandCoefficients), i.e. unity passband gain.
//
// HalfbandInterpolator is double precision, FloatHalfbandInterpolator single.
// Both branches see the same input, so their input histories coincide and are
// kept once; outputs are kept per branch. process() is written so that the
// compiler runs both branches in one vector operation; the block form keeps
// the state in registers and uses explicit two-lane arithmetic. In double
// precision on a processor with AVX2 the block form runs both calls of each
// input, both branches each, as the four lanes of one register: lane for lane
// the same operations, so the results are identical.
//
// All state is fixed-size and starts at zero. Nothing allocates; all calls are
// noexcept, for the rendering thread.
template<typename T>
class BasicHalfbandInterpolator
{
public:
    // Zero histories and toggle.
    void reset() noexcept
    {
        input1 = input2 = (T) 0;
        output1 = output2 = {};
        toggle = 0;
    }

    bool isStateFinite() const noexcept { return std::isfinite (stateSum()); }

    // The histories added up: finite exactly when isStateFinite.
    double stateSum() const noexcept
    {
        return (double) input1 + (double) input2 + (double) output1[0] + (double) output1[1] + (double) output2[0]
               + (double) output2[1];
    }

    // One high-rate sample.
    T process (T x) noexcept
    {
        const T x2 = input2;
        input2 = input1;
        input1 = x;

        std::array<T, 2> y;
        for (std::size_t k = 0; k < 2; ++k)
            y[k] = coefficients[k] * (x - output2[k]) + x2;

        output2 = output1;
        output1 = y;

        const T result = y[(std::size_t) toggle];
        toggle ^= 1;
        return result;
    }

    // Feeds each of numInputs samples twice and writes the 2 x numInputs
    // results to output; the same results as two process() calls per sample.
    void processBlock (const T* input, T* output, int numInputs) noexcept
    {
        if constexpr (std::is_same_v<T, double>)
        {
            // Short blocks stay on the inlined two-lane form: up to 8 inputs
            // (the oversampled shapers' stages) the call and the state going
            // through memory cost more instructions than the wide form saves.
            if (numInputs >= minimumInputsForFourLanes && cpu_features::hasAvx2())
            {
                processBlockAvx2 (input, output, numInputs);
                return;
            }
        }
        processBlockWith<halfband_lanes::Native<T>> (input, output, numInputs);
    }

    // processBlock with a chosen lane implementation (see HalfbandLanes).
    template<typename Lanes>
    void processBlockWith (const T* input, T* output, int numInputs) noexcept;

    // The four-lane form (double precision only); the caller makes sure the
    // processor has AVX2 (cpu_features::hasAvx2).
    void processBlockAvx2 (const T* input, T* output, int numInputs) noexcept;
    static constexpr int minimumInputsForFourLanes = 16;

    // One high-rate sample per input, numInputs results: the same as process()
    // on each in turn. In double precision on a processor with AVX2, two calls
    // at a time as the four lanes of one register (even and odd calls form
    // separate chains: each reads the state two calls back), lane for lane
    // the operations of process, from minimumInputsForFourLanes inputs.
    void processEach (const T* input, T* output, int numInputs) noexcept
    {
        if constexpr (std::is_same_v<T, double>)
        {
            if (numInputs >= minimumInputsForFourLanes && cpu_features::hasAvx2())
            {
                processEachAvx2 (input, output, numInputs);
                return;
            }
        }
        for (int i = 0; i < numInputs; ++i)
            output[i] = process (input[i]);
    }

    // The four-lane form of processEach (double precision only); the caller
    // makes sure the processor has AVX2 (cpu_features::hasAvx2).
    void processEachAvx2 (const T* input, T* output, int numInputs) noexcept;

    // The per-call loop, kept callable as a reference for the block forms.
    void processBlockPlain (const T* input, T* output, int numInputs) noexcept
    {
        for (int i = 0; i < numInputs; ++i)
        {
            output[2 * i] = process (input[i]);
            output[2 * i + 1] = process (input[i]);
        }
    }

    // Two channels' stages driven with the same toggle, as processBlock on
    // each: input holds numInputs (left, right) pairs, output receives the
    // 2 x numInputs result pairs. Single precision runs both channels'
    // branches as the four lanes of one register, lane for lane the
    // arithmetic of processBlock; otherwise each channel runs on its own.
    static void processBlockStereo (BasicHalfbandInterpolator& left, BasicHalfbandInterpolator& right, const T* input,
                                    T* output, int numInputs) noexcept;

    // The eight-lane form of processBlockStereo (single precision only, for
    // equal toggles): both calls of each input, both channels' branches each,
    // as the lanes of one register, lane for lane the four-lane arithmetic.
    // The caller makes sure the processor has AVX2 (cpu_features::hasAvx2).
    // Taken from minimumInputsForEightLanes inputs: below, the call and the
    // state through memory cost more than the lanes save.
    static void processBlockStereoAvx2 (BasicHalfbandInterpolator& left, BasicHalfbandInterpolator& right,
                                        const T* input, T* output, int numInputs) noexcept;
    static constexpr int minimumInputsForEightLanes = 16;

    int getToggle() const noexcept { return toggle; }

    // The input and per-branch output histories, for owners that run stages
    // on their own registers (with the toggle at 0) and hand the histories
    // back; the same law as processBlock.
    struct History
    {
        T input1, input2; // x[n-1], x[n-2] as seen by the next call
        std::array<T, 2> output1, output2; // per branch y[n-1], y[n-2]
    };
    History getHistory() const noexcept { return { input1, input2, output1, output2 }; }
    void setHistory (const History& history) noexcept
    {
        input1 = history.input1;
        input2 = history.input2;
        output1 = history.output1;
        output2 = history.output2;
    }
    static constexpr std::array<T, 2> getCoefficients() noexcept { return coefficients; }

private:
    static constexpr std::array<T, 2> coefficients { HalfbandCoefficients<T>::a0, HalfbandCoefficients<T>::a1 };

    // Each channel on its own: for unequal toggles, in double precision, and
    // off x86-64.
    static void processBlockStereoPerChannel (BasicHalfbandInterpolator& left, BasicHalfbandInterpolator& right,
                                              const T* input, T* output, int numInputs) noexcept;

    T input1 = (T) 0, input2 = (T) 0; // x[n-1], x[n-2] as seen by the next call
    std::array<T, 2> output1 {}, output2 {}; // per branch y[n-1], y[n-2]
    int toggle = 0;
};

template<typename T>
template<typename Lanes>
void BasicHalfbandInterpolator<T>::processBlockWith (const T* input, T* output, int numInputs) noexcept
{
    const auto a = Lanes::make (coefficients[0], coefficients[1]);
    auto y1 = Lanes::make (output1[0], output1[1]);
    auto y2 = Lanes::make (output2[0], output2[1]);
    T x1 = input1, x2 = input2;
    // The first call of each pair reads the lane of the starting toggle, the
    // second the other; two calls per input leave the toggle unchanged.
    const bool startsWithBranch0 = toggle == 0;

    for (int i = 0; i < numInputs; ++i)
    {
        const T x = input[i];
        const auto xv = Lanes::broadcast (x);

        // First call: x[n-2] is the input two calls back.
        const auto first = Lanes::add (Lanes::multiply (a, Lanes::subtract (xv, y2)), Lanes::broadcast (x2));
        // Second call: x[n-2] and y[n-2] are now those of the call before the pair.
        const auto second = Lanes::add (Lanes::multiply (a, Lanes::subtract (xv, y1)), Lanes::broadcast (x1));

        output[2 * i] = startsWithBranch0 ? Lanes::low (first) : Lanes::high (first);
        output[2 * i + 1] = startsWithBranch0 ? Lanes::high (second) : Lanes::low (second);

        y2 = first;
        y1 = second;
        x2 = x;
        x1 = x;
    }

    output1 = { Lanes::low (y1), Lanes::high (y1) };
    output2 = { Lanes::low (y2), Lanes::high (y2) };
    input1 = x1;
    input2 = x2;
}

template<typename T>
void BasicHalfbandInterpolator<T>::processBlockStereo (BasicHalfbandInterpolator& left,
                                                       BasicHalfbandInterpolator& right, const T* input, T* output,
                                                       int numInputs) noexcept
{
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, float>)
    {
        if (left.toggle == right.toggle && numInputs >= minimumInputsForEightLanes && cpu_features::hasAvx2())
        {
            processBlockStereoAvx2 (left, right, input, output, numInputs);
            return;
        }
        if (left.toggle == right.toggle)
        {
            // Lanes: left branch 0, left branch 1, right branch 0, right branch 1.
            const __m128 a = _mm_setr_ps (coefficients[0], coefficients[1], coefficients[0], coefficients[1]);
            __m128 y1 = _mm_setr_ps (left.output1[0], left.output1[1], right.output1[0], right.output1[1]);
            __m128 y2 = _mm_setr_ps (left.output2[0], left.output2[1], right.output2[0], right.output2[1]);
            __m128 x1 = _mm_setr_ps (left.input1, left.input1, right.input1, right.input1);
            __m128 x2 = _mm_setr_ps (left.input2, left.input2, right.input2, right.input2);
            const bool startsWithBranch0 = left.toggle == 0;

            for (int i = 0; i < numInputs; ++i)
            {
                const __m128 x = _mm_setr_ps (input[2 * i], input[2 * i], input[2 * i + 1], input[2 * i + 1]);
                // First call: x[n-2] and y[n-2] are those two calls back;
                // second call: those of the call before the pair.
                const __m128 first = halfband_stereo_lanes::allpassStep (a, x, y2, x2);
                const __m128 second = halfband_stereo_lanes::allpassStep (a, x, y1, x1);

                // Both result pairs in time order: each channel's first call
                // reads the branch of the starting toggle, its second the other.
                const __m128 pairs = startsWithBranch0 ? _mm_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 2, 0))
                                                       : _mm_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 3, 1));
                _mm_storeu_ps (output + 4 * i, pairs);

                y2 = first;
                y1 = second;
                x2 = x;
                x1 = x;
            }

            alignas (16) float lanes[4];
            _mm_store_ps (lanes, y1);
            left.output1 = { lanes[0], lanes[1] };
            right.output1 = { lanes[2], lanes[3] };
            _mm_store_ps (lanes, y2);
            left.output2 = { lanes[0], lanes[1] };
            right.output2 = { lanes[2], lanes[3] };
            _mm_store_ps (lanes, x1);
            left.input1 = lanes[0];
            right.input1 = lanes[2];
            _mm_store_ps (lanes, x2);
            left.input2 = lanes[0];
            right.input2 = lanes[2];
            return;
        }
    }
#endif
    processBlockStereoPerChannel (left, right, input, output, numInputs);
}

template<typename T>
void BasicHalfbandInterpolator<T>::processBlockStereoPerChannel (BasicHalfbandInterpolator& left,
                                                                 BasicHalfbandInterpolator& right, const T* input,
                                                                 T* output, int numInputs) noexcept
{
    for (int i = 0; i < numInputs; ++i)
    {
        output[4 * i] = left.process (input[2 * i]);
        output[4 * i + 2] = left.process (input[2 * i]);
        output[4 * i + 1] = right.process (input[2 * i + 1]);
        output[4 * i + 3] = right.process (input[2 * i + 1]);
    }
}

template<>
void BasicHalfbandInterpolator<double>::processBlockAvx2 (const double* input, double* output, int numInputs) noexcept;
template<>
void BasicHalfbandInterpolator<double>::processEachAvx2 (const double* input, double* output, int numInputs) noexcept;
template<>
void BasicHalfbandInterpolator<float>::processBlockStereoAvx2 (BasicHalfbandInterpolator& left,
                                                               BasicHalfbandInterpolator& right, const float* input,
                                                               float* output, int numInputs) noexcept;

using HalfbandInterpolator = BasicHalfbandInterpolator<double>;
using FloatHalfbandInterpolator = BasicHalfbandInterpolator<float>;
