#include "engine/effects/reverb/ReverbDelayUnit.h"
#include "engine/blocks/SampleGuards.h"

#include <algorithm>
#include <cmath>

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
    clearing.setLength (capacity);
    targetLength = clampLength (lengthSamples);
    countdown = 2.0f * targetLength;
    targetDepth = depth;
    gain = newGain;
    currentLength = targetLength;
    currentDepth = depth;
    walk1 = walk2 = 0.5f;
}

void ReverbDelayUnit::prepare (float newRateHz)
{
    // The rate sets in use only ever carry supported rates; anything else
    // falls back to the reference rate instead of sizing a line from it.
    if (! (newRateHz >= 1.0f && newRateHz <= 1.0e7f))
        newRateHz = 44100.0f;

    rateHz = newRateHz;
    capacity = (int) std::max ((float) minimumCapacity, rateHz);
    // A line of the right size that nothing wrote since it was last zeroed
    // is all zeros already: the engine's constructor and the host's first
    // prepare then zero it once, not twice.
    const auto size = 2 * (std::size_t) capacity;
    if (buffer.size() != size)
        buffer.allocateZeroed (size);
    else if (holdsSamples)
        buffer.clear();
    holdsSamples = false;
    clearing.setLength (capacity);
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

void ReverbDelayUnit::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    clearedSamples += buffer.size();
    clearing.finish();
    holdsSamples = false;
}

void ReverbDelayUnit::beginClear() noexcept
{
    // Nothing written since the line was last all zeros: nothing to clear.
    if (holdsSamples)
        clearing.begin();
}

std::size_t ReverbDelayUnit::clearSlice (std::size_t maxSamples) noexcept
{
    // Each line sample is stored twice, capacity apart.
    const auto maxSlots = (int) std::min (maxSamples / 2, (std::size_t) capacity);
    const auto cleared = 2 * (std::size_t) clearing.clearSlice (buffer.data(), writeIndex, maxSlots, capacity);
    clearedSamples += cleared;
    return cleared;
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
    holdsSamples = holdsSamples || numSamples > 0;
    if (clearing.isPending())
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
    float* const line = buffer.data();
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
        const float older = read<partlyCleared> (line, i - 1, index, n);
        const float newer = read<partlyCleared> (line, i, index, n);
        const float y = older + (newer - older) * fraction;

        const float x = samples[n];
        const float u = y + g * x;
        const float v = flushBelow (x - g * u, flushLevel);
        line[index] = v;
        line[index + size] = v;
        if (++index == size)
            index = 0;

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
        clearing.wrote (numSamples);
}

void ReverbDelayUnit::processAllpassPair (ReverbDelayUnit& first, float* firstSamples, ReverbDelayUnit& second,
                                          float* secondSamples, int numSamples) noexcept
{
#if defined(__SSE2__)
    if (! first.clearing.isPending() && ! second.clearing.isPending() && first.capacity == second.capacity
        && first.writeIndex == second.writeIndex && &first != &second)
    {
        first.holdsSamples = first.holdsSamples || numSamples > 0;
        second.holdsSamples = second.holdsSamples || numSamples > 0;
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

// flushBelow (x, level) per lane: |x| < level gives +0, anything else
// (NaN included) passes.
__m128 flushLanes (__m128 x, __m128 magnitudeMask, __m128 level) noexcept
{
    return _mm_andnot_ps (_mm_cmplt_ps (_mm_and_ps (x, magnitudeMask), level), x);
}

__m128 select (__m128 mask, __m128 whenSet, __m128 otherwise) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, whenSet), _mm_andnot_ps (mask, otherwise));
}

