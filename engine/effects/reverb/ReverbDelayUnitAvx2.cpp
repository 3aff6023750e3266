#include "engine/blocks/SampleGuards.h"
#include "engine/effects/reverb/ReverbDelayUnit.h"
#include "engine/blocks/Avx2Attributes.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>

// Only this file's functions are compiled for AVX2 (target attributes, not a
// build-wide flag). Each lane does the arithmetic of runAllpassTwoPairs's
// lanes in its order (the build contracts no multiply-add), so the results
// are those of the pairs run one after the other, bit for bit.

namespace
{
constexpr float randomScale = 4.656612873077393e-10f; // 2^-31, as in ReverbDelayUnit.cpp
constexpr float flushLevel = 1.0e-30f; // as in ReverbDelayUnit.cpp

VELMORA_AVX2 inline __m256 select (__m256 mask, __m256 whenSet, __m256 otherwise) noexcept
{
    return _mm256_blendv_ps (otherwise, whenSet, mask);
}

VELMORA_AVX2 inline __m256i select (__m256i mask, __m256i whenSet, __m256i otherwise) noexcept
{
    return _mm256_blendv_epi8 (otherwise, whenSet, mask);
}

VELMORA_AVX2 inline __m256 flushBelowEightLanes (__m256 x, __m256 level) noexcept
{
    const __m256 magnitude = _mm256_and_ps (x, _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff)));
    return _mm256_andnot_ps (_mm256_cmp_ps (magnitude, level, _CMP_LT_OQ), x);
}

// Lane k of v written to *target.
template<int k>
VELMORA_AVX2 inline void storeLane (__m128 v, float* target) noexcept
{
    if constexpr (k == 0)
    {
        _mm_store_ss (target, v);
    }
    else
    {
        const int bits = _mm_extract_ps (v, k);
        std::memcpy (target, &bits, sizeof (bits));
    }
}
} // namespace

