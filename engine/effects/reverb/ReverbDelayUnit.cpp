#include "engine/effects/reverb/ReverbDelayUnit.h"
#include "engine/blocks/CpuFeatures.h"
#include "engine/blocks/SampleGuards.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr float randomScale = 4.656612873077393e-10f; // 2^-31: a signed 32-bit value to -1..1

// A decaying tail would otherwise sink through the subnormal range, where
// every operation is many times slower, and, multiplied by the all-pass
// gains, stay there. 1e-30 (-600 dB) is far below anything audible and far
// enough above the smallest normal float (1.2e-38) that sums, differences and
// the gain and interpolation products of such values stay normal.
constexpr float flushLevel = 1.0e-30f;

} // namespace

ReverbDelayUnit::ReverbDelayUnit (float lengthSamples, float depth, float newGain, std::uint32_t firstSeed,
                                  std::uint32_t secondSeed) noexcept
    : seedA (firstSeed), seedB (secondSeed), startSeedA (firstSeed), startSeedB (secondSeed)
{
    targetLength = clampLength (lengthSamples);
    countdown = 2.0f * targetLength;
    targetDepth = depth;
    gain = newGain;
    currentLength = targetLength;
    currentDepth = depth;
    walk1 = walk2 = 0.5f;
}

void ReverbDelayUnit::prepare (float newRateHz, LineSizing sizing)
{
    // The rate sets in use only ever carry supported rates; anything else
    // falls back to the reference rate instead of sizing a line from it.
    if (! (newRateHz >= 1.0f && newRateHz <= 1.0e7f))
        newRateHz = 44100.0f;

    rateHz = newRateHz;
    capacity = (int) std::max ((float) minimumCapacity, rateHz);
    storage.setLength (capacity, sizing);
    rateScale = (float) (2.0 * (1.0 - std::exp2 (-44100.0 / (double) rateHz)));
    glide = 0.0001f * rateScale;

    // A smaller line must not keep a length or a write position it cannot hold.
    targetLength = clampLength (targetLength);
    writeIndex = 0;

    currentLength = targetLength;
    currentDepth = targetDepth;
    walk1 = walk2 = randomTarget;
}

float ReverbDelayUnit::clampLength (float lengthSamples) const noexcept
{
    const float longest = (float) (capacity - 1);
    // Written so that NaN takes the shortest length.
    return lengthSamples >= 1.0f ? (lengthSamples <= longest ? lengthSamples : longest) : 1.0f;
}

void ReverbDelayUnit::setLength (float lengthSamples) noexcept
{
    targetLength = clampLength (lengthSamples);
    countdown = 2.0f * targetLength;
}

void ReverbDelayUnit::setLengthNow (float lengthSamples) noexcept
{
    setLength (lengthSamples);
    currentLength = targetLength;
    currentDepth = targetDepth;
    walk1 = walk2 = 0.5f;
}

void ReverbDelayUnit::restart() noexcept
{
    beginClear();
    writeIndex = 0;
    seedA = startSeedA;
    seedB = startSeedB;
    randomTarget = 0.0f;
    walk1 = walk2 = randomTarget;
    countdown = 2.0f * targetLength;
    currentLength = targetLength;
    currentDepth = targetDepth;
}

//==============================================================================
void ReverbDelayUnit::processAllpass (float* samples, int numSamples) noexcept
{
    noteWritten (numSamples);
    if (isClearing())
        runAllpass<true> (samples, numSamples);
    else
        runAllpass<false> (samples, numSamples);
}

