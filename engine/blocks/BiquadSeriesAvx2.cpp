// Only the function here is compiled for AVX2 (a target attribute, not a
// build-wide flag). Each lane pair does the IEEE operations of one section's
// processBlockLanes for a bell, in the same order (the build contracts no
// multiply-add), so the results are identical bit for bit.
#include "engine/blocks/BiquadSeriesAvx2.h"
#include "engine/blocks/Avx2Attributes.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>

#include <algorithm>

namespace
{
// Lane pair k (left, right) belongs to section k.
template<typename Field>
VELMORA_AVX2 __m256 perSection (const std::array<biquad_series_avx2::BellSection, 4>& sections, Field field) noexcept
{
    const float a = field (sections[0]), b = field (sections[1]), c = field (sections[2]), d = field (sections[3]);
    return _mm256_setr_ps (a, a, b, b, c, c, d, d);
}

// The member pointer chooses which state is gathered. Section k's left and right values land in
// lanes 2k and 2k + 1, so section 2 fills lanes 4 and 5.
VELMORA_AVX2 __m256 loadStates (const std::array<biquad_series_avx2::BellSection, 4>& sections,
                                std::array<float, 2>* biquad_series_avx2::BellSection::*state) noexcept
{
    const auto& a = *(sections[0].*state);
    const auto& b = *(sections[1].*state);
    const auto& c = *(sections[2].*state);
    const auto& d = *(sections[3].*state);
    return _mm256_setr_ps (a[0], a[1], b[0], b[1], c[0], c[1], d[0], d[1]);
}

// The inverse of loadStates: lanes 2k and 2k + 1 go back to the array that section k points to.
VELMORA_AVX2 void storeStates (const std::array<biquad_series_avx2::BellSection, 4>& sections,
                               std::array<float, 2>* biquad_series_avx2::BellSection::*state, __m256 lanes) noexcept
{
    // _mm256_store_ps needs a 32-byte aligned address, hence the alignas.
    alignas (32) float values[8];
    _mm256_store_ps (values, lanes);
    for (int k = 0; k < 4; ++k)
        *(sections[(std::size_t) k].*state) = { values[2 * k], values[2 * k + 1] };
}

// Zeroes each lane whose magnitude is below its level and leaves the others unchanged, sign
// included. A magnitude equal to the level is kept, and so is a NaN, since the ordered compare is
// false for it.
VELMORA_AVX2 inline __m256 flushBelowLanes (__m256 x, __m256 level) noexcept
{
    const __m256 magnitude = _mm256_and_ps (x, _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff)));
    return _mm256_andnot_ps (_mm256_cmp_ps (magnitude, level, _CMP_LT_OQ), x);
}
} // namespace

