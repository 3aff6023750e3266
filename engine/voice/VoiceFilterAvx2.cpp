/*
 * Computes the coefficients for four filter settings at once, one per vector lane, and writes them
 * into the arrays of sets from index set onward. Each lane's f is warped and bounded, its tangent
 * approximated, a chain of four coupled stages eliminated one after another, and the feedback
 * amount read from a table. Nothing is stored until the tangent's range test has passed, so a
 * false result leaves sets untouched and the caller has to compute the four sets another way.
 * Builds for other targets get a version that answers false.
 */
#include "engine/voice/VoiceFilter.h"
#include "engine/blocks/Avx2Attributes.h"

#include <algorithm>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>

// Only this file's functions are compiled for AVX2 (a target attribute, not
// a build-wide flag, and no FMA). Each lane makes computeSet's operations in
// its order, with the approximations' tan, so the sets are computeSet's bit
// for bit.

namespace
{
// blendv takes its second operand where the mask's sign bit is set, hence the swapped order of the
// arguments.
VELMORA_AVX2 inline __m256d select (__m256d mask, __m256d whenSet, __m256d otherwise) noexcept
{
    return _mm256_blendv_pd (otherwise, whenSet, mask);
}

// InterpolatedTable::lookup on four arguments.
VELMORA_AVX2 __m256d lookupFour (const InterpolatedTable::Layout& table, __m256d x) noexcept
{
    // The position is counted in table entries: with xmin 10 and scale 2, x = 11.25 gives 2.5,
    // halfway between entries 2 and 3.
    const __m256d position = _mm256_mul_pd (_mm256_sub_pd (x, _mm256_set1_pd (table.xmin)), _mm256_set1_pd (table.scale));
    // Lanes that lookup answers before the conversion may hold anything
    // here: their index is kept inside the table for the gathers.
    const __m128i last = _mm_set1_epi32 (table.count - 1);
    // A NaN or a value beyond the int range converts to the smallest int, which the maximum then
    // raises to 0.
    const __m128i index = _mm_max_epi32 (_mm_min_epi32 (_mm256_cvttpd_epi32 (position), last), _mm_setzero_si128());
    // At the last entry both gathers read that same entry instead of one past the end.
    const __m128i next = _mm_min_epi32 (_mm_add_epi32 (index, _mm_set1_epi32 (1)), last);
    const __m256d a = _mm256_i32gather_pd (table.entries, index, 8);
    const __m256d b = _mm256_i32gather_pd (table.entries, next, 8);
    const __m256d between =
        _mm256_add_pd (a, _mm256_mul_pd (_mm256_sub_pd (b, a), _mm256_sub_pd (position, _mm256_cvtepi32_pd (index))));
    // Sign extension turns each 32-bit all-ones mask into a full 64-bit lane, as the blend needs.
    const __m256d beforeLast = _mm256_castsi256_pd (_mm256_cvtepi32_epi64 (_mm_cmplt_epi32 (index, last)));
    __m256d y = select (beforeLast, between, a);
    // An ordered compare is false for a NaN, so such a lane falls through to the last select.
    y = select (_mm256_cmp_pd (x, _mm256_set1_pd (table.lastX), _CMP_GE_OQ), _mm256_set1_pd (table.lastY), y);
    // "Not above" the first breakpoint, a NaN included.
    return select (_mm256_cmp_pd (x, _mm256_set1_pd (table.firstX), _CMP_NGT_UQ), _mm256_set1_pd (table.firstY), y);
}
} // namespace

