// The four-lane forms of the double-precision halfband stages and the
// eight-lane forms of the single-precision stereo stages. Only the
// functions here are compiled for AVX2 (a target attribute, not a build-wide
// flag); the stages call them after cpu_features::hasAvx2(). Each lane does
// the same IEEE operations, in the same order, as the two-lane forms (the
// build contracts no multiply-add), so the results are identical bit for bit.
#include "engine/blocks/HalfbandDecimator.h"
#include "engine/blocks/HalfbandInterpolator.h"

#include <array>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define VELMORA_AVX2_FUNCTION __attribute__ ((target ("avx2")))
#define VELMORA_HAS_AVX2_FORMS 1
#else
#define VELMORA_HAS_AVX2_FORMS 0
#endif

#if VELMORA_HAS_AVX2_FORMS
namespace
{
// Two calls at a time, both branches each. The first call reads the outputs
// and input two calls back, the second those of the call before: lanes
// (first call branch 0, branch 1, second call branch 0, branch 1) with y
// holding (y[n-2] branch 0, branch 1, y[n-1] branch 0, branch 1). The new
// lanes are exactly the next y. With eachInputTwice the two calls take the
// same input (processBlock: numInputs inputs, 2 numInputs outputs), else
// consecutive ones (processEach: numInputs, even, inputs and outputs).
template<int firstLane, int secondLane, bool eachInputTwice>
VELMORA_AVX2_FUNCTION void interpolateFourLanes (const double* input, double* output, int numInputs, __m256d a,
                                                 __m256d& y, __m256d& previousInput) noexcept
{
    // The first output is lane firstLane, the second lane secondLane.
    constexpr int pick = firstLane | (secondLane << 2);
    constexpr int inputsPerPass = eachInputTwice ? 1 : 2;
    for (int i = 0; i < numInputs; i += inputsPerPass)
    {
        __m256d x;
        if constexpr (eachInputTwice)
            x = _mm256_broadcast_sd (input + i);
        else
            x = _mm256_permute4x64_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (input + i)), _MM_SHUFFLE (1, 1, 0, 0));
        y = _mm256_add_pd (_mm256_mul_pd (a, _mm256_sub_pd (x, y)), previousInput);
        previousInput = x;
        _mm_storeu_pd (output + (2 / inputsPerPass) * i, _mm256_castpd256_pd128 (_mm256_permute4x64_pd (y, pick)));
    }
}

// Input pairs are stereo (left, right); the state arrays are per branch
// (index 0 = branch 0), as the stages keep them.
struct StereoDecimatorState
{
    std::array<double, 2>& leftInput;
    std::array<double, 2>& leftOutput;
    std::array<double, 2>& rightInput;
    std::array<double, 2>& rightOutput;
};

VELMORA_AVX2_FUNCTION int decimateStereoFourLanes (const std::array<double, 2>& coefficients,
                                                   StereoDecimatorState state, const double* input, double* output,
                                                   int numInputs) noexcept
{
    // Lanes: left branch 1, left branch 0, right branch 1, right branch 0;
    // over a pair branch 1 takes the first sample.
    const __m256d a = _mm256_setr_pd (coefficients[1], coefficients[0], coefficients[1], coefficients[0]);
    __m256d previousInput =
        _mm256_setr_pd (state.leftInput[1], state.leftInput[0], state.rightInput[1], state.rightInput[0]);
    __m256d previousOutput =
        _mm256_setr_pd (state.leftOutput[1], state.leftOutput[0], state.rightOutput[1], state.rightOutput[0]);
    const __m256d half = _mm256_set1_pd (0.5);
    int written = 0;

    for (int i = 0; i + 1 < numInputs; i += 2)
    {
        // (left i, right i, left i + 1, right i + 1) to channel order.
        const __m256d x = _mm256_permute4x64_pd (_mm256_loadu_pd (input + 2 * i), _MM_SHUFFLE (3, 1, 2, 0));
        const __m256d y = _mm256_add_pd (_mm256_mul_pd (a, _mm256_sub_pd (x, previousOutput)), previousInput);
        previousInput = x;
        previousOutput = y;
        // 0.5 (branch 0's new output + branch 1's newest) per channel; the
        // sum's operands commute exactly.
        const __m256d sums = _mm256_hadd_pd (y, y);
        const __m256d result = _mm256_mul_pd (half, _mm256_permute4x64_pd (sums, _MM_SHUFFLE (3, 1, 2, 0)));
        _mm_storeu_pd (output + 2 * written, _mm256_castpd256_pd128 (result));
        ++written;
    }

    alignas (32) double lanes[4];
    _mm256_store_pd (lanes, previousInput);
    state.leftInput = { lanes[1], lanes[0] };
    state.rightInput = { lanes[3], lanes[2] };
    _mm256_store_pd (lanes, previousOutput);
    state.leftOutput = { lanes[1], lanes[0] };
    state.rightOutput = { lanes[3], lanes[2] };
    return written;
}