template<int numPairs>
VELMORA_AVX2 void ReverbDelayUnit::runAllpassChainLanes (ReverbDelayUnit* units, float* left, float* right,
                                                         int numSamples) noexcept
{
    // Lane p (p < 4) holds pair p's left unit, lane 4 + p its right unit.
    // Step s runs pair p on sample s - p where that is one of the block's:
    // the pair's input is what pair p - 1 gave in step s - 1, which sits one
    // lane below in each half of last step's output. Lanes beyond the pairs
    // repeat the last pair's units; they are read, never written or stored.
    ReverbDelayUnit* laneUnits[8];
    for (int lane = 0; lane < 4; ++lane)
    {
        const int p = std::min (lane, numPairs - 1);
        laneUnits[lane] = &units[2 * p];
        laneUnits[lane + 4] = &units[2 * p + 1];
    }
    const auto eightLanes = [&laneUnits] (float ReverbDelayUnit::*member) VELMORA_AVX2_LAMBDA
    {
        return _mm256_setr_ps (laneUnits[0]->*member, laneUnits[1]->*member, laneUnits[2]->*member,
                               laneUnits[3]->*member, laneUnits[4]->*member, laneUnits[5]->*member,
                               laneUnits[6]->*member, laneUnits[7]->*member);
    };
    const auto eightSeeds = [&laneUnits] (std::uint32_t ReverbDelayUnit::*member) VELMORA_AVX2_LAMBDA
    {
        return _mm256_setr_epi32 ((int) (laneUnits[0]->*member), (int) (laneUnits[1]->*member),
                                  (int) (laneUnits[2]->*member), (int) (laneUnits[3]->*member),
                                  (int) (laneUnits[4]->*member), (int) (laneUnits[5]->*member),
                                  (int) (laneUnits[6]->*member), (int) (laneUnits[7]->*member));
    };

    float* lines[8];
    int sizes[8];
    for (int lane = 0; lane < 8; ++lane)
    {
        lines[lane] = laneUnits[lane]->ring();
        sizes[lane] = laneUnits[lane]->capacity;
    }
    int writeIndex[4];
    for (int p = 0; p < 4; ++p)
        writeIndex[p] = laneUnits[p]->writeIndex;

    // A lane's two neighbours are read as one 64-bit element of its line
    // from the older one's slot: the gathers address every line from the
    // first one, in floats.
    const float* const base = lines[0];
    const auto offsetOfOlder = [&lines, base] (int lane) noexcept { return (long long) (lines[lane] - base) - 1; };
    const __m256i olderLow =
        _mm256_setr_epi64x (offsetOfOlder (0), offsetOfOlder (1), offsetOfOlder (2), offsetOfOlder (3));
    const __m256i olderHigh =
        _mm256_setr_epi64x (offsetOfOlder (4), offsetOfOlder (5), offsetOfOlder (6), offsetOfOlder (7));

    const __m256i sizeLanes = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (sizes));
    const __m256i lastSlots = _mm256_sub_epi32 (sizeLanes, _mm256_set1_epi32 (1));
    const __m256 endLanes = _mm256_cvtepi32_ps (sizeLanes);
    const __m256 newestOffset = _mm256_cvtepi32_ps (lastSlots);
    const __m256 k = eightLanes (&ReverbDelayUnit::glide);
    const __m256 g = eightLanes (&ReverbDelayUnit::gain);
    const __m256 lengthGoal = eightLanes (&ReverbDelayUnit::targetLength);
    const __m256 depthGoal = eightLanes (&ReverbDelayUnit::targetDepth);
    __m256 length = eightLanes (&ReverbDelayUnit::currentLength);
    __m256 depth = eightLanes (&ReverbDelayUnit::currentDepth);
    __m256 firstWalk = eightLanes (&ReverbDelayUnit::walk1);
    __m256 secondWalk = eightLanes (&ReverbDelayUnit::walk2);
    __m256 target = eightLanes (&ReverbDelayUnit::randomTarget);
    __m256 count = eightLanes (&ReverbDelayUnit::countdown);
    __m256i a = eightSeeds (&ReverbDelayUnit::seedA);
    __m256i b = eightSeeds (&ReverbDelayUnit::seedB);
    // The write positions as floats, lane for lane: what (float) index is.
    __m256 index =
        _mm256_setr_ps ((float) writeIndex[0], (float) writeIndex[1], (float) writeIndex[2], (float) writeIndex[3],
                        (float) writeIndex[0], (float) writeIndex[1], (float) writeIndex[2], (float) writeIndex[3]);

    // Lengths and depths on their goals stay there (x - (x - x) k is x): a
    // settled block leaves their glide out.
    const bool settled = _mm256_movemask_ps (_mm256_and_ps (_mm256_cmp_ps (length, lengthGoal, _CMP_EQ_OQ),
                                                            _mm256_cmp_ps (depth, depthGoal, _CMP_EQ_OQ)))
                         == 0xff;

    const __m256 walk1AtStart = firstWalk;
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps (1.0f), two = _mm256_set1_ps (2.0f);
    const __m256 half = _mm256_set1_ps (0.5f), scale = _mm256_set1_ps (randomScale);
    const __m256 level = _mm256_set1_ps (flushLevel);
    const __m256 signMask = _mm256_set1_ps (-0.0f);
    __m256 output = zero;

    // Where each pair's next value goes, as lines[lane] + writeIndex[p] in
    // a run of steps in which no write position wraps: the line's pointer
    // less the run's first step, written at [step].
    float* writeAt[8];
    const auto aimWrites = [&] (int firstStep) noexcept
    {
        for (int p = 0; p < 4; ++p)
        {
            writeAt[p] = lines[p] + writeIndex[p] - firstStep;
            writeAt[p + 4] = lines[p + 4] + writeIndex[p] - firstStep;
        }
    };
    // After n steps of a run: the pairs in active move on, and one that
    // reached its line's end refreshes the copy in front of slot 0 and
    // starts again there (its float position too).
    const auto advanceWrites = [&] (int n, int active) VELMORA_AVX2_LAMBDA
    {
        bool wrapped = false;
        for (int p = 0; p < numPairs; ++p)
        {
            if ((active & (1 << p)) == 0)
                continue;
            writeIndex[p] += n;
            if (writeIndex[p] == sizes[p])
            {
                refreshGuard (lines[p], sizes[p], guardSlots);
                refreshGuard (lines[p + 4], sizes[p], guardSlots);
                writeIndex[p] = 0;
                wrapped = true;
            }
        }
        if (wrapped)
            index = _mm256_andnot_ps (_mm256_cmp_ps (index, endLanes, _CMP_EQ_OQ), index);
    };

    // One step. activePairs says which pairs run (a pair's bit set); in the
    // first and last numPairs - 1 steps some do not: their state is put back
    // and nothing of theirs is written. Known at compile time except in
    // blocks shorter than the chain (runtimeMask).
    constexpr int allPairs = (1 << numPairs) - 1;
    const auto step = [&] (int s, auto glides, auto activePairs, int runtimeMask) VELMORA_AVX2_LAMBDA
    {
        constexpr int pairs = decltype (activePairs)::value;
        constexpr bool partial = pairs != allPairs;
        constexpr bool atRuntime = pairs < 0;
        const int active = atRuntime ? runtimeMask : pairs;

        const __m256 lengthBefore = length, depthBefore = depth, firstWalkBefore = firstWalk;
        const __m256 secondWalkBefore = secondWalk, targetBefore = target, countBefore = count;
        const __m256i aBefore = a, bBefore = b;

        if constexpr (decltype (glides)::value)
        {
            length = _mm256_sub_ps (length, _mm256_mul_ps (_mm256_sub_ps (length, lengthGoal), k));
            depth = _mm256_sub_ps (depth, _mm256_mul_ps (_mm256_sub_ps (depth, depthGoal), k));
        }
        firstWalk = _mm256_sub_ps (firstWalk, _mm256_mul_ps (_mm256_sub_ps (firstWalk, target), k));
        secondWalk = _mm256_sub_ps (secondWalk, _mm256_mul_ps (_mm256_sub_ps (secondWalk, walk1AtStart), k));

        // The lanes whose countdown ran out draw their next random target and
        // count down from twice their length again; the others count down.
        const __m256 due = _mm256_cmp_ps (count, zero, _CMP_LT_OQ);
        if (_mm256_movemask_ps (due) != 0)
        {
            const __m256i dueBits = _mm256_castps_si256 (due);
            const __m256i previous = b;
            const __m256i drawnA = _mm256_xor_si256 (a, b);
            const __m256 drawnTarget =
                _mm256_add_ps (_mm256_mul_ps (_mm256_mul_ps (_mm256_cvtepi32_ps (previous), scale), half), half);
            a = select (dueBits, drawnA, a);
            b = select (dueBits, _mm256_add_epi32 (drawnA, previous), b);
            target = select (due, drawnTarget, target);
            count = select (due, _mm256_mul_ps (two, length), _mm256_sub_ps (count, one));
        }
        else
        {
            count = _mm256_sub_ps (count, one);
        }

        const __m256 position = _mm256_sub_ps (_mm256_sub_ps (_mm256_add_ps (index, endLanes), length),
                                               _mm256_mul_ps (_mm256_mul_ps (depth, secondWalk), length));
        const __m256 held =
            _mm256_min_ps (_mm256_max_ps (position, _mm256_add_ps (index, one)), _mm256_add_ps (index, newestOffset));
        const __m256i whole = _mm256_cvttps_epi32 (held);
        const __m256 fraction = _mm256_sub_ps (held, _mm256_cvtepi32_ps (whole));
        // The newer neighbour's slot, one lap back when it lies past the end
        // (its older neighbour then being the copy in front of slot 0):
        // windowStartIn (whole - 1, size, 2) + 1.
        const __m256i newerSlot =
            _mm256_sub_epi32 (whole, _mm256_and_si256 (_mm256_cmpgt_epi32 (whole, lastSlots), sizeLanes));
        const __m256i pairsLow = _mm256_i64gather_epi64 (
            reinterpret_cast<const long long*> (base),
            _mm256_add_epi64 (olderLow, _mm256_cvtepi32_epi64 (_mm256_castsi256_si128 (newerSlot))), 4);
        const __m256i pairsHigh = _mm256_i64gather_epi64 (
            reinterpret_cast<const long long*> (base),
            _mm256_add_epi64 (olderHigh, _mm256_cvtepi32_epi64 (_mm256_extracti128_si256 (newerSlot, 1))), 4);
        // (older, newer) per lane, lanes 0..3 then 4..7: older and newer
        // apart, in lane order.
        const __m256 low = _mm256_castsi256_ps (pairsLow), high = _mm256_castsi256_ps (pairsHigh);
        const __m256 older = _mm256_castpd_ps (_mm256_permute4x64_pd (
            _mm256_castps_pd (_mm256_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0))), _MM_SHUFFLE (3, 1, 2, 0)));
        const __m256 newer = _mm256_castpd_ps (_mm256_permute4x64_pd (
            _mm256_castps_pd (_mm256_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1))), _MM_SHUFFLE (3, 1, 2, 0)));
        const __m256 y = _mm256_add_ps (older, _mm256_mul_ps (_mm256_sub_ps (newer, older), fraction));

        // Pair 0 takes the block's sample s, every other pair the output of
        // the pair before it in the step before (one lane up in each half).
        const int input = partial ? std::min (s, numSamples - 1) : s;
        const __m256 samples =
            _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_load_ss (left + input)), _mm_load_ss (right + input), 1);
        const __m256 x =
            _mm256_or_ps (_mm256_castsi256_ps (_mm256_slli_si256 (_mm256_castps_si256 (output), 4)), samples);

        const __m256 u = _mm256_add_ps (y, _mm256_mul_ps (g, x));
        const __m256 v = flushBelowEightLanes (_mm256_sub_ps (x, _mm256_mul_ps (g, u)), level);
        output = flushBelowEightLanes (_mm256_xor_ps (u, signMask), level);

        const __m128 vLeft = _mm256_castps256_ps128 (v), vRight = _mm256_extractf128_ps (v, 1);
        const auto write = [&] (auto pairConstant) VELMORA_AVX2_LAMBDA
        {
            constexpr int p = decltype (pairConstant)::value;
            if constexpr (p < numPairs && (atRuntime || (pairs & (1 << p)) != 0))
            {
                if (! atRuntime || (active & (1 << p)) != 0)
                {
                    storeLane<p> (vLeft, writeAt[p] + s);
                    storeLane<p> (vRight, writeAt[p + 4] + s);
                }
            }
        };
        write (std::integral_constant<int, 0> {});
        write (std::integral_constant<int, 1> {});
        write (std::integral_constant<int, 2> {});
        write (std::integral_constant<int, 3> {});

        // The last pair's output is the chain's.
        constexpr int last = numPairs - 1;
        if (atRuntime ? (active & (1 << last)) != 0 : (pairs & (1 << last)) != 0)
        {
            storeLane<last> (_mm256_castps256_ps128 (output), left + s - last);
            storeLane<last> (_mm256_extractf128_ps (output, 1), right + s - last);
        }

        if constexpr (partial)
        {
            // Lanes p and 4 + p of each pair that sits this step out keep
            // what they had.
            alignas (32) int keepMask[8];
            for (int p = 0; p < 4; ++p)
                keepMask[p] = keepMask[p + 4] = (active & (1 << p)) != 0 ? 0 : -1;
            const __m256i keepBits = _mm256_load_si256 (reinterpret_cast<const __m256i*> (keepMask));
            const __m256 keep = _mm256_castsi256_ps (keepBits);
            length = select (keep, lengthBefore, length);
            depth = select (keep, depthBefore, depth);
            firstWalk = select (keep, firstWalkBefore, firstWalk);
            secondWalk = select (keep, secondWalkBefore, secondWalk);
            target = select (keep, targetBefore, target);
            count = select (keep, countBefore, count);
            a = select (keepBits, aBefore, a);
            b = select (keepBits, bBefore, b);
            index = _mm256_add_ps (index, _mm256_andnot_ps (keep, one));
        }
        else
        {
            index = _mm256_add_ps (index, one);
        }
    };

    const auto run = [&] (auto glides) VELMORA_AVX2_LAMBDA
    {
        if (numSamples < numPairs)
        {
            // A block shorter than the chain: every step partial.
            for (int s = 0; s < numSamples + numPairs - 1; ++s)
            {
                int active = 0;
                for (int p = 0; p < numPairs; ++p)
                    if (s - p >= 0 && s - p < numSamples)
                        active |= 1 << p;
                aimWrites (s);
                step (s, glides, std::integral_constant<int, -1> {}, active);
                advanceWrites (1, active);
            }
            return;
        }

        // The first steps start the pairs one after the other.
        const auto startingStep = [&] (auto stepConstant) VELMORA_AVX2_LAMBDA
        {
            constexpr int s = decltype (stepConstant)::value;
            if constexpr (s < numPairs - 1)
            {
                constexpr int active = (1 << (s + 1)) - 1;
                aimWrites (s);
                step (s, glides, std::integral_constant<int, active> {}, active);
                advanceWrites (1, active);
            }
        };
        startingStep (std::integral_constant<int, 0> {});
        startingStep (std::integral_constant<int, 1> {});
        startingStep (std::integral_constant<int, 2> {});

        // Then all of them, in runs that end where a write position wraps.
        for (int s = numPairs - 1; s < numSamples;)
        {
            int runEnd = numSamples;
            for (int p = 0; p < numPairs; ++p)
                runEnd = std::min (runEnd, s + sizes[p] - writeIndex[p]);
            aimWrites (s);
            for (int t = s; t < runEnd; ++t)
                step (t, glides, std::integral_constant<int, allPairs> {}, allPairs);
            advanceWrites (runEnd - s, allPairs);
            s = runEnd;
        }

        // The last steps finish them one after the other.
        const auto finishingStep = [&] (auto stepConstant) VELMORA_AVX2_LAMBDA
        {
            constexpr int e = decltype (stepConstant)::value;
            if constexpr (e < numPairs - 1)
            {
                constexpr int active = allPairs & ~((1 << (e + 1)) - 1);
                aimWrites (numSamples + e);
                step (numSamples + e, glides, std::integral_constant<int, active> {}, active);
                advanceWrites (1, active);
            }
        };
        finishingStep (std::integral_constant<int, 0> {});
        finishingStep (std::integral_constant<int, 1> {});
        finishingStep (std::integral_constant<int, 2> {});
    };
    if (settled)
        run (std::false_type {});
    else
        run (std::true_type {});

    alignas (32) float values[8];
    const auto store = [&] (__m256 lanes, float ReverbDelayUnit::*member) VELMORA_AVX2_LAMBDA
    {
        _mm256_store_ps (values, lanes);
        for (int p = 0; p < numPairs; ++p)
        {
            units[2 * p].*member = values[p];
            units[2 * p + 1].*member = values[p + 4];
        }
    };
    store (length, &ReverbDelayUnit::currentLength);
    store (depth, &ReverbDelayUnit::currentDepth);
    store (firstWalk, &ReverbDelayUnit::walk1);
    store (secondWalk, &ReverbDelayUnit::walk2);
    store (target, &ReverbDelayUnit::randomTarget);
    store (count, &ReverbDelayUnit::countdown);
    alignas (32) std::uint32_t seeds[8];
    _mm256_store_si256 (reinterpret_cast<__m256i*> (seeds), a);
    for (int p = 0; p < numPairs; ++p)
    {
        units[2 * p].seedA = seeds[p];
        units[2 * p + 1].seedA = seeds[p + 4];
    }
    _mm256_store_si256 (reinterpret_cast<__m256i*> (seeds), b);
    for (int p = 0; p < numPairs; ++p)
    {
        units[2 * p].seedB = seeds[p];
        units[2 * p + 1].seedB = seeds[p + 4];
    }
    for (int p = 0; p < numPairs; ++p)
        units[2 * p].writeIndex = units[2 * p + 1].writeIndex = writeIndex[p];
}