template<bool partlyCleared>
void ReverbDelayUnit::runAllpass (float* samples, int numSamples) noexcept
{
    // The state lives in locals for the loop: the line is written through a
    // float pointer, which the compiler must otherwise assume may alias every
    // float member and so reload and store them all on each sample.
    float* const line = ring();
    const int size = capacity;
    const float end = (float) size;
    const float k = glide, g = gain;
    const float lengthGoal = targetLength, depthGoal = targetDepth;
    float length = currentLength, depth = currentDepth;
    float firstWalk = walk1, secondWalk = walk2, target = randomTarget, count = countdown;
    std::uint32_t a = seedA, b = seedB;
    int index = writeIndex;

    // The second smoothing stage follows the first stage's value as it was
    // when the call began, not its per-sample update.
    const float walk1AtStart = firstWalk;

    for (int n = 0; n < numSamples; ++n)
    {
        length -= (length - lengthGoal) * k;
        depth -= (depth - depthGoal) * k;
        firstWalk -= (firstWalk - target) * k;
        secondWalk -= (secondWalk - walk1AtStart) * k;

        if (count < 0.0f)
        {
            count = 2.0f * length;
            const std::uint32_t previous = b;
            a ^= b;
            target = (float) (std::int32_t) previous * randomScale * 0.5f + 0.5f;
            b = a + previous;
        }
        else
        {
            count -= 1.0f;
        }

        // A modulated length beyond N-1 (a long line at a deep modulation)
        // would read before the start of the buffer, one below 1 past the
        // newest sample: the read stays between N samples back and the newest
        // sample. The order of max and min sends a NaN to the longest delay.
        const float position = (float) index + end - length - depth * secondWalk * length;
        const float held = std::min ((float) (index + size - 1), std::max ((float) (index + 1), position));
        const int i = (int) held;
        const float fraction = held - (float) i;
        const int start = windowStartIn (i - 1, size, 2);
        const float older = read<partlyCleared> (line, start, index, n);
        const float newer = read<partlyCleared> (line, start + 1, index, n);
        const float y = older + (newer - older) * fraction;

        const float x = samples[n];
        const float u = y + g * x;
        const float v = flushBelow (x - g * u, flushLevel);
        line[index] = v;
        if (++index == size)
        {
            refreshGuard (line, size, guardSlots);
            index = 0;
        }

        samples[n] = flushBelow (-u, flushLevel);
    }

    currentLength = length;
    currentDepth = depth;
    walk1 = firstWalk;
    walk2 = secondWalk;
    randomTarget = target;
    countdown = count;
    seedA = a;
    seedB = b;
    writeIndex = index;
    if (partlyCleared)
        storage.getClearing().wrote (numSamples);
}

bool ReverbDelayUnit::canRunAsPair (const ReverbDelayUnit& first, const ReverbDelayUnit& second) noexcept
{
    return ! first.isClearing() && ! second.isClearing() && first.capacity == second.capacity
           && first.writeIndex == second.writeIndex && &first != &second;
}

void ReverbDelayUnit::processAllpassTwoPairs (ReverbDelayUnit& firstA, ReverbDelayUnit& secondA,
                                              ReverbDelayUnit& firstB, ReverbDelayUnit& secondB, float* left,
                                              float* right, int numSamples) noexcept
{
#if defined(__SSE2__)
    if (numSamples > 0 && canRunAsPair (firstA, secondA) && canRunAsPair (firstB, secondB) && &firstA != &firstB
        && &firstA != &secondB && &secondA != &firstB && &secondA != &secondB)
    {
        for (auto* unit : { &firstA, &secondA, &firstB, &secondB })
            unit->noteWritten (numSamples);
        runAllpassTwoPairs (firstA, secondA, firstB, secondB, left, right, numSamples);
        return;
    }
#endif
    processAllpassPair (firstA, left, secondA, right, numSamples);
    processAllpassPair (firstB, left, secondB, right, numSamples);
}

void ReverbDelayUnit::processAllpassChain (ReverbDelayUnit* units, int numPairs, float* left, float* right,
                                           int numSamples) noexcept
{
    int pair = 0;
    if (cpu_features::hasAvx2() && numSamples > 0)
    {
        // As few passes of at most four pairs as can be, of nearly equal
        // sizes (six pairs run as two passes of three, not four and two).
        const int passes = (numPairs + 3) / 4;
        for (int pass = 0; pass < passes; ++pass)
        {
            const int count = (numPairs - pair) / (passes - pass);
            ReverbDelayUnit* const first = units + 2 * pair;
            bool allPaired = true;
            for (int p = 0; p < count; ++p)
                allPaired = allPaired && canRunAsPair (first[2 * p], first[2 * p + 1]);
            if (! allPaired)
                break;
            for (int u = 0; u < 2 * count; ++u)
                first[u].noteWritten (numSamples);
            runAllpassChainAvx2 (first, count, left, right, numSamples);
            pair += count;
        }
    }
    for (; pair + 1 < numPairs; pair += 2)
        processAllpassTwoPairs (units[2 * pair], units[2 * pair + 1], units[2 * pair + 2], units[2 * pair + 3], left,
                                right, numSamples);
    if (pair < numPairs)
        processAllpassPair (units[2 * pair], left, units[2 * pair + 1], right, numSamples);
}

