#pragma once

#include "engine/blocks/Avx2Attributes.h"
#include "engine/blocks/HalfbandDecimator.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define VELMORA_HAS_DECIMATOR_LANES 1
#else
#define VELMORA_HAS_DECIMATOR_LANES 0
#endif

#if VELMORA_HAS_DECIMATOR_LANES
// A double-precision decimator held in registers for cascades of stages run
// sample by sample (the oscillator's, the oversampled tanh's), for AVX2
// callers: inline so that the lanes stay in registers. Each step is the
// stage's two-lane block form's, operand for operand.
namespace halfband_decimator_lanes
{
// One stage's pair step: lanes (branch 1, branch 0), a pair coming in memory
// order (first, second), branch 1 taking the first sample.
struct PairLanes
{
    __m128d previousInput, previousOutput;

    // The coefficients in these lanes.
    VELMORA_AVX2 static __m128d coefficients() noexcept
    {
        constexpr auto values = HalfbandDecimator::getCoefficients();
        return _mm_setr_pd (values[1], values[0]);
    }

    VELMORA_AVX2 void take (const HalfbandDecimator& stage) noexcept
    {
        const auto history = stage.getHistory();
        previousInput = _mm_setr_pd (history.lastInput[1], history.lastInput[0]);
        previousOutput = _mm_setr_pd (history.lastOutput[1], history.lastOutput[0]);
    }

    VELMORA_AVX2 void giveBack (HalfbandDecimator& stage) const noexcept
    {
        alignas (16) double branches[2];
        HalfbandDecimator::History history;
        _mm_store_pd (branches, previousInput);
        history.lastInput = { branches[1], branches[0] };
        _mm_store_pd (branches, previousOutput);
        history.lastOutput = { branches[1], branches[0] };
        stage.setHistory (history);
    }

    [[gnu::always_inline]] VELMORA_AVX2 __m128d step (__m128d a, __m128d x) noexcept
    {
        const __m128d y = _mm_add_pd (_mm_mul_pd (a, _mm_sub_pd (x, previousOutput)), previousInput);
        previousInput = x;
        previousOutput = y;
        return y;
    }
};

// 0.5 (branch 0's new output + branch 1's newest) of two pair steps in a row:
// the two results, in order, which are the next stage's input pair. (The sum
// is taken low lane first; the two orders give the same sum bit for bit.)
[[gnu::always_inline]] VELMORA_AVX2 inline __m128d resultsOf (__m128d y0, __m128d y1, __m128d half) noexcept
{
    return _mm_mul_pd (half, _mm_hadd_pd (y0, y1));
}
} // namespace halfband_decimator_lanes
#endif