struct InterpolatorState
{
    double& input1;
    double& input2;
    std::array<double, 2>& output1;
    std::array<double, 2>& output2;
};

template<bool eachInputTwice>
VELMORA_AVX2_FUNCTION void interpolate (const std::array<double, 2>& coefficients, InterpolatorState state, int toggle,
                                        const double* input, double* output, int numInputs) noexcept
{
    const __m256d a = _mm256_setr_pd (coefficients[0], coefficients[1], coefficients[0], coefficients[1]);
    __m256d y = _mm256_setr_pd (state.output2[0], state.output2[1], state.output1[0], state.output1[1]);
    __m256d previousInput = _mm256_setr_pd (state.input2, state.input2, state.input1, state.input1);

    // The first call of each pair reads the branch of the starting toggle,
    // the second the other; two calls leave the toggle unchanged.
    if (toggle == 0)
        interpolateFourLanes<0, 3, eachInputTwice> (input, output, numInputs, a, y, previousInput);
    else
        interpolateFourLanes<1, 2, eachInputTwice> (input, output, numInputs, a, y, previousInput);

    alignas (32) double lanes[4];
    _mm256_store_pd (lanes, y);
    state.output2 = { lanes[0], lanes[1] };
    state.output1 = { lanes[2], lanes[3] };
    _mm256_store_pd (lanes, previousInput);
    state.input2 = lanes[0];
    state.input1 = lanes[2];
}

// One channel's single-precision interpolator state, as the stage keeps it.
struct FloatInterpolatorState
{
    float& input1;
    float& input2;
    std::array<float, 2>& output1;
    std::array<float, 2>& output2;
};

// The four-lane single-precision stereo form twice over: lanes 0..3 the first
// call of each input (left branch 0, branch 1, right branch 0, branch 1),
// lanes 4..7 the second. The first call reads y[n-2] and x[n-2], the second
// y[n-1] and x[n-1], so y holds (y[n-2] | y[n-1]) and the new lanes are
// exactly the next y; both calls' x are the new input.
VELMORA_AVX2_FUNCTION void interpolateStereoEightLanes (const std::array<float, 2>& coefficients,
                                                        FloatInterpolatorState left, FloatInterpolatorState right,
                                                        bool startsWithBranch0, const float* input, float* output,
                                                        int numInputs) noexcept
{
    const __m256 a = _mm256_setr_ps (coefficients[0], coefficients[1], coefficients[0], coefficients[1],
                                     coefficients[0], coefficients[1], coefficients[0], coefficients[1]);
    __m256 y = _mm256_setr_ps (left.output2[0], left.output2[1], right.output2[0], right.output2[1], left.output1[0],
                               left.output1[1], right.output1[0], right.output1[1]);
    __m256 previousInput = _mm256_setr_ps (left.input2, left.input2, right.input2, right.input2, left.input1,
                                           left.input1, right.input1, right.input1);

    for (int i = 0; i < numInputs; ++i)
    {
        // (left, left, right, right) in both halves.
        const __m128 pair = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (input + 2 * i)));
        const __m128 spread = _mm_shuffle_ps (pair, pair, _MM_SHUFFLE (1, 1, 0, 0));
        const __m256 x = _mm256_insertf128_ps (_mm256_castps128_ps256 (spread), spread, 1);
        y = _mm256_add_ps (_mm256_mul_ps (a, _mm256_sub_ps (x, y)), previousInput);
        previousInput = x;

        // Both result pairs in time order, as the four-lane form picks them.
        const __m128 first = _mm256_castps256_ps128 (y);
        const __m128 second = _mm256_extractf128_ps (y, 1);
        const __m128 pairs = startsWithBranch0 ? _mm_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 2, 0))
                                               : _mm_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 3, 1));
        _mm_storeu_ps (output + 4 * i, pairs);
    }

    alignas (32) float lanes[8];
    _mm256_store_ps (lanes, y);
    left.output2 = { lanes[0], lanes[1] };
    right.output2 = { lanes[2], lanes[3] };
    left.output1 = { lanes[4], lanes[5] };
    right.output1 = { lanes[6], lanes[7] };
    _mm256_store_ps (lanes, previousInput);
    left.input2 = lanes[0];
    right.input2 = lanes[2];
    left.input1 = lanes[4];
    right.input1 = lanes[6];
}

// One decimator step on the lanes (branch 1, branch 0) of a pair.
VELMORA_AVX2_FUNCTION inline __m128d decimatorStep (__m128d a, __m128d x, __m128d previousOutput,
                                                    __m128d previousInput) noexcept
{
    return _mm_add_pd (_mm_mul_pd (a, _mm_sub_pd (x, previousOutput)), previousInput);
}

