// Only the functions here are compiled for AVX2 (a target attribute, not a
// build-wide flag). Each lane does the IEEE operations of
// BasicLookupTable::lookup in the same order (the build contracts no
// multiply-add), and the lanes that lookup would answer from an end of the
// table take that entry, so the results are identical bit for bit.
#include "engine/blocks/LookupTableAvx2.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>

#include <type_traits>

namespace
{
// Four lookups at a time in a table of T. Positions are in double for both
// types, as lookup computes them; the difference of neighbouring entries is
// in T, and a float result is rounded from double once, at the end.
template<typename T>
[[gnu::always_inline]] inline __attribute__ ((target ("avx2"))) int lookupFourAtATimeIn (const T* table, int count,
                                                                                         double min, double max,
                                                                                         double invStep, T* x,
                                                                                         int numValues) noexcept
{
    constexpr bool isDouble = std::is_same_v<T, double>;
    if (count < 2)
        return 0;

    const __m256d minimum = _mm256_set1_pd (min), maximum = _mm256_set1_pd (max), inverse = _mm256_set1_pd (invStep);
    // The entries at the ends go through double and back unchanged.
    const __m256d first = _mm256_set1_pd ((double) table[0]), last = _mm256_set1_pd ((double) table[count - 1]);
    const __m128i lastIndex = _mm_set1_epi32 (count - 1);
    const __m128i lastInterpolated = _mm_set1_epi32 (count - 2);

    int i = 0;
    for (; i + 4 <= numValues; i += 4)
    {
        __m256d position;
        if constexpr (isDouble)
            position = _mm256_loadu_pd (x + i);
        else
            position = _mm256_cvtps_pd (_mm_loadu_ps (x + i));

        // lookup's two ends: at or below min (NaN too) the first entry, at or
        // above max the last.
        const __m256d aboveMinimum = _mm256_cmp_pd (position, minimum, _CMP_GT_OQ);
        const __m256d inside = _mm256_and_pd (aboveMinimum, _mm256_cmp_pd (position, maximum, _CMP_LT_OQ));
        const __m256d end = _mm256_blendv_pd (first, last, aboveMinimum);

        // Lanes at an end position at 0, so that their reads stay inside.
        const __m256d p = _mm256_and_pd (_mm256_mul_pd (_mm256_sub_pd (position, minimum), inverse), inside);
        const __m128i index = _mm_min_epi32 (_mm256_cvttpd_epi32 (p), lastIndex);
        const __m128i readIndex = _mm_min_epi32 (index, lastInterpolated);
        __m256d interpolated;
        if constexpr (isDouble)
        {
            const __m256d a = _mm256_i32gather_pd (table, readIndex, 8);
            const __m256d b = _mm256_i32gather_pd (table + 1, readIndex, 8);
            interpolated =
                _mm256_add_pd (a, _mm256_mul_pd (_mm256_sub_pd (b, a), _mm256_sub_pd (p, _mm256_cvtepi32_pd (index))));
        }
        else
        {
            const __m128 a = _mm_i32gather_ps (table, readIndex, 4);
            const __m128 b = _mm_i32gather_ps (table + 1, readIndex, 4);
            interpolated =
                _mm256_add_pd (_mm256_cvtps_pd (a), _mm256_mul_pd (_mm256_cvtps_pd (_mm_sub_ps (b, a)),
                                                                   _mm256_sub_pd (p, _mm256_cvtepi32_pd (index))));
        }

        // An index that reached the last entry reads it alone.
        const __m256d atLast = _mm256_castsi256_pd (_mm256_cvtepi32_epi64 (_mm_cmpeq_epi32 (index, lastIndex)));
        const __m256d within = _mm256_blendv_pd (interpolated, last, atLast);
        const __m256d result = _mm256_blendv_pd (end, within, inside);
        if constexpr (isDouble)
            _mm256_storeu_pd (x + i, result);
        else
            _mm_storeu_ps (x + i, _mm256_cvtpd_ps (result));
    }
    return i;
}
} // namespace

namespace lookup_avx2
{
__attribute__ ((target ("avx2"))) int lookupFourAtATime (const double* table, int count, double min, double max,
                                                         double invStep, double* x, int numValues) noexcept
{
    return lookupFourAtATimeIn (table, count, min, max, invStep, x, numValues);
}

__attribute__ ((target ("avx2"))) int lookupFloatFourAtATime (const float* table, int count, double min, double max,
                                                              double invStep, float* x, int numValues) noexcept
{
    return lookupFourAtATimeIn (table, count, min, max, invStep, x, numValues);
}
} // namespace lookup_avx2
#else
namespace lookup_avx2
{
int lookupFourAtATime (const double*, int, double, double, double, double*, int) noexcept
{
    return 0;
}

int lookupFloatFourAtATime (const float*, int, double, double, double, float*, int) noexcept
{
    return 0;
}
} // namespace lookup_avx2
#endif
