#pragma once

// The four-lane forms of the table's lookup (BasicLookupTable::lookupBlock),
// compiled for AVX2 alone; call them only after cpu_features::hasAvx2().
//
// They read the table through one position clamped to 0 .. count - 1 and one
// interpolation, where lookup answers its ends with the entry itself: below
// min, at NaN and at -inf the position is 0 and the fraction 0, at or above
// max (and where the position passes the last entry) it is count - 1 with the
// fraction 0, and the entry past the last repeats it. a + (b - a) x 0 is a
// exactly when a is not -0 and b - a is finite, so only tables whose ends
// allow it take these forms (BasicLookupTable::readsFourLanesExactly);
// between the ends every lane does lookup's IEEE operations in the same
// order, so the results are identical bit for bit.
namespace lookup_avx2
{
/** Looks up the first numValues / 4 x 4 values of x in place in the table of
    count entries (and the repeated last one) over [min, max) with
    1 / step = invStep, lane for lane as BasicLookupTable<double>::lookup;
    returns how many it did (0 off x86-64). */
int lookupFourAtATime (const double* table, int count, double min, double invStep, double* x, int numValues) noexcept;

/** The same for the single-precision table, lane for lane as
    BasicLookupTable<float>::lookup: positions in double, the difference of
    neighbouring entries in single precision. */
int lookupFloatFourAtATime (const float* table, int count, double min, double invStep, float* x,
                            int numValues) noexcept;
} // namespace lookup_avx2

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>

namespace lookup_avx2
{
// The four-lane lookup in a double table as an inline step, for callers that
// keep their values in registers (the same operations as lookupFourAtATime).
struct FourLanes
{
    const double* table;
    __m256d minimum, inverse, lastPosition;

    __attribute__ ((target ("avx2"))) static FourLanes make (const double* entries, int count, double min,
                                                             double invStep) noexcept
    {
        return { entries, _mm256_set1_pd (min), _mm256_set1_pd (invStep), _mm256_set1_pd ((double) (count - 1)) };
    }

    [[gnu::always_inline]] inline __attribute__ ((target ("avx2"))) __m256d lookup (__m256d x) const noexcept
    {
        // max takes its second operand where the first is NaN.
        const __m256d p = _mm256_min_pd (
            _mm256_max_pd (_mm256_mul_pd (_mm256_sub_pd (x, minimum), inverse), _mm256_setzero_pd()), lastPosition);
        const __m128i index = _mm256_cvttpd_epi32 (p);
        const __m256d a = _mm256_i32gather_pd (table, index, 8);
        const __m256d b = _mm256_i32gather_pd (table + 1, index, 8);
        return _mm256_add_pd (a, _mm256_mul_pd (_mm256_sub_pd (b, a), _mm256_sub_pd (p, _mm256_cvtepi32_pd (index))));
    }
};
} // namespace lookup_avx2
#endif