void ReverbDelayUnit::processAllpassPair (ReverbDelayUnit& first, float* firstSamples, ReverbDelayUnit& second,
                                          float* secondSamples, int numSamples) noexcept
{
#if defined(__SSE2__)
    if (canRunAsPair (first, second))
    {
        first.noteWritten (numSamples);
        second.noteWritten (numSamples);
        runAllpassPair (first, firstSamples, second, secondSamples, numSamples);
        return;
    }
#endif
    first.processAllpass (firstSamples, numSamples);
    second.processAllpass (secondSamples, numSamples);
}

#if defined(__SSE2__)
namespace
{
// Lane 0 = first unit, lane 1 = second; the upper two lanes are never read.
__m128 lanes (float first, float second) noexcept
{
    return _mm_setr_ps (first, second, 0.0f, 0.0f);
}

__m128 select (__m128 mask, __m128 whenSet, __m128 otherwise) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, whenSet), _mm_andnot_ps (mask, otherwise));
}

__m128i select (__m128i mask, __m128i whenSet, __m128i otherwise) noexcept
{
    return _mm_or_si128 (_mm_and_si128 (mask, whenSet), _mm_andnot_si128 (mask, otherwise));
}

// The lanes whose countdown ran out draw their next random target and count
// down from twice their length again; the others count one sample down.
// Forced inline, as the loops that call it had it.
[[gnu::always_inline]] inline void drawWhereDue (__m128 due, __m128 length, __m128i& a, __m128i& b, __m128& target,
                                                 __m128& count) noexcept
{
    const __m128 one = _mm_set1_ps (1.0f), two = _mm_set1_ps (2.0f);
    const __m128 half = _mm_set1_ps (0.5f), scale = _mm_set1_ps (randomScale);
    const __m128i dueBits = _mm_castps_si128 (due);
    const __m128i previous = b;
    const __m128i drawnA = _mm_xor_si128 (a, b);
    const __m128 drawnTarget = _mm_add_ps (_mm_mul_ps (_mm_mul_ps (_mm_cvtepi32_ps (previous), scale), half), half);
    a = select (dueBits, drawnA, a);
    b = select (dueBits, _mm_add_epi32 (drawnA, previous), b);
    target = select (due, drawnTarget, target);
    count = select (due, _mm_mul_ps (two, length), _mm_sub_ps (count, one));
}

// Lanes 0 and 1 of values written at index into their two lines (lines of
// size slots with guardSlots copies in front), index moved on; the copies
// are refreshed when it wraps to 0. Forced inline, as the loops had it.
template<int guardSlots>
[[gnu::always_inline]] inline void writePair (__m128 values, float* firstLine, float* secondLine, int& index,
                                              int size) noexcept
{
    _mm_store_ss (firstLine + index, values);
    _mm_store_ss (secondLine + index, _mm_shuffle_ps (values, values, 1));
    if (++index == size)
    {
        refreshGuard (firstLine, size, guardSlots);
        refreshGuard (secondLine, size, guardSlots);
        index = 0;
    }
}

// Each line read at its lane's fractional position, held inside the line
// (std::min (newest + size - 1, std::max (newest + 1, position)), NaN going to
// the longest delay) and interpolated between its two neighbours.
// Forced inline: as a call it costs the all-pass loops a few instructions a sample.
[[gnu::always_inline]] inline __m128 readLanesAt (__m128 position, int index, int size, const float* firstLine,
                                                  const float* secondLine) noexcept
{
    const __m128 held =
        _mm_min_ps (_mm_max_ps (position, _mm_set1_ps ((float) (index + 1))), _mm_set1_ps ((float) (index + size - 1)));
    const __m128i whole = _mm_cvttps_epi32 (held);
    const __m128 fraction = _mm_sub_ps (held, _mm_cvtepi32_ps (whole));
    const int firstStart = windowStartIn (_mm_cvtsi128_si32 (whole) - 1, size, 2);
    const int secondStart = windowStartIn (_mm_cvtsi128_si32 (_mm_shuffle_epi32 (whole, 1)) - 1, size, 2);
    const __m128 older = _mm_unpacklo_ps (_mm_load_ss (firstLine + firstStart), _mm_load_ss (secondLine + secondStart));
    const __m128 newer =
        _mm_unpacklo_ps (_mm_load_ss (firstLine + firstStart + 1), _mm_load_ss (secondLine + secondStart + 1));
    return _mm_add_ps (older, _mm_mul_ps (_mm_sub_ps (newer, older), fraction));
}
} // namespace
#endif

