// Only the function here is compiled for AVX2 (a target attribute, not a
// build-wide flag). Each lane does the IEEE operations of SoftClip::clip in
// the same order (the build contracts no multiply-add) and the table's block
// lookup is lane for lane its one-value lookup, so the results are identical
// bit for bit.
#include "engine/effects/limiter/SoftClipAvx2.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>

namespace soft_clip_avx2
{
__attribute__ ((target ("avx2"))) int clipEightAtATime (const FloatLookupTable& tanhTable, float* values,
                                                        int numValues) noexcept
{
    // Most groups of eight lie within the bounds and pass unchanged. The
    // others' excesses are gathered and looked up together, so that the
    // table's block lookup runs over many lanes per call.
    constexpr int chunkValues = 256;
    alignas (32) float excess[chunkValues];
    int groupStarts[chunkValues / 8];

    const __m256 upper = _mm256_set1_ps (0.8f), lower = _mm256_set1_ps (-0.8f), five = _mm256_set1_ps (5.0f);
    const int whole = numValues - numValues % 8;

    for (int start = 0; start < whole; start += chunkValues)
    {
        const int end = whole - start < chunkValues ? whole : start + chunkValues;
        int groups = 0;
        for (int i = start; i < end; i += 8)
        {
            // A NaN is beyond neither bound and passes, as in clip.
            const __m256 x = _mm256_loadu_ps (values + i);
            const __m256 above = _mm256_cmp_ps (x, upper, _CMP_GT_OQ);
            const __m256 below = _mm256_cmp_ps (x, lower, _CMP_LT_OQ);
            if (_mm256_movemask_ps (_mm256_or_ps (above, below)) == 0)
                continue;
            // 5 (x - 0.8) above, 5 (x + 0.8) below; the lanes within look up
            // a value that is not used.
            const __m256 overshoot = _mm256_blendv_ps (_mm256_add_ps (x, upper), _mm256_sub_ps (x, upper), above);
            _mm256_store_ps (excess + 8 * groups, _mm256_mul_ps (five, overshoot));
            groupStarts[groups++] = i;
        }
        if (groups == 0)
            continue;

        tanhTable.lookupBlock (excess, 8 * groups);

        for (int group = 0; group < groups; ++group)
        {
            float* const target = values + groupStarts[group];
            const __m256 x = _mm256_loadu_ps (target);
            const __m256 above = _mm256_cmp_ps (x, upper, _CMP_GT_OQ);
            const __m256 below = _mm256_cmp_ps (x, lower, _CMP_LT_OQ);
            // 0.8 + tanh / 5 above, -0.8 + tanh / 5 below.
            const __m256 bound = _mm256_blendv_ps (lower, upper, above);
            const __m256 bent = _mm256_add_ps (bound, _mm256_div_ps (_mm256_load_ps (excess + 8 * group), five));
            _mm256_storeu_ps (target, _mm256_blendv_ps (x, bent, _mm256_or_ps (above, below)));
        }
    }
    return whole;
}
} // namespace soft_clip_avx2
#else
namespace soft_clip_avx2
{
int clipEightAtATime (const FloatLookupTable&, float*, int) noexcept
{
    return 0;
}
} // namespace soft_clip_avx2
#endif