// The processor must support AVX2, which is not tested here. f and resonanceArgument each supply
// four doubles, and sets needs room for indices set to set + 3.
VELMORA_AVX2 bool VoiceFilter::computeFourSetsAvx2 (const double* f, const double* resonanceArgument, int set) noexcept
{
    const __m256d one = _mm256_set1_pd (1.0), two = _mm256_set1_pd (2.0), half = _mm256_set1_pd (0.5);

    // The result rises with f from about 106.4 at f = 0 and levels off near 63529.9.
    __m256d fw = _mm256_add_pd (_mm256_div_pd (_mm256_sub_pd (_mm256_loadu_pd (f), _mm256_set1_pd (2217704368.769096)),
                                               _mm256_add_pd (_mm256_loadu_pd (f), _mm256_set1_pd (34967.16290853071))),
                                _mm256_set1_pd (63528.852566116155));
    const __m256d lowest = _mm256_set1_pd (0.001), highest = _mm256_set1_pd (maximumWarpedHz);
    // The unordered compare also sends a NaN to the lower bound, so the second test sees only
    // numbers.
    fw = select (_mm256_cmp_pd (fw, lowest, _CMP_NGT_UQ), lowest, fw);
    fw = select (_mm256_cmp_pd (fw, highest, _CMP_GT_OQ), highest, fw);

    // The approximation's tan is its Pade approximant up to pi / 4, where
    // every warped cutoff lands; anything else goes the scalar way.
    const __m256d omega = _mm256_mul_pd (_mm256_set1_pd (twoPiSingle), fw);
    const __m256d y = _mm256_div_pd (_mm256_mul_pd (_mm256_mul_pd (half, omega), _mm256_set1_pd (period)), two);
    const __m256d inRange = _mm256_and_pd (_mm256_cmp_pd (y, _mm256_setzero_pd(), _CMP_GE_OQ),
                                           _mm256_cmp_pd (y, _mm256_set1_pd (0.78539816339744830962), _CMP_LE_OQ));
    // One lane outside the range turns back all four; a NaN fails both ordered compares.
    if (_mm256_movemask_pd (inRange) != 0xf)
        return false;

    const __m256d y2 = _mm256_mul_pd (y, y);
    const __m256d numerator = _mm256_add_pd (
        _mm256_set1_pd (135135.0),
        _mm256_mul_pd (y2, _mm256_add_pd (_mm256_set1_pd (-17325.0),
                                          _mm256_mul_pd (y2, _mm256_sub_pd (_mm256_set1_pd (378.0), y2)))));
    const __m256d denominator = _mm256_add_pd (
        _mm256_set1_pd (135135.0),
        _mm256_mul_pd (y2, _mm256_add_pd (_mm256_set1_pd (-62370.0),
                                          _mm256_mul_pd (y2, _mm256_sub_pd (_mm256_set1_pd (3150.0),
                                                                            _mm256_mul_pd (_mm256_set1_pd (28.0), y2))))));
    // For y = 0.5 the quotient is 130827.36 / 119738.94, and h1 becomes 0.5463, the tangent of
    // 0.5.
    const __m256d h1 = _mm256_div_pd (_mm256_mul_pd (y, numerator), denominator);
    // The double-angle formula gives the tangent of 2y from h1 without a second approximation. Its
    // divisor shrinks towards 0 as y nears pi / 4, so h0 grows steeply there.
    const __m256d h0 = _mm256_mul_pd (
        _mm256_set1_pd (halfPeriod * twoOverPeriod),
        _mm256_div_pd (_mm256_mul_pd (two, h1), _mm256_sub_pd (one, _mm256_mul_pd (h1, h1))));

    const __m256d G0 = _mm256_div_pd (h0, _mm256_add_pd (one, h0));
    const __m256d G1 = _mm256_div_pd (h1, _mm256_add_pd (one, h1));
    const __m256d m = _mm256_div_pd (G0, two);
    const __m256d o = _mm256_add_pd (h0, one);
    const __m256d q = _mm256_div_pd (h0, two);
    // Each divisor needs the ratio found just before it, so the order is fixed. With h0 = 1: o =
    // 2, q = 0.5, m = 0.25, then t = 0.2667, v = 0.2679, w = 1.7321 and a = 0.5773.
    const __m256d oMinusQm = _mm256_sub_pd (o, _mm256_mul_pd (q, m));
    const __m256d t = _mm256_div_pd (q, oMinusQm);
    const __m256d u = _mm256_mul_pd (m, t);
    const __m256d oMinusQt = _mm256_sub_pd (o, _mm256_mul_pd (q, t));
    const __m256d v = _mm256_div_pd (q, oMinusQt);
    const __m256d w = _mm256_sub_pd (o, _mm256_mul_pd (h0, v));
    const __m256d a = _mm256_div_pd (h0, w);
    const __m256d uv = _mm256_mul_pd (u, v);
    const __m256d S = _mm256_mul_pd (uv, a);

    const __m256d r = _mm256_loadu_pd (resonanceArgument);
    // The curve is read at f as passed in, not at the warped and bounded fw.
    const __m256d kCurve = lookupFour (frequencyCurve.getLayout(), _mm256_loadu_pd (f));
    const __m256d k = _mm256_mul_pd (_mm256_mul_pd (kCurve, r), _mm256_set1_pd (48.0));

    const auto n = (std::size_t) set;
    // A lambda's body is a function of its own, so it carries its own attribute. The stores are
    // unaligned because n can be any index.
    const auto store = [n] (Values& values, __m256d lanes) VELMORA_AVX2_LAMBDA
    { _mm256_storeu_pd (values.data() + n, lanes); };
    for (std::size_t lane = 0; lane < 4; ++lane)
        sets.gain[n + lane] = gainFor (resonanceArgument[lane]);
    store (sets.warpedCutoff, fw);
    store (sets.G0, G0);
    store (sets.G1, G1);
    store (sets.k, k);
    store (sets.c1, uv);
    store (sets.c2, u);
    store (sets.c3, m);
    store (sets.kPlusOne, _mm256_add_pd (k, one));
    store (sets.kSPlusOne, _mm256_add_pd (_mm256_mul_pd (k, S), one));
    // These are the reciprocals of the four divisors, the last one first: 0.577, 0.536, 0.533 and
    // 0.5 for h0 = 1.
    store (sets.i1, _mm256_div_pd (one, w));
    store (sets.i2, _mm256_div_pd (one, oMinusQt));
    store (sets.i3, _mm256_div_pd (one, oMinusQm));
    store (sets.i4, _mm256_div_pd (one, o));
    store (sets.a1, h0);
    store (sets.a2, q);
    store (sets.a3, q);
    store (sets.e1, _mm256_add_pd (_mm256_mul_pd (a, v), one));
    store (sets.e2, v);
    store (sets.e3, _mm256_add_pd (_mm256_mul_pd (t, v), one));
    store (sets.e4, t);
    store (sets.e5, _mm256_add_pd (u, one));
    store (sets.e6, m);
    return true;
}

#else
bool VoiceFilter::computeFourSetsAvx2 (const double*, const double*, int) noexcept
{
    return false;
}
#endif
