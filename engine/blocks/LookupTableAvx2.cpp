// Only the functions here are compiled for AVX2 (a target attribute, not a
// build-wide flag). See LookupTableAvx2.h for why the one clamped
// interpolation per lane gives lookup's results bit for bit.
#include "engine/blocks/LookupTableAvx2.h"

#if defined(__GNUC__) && defined(__x86_64__)
namespace lookup_avx2
{
__attribute__ ((target ("avx2"))) int lookupFourAtATime (const double* table, int count, double min, double invStep,
                                                         double* x, int numValues) noexcept
{
    const auto lanes = FourLanes::make (table, count, min, invStep);
    int i = 0;
    for (; i + 4 <= numValues; i += 4)
        _mm256_storeu_pd (x + i, lanes.lookup (_mm256_loadu_pd (x + i)));
    return i;
}

__attribute__ ((target ("avx2"))) int lookupFloatFourAtATime (const float* table, int count, double min, double invStep,
                                                              float* x, int numValues) noexcept
{
    const __m256d minimum = _mm256_set1_pd (min), inverse = _mm256_set1_pd (invStep);
    const __m256d lastPosition = _mm256_set1_pd ((double) (count - 1));
    int i = 0;
    for (; i + 4 <= numValues; i += 4)
    {
        // Positions in double, as lookup computes them; the difference of
        // neighbouring entries in float, and the result rounded once.
        const __m256d position = _mm256_cvtps_pd (_mm_loadu_ps (x + i));
        const __m256d p = _mm256_min_pd (
            _mm256_max_pd (_mm256_mul_pd (_mm256_sub_pd (position, minimum), inverse), _mm256_setzero_pd()),
            lastPosition);
        const __m128i index = _mm256_cvttpd_epi32 (p);
        const __m128 a = _mm_i32gather_ps (table, index, 4);
        const __m128 b = _mm_i32gather_ps (table + 1, index, 4);
        const __m256d result =
            _mm256_add_pd (_mm256_cvtps_pd (a), _mm256_mul_pd (_mm256_cvtps_pd (_mm_sub_ps (b, a)),
                                                               _mm256_sub_pd (p, _mm256_cvtepi32_pd (index))));
        _mm_storeu_ps (x + i, _mm256_cvtpd_ps (result));
    }
    return i;
}
} // namespace lookup_avx2
#else
namespace lookup_avx2
{
int lookupFourAtATime (const double*, int, double, double, double*, int) noexcept
{
    return 0;
}

int lookupFloatFourAtATime (const float*, int, double, double, float*, int) noexcept
{
    return 0;
}
} // namespace lookup_avx2
#endif