// One channel's double-precision decimator over an even count, four pairs'
// steps per pass. A step's lanes are (branch 1, branch 0), over a pair branch
// 1 taking the first sample; a step needs the previous one's outputs, so the
// steps run one after the other on two lanes, while the loads and the results
// of all four are done on four.
VELMORA_AVX2_FUNCTION int decimateFourStepsAtATime (const std::array<double, 2>& coefficients,
                                                    std::array<double, 2>& lastInput, std::array<double, 2>& lastOutput,
                                                    const double* input, double* output, int numInputs) noexcept
{
    const __m128d a = _mm_setr_pd (coefficients[1], coefficients[0]);
    __m128d previousInput = _mm_setr_pd (lastInput[1], lastInput[0]);
    __m128d previousOutput = _mm_setr_pd (lastOutput[1], lastOutput[0]);
    const __m256d half = _mm256_set1_pd (0.5);
    int i = 0, written = 0;

    for (; i + 7 < numInputs; i += 8)
    {
        const __m256d x01 = _mm256_loadu_pd (input + i);
        const __m256d x23 = _mm256_loadu_pd (input + i + 4);
        const __m128d x0 = _mm256_castpd256_pd128 (x01), x1 = _mm256_extractf128_pd (x01, 1);
        const __m128d x2 = _mm256_castpd256_pd128 (x23), x3 = _mm256_extractf128_pd (x23, 1);
        const __m128d y0 = decimatorStep (a, x0, previousOutput, previousInput);
        const __m128d y1 = decimatorStep (a, x1, y0, x0);
        const __m128d y2 = decimatorStep (a, x2, y1, x1);
        const __m128d y3 = decimatorStep (a, x3, y2, x2);
        previousInput = x3;
        previousOutput = y3;

        // 0.5 (branch 0's new output + branch 1's newest) per step, in the
        // order of the two-lane form; the sums come as steps (0, 2, 1, 3).
        const __m256d y01 = _mm256_insertf128_pd (_mm256_castpd128_pd256 (y0), y1, 1);
        const __m256d y23 = _mm256_insertf128_pd (_mm256_castpd128_pd256 (y2), y3, 1);
        const __m256d results =
            _mm256_mul_pd (half, _mm256_add_pd (_mm256_unpackhi_pd (y01, y23), _mm256_unpacklo_pd (y01, y23)));
        _mm256_storeu_pd (output + written, _mm256_permute4x64_pd (results, _MM_SHUFFLE (3, 1, 2, 0)));
        written += 4;
    }

    for (; i + 1 < numInputs; i += 2)
    {
        // The last pairs' steps one at a time.
        const __m128d x = _mm_loadu_pd (input + i);
        const __m128d y = decimatorStep (a, x, previousOutput, previousInput);
        previousInput = x;
        previousOutput = y;
        output[written++] = 0.5 * (_mm_cvtsd_f64 (_mm_unpackhi_pd (y, y)) + _mm_cvtsd_f64 (y));
    }

    alignas (16) double lanes[2];
    _mm_store_pd (lanes, previousInput);
    lastInput = { lanes[1], lanes[0] };
    _mm_store_pd (lanes, previousOutput);
    lastOutput = { lanes[1], lanes[0] };
    return written;
}

