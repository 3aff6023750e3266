#include "engine/resampling/FirDelayLine.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>

// Only these functions are compiled for AVX2 (a target attribute, no
// build-wide flag, no fused multiply-add). The four lanes hold the four
// partial sums (tap index mod 4) that the SSE2 form keeps in two registers
// of two; each lane takes its products in the same order, and the lanes are
// added as that form adds them: (0 + 2) + (1 + 3).
namespace
{
__attribute__ ((target ("avx2"))) double sumOfLanes (__m256d sums) noexcept
{
    const __m128d pairs = _mm_add_pd (_mm256_castpd256_pd128 (sums), _mm256_extractf128_pd (sums, 1));
    double lanes[2];
    _mm_storeu_pd (lanes, pairs);
    return lanes[0] + lanes[1];
}
} // namespace

__attribute__ ((target ("avx2"))) double FirDelayLine::dotAvx2 (const double* window, const double* taps,
                                                                int tapCount) noexcept
{
    __m256d sums = _mm256_setzero_pd();
    int i = 0;
    for (; i + 4 <= tapCount; i += 4)
        sums = _mm256_add_pd (sums, _mm256_mul_pd (_mm256_loadu_pd (window + i), _mm256_loadu_pd (taps + i)));

    double sum = sumOfLanes (sums);
    for (; i < tapCount; ++i)
        sum += window[i] * taps[i];
    return sum;
}

__attribute__ ((target ("avx2"))) double FirDelayLine::dotBetweenAvx2 (const double* window, const double* lower,
                                                                       const double* upper, double weight,
                                                                       int tapCount) noexcept
{
    const __m256d weights = _mm256_set1_pd (weight);
    __m256d sums = _mm256_setzero_pd();
    int i = 0;
    for (; i + 4 <= tapCount; i += 4)
    {
        const __m256d below = _mm256_loadu_pd (lower + i);
        const __m256d taps =
            _mm256_add_pd (below, _mm256_mul_pd (weights, _mm256_sub_pd (_mm256_loadu_pd (upper + i), below)));
        sums = _mm256_add_pd (sums, _mm256_mul_pd (_mm256_loadu_pd (window + i), taps));
    }

    double sum = sumOfLanes (sums);
    for (; i < tapCount; ++i)
        sum += window[i] * (lower[i] + weight * (upper[i] - lower[i]));
    return sum;
}
#else
double FirDelayLine::dotAvx2 (const double*, const double*, int) noexcept
{
    return 0.0;
}

double FirDelayLine::dotBetweenAvx2 (const double*, const double*, const double*, double, int) noexcept
{
    return 0.0;
}
#endif