VELMORA_AVX2 int ReverbDelayUnit::runDelayAvx2 (const float* input, float* output, int numSamples) noexcept
{
    // Eight samples of runDelay<false> side by side: all eight reads, then
    // all eight writes. That is the sample-by-sample order's result as long
    // as no sample reads one of the eight written with it, that is while
    // every read's newer neighbour lies at least eight samples back; the
    // first eight that do not (a short line) and a tail of fewer than eight
    // go to runDelay.
    float* const line = ring();
    const int size = capacity;
    const float k = glide, lengthGoal = targetLength;
    float length = currentLength;
    int index = writeIndex;
    // A length on its goal stays there (x - (x - x) k is x): a settled block
    // leaves the glide out.
    const bool settled = length == lengthGoal;

    const __m256 end = _mm256_set1_ps ((float) size);
    const __m256 oneOn = _mm256_set1_ps (1.0f);
    const __m256 newestOffset = _mm256_set1_ps ((float) (size - 1));
    const __m256 writtenOffset = _mm256_set1_ps ((float) (size - 7));
    const __m256 steps = _mm256_setr_ps (0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f);
    const __m256i slotSteps = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i sizeLanes = _mm256_set1_epi32 (size), lastSlots = _mm256_set1_epi32 (size - 1);
    const __m256 level = _mm256_set1_ps (flushLevel);
    alignas (32) float lengths[8];

    int n = 0;
    for (; n + 8 <= numSamples; n += 8)
    {
        float nextLength = length;
        __m256 lengthLanes;
        if (settled)
        {
            lengthLanes = _mm256_set1_ps (length);
        }
        else
        {
            for (float& entry : lengths)
            {
                nextLength -= (nextLength - lengthGoal) * k;
                entry = nextLength;
            }
            lengthLanes = _mm256_load_ps (lengths);
        }

        // (float) index of each of the eight, back to 0 past the line's end.
        __m256 positions = _mm256_add_ps (_mm256_set1_ps ((float) index), steps);
        positions = _mm256_sub_ps (positions, _mm256_and_ps (_mm256_cmp_ps (positions, end, _CMP_GE_OQ), end));

        const __m256 position = _mm256_sub_ps (_mm256_add_ps (positions, end), lengthLanes);
        const __m256 held = _mm256_min_ps (_mm256_max_ps (position, _mm256_add_ps (positions, oneOn)),
                                           _mm256_add_ps (positions, newestOffset));
        if (_mm256_movemask_ps (_mm256_cmp_ps (held, _mm256_add_ps (positions, writtenOffset), _CMP_LT_OQ)) != 0xff)
            break;
        length = nextLength;

        const __m256i whole = _mm256_cvttps_epi32 (held);
        const __m256 fraction = _mm256_sub_ps (held, _mm256_cvtepi32_ps (whole));
        // windowStartIn (whole - 1, size, 2) + 1, as in runAllpassChainLanes.
        const __m256i newerSlot =
            _mm256_sub_epi32 (whole, _mm256_and_si256 (_mm256_cmpgt_epi32 (whole, lastSlots), sizeLanes));
        // Mostly the eight read eight neighbouring slots: two plain loads
        // instead of two gathers.
        const int firstSlot = _mm256_cvtsi256_si32 (newerSlot);
        const bool sideBySide = _mm256_movemask_ps (_mm256_castsi256_ps (_mm256_cmpeq_epi32 (
                                    newerSlot, _mm256_add_epi32 (_mm256_set1_epi32 (firstSlot), slotSteps))))
                                == 0xff;
        const __m256 newer = sideBySide ? _mm256_loadu_ps (line + firstSlot) : _mm256_i32gather_ps (line, newerSlot, 4);
        const __m256 older =
            sideBySide ? _mm256_loadu_ps (line + firstSlot - 1) : _mm256_i32gather_ps (line - 1, newerSlot, 4);
        const __m256 y = _mm256_add_ps (older, _mm256_mul_ps (_mm256_sub_ps (newer, older), fraction));

        // Input read before the output is stored: they may be one array.
        const __m256 x = flushBelowEightLanes (_mm256_loadu_ps (input + n), level);
        _mm256_storeu_ps (output + n, flushBelowEightLanes (y, level));

        if (index + 8 <= size)
        {
            _mm256_storeu_ps (line + index, x);
            index += 8;
            if (index == size)
            {
                refreshGuard (line, size, guardSlots);
                index = 0;
            }
        }
        else
        {
            alignas (32) float values[8];
            _mm256_store_ps (values, x);
            for (const float value : values)
            {
                line[index] = value;
                if (++index == size)
                {
                    refreshGuard (line, size, guardSlots);
                    index = 0;
                }
            }
        }
    }

    currentLength = length;
    writeIndex = index;
    return n;
}

VELMORA_AVX2 void ReverbDelayUnit::runAllpassChainAvx2 (ReverbDelayUnit* units, int numPairs, float* left, float* right,
                                                        int numSamples) noexcept
{
    switch (numPairs)
    {
        case 1: runAllpassChainLanes<1> (units, left, right, numSamples); break;
        case 2: runAllpassChainLanes<2> (units, left, right, numSamples); break;
        case 3: runAllpassChainLanes<3> (units, left, right, numSamples); break;
        default: runAllpassChainLanes<4> (units, left, right, numSamples); break;
    }
}

#else
int ReverbDelayUnit::runDelayAvx2 (const float*, float*, int) noexcept
{
    return 0;
}

void ReverbDelayUnit::runAllpassChainAvx2 (ReverbDelayUnit* units, int numPairs, float* left, float* right,
                                           int numSamples) noexcept
{
    for (int p = 0; p < numPairs; ++p)
        processAllpassPair (units[2 * p], left, units[2 * p + 1], right, numSamples);
}
#endif