void ReverbDelayUnit::runAllpassPair (ReverbDelayUnit& first, float* firstSamples, ReverbDelayUnit& second,
                                      float* secondSamples, int numSamples) noexcept
{
#if defined(__SSE2__)
    // runAllpass<false> with one lane per unit: the same operations in the
    // same order on each lane, the random draw made only where a lane's
    // count ran out, the reads and writes of each line done one at a time.
    float* const firstLine = first.ring();
    float* const secondLine = second.ring();
    const int size = first.capacity;
    const float end = (float) size;
    const __m128 k = lanes (first.glide, second.glide);
    const __m128 g = lanes (first.gain, second.gain);
    const __m128 lengthGoal = lanes (first.targetLength, second.targetLength);
    const __m128 depthGoal = lanes (first.targetDepth, second.targetDepth);
    __m128 length = lanes (first.currentLength, second.currentLength);
    __m128 depth = lanes (first.currentDepth, second.currentDepth);
    __m128 firstWalk = lanes (first.walk1, second.walk1);
    __m128 secondWalk = lanes (first.walk2, second.walk2);
    __m128 target = lanes (first.randomTarget, second.randomTarget);
    __m128 count = lanes (first.countdown, second.countdown);
    __m128i a = _mm_setr_epi32 ((int) first.seedA, (int) second.seedA, 0, 0);
    __m128i b = _mm_setr_epi32 ((int) first.seedB, (int) second.seedB, 0, 0);
    int index = first.writeIndex;

    const __m128 walk1AtStart = firstWalk;
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f);
    const __m128 level = _mm_set1_ps (flushLevel);
    const __m128 signMask = _mm_set1_ps (-0.0f);

    for (int n = 0; n < numSamples; ++n)
    {
        length = _mm_sub_ps (length, _mm_mul_ps (_mm_sub_ps (length, lengthGoal), k));
        depth = _mm_sub_ps (depth, _mm_mul_ps (_mm_sub_ps (depth, depthGoal), k));
        firstWalk = _mm_sub_ps (firstWalk, _mm_mul_ps (_mm_sub_ps (firstWalk, target), k));
        secondWalk = _mm_sub_ps (secondWalk, _mm_mul_ps (_mm_sub_ps (secondWalk, walk1AtStart), k));

        const __m128 due = _mm_cmplt_ps (count, zero);
        if ((_mm_movemask_ps (due) & 3) != 0)
        {
            drawWhereDue (due, length, a, b, target, count);
        }
        else
        {
            count = _mm_sub_ps (count, one);
        }

        const __m128 position = _mm_sub_ps (_mm_sub_ps (_mm_set1_ps ((float) index + end), length),
                                            _mm_mul_ps (_mm_mul_ps (depth, secondWalk), length));
        const __m128 y = readLanesAt (position, index, size, firstLine, secondLine);

        const __m128 x = _mm_unpacklo_ps (_mm_load_ss (firstSamples + n), _mm_load_ss (secondSamples + n));
        const __m128 u = _mm_add_ps (y, _mm_mul_ps (g, x));
        writePair<guardSlots> (flushBelowLanes (_mm_sub_ps (x, _mm_mul_ps (g, u)), level), firstLine, secondLine, index,
                               size);

        const __m128 output = flushBelowLanes (_mm_xor_ps (u, signMask), level);
        _mm_store_ss (firstSamples + n, output);
        _mm_store_ss (secondSamples + n, _mm_shuffle_ps (output, output, 1));
    }

    alignas (16) float values[4];
    const auto store = [&values] (__m128 v, float& firstValue, float& secondValue)
    {
        _mm_store_ps (values, v);
        firstValue = values[0];
        secondValue = values[1];
    };
    store (length, first.currentLength, second.currentLength);
    store (depth, first.currentDepth, second.currentDepth);
    store (firstWalk, first.walk1, second.walk1);
    store (secondWalk, first.walk2, second.walk2);
    store (target, first.randomTarget, second.randomTarget);
    store (count, first.countdown, second.countdown);
    alignas (16) std::uint32_t seeds[4];
    _mm_store_si128 (reinterpret_cast<__m128i*> (seeds), a);
    first.seedA = seeds[0];
    second.seedA = seeds[1];
    _mm_store_si128 (reinterpret_cast<__m128i*> (seeds), b);
    first.seedB = seeds[0];
    second.seedB = seeds[1];
    first.writeIndex = index;
    second.writeIndex = index;
