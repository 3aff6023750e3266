#include "engine/effects/reverb/ReverbDelayUnit.h"
#include "engine/blocks/SampleGuards.h"

#include <algorithm>
#include <cmath>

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
    if (buffer.size() != size || holdsSamples)
        buffer.assign (size, 0.0f);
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

bool ReverbDelayUnit::holdsSubnormal() const noexcept
{
    return std::any_of (buffer.begin(), buffer.end(), [] (float x) { return std::fpclassify (x) == FP_SUBNORMAL; });
}
