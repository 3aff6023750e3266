#include "engine/blocks/MathApproximationsAvx2.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>

// Compiled for AVX2 by a target attribute (no FMA): each lane makes
// math_approximations::exp's operations in its order.
__attribute__ ((target ("avx2"))) bool math_approximations_avx2::expFour (const double* x, double* y) noexcept
{
    const __m256d v = _mm256_loadu_pd (x);
    if (! allLanesWithin (v, -700.0, 700.0))
        return false;

    constexpr double log2e = 1.4426950408889634;
    constexpr double ln2High = 0.693145751953125, ln2Low = 1.42860682030941723212e-6;
    const __m256d shift = _mm256_set1_pd (math_approximations::detail::roundingShifter);
    const Reduced reduced = reduce (v, log2e, ln2High, ln2Low);
    const __m256d n = reduced.n, r = reduced.r;

    const __m256d r2 = _mm256_mul_pd (r, r);
    const __m256d even = _mm256_add_pd (
        _mm256_mul_pd (_mm256_add_pd (_mm256_mul_pd (_mm256_add_pd (r2, _mm256_set1_pd (840.0)), r2),
                                      _mm256_set1_pd (75600.0)),
                       r2),
        _mm256_set1_pd (665280.0));
    const __m256d rOdd = _mm256_mul_pd (
        r, _mm256_add_pd (_mm256_mul_pd (_mm256_add_pd (_mm256_mul_pd (_mm256_set1_pd (42.0), r2),
                                                        _mm256_set1_pd (10080.0)),
                                         r2),
                          _mm256_set1_pd (332640.0)));
    const __m256d mantissa = _mm256_add_pd (
        _mm256_set1_pd (1.0),
        _mm256_div_pd (_mm256_mul_pd (_mm256_set1_pd (2.0), rOdd), _mm256_sub_pd (even, rOdd)));

    // n is a whole number: n + 1.5 x 2^52 holds it in its low bits, so the
    // difference of the two bit patterns is n as a 64-bit integer.
    const __m256i whole = _mm256_sub_epi64 (_mm256_castpd_si256 (_mm256_add_pd (n, shift)), _mm256_castpd_si256 (shift));
    const __m256i exponentBits = _mm256_slli_epi64 (_mm256_add_epi64 (whole, _mm256_set1_epi64x (1023)), 52);
    _mm256_storeu_pd (y, _mm256_mul_pd (mantissa, _mm256_castsi256_pd (exponentBits)));
    return true;
}
#else
bool math_approximations_avx2::expFour (const double*, double*) noexcept
{
    return false;
}
#endif