#else
    first.runAllpass<false> (firstSamples, numSamples);
    second.runAllpass<false> (secondSamples, numSamples);
#endif
}

#if defined(__SSE2__)
void ReverbDelayUnit::runAllpassTwoPairs (ReverbDelayUnit& firstA, ReverbDelayUnit& secondA, ReverbDelayUnit& firstB,
                                          ReverbDelayUnit& secondB, float* left, float* right, int numSamples) noexcept
{
    // runAllpassPair on four lanes: lanes 0 and 1 the first pair at sample
    // n, lanes 2 and 3 the second pair at sample n - 1, which the first pair
    // wrote in the step before. Each lane does its unit's operations in
    // runAllpassPair's order; in the first step only the first pair runs and
    // in the last only the second: the idle pair's state is put back and its
    // memory left alone.
    ReverbDelayUnit* const units[4] = { &firstA, &secondA, &firstB, &secondB };
    const auto fourLanes = [&units] (float ReverbDelayUnit::*member) noexcept
    { return _mm_setr_ps (units[0]->*member, units[1]->*member, units[2]->*member, units[3]->*member); };

    float* const lines[4] = { firstA.ring(), secondA.ring(), firstB.ring(), secondB.ring() };
    const int sizeA = firstA.capacity, sizeB = firstB.capacity;
    const __m128 endLanes = _mm_setr_ps ((float) sizeA, (float) sizeA, (float) sizeB, (float) sizeB);
    const __m128 newestOffset =
        _mm_setr_ps ((float) (sizeA - 1), (float) (sizeA - 1), (float) (sizeB - 1), (float) (sizeB - 1));
    const __m128 k = fourLanes (&ReverbDelayUnit::glide);
    const __m128 g = fourLanes (&ReverbDelayUnit::gain);
    const __m128 lengthGoal = fourLanes (&ReverbDelayUnit::targetLength);
    const __m128 depthGoal = fourLanes (&ReverbDelayUnit::targetDepth);
    __m128 length = fourLanes (&ReverbDelayUnit::currentLength);
    __m128 depth = fourLanes (&ReverbDelayUnit::currentDepth);
    __m128 firstWalk = fourLanes (&ReverbDelayUnit::walk1);
    __m128 secondWalk = fourLanes (&ReverbDelayUnit::walk2);
    __m128 target = fourLanes (&ReverbDelayUnit::randomTarget);
    __m128 count = fourLanes (&ReverbDelayUnit::countdown);
    __m128i a = _mm_setr_epi32 ((int) firstA.seedA, (int) secondA.seedA, (int) firstB.seedA, (int) secondB.seedA);
    __m128i b = _mm_setr_epi32 ((int) firstA.seedB, (int) secondA.seedB, (int) firstB.seedB, (int) secondB.seedB);
    int indexA = firstA.writeIndex, indexB = firstB.writeIndex;

    const __m128 walk1AtStart = firstWalk;
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f);
    const __m128 level = _mm_set1_ps (flushLevel);
    const __m128 signMask = _mm_set1_ps (-0.0f);

    alignas (16) float lanes[4];
    alignas (16) int wholes[4];
    const __m128i sizes = _mm_setr_epi32 (sizeA, sizeA, sizeB, sizeB);
    const __m128i lastSlots = _mm_sub_epi32 (sizes, _mm_set1_epi32 (1));
    // The write positions as floats, lane for lane: what (float) index is.
    __m128 index = _mm_setr_ps ((float) indexA, (float) indexA, (float) indexB, (float) indexB);

    // One step: the first pair at sample n when runsA, the second at n - 1
    // when runsB (each a std::bool_constant, so that the steady loop carries
    // no test of them).
    const auto step = [&] (int n, auto runsA, auto runsB) noexcept
    {
        constexpr bool bothRun = decltype (runsA)::value && decltype (runsB)::value;
        length = _mm_sub_ps (length, _mm_mul_ps (_mm_sub_ps (length, lengthGoal), k));
        depth = _mm_sub_ps (depth, _mm_mul_ps (_mm_sub_ps (depth, depthGoal), k));
        firstWalk = _mm_sub_ps (firstWalk, _mm_mul_ps (_mm_sub_ps (firstWalk, target), k));
        secondWalk = _mm_sub_ps (secondWalk, _mm_mul_ps (_mm_sub_ps (secondWalk, walk1AtStart), k));

        const __m128 due = _mm_cmplt_ps (count, zero);
        if (_mm_movemask_ps (due) != 0)
        {
            drawWhereDue (due, length, a, b, target, count);
        }
        else
        {
            count = _mm_sub_ps (count, one);
        }

        const __m128 position = _mm_sub_ps (_mm_sub_ps (_mm_add_ps (index, endLanes), length),
                                            _mm_mul_ps (_mm_mul_ps (depth, secondWalk), length));
        const __m128 held =
            _mm_min_ps (_mm_max_ps (position, _mm_add_ps (index, one)), _mm_add_ps (index, newestOffset));
        const __m128i whole = _mm_cvttps_epi32 (held);
        const __m128 fraction = _mm_sub_ps (held, _mm_cvtepi32_ps (whole));
        // windowStartIn (whole - 1, size, 2) + 1 on each lane: the newer
        // neighbour, one lap back when it lies past the end.
        const __m128i newerSlot = _mm_sub_epi32 (whole, _mm_and_si128 (_mm_cmpgt_epi32 (whole, lastSlots), sizes));
        _mm_store_si128 (reinterpret_cast<__m128i*> (wholes), newerSlot);
        const __m128 older = _mm_setr_ps (lines[0][wholes[0] - 1], lines[1][wholes[1] - 1], lines[2][wholes[2] - 1],
                                          lines[3][wholes[3] - 1]);
        const __m128 newer =
            _mm_setr_ps (lines[0][wholes[0]], lines[1][wholes[1]], lines[2][wholes[2]], lines[3][wholes[3]]);
        const __m128 y = _mm_add_ps (older, _mm_mul_ps (_mm_sub_ps (newer, older), fraction));

        // Both pairs' inputs, (left n, right n, left n - 1, right n - 1); an
        // idle pair reads a sample in range and drops what it makes of it.
        __m128 x;
        if constexpr (bothRun)
        {
            const __m128 lefts = _mm_loadl_pi (zero, reinterpret_cast<const __m64*> (left + n - 1));
            const __m128 rights = _mm_loadl_pi (zero, reinterpret_cast<const __m64*> (right + n - 1));
            const __m128 interleaved = _mm_unpacklo_ps (lefts, rights);
            x = _mm_shuffle_ps (interleaved, interleaved, _MM_SHUFFLE (1, 0, 3, 2));
        }
        else
        {
            const int nA = decltype (runsA)::value ? n : n - 1;
            const int nB = decltype (runsB)::value ? n - 1 : n;
            x = _mm_setr_ps (left[nA], right[nA], left[nB], right[nB]);
        }
        const __m128 u = _mm_add_ps (y, _mm_mul_ps (g, x));
        const __m128 v = flushBelowLanes (_mm_sub_ps (x, _mm_mul_ps (g, u)), level);
        const __m128 output = flushBelowLanes (_mm_xor_ps (u, signMask), level);

        if constexpr (decltype (runsA)::value)
            writePair<guardSlots> (v, lines[0], lines[1], indexA, sizeA);
        if constexpr (decltype (runsB)::value)
            writePair<guardSlots> (_mm_movehl_ps (v, v), lines[2], lines[3], indexB, sizeB);
        // The float positions follow: one on, back to 0 at the end of the line.
        const __m128 advance = decltype (runsA)::value
                                   ? (decltype (runsB)::value ? one : _mm_setr_ps (1.0f, 1.0f, 0.0f, 0.0f))
                                   : _mm_setr_ps (0.0f, 0.0f, 1.0f, 1.0f);
        index = _mm_add_ps (index, advance);
        index = _mm_andnot_ps (_mm_cmpeq_ps (index, endLanes), index);

        if constexpr (bothRun)
        {
            // (left n - 1, left n, right n - 1, right n)
            const __m128 ordered = _mm_shuffle_ps (output, output, _MM_SHUFFLE (1, 3, 0, 2));
            _mm_storel_pi (reinterpret_cast<__m64*> (left + n - 1), ordered);
            _mm_storeh_pi (reinterpret_cast<__m64*> (right + n - 1), ordered);
        }
        else
        {
            _mm_store_ps (lanes, output);
            if constexpr (decltype (runsA)::value)
            {
                left[n] = lanes[0];
                right[n] = lanes[1];
            }
            if constexpr (decltype (runsB)::value)
            {
                left[n - 1] = lanes[2];
                right[n - 1] = lanes[3];
            }
        }
    };

    // Everything a step moves, to put an idle pair's lanes back.
    struct Moving
    {
        __m128 length, depth, firstWalk, secondWalk, target, count;
        __m128i a, b;
    };
    const auto keepLanes = [&] (const Moving& before, __m128 keep) noexcept
    {
        const __m128i keepBits = _mm_castps_si128 (keep);
        length = select (keep, before.length, length);
        depth = select (keep, before.depth, depth);
        firstWalk = select (keep, before.firstWalk, firstWalk);
        secondWalk = select (keep, before.secondWalk, secondWalk);
        target = select (keep, before.target, target);
        count = select (keep, before.count, count);
        a = select (keepBits, before.a, a);
        b = select (keepBits, before.b, b);
    };

    const __m128 laneOfB = _mm_castsi128_ps (_mm_setr_epi32 (0, 0, -1, -1));
    const Moving beforeFirst { length, depth, firstWalk, secondWalk, target, count, a, b };
    step (0, std::true_type {}, std::false_type {});
    keepLanes (beforeFirst, laneOfB);

    for (int n = 1; n < numSamples; ++n)
        step (n, std::true_type {}, std::true_type {});

    const Moving beforeLast { length, depth, firstWalk, secondWalk, target, count, a, b };
    step (numSamples, std::false_type {}, std::true_type {});
    keepLanes (beforeLast, _mm_xor_ps (laneOfB, _mm_castsi128_ps (_mm_set1_epi32 (-1))));

    const auto store = [&lanes, &units] (__m128 v, float ReverbDelayUnit::*member)
    {
        _mm_store_ps (lanes, v);
        for (int lane = 0; lane < 4; ++lane)
            units[lane]->*member = lanes[lane];
    };
    store (length, &ReverbDelayUnit::currentLength);
    store (depth, &ReverbDelayUnit::currentDepth);
    store (firstWalk, &ReverbDelayUnit::walk1);
    store (secondWalk, &ReverbDelayUnit::walk2);
    store (target, &ReverbDelayUnit::randomTarget);
    store (count, &ReverbDelayUnit::countdown);
    alignas (16) std::uint32_t seeds[4];
    _mm_store_si128 (reinterpret_cast<__m128i*> (seeds), a);
    for (int lane = 0; lane < 4; ++lane)
        units[lane]->seedA = seeds[lane];
    _mm_store_si128 (reinterpret_cast<__m128i*> (seeds), b);
    for (int lane = 0; lane < 4; ++lane)
        units[lane]->seedB = seeds[lane];
    firstA.writeIndex = secondA.writeIndex = indexA;
    firstB.writeIndex = secondB.writeIndex = indexB;
}
#endif