namespace biquad_series_avx2
{
// Takes numSamples + 3 steps, because the last section finishes sample n at step n + 3. Working in
// place is possible since step t reads sample t before it writes sample t - 3. With numSamples 0
// no sample is touched and the states go back as they were loaded.
VELMORA_AVX2 void runFourBells (const std::array<BellSection, 4>& sections, float* left, float* right,
                                int numSamples) noexcept
{
    using Section = BellSection;
    const __m256 level = perSection (sections, [] (const Section& s) { return s.level; });
    const __m256 g = perSection (sections, [] (const Section& s) { return s.g; });
    const __m256 gPlusTwoDamping = perSection (sections, [] (const Section& s) { return s.gPlusTwoDamping; });
    const __m256 h = perSection (sections, [] (const Section& s) { return s.h; });
    const __m256 first = perSection (sections, [] (const Section& s) { return s.first; });
    const __m256 decay = perSection (sections, [] (const Section& s) { return s.decay; });
    __m256 state1 = loadStates (sections, &Section::state1);
    __m256 state2 = loadStates (sections, &Section::state2);
    __m256 offset = loadStates (sections, &Section::declick);
    __m256 y = loadStates (sections, &Section::lastOutput);

    // Each section's input: the block's sample for the first, the output the
    // section before gave one step earlier for the others.
    const __m256i shiftUp = _mm256_setr_epi32 (0, 1, 0, 1, 2, 3, 4, 5);
    const __m256i sectionOfLane = _mm256_setr_epi32 (0, 0, 1, 1, 2, 2, 3, 3);
    // Zeros are enough to start with: at step 0 only section 0 has a sample, and it reads the
    // block instead.
    __m256 previous = _mm256_setzero_ps();
    const auto step = [&] (int t, bool allTaking) VELMORA_AVX2_LAMBDA
    {
        // While draining, t is past the block's end, so zeros stand in and neither channel is read
        // there.
        const __m256 sample =
            t < numSamples ? _mm256_castps128_ps256 (_mm_unpacklo_ps (_mm_load_ss (left + t), _mm_load_ss (right + t)))
                           : _mm256_setzero_ps();
        // The permute moves each pair up one section, and mask 0x03 then replaces lanes 0 and 1
        // with the new sample.
        const __m256 x = _mm256_blend_ps (_mm256_permutevar8x32_ps (previous, shiftUp), sample, 0x03);

        // With x = 1, zero states, g = 0.5, h = 0.5 and first = 1, hp is 0.5, bp 0.25, the next
        // state1 0.5, lp 0.125, the next state2 0.25 and nextY 1.25. Regrouping the subtractions
        // could change the rounding.
        const __m256 hp =
            _mm256_mul_ps (_mm256_sub_ps (_mm256_sub_ps (x, _mm256_mul_ps (gPlusTwoDamping, state1)), state2), h);
        const __m256 bp = _mm256_add_ps (state1, _mm256_mul_ps (g, hp));
        __m256 nextState1 = flushBelowLanes (_mm256_add_ps (bp, _mm256_mul_ps (g, hp)), level);
        const __m256 lp = _mm256_add_ps (state2, _mm256_mul_ps (g, bp));
        __m256 nextState2 = flushBelowLanes (_mm256_add_ps (lp, _mm256_mul_ps (g, bp)), level);
        __m256 nextY = _mm256_add_ps (x, _mm256_mul_ps (first, bp));
        // The offset is taken off only what is passed on; nextY, kept as lastOutput, stays without
        // it. This sample uses the offset from before its decay.
        const __m256 out = flushBelowLanes (_mm256_sub_ps (nextY, offset), level);
        __m256 nextOffset = flushBelowLanes (_mm256_mul_ps (offset, decay), level);

        // While the lanes fill and drain, a section without a sample of its
        // own at this step keeps its states.
        if (! allTaking)
        {
            // A section takes part when 0 <= t - k < numSamples. With numSamples = 2 and t = 2 the
            // sample indices are 2, 1, 0 and -1, so only sections 1 and 2 update their states.
            const __m256i sampleOfLane = _mm256_sub_epi32 (_mm256_set1_epi32 (t), sectionOfLane);
            const __m256 taking = _mm256_castsi256_ps (
                _mm256_andnot_si256 (_mm256_cmpgt_epi32 (_mm256_setzero_si256(), sampleOfLane),
                                     _mm256_cmpgt_epi32 (_mm256_set1_epi32 (numSamples), sampleOfLane)));
            nextState1 = _mm256_blendv_ps (state1, nextState1, taking);
            nextState2 = _mm256_blendv_ps (state2, nextState2, taking);
            nextY = _mm256_blendv_ps (y, nextY, taking);
            nextOffset = _mm256_blendv_ps (offset, nextOffset, taking);
        }
        state1 = nextState1;
        state2 = nextState2;
        y = nextY;
        offset = nextOffset;

        if (t >= 3)
        {
            // Section 3 sits in the top two lanes, which are elements 2 (left) and 3 (right) of
            // the upper half.
            const __m128 last = _mm256_extractf128_ps (out, 1);
            _mm_store_ss (left + t - 3, _mm_shuffle_ps (last, last, _MM_SHUFFLE (2, 2, 2, 2)));
            _mm_store_ss (right + t - 3, _mm_shuffle_ps (last, last, _MM_SHUFFLE (3, 3, 3, 3)));
        }
        // An idle section's output is harmless here: the next section would take the same sample
        // index one step later, so it is idle then too.
        previous = out;
    };

    // Section k takes sample t - k at step t.
    const int filled = std::min (3, numSamples);
    // The limit of numSamples keeps a block shorter than three samples from filling past its end;
    // t then carries on through the loops below.
    int t = 0;
    for (; t < filled; ++t)
        step (t, false);
    // From step 3 to the block's last sample all four sections have a sample, so the masking can
    // be skipped.
    for (; t < numSamples; ++t)
        step (t, true);
    // Three more steps bring the last sample through sections 1 to 3.
    for (; t < numSamples + 3; ++t)
        step (t, false);

    // The states lived in registers during the run; writing them back lets the next block continue
    // from here.
    storeStates (sections, &Section::state1, state1);
    storeStates (sections, &Section::state2, state2);
    storeStates (sections, &Section::declick, offset);
    storeStates (sections, &Section::lastOutput, y);
}
} // namespace biquad_series_avx2
#else
namespace biquad_series_avx2
{
void runFourBells (const std::array<BellSection, 4>&, float*, float*, int, int) noexcept
{
}
} // namespace biquad_series_avx2
#endif
