#pragma once

// Four-lane single-precision pieces of the halfband stages' stereo forms: one
// register holds both channels' two branches, lanes (left, left, right,
// right). The SSE2 forms in the stage headers and the AVX2 forms
// (HalfbandAvx2.cpp) build on the same pieces, so a step is written once and
// both forms do the same operations on the same lanes.
//
// Everything is forced inline: the state stays in the caller's registers, and
// an AVX2 caller encodes the pieces in its own instruction set.
namespace halfband_stereo_lanes
{
struct StereoDecimator; // declared everywhere, for the decimator's friend declaration
} // namespace halfband_stereo_lanes

#if defined(__SSE2__)
#include <emmintrin.h>

namespace halfband_stereo_lanes
{
// y = a (x - y_prev) + x_prev on every lane, in the scalar forms' order.
[[gnu::always_inline]] inline __m128 allpassStep (__m128 a, __m128 x, __m128 previousOutput,
                                                  __m128 previousInput) noexcept
{
    return _mm_add_ps (_mm_mul_ps (a, _mm_sub_ps (x, previousOutput)), previousInput);
}

// Two channels' decimators with both toggles at 0, lanes (left branch 1,
// left branch 0, right branch 1, right branch 0): over a pair of samples
// branch 1 takes the first. A branch only takes every second sample, so its
// last input and output are all the state there is. The state is read and
// written through the decimators themselves (they make this struct a friend)
// rather than through references to their arrays: the compiler then sees
// that a channel's two arrays lie next to each other and writes them at once.
struct StereoDecimator
{
    template<typename Decimator>
    [[gnu::always_inline]] StereoDecimator (const Decimator& left, const Decimator& right) noexcept
        : a (_mm_setr_ps (Decimator::coefficients[1], Decimator::coefficients[0], Decimator::coefficients[1],
                          Decimator::coefficients[0])),
          previousInput (_mm_setr_ps (left.lastInput[1], left.lastInput[0], right.lastInput[1], right.lastInput[0])),
          previousOutput (
              _mm_setr_ps (left.lastOutput[1], left.lastOutput[0], right.lastOutput[1], right.lastOutput[0]))
    {
    }

    // Two (left, right) pairs, in time order, to the step's lanes.
    [[gnu::always_inline]] static __m128 load (const float* input) noexcept
    {
        const __m128 interleaved = _mm_loadu_ps (input);
        return _mm_shuffle_ps (interleaved, interleaved, _MM_SHUFFLE (3, 1, 2, 0));
    }

    // 0.5 (branch 0's new output + branch 1's newest) per channel, as the
    // second call of the pair forms it; the (left, right) pair in the lower
    // two lanes.
    [[gnu::always_inline]] static __m128 resultOf (__m128 y) noexcept
    {
        const __m128 branch0 = _mm_shuffle_ps (y, y, _MM_SHUFFLE (3, 3, 3, 1));
        const __m128 branch1 = _mm_shuffle_ps (y, y, _MM_SHUFFLE (2, 2, 2, 0));
        return _mm_mul_ps (_mm_set1_ps (0.5f), _mm_add_ps (branch0, branch1));
    }

    // Two input pairs in, one low-rate pair out.
    [[gnu::always_inline]] void step (const float* input, float* output) noexcept
    {
        const __m128 x = load (input);
        const __m128 y = allpassStep (a, x, previousOutput, previousInput);
        previousInput = x;
        previousOutput = y;
        _mm_storel_pi (reinterpret_cast<__m64*> (output), resultOf (y));
    }

    // A channel's two arrays one after the other, as they lie.
    template<typename Decimator>
    [[gnu::always_inline]] void save (Decimator& left, Decimator& right) const noexcept
    {
        alignas (16) float inputs[4], outputs[4];
        _mm_store_ps (inputs, previousInput);
        _mm_store_ps (outputs, previousOutput);
        left.lastInput = { inputs[1], inputs[0] };
        left.lastOutput = { outputs[1], outputs[0] };
        right.lastInput = { inputs[3], inputs[2] };
        right.lastOutput = { outputs[3], outputs[2] };
    }

    __m128 a, previousInput, previousOutput;
};
} // namespace halfband_stereo_lanes
#endif