void ReverbDelayUnit::processDelayInPlace (float* samples, int numSamples) noexcept
{
    processDelay (samples, samples, numSamples);
}

void ReverbDelayUnit::processDelay (const float* input, float* output, int numSamples) noexcept
{
    noteWritten (numSamples);
    if (isClearing())
        runDelay<true> (input, output, numSamples);
    else
        runDelay<false> (input, output, numSamples);
}

template<bool partlyCleared>
void ReverbDelayUnit::runDelay (const float* input, float* output, int numSamples) noexcept
{
    float* const line = ring();
    const int size = capacity;
    const float end = (float) size;
    const float k = glide, lengthGoal = targetLength;
    float length = currentLength;
    int index = writeIndex;

    for (int n = 0; n < numSamples; ++n)
    {
        length -= (length - lengthGoal) * k;

        const float position = (float) index + end - length;
        const float held = std::min ((float) (index + size - 1), std::max ((float) (index + 1), position));
        const int i = (int) held;
        const float fraction = held - (float) i;
        const int start = windowStartIn (i - 1, size, 2);
        const float older = read<partlyCleared> (line, start, index, n);
        const float newer = read<partlyCleared> (line, start + 1, index, n);
        const float y = older + (newer - older) * fraction;

        // Read before write, so that in place the output may replace the input.
        const float x = flushBelow (input[n], flushLevel);
        line[index] = x;
        if (++index == size)
        {
            refreshGuard (line, size, guardSlots);
            index = 0;
        }

        output[n] = flushBelow (y, flushLevel);
    }

    currentLength = length;
    writeIndex = index;
    if (partlyCleared)
        storage.getClearing().wrote (numSamples);
}

