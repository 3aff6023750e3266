#pragma once

#include "engine/blocks/Avx2Attributes.h"
#include "engine/blocks/MathApproximations.h"

#include <limits>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define VELMORA_HAS_APPROXIMATION_LANES 1
#else
#define VELMORA_HAS_APPROXIMATION_LANES 0
#endif

// Four-lane forms of the approximations, compiled for AVX2 alone; call them
// only after cpu_features::hasAvx2().
namespace math_approximations_avx2
{
/** math_approximations::exp on x[0..3] into y[0..3], lane for lane bit for
    bit; false (nothing written) when an argument lies outside -700..700 (or
    is NaN), where exp itself goes to the library, and off x86-64. */
bool expFour (const double* x, double* y) noexcept;

#if VELMORA_HAS_APPROXIMATION_LANES
/** True when every lane lies within lowest .. highest (a NaN lies nowhere):
    the range a four-lane form takes. */
VELMORA_AVX2 inline bool allLanesWithin (__m256d x, double lowest, double highest) noexcept
{
    const __m256d inRange = _mm256_and_pd (_mm256_cmp_pd (x, _mm256_set1_pd (lowest), _CMP_GE_OQ),
                                           _mm256_cmp_pd (x, _mm256_set1_pd (highest), _CMP_LE_OQ));
    return _mm256_movemask_pd (inRange) == 0xf;
}

/** oneLane on each lane in turn: the one-lane form for lanes that a four-lane
    form does not take. */
template<typename OneLane>
VELMORA_AVX2 inline __m256d eachLaneThrough (__m256d x, OneLane oneLane) noexcept
{
    double lanes[4];
    _mm256_storeu_pd (lanes, x);
    for (auto& lane : lanes)
        lane = oneLane (lane);
    return _mm256_loadu_pd (lanes);
}

/** x = n c + r on each lane, c = high + low in two parts: n = round (x / c)
    through the rounding shifter 1.5 x 2^52 (shifted, x / c plus it, keeps n
    in its lowest bits), r = (x - n high) - n low. The reduction of the exp
    and sine forms, operation for operation as their one-lane forms. */
struct Reduced
{
    __m256d shifted, n, r;
};
VELMORA_AVX2 inline Reduced reduce (__m256d x, double inverse, double high, double low) noexcept
{
    const __m256d shifter = _mm256_set1_pd (math_approximations::detail::roundingShifter);
    const __m256d shifted = _mm256_add_pd (_mm256_mul_pd (x, _mm256_set1_pd (inverse)), shifter);
    const __m256d n = _mm256_sub_pd (shifted, shifter);
    return { shifted, n,
             _mm256_sub_pd (_mm256_sub_pd (x, _mm256_mul_pd (n, _mm256_set1_pd (high))),
                            _mm256_mul_pd (n, _mm256_set1_pd (low))) };
}

/** math_approximations::sin on each lane, bit for bit (the same operations,
    no fused multiply-add); inline so that an AVX2 caller keeps the lanes in
    registers. A lane outside its range takes the one-lane form. */
VELMORA_AVX2 inline __m256d sinLanes (__m256d x) noexcept
{
    using namespace math_approximations::detail;
    if (! allLanesWithin (x, -piHigh, 2.0 * piHigh))
        return eachLaneThrough (x, [] (double lane) { return math_approximations::sin (lane); });

    const auto [shifted, n, r] = reduce (x, inversePi, piHigh, piLow);
    const __m256d r2 = _mm256_mul_pd (r, r);
    __m256d p = _mm256_set1_pd (sineTaylor[0]);
    for (int k = 1; k < sineTerms; ++k)
        p = _mm256_add_pd (_mm256_mul_pd (p, r2), _mm256_set1_pd (sineTaylor[k]));
    const __m256d sine = _mm256_add_pd (r, _mm256_mul_pd (r, _mm256_mul_pd (r2, p)));
    // shifted holds n in its lowest bits: its last bit is n's parity, moved
    // to the sign.
    const __m256i sign = _mm256_slli_epi64 (_mm256_castpd_si256 (shifted), 63);
    return _mm256_xor_pd (sine, _mm256_castsi256_pd (sign));
}

/** math_approximations::log10 on each lane, bit for bit (the same
    operations, no fused multiply-add). A lane outside the positive normal
    numbers takes the one-lane form, the library's answer. */
VELMORA_AVX2 inline __m256d log10Lanes (__m256d x) noexcept
{
    if (! allLanesWithin (x, std::numeric_limits<double>::min(), std::numeric_limits<double>::max()))
        return eachLaneThrough (x, [] (double lane) { return math_approximations::log10 (lane); });

    const __m256i bits = _mm256_castpd_si256 (x);
    // The biased exponent under the mantissa of 2^52 is 2^52 plus it, exactly.
    const __m256d twoTo52 = _mm256_set1_pd (4503599627370496.0);
    const __m256d biased =
        _mm256_castsi256_pd (_mm256_or_si256 (_mm256_srli_epi64 (bits, 52), _mm256_castpd_si256 (twoTo52)));
    __m256d exponent = _mm256_sub_pd (biased, _mm256_set1_pd (4503599627370496.0 + 1023.0));
    __m256d m = _mm256_castsi256_pd (_mm256_or_si256 (
        _mm256_and_si256 (bits, _mm256_set1_epi64x (0x000fffffffffffffll)), _mm256_set1_epi64x (0x3ff0000000000000ll)));
    const __m256d above = _mm256_cmp_pd (m, _mm256_set1_pd (1.4142135623730951), _CMP_GT_OQ);
    m = _mm256_blendv_pd (m, _mm256_mul_pd (m, _mm256_set1_pd (0.5)), above);
    exponent = _mm256_blendv_pd (exponent, _mm256_add_pd (exponent, _mm256_set1_pd (1.0)), above);

    const __m256d one = _mm256_set1_pd (1.0), two = _mm256_set1_pd (2.0);
    const __m256d s = _mm256_div_pd (_mm256_sub_pd (m, one), _mm256_add_pd (m, one));
    const __m256d s2 = _mm256_mul_pd (s, s);
    using namespace math_approximations::detail;
    __m256d p = _mm256_set1_pd (atanhSeries[0]);
    for (int k = 1; k < atanhTerms; ++k)
        p = _mm256_add_pd (_mm256_mul_pd (p, s2), _mm256_set1_pd (atanhSeries[k]));
    const __m256d twoS = _mm256_mul_pd (two, s);
    const __m256d lnMantissa = _mm256_add_pd (twoS, _mm256_mul_pd (twoS, _mm256_mul_pd (s2, p)));
    return _mm256_mul_pd (_mm256_add_pd (_mm256_mul_pd (exponent, _mm256_set1_pd (ln2)), lnMantissa),
                          _mm256_set1_pd (inverseLn10));
}
#endif
} // namespace math_approximations_avx2