// The four-lane single-precision stereo form, four steps per pass. Each
// step's lanes are (left branch 1, left branch 0, right branch 1, right
// branch 0), over a pair branch 1 taking the first sample; a step needs the
// previous one's outputs, so the steps run one after the other on four lanes,
// while the loads, the reordering into channel order and the results of all
// four are done on eight.
VELMORA_AVX2_FUNCTION int decimateStereoEightLanes (FloatHalfbandDecimator& left, FloatHalfbandDecimator& right,
                                                    const float* input, float* output, int numInputs) noexcept
{
    using halfband_stereo_lanes::allpassStep;
    halfband_stereo_lanes::StereoDecimator lanes (left, right);
    const __m256 half = _mm256_set1_ps (0.5f);
    int i = 0, written = 0;

    for (; i + 7 < numInputs; i += 8)
    {
        // (left i, right i, left i + 1, right i + 1) to channel order, for
        // each step.
        const __m256 x01 = _mm256_permute_ps (_mm256_loadu_ps (input + 2 * i), _MM_SHUFFLE (3, 1, 2, 0));
        const __m256 x23 = _mm256_permute_ps (_mm256_loadu_ps (input + 2 * i + 8), _MM_SHUFFLE (3, 1, 2, 0));
        const __m128 x0 = _mm256_castps256_ps128 (x01), x1 = _mm256_extractf128_ps (x01, 1);
        const __m128 x2 = _mm256_castps256_ps128 (x23), x3 = _mm256_extractf128_ps (x23, 1);
        const __m128 y0 = allpassStep (lanes.a, x0, lanes.previousOutput, lanes.previousInput);
        const __m128 y1 = allpassStep (lanes.a, x1, y0, x0);
        const __m128 y2 = allpassStep (lanes.a, x2, y1, x1);
        const __m128 y3 = allpassStep (lanes.a, x3, y2, x2);
        lanes.previousInput = x3;
        lanes.previousOutput = y3;

        // 0.5 (branch 0's new output + branch 1's newest) per channel and
        // step, in the order of processBlock; the result pairs come as steps
        // (0, 2, 1, 3).
        const __m256 y01 = _mm256_insertf128_ps (_mm256_castps128_ps256 (y0), y1, 1);
        const __m256 y23 = _mm256_insertf128_ps (_mm256_castps128_ps256 (y2), y3, 1);
        const __m256 branch0 = _mm256_shuffle_ps (y01, y23, _MM_SHUFFLE (3, 1, 3, 1));
        const __m256 branch1 = _mm256_shuffle_ps (y01, y23, _MM_SHUFFLE (2, 0, 2, 0));
        const __m256 results = _mm256_mul_ps (half, _mm256_add_ps (branch0, branch1));
        _mm256_storeu_ps (output + 2 * written, _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (results),
                                                                                         _MM_SHUFFLE (3, 1, 2, 0))));
        written += 4;
    }

    // The last pairs' steps one at a time.
    for (; i + 1 < numInputs; i += 2, ++written)
        lanes.step (input + 2 * i, output + 2 * written);

    lanes.save (left, right);
    return written;
}
} // namespace
#endif

template<>
int BasicHalfbandDecimator<double>::processBlockAvx2 (const double* input, double* output, int numInputs) noexcept
{
#if VELMORA_HAS_AVX2_FORMS
    const int even = numInputs - numInputs % 2;
    const int written = decimateFourStepsAtATime (coefficients, lastInput, lastOutput, input, output, even);
    // An odd last sample only advances branch 1 and completes nothing.
    if (even < numInputs)
        process (input[even]);
    return written;
#else
    return processBlockWith<halfband_lanes::Native<double>> (input, output, numInputs);
#endif
}

template<>
int BasicHalfbandDecimator<float>::processBlockStereoAvx2 (BasicHalfbandDecimator& left, BasicHalfbandDecimator& right,
                                                           const float* input, float* output, int numInputs) noexcept
{
#if VELMORA_HAS_AVX2_FORMS
    return decimateStereoEightLanes (left, right, input, output, numInputs);
#else
    return processBlockStereoPerChannel (left, right, input, output, numInputs);
#endif
}

template<>
void BasicHalfbandInterpolator<float>::processBlockStereoAvx2 (BasicHalfbandInterpolator& left,
                                                               BasicHalfbandInterpolator& right, const float* input,
                                                               float* output, int numInputs) noexcept
{
#if VELMORA_HAS_AVX2_FORMS
    interpolateStereoEightLanes (coefficients, { left.input1, left.input2, left.output1, left.output2 },
                                 { right.input1, right.input2, right.output1, right.output2 }, left.toggle == 0, input,
                                 output, numInputs);
#else
    processBlockStereoPerChannel (left, right, input, output, numInputs);
#endif
}

template<>
void BasicHalfbandInterpolator<double>::processBlockAvx2 (const double* input, double* output, int numInputs) noexcept
{
#if VELMORA_HAS_AVX2_FORMS
    interpolate<true> (coefficients, { input1, input2, output1, output2 }, toggle, input, output, numInputs);
#else
    processBlockWith<halfband_lanes::Native<double>> (input, output, numInputs);
#endif
}

template<>
void BasicHalfbandInterpolator<double>::processEachAvx2 (const double* input, double* output, int numInputs) noexcept
{
#if VELMORA_HAS_AVX2_FORMS
    const int even = numInputs - numInputs % 2;
    interpolate<false> (coefficients, { input1, input2, output1, output2 }, toggle, input, output, even);
    if (even < numInputs)
        output[even] = process (input[even]);
#else
    for (int i = 0; i < numInputs; ++i)
        output[i] = process (input[i]);
#endif
}

template<>
int BasicHalfbandDecimator<double>::processBlockStereoAvx2 (BasicHalfbandDecimator& left, BasicHalfbandDecimator& right,
                                                            const double* input, double* output, int numInputs) noexcept
{
#if VELMORA_HAS_AVX2_FORMS
    return decimateStereoFourLanes (
        coefficients, { left.lastInput, left.lastOutput, right.lastInput, right.lastOutput }, input, output, numInputs);
#else
    return processBlockStereoPerChannel (left, right, input, output, numInputs);
#endif
}