void ReverbDelayUnit::processDelayPair (ReverbDelayUnit& first, const float* firstInput, float* firstOutput,
                                        ReverbDelayUnit& second, const float* secondInput, float* secondOutput,
                                        int numSamples) noexcept
{
    // A line shorter than eight samples would send every group of eight
    // to runDelay, slower than the pair of lanes below.
    const auto longEnough = [] (const ReverbDelayUnit& unit) noexcept
    { return ! unit.isClearing() && std::min (unit.currentLength, unit.targetLength) >= 8.0f; };
    if (cpu_features::hasAvx2() && longEnough (first) && longEnough (second))
    {
        // Each unit on its own, eight samples at a time: the two lines need
        // not write at the same place.
        for (auto [unit, input, output] :
             { std::tuple (&first, firstInput, firstOutput), std::tuple (&second, secondInput, secondOutput) })
        {
            unit->noteWritten (numSamples);
            const int done = unit->runDelayAvx2 (input, output, numSamples);
            if (done < numSamples)
                unit->runDelay<false> (input + done, output + done, numSamples - done);
        }
        return;
    }
#if defined(__SSE2__)
    if (canRunAsPair (first, second))
    {
        first.noteWritten (numSamples);
        second.noteWritten (numSamples);

        // runDelay<false> with one lane per unit, as in runAllpassPair.
        float* const firstLine = first.ring();
        float* const secondLine = second.ring();
        const int size = first.capacity;
        const float end = (float) size;
        const __m128 k = lanes (first.glide, second.glide);
        const __m128 lengthGoal = lanes (first.targetLength, second.targetLength);
        __m128 length = lanes (first.currentLength, second.currentLength);
        int index = first.writeIndex;
        const __m128 level = _mm_set1_ps (flushLevel);

        for (int n = 0; n < numSamples; ++n)
        {
            length = _mm_sub_ps (length, _mm_mul_ps (_mm_sub_ps (length, lengthGoal), k));

            const __m128 position = _mm_sub_ps (_mm_set1_ps ((float) index + end), length);
            const __m128 y = readLanesAt (position, index, size, firstLine, secondLine);

            // Read before write, so that in place the output may replace the input.
            writePair<guardSlots> (
                flushBelowLanes (_mm_unpacklo_ps (_mm_load_ss (firstInput + n), _mm_load_ss (secondInput + n)), level),
                firstLine, secondLine, index, size);

            const __m128 output = flushBelowLanes (y, level);
            _mm_store_ss (firstOutput + n, output);
            _mm_store_ss (secondOutput + n, _mm_shuffle_ps (output, output, 1));
        }

        alignas (16) float values[4];
        _mm_store_ps (values, length);
        first.currentLength = values[0];
        second.currentLength = values[1];
        first.writeIndex = index;
        second.writeIndex = index;
        return;
    }
#endif
    first.processDelay (firstInput, firstOutput, numSamples);
    second.processDelay (secondInput, secondOutput, numSamples);
}

bool ReverbDelayUnit::holdsSubnormal() const noexcept
{
    const auto& memory = storage.getMemory();
    return std::any_of (memory.begin(), memory.end(), [] (float x) { return std::fpclassify (x) == FP_SUBNORMAL; });
}