__m128i select (__m128i mask, __m128i whenSet, __m128i otherwise) noexcept
{
    return _mm_or_si128 (_mm_and_si128 (mask, whenSet), _mm_andnot_si128 (mask, otherwise));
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
    const int firstRead = _mm_cvtsi128_si32 (whole);
    const int secondRead = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (whole, 1));
    const __m128 older =
        _mm_unpacklo_ps (_mm_load_ss (firstLine + firstRead - 1), _mm_load_ss (secondLine + secondRead - 1));
    const __m128 newer = _mm_unpacklo_ps (_mm_load_ss (firstLine + firstRead), _mm_load_ss (secondLine + secondRead));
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
    float* const firstLine = first.buffer.data();
    float* const secondLine = second.buffer.data();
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
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f), two = _mm_set1_ps (2.0f);
    const __m128 half = _mm_set1_ps (0.5f), scale = _mm_set1_ps (randomScale);
    const __m128 level = _mm_set1_ps (flushLevel);
    const __m128 magnitudeMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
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
            const __m128i dueBits = _mm_castps_si128 (due);
            const __m128i previous = b;
            const __m128i drawnA = _mm_xor_si128 (a, b);
            const __m128 drawnTarget =
                _mm_add_ps (_mm_mul_ps (_mm_mul_ps (_mm_cvtepi32_ps (previous), scale), half), half);
            a = select (dueBits, drawnA, a);
            b = select (dueBits, _mm_add_epi32 (drawnA, previous), b);
            target = select (due, drawnTarget, target);
            count = select (due, _mm_mul_ps (two, length), _mm_sub_ps (count, one));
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
        const __m128 v = flushLanes (_mm_sub_ps (x, _mm_mul_ps (g, u)), magnitudeMask, level);
        const __m128 vSecond = _mm_shuffle_ps (v, v, 1);
        _mm_store_ss (firstLine + index, v);
        _mm_store_ss (firstLine + index + size, v);
        _mm_store_ss (secondLine + index, vSecond);
        _mm_store_ss (secondLine + index + size, vSecond);
        if (++index == size)
            index = 0;

        const __m128 output = flushLanes (_mm_xor_ps (u, signMask), magnitudeMask, level);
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

void ReverbDelayUnit::processDelayInPlace (float* samples, int numSamples) noexcept
{
    processDelay (samples, samples, numSamples);
}

void ReverbDelayUnit::processDelay (const float* input, float* output, int numSamples) noexcept
{
    holdsSamples = holdsSamples || numSamples > 0;
    if (clearing.isPending())
        runDelay<true> (input, output, numSamples);
    else
        runDelay<false> (input, output, numSamples);
}

template<bool partlyCleared>
void ReverbDelayUnit::runDelay (const float* input, float* output, int numSamples) noexcept
{
    float* const line = buffer.data();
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
        const float older = read<partlyCleared> (line, i - 1, index, n);
        const float newer = read<partlyCleared> (line, i, index, n);
        const float y = older + (newer - older) * fraction;

        // Read before write, so that in place the output may replace the input.
        const float x = flushBelow (input[n], flushLevel);
        line[index] = x;
        line[index + size] = x;
        if (++index == size)
            index = 0;

        output[n] = flushBelow (y, flushLevel);
    }

    currentLength = length;
    writeIndex = index;
    if (partlyCleared)
        clearing.wrote (numSamples);
}

void ReverbDelayUnit::processDelayPair (ReverbDelayUnit& first, const float* firstInput, float* firstOutput,
                                        ReverbDelayUnit& second, const float* secondInput, float* secondOutput,
                                        int numSamples) noexcept
{
#if defined(__SSE2__)
    if (! first.clearing.isPending() && ! second.clearing.isPending() && first.capacity == second.capacity
        && first.writeIndex == second.writeIndex && &first != &second)
    {
        first.holdsSamples = first.holdsSamples || numSamples > 0;
        second.holdsSamples = second.holdsSamples || numSamples > 0;

        // runDelay<false> with one lane per unit, as in runAllpassPair.
        float* const firstLine = first.buffer.data();
        float* const secondLine = second.buffer.data();
        const int size = first.capacity;
        const float end = (float) size;
        const __m128 k = lanes (first.glide, second.glide);
        const __m128 lengthGoal = lanes (first.targetLength, second.targetLength);
        __m128 length = lanes (first.currentLength, second.currentLength);
        int index = first.writeIndex;
        const __m128 level = _mm_set1_ps (flushLevel);
        const __m128 magnitudeMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));

        for (int n = 0; n < numSamples; ++n)
        {
            length = _mm_sub_ps (length, _mm_mul_ps (_mm_sub_ps (length, lengthGoal), k));

            const __m128 position = _mm_sub_ps (_mm_set1_ps ((float) index + end), length);
            const __m128 y = readLanesAt (position, index, size, firstLine, secondLine);

            // Read before write, so that in place the output may replace the input.
            const __m128 x = flushLanes (_mm_unpacklo_ps (_mm_load_ss (firstInput + n), _mm_load_ss (secondInput + n)),
                                         magnitudeMask, level);
            const __m128 xSecond = _mm_shuffle_ps (x, x, 1);
            _mm_store_ss (firstLine + index, x);
            _mm_store_ss (firstLine + index + size, x);
            _mm_store_ss (secondLine + index, xSecond);
            _mm_store_ss (secondLine + index + size, xSecond);
            if (++index == size)
                index = 0;

            const __m128 output = flushLanes (y, magnitudeMask, level);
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
    return std::any_of (buffer.begin(), buffer.end(), [] (float x) { return std::fpclassify (x) == FP_SUBNORMAL; });
}
