#include "engine/effects/limiter/Limiter.h"
#include "engine/blocks/CpuFeatures.h"
#include "engine/blocks/MathApproximations.h"
#include "engine/blocks/MathApproximationsAvx2.h"
#include "engine/blocks/SampleGuards.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#define VELMORA_LIMITER_FOUR_LANES 1
#else
#define VELMORA_LIMITER_FOUR_LANES 0
#endif

namespace
{
constexpr float thresholdSmoothing = 0.002f;
constexpr float silenceLevel = 1.0e-16f;
constexpr float silenceDb = -320.0f;

// Far beyond any real signal (+600 dB) but finite: an infinite sample would
// leave an infinite envelope that the next finite overshoot turns into NaN
// for good.
constexpr float maximumLevel = 1.0e30f;

// Below this the smoothed threshold and the envelope (both in dB) only
// creep towards their goal through subnormal values; the difference is
// inaudible, so they land on it.
constexpr float settledDb = 1.0e-6f;
constexpr float silentEnvelopeDb = 1.0e-20f;
// e^-17 (4.1e-8) is below 2^-24, half a unit in the last place of 1: below
// this exponent 1 + e^x rounds to 1 in single precision.
constexpr float kneeFloorExponent = -17.0f;

float coefficientForMs (float milliseconds) noexcept
{
    // 1 - exp (-1000 / (ms x 44100)); a time of zero or less (outside the
    // parameter's range) follows at once instead of dividing by zero.
    if (! (milliseconds > 0.0f))
        return 1.0f;
    return 1.0f - std::exp (-1000.0f / (milliseconds * 44100.0f));
}

// The values one after the other from the first: fixedCount of them, or
// count when fixedCount is 0.
template<int fixedCount>
inline float sumInOrder (const float* values, int count) noexcept
{
    const int n = fixedCount > 0 ? fixedCount : count;
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += values[i];
    return sum;
}

#if VELMORA_LIMITER_FOUR_LANES
// Lane k: the values from window[k] on, one after the other (sumInOrder's
// order), fixedCount of them, or count when fixedCount is 0.
template<int fixedCount>
inline __m128 sumFourInOrder (const float* window, int count) noexcept
{
    const int n = fixedCount > 0 ? fixedCount : count;
    __m128 sum = _mm_setzero_ps();
    // Written out in full where the length is known (past GCC's own limit).
#pragma GCC unroll 32
    for (int i = 0; i < n; ++i)
        sum = _mm_add_ps (sum, _mm_loadu_ps (window + i));
    return sum;
}
#endif

#if VELMORA_LIMITER_FOUR_LANES && VELMORA_HAS_APPROXIMATION_LANES
#define VELMORA_LIMITER_DECIBEL_LANES 1
// Limiter::decibelsOf of four pairs, with the approximations' log10 in lanes
// (bit for bit its one-lane form); a level that is not audible takes 1 into
// the logarithm, whose lane it then replaces.
VELMORA_AVX2 void decibelsOfFour (const float* left, const float* right, float* decibels) noexcept
{
    const __m128 signless = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const __m128 sum =
        _mm_add_ps (_mm_and_ps (_mm_loadu_ps (left), signless), _mm_and_ps (_mm_loadu_ps (right), signless));
    // min_ps (m, x) is m where m < x, else x: std::min (x, m), NaN too.
    const __m128 level = _mm_min_ps (_mm_set1_ps (maximumLevel), _mm_div_ps (sum, _mm_set1_ps (2.0f)));
    const __m128 audible = _mm_cmpgt_ps (level, _mm_set1_ps (silenceLevel));
    const __m128 taken = _mm_blendv_ps (_mm_set1_ps (1.0f), level, audible);
    const __m128 logarithm = _mm256_cvtpd_ps (math_approximations_avx2::log10Lanes (_mm256_cvtps_pd (taken)));
    _mm_storeu_ps (decibels,
                   _mm_blendv_ps (_mm_set1_ps (silenceDb), _mm_mul_ps (_mm_set1_ps (20.0f), logarithm), audible));
}
#else
#define VELMORA_LIMITER_DECIBEL_LANES 0
#endif

inline float flushSubnormal (float x) noexcept
{
    return std::abs (x) < FLT_MIN ? 0.0f : x;
}
} // namespace

Limiter::Limiter (int minimumCapacity) noexcept
{
    // Each ring half must be longer than the look-ahead, or the read position
    // would fall before the start of the ring.
    capacity = std::max (minimumCapacity, 2 * (lookahead + 1));
    ringLength = capacity / 2;
    updateCoefficients();
    updateAverageWindow();
    decibelLanes = VELMORA_LIMITER_DECIBEL_LANES != 0 && cpu_features::hasAvx2();
}

void Limiter::prepare (const SampleRateCoefficients& rateSet, int maximumBlockSize)
{
    rates = &rateSet;
    lookahead = lookaheadSamples();

    const int needed = std::max (maximumBlockSize, lookahead);
    if (needed > capacity)
    {
        capacity = needed;
        ringLength = needed / 2;
    }

    if (delayLeft.size() != (std::size_t) capacity)
    {
        delayLeft.assign ((std::size_t) capacity, 0.0f);
        delayRight.assign ((std::size_t) capacity, 0.0f);
    }

    updateAverageWindow();
    reset();
}

void Limiter::reset() noexcept
{
    std::fill (delayLeft.begin(), delayLeft.end(), 0.0f);
    std::fill (delayRight.begin(), delayRight.end(), 0.0f);
    averageRing1.fill (0.0f);
    averageRing2.fill (0.0f);
    writePos = 0;
    averagePos = 0;
    envelope = 0.0f;
    nonFiniteTrap = 0.0f;
    threshold = thresholdTarget;
}

bool Limiter::resetIfNotFinite() noexcept
{
    if (allFinite (nonFiniteTrap, envelope, threshold))
        return false;
    reset();
    return true;
}

void Limiter::updateAverageWindow() noexcept
{
    // 10 samples either side at 44100 Hz, from the rate set's 44100 / rate
    // factor; at least one, and at most 64 so that the window stays inside
    // the mirrored ring at every position.
    averageOffset = std::clamp ((int) (10.0 * rates->inverseRateRatio), 1, 64);
    averageLength = 2 * averageOffset;
    averageScale = 1.0f / (float) averageLength;
}

void Limiter::updateCoefficients() noexcept
{
    attackCoef = coefficientForMs (attackMs);
    releaseCoef = coefficientForMs (releaseMs);
}

void Limiter::setKnee (float normalised) noexcept
{
    kneeWidth = 10.0f * normalised + 0.5f;
    kneeLimit = 1.0f / kneeWidth;
}

void Limiter::setRatio (float ratio) noexcept
{
    // Ratios below 1 (outside the parameter's range) would expand; they count
    // as 1, no reduction.
    inverseRatio = ratio < 40.0f ? 1.0f / std::max (ratio, 1.0f) : 0.0f;
}

void Limiter::setAttackMs (float milliseconds) noexcept
{
    attackMs = milliseconds;
    attackCoef = coefficientForMs (attackMs);
}

void Limiter::setReleaseMs (float milliseconds) noexcept
{
    releaseMs = milliseconds;
    releaseCoef = coefficientForMs (releaseMs);
}

void Limiter::setThresholdDb (float decibels) noexcept
{
    thresholdTarget = decibels;
}

inline float Limiter::average (std::array<float, averageRingSize>& ring, float value) noexcept
{
    ring[(std::size_t) averagePos] = value;
    ring[(std::size_t) (averagePos + averageMirrorOffset)] = value;

    const float* const window = ring.data() + (averagePos - averageOffset + 64);
    // At 44100 Hz the window is 20 samples: a loop of known length, summed
    // in the same order, unrolls.
    if (averageLength == 20)
        return averageScale * sumInOrder<20> (window, 20);
    return averageScale * sumInOrder<0> (window, averageLength);
}

void Limiter::process (float& left, float& right) noexcept
{
    processBlock (&left, &right, 1);
}

void Limiter::processBlock (float* left, float* right, int numSamples) noexcept
{
    int i = 0;
    while (i + 4 <= numSamples && fourAtOnce())
    {
        processFour (left + i, right + i);
        i += 4;
    }
    for (; i < numSamples; ++i)
    {
        processOne (left[i], right[i]);
        // Four at a time again once the averaging position has wrapped.
        while (i + 5 <= numSamples && fourAtOnce())
        {
            processFour (left + i + 1, right + i + 1);
            i += 4;
        }
    }
}

bool Limiter::fourAtOnce() const noexcept
{
    // Sample k of four (k = 0..3) writes its envelope at averagePos + k
    // (and 128 above) and averages the window from averagePos + k + 64 -
    // averageOffset; within 60 samples either side no window of the four
    // reaches a slot another of the four writes, so the averages may be
    // taken in any order.
    return VELMORA_LIMITER_FOUR_LANES != 0 && averagePos <= 125 && averageOffset <= 60;
}

// Inlined into their callers: the sample loop makes no call.
[[gnu::always_inline]] inline float Limiter::decibelsOf (float left, float right) noexcept
{
    const float level = std::min ((std::abs (left) + std::abs (right)) / 2.0f, maximumLevel);
    return level > silenceLevel ? 20.0f * math_approximations::log10OrExact (level) : silenceDb;
}

[[gnu::always_inline]] inline float Limiter::envelopeOf (float left, float right, float decibels) noexcept
{
    threshold = threshold - (threshold - thresholdTarget) * thresholdSmoothing;
    if (std::abs (threshold - thresholdTarget) < settledDb)
        threshold = thresholdTarget;

    nonFiniteTrap += (left - left) + (right - right);

    float overshoot = decibels - threshold;

    if (overshoot < kneeLimit)
    {
        // Far below the knee the exponential is under half a unit in the last
        // place of 1, so the curve gives (1 - 2 / 1) x kneeLimit + kneeLimit,
        // exactly 0; the exponential is taken only where it counts.
        const float exponent = 2.0f * kneeWidth * (overshoot - kneeLimit);
        overshoot =
            exponent < kneeFloorExponent ? 0.0f : (1.0f - 2.0f / (std::exp (exponent) + 1.0f)) * kneeLimit + kneeLimit;
    }

    envelope = envelope - (envelope - overshoot) * (overshoot > envelope ? attackCoef : releaseCoef);
    if (envelope < silentEnvelopeDb)
        envelope = 0.0f;
    return envelope;
}

[[gnu::always_inline]] inline void Limiter::applyGain (float& left, float& right, float average2) noexcept
{
    // The read lies the look-ahead behind, never on the slots written here.
    delayLeft[(std::size_t) writePos] = left;
    delayLeft[(std::size_t) (writePos + ringLength)] = left;
    delayRight[(std::size_t) writePos] = right;
    delayRight[(std::size_t) (writePos + ringLength)] = right;

    // The shared table's linear steps of 0.001 dB stay within 2e-9 of the
    // power (-170 dB), below the float result's own rounding.
    const float gain = math_approximations::isEnabled()
                           ? (float) decibelToGain->lookup ((double) ((inverseRatio - 1.0f) * average2))
                           : std::pow (10.0f, (inverseRatio - 1.0f) * average2 / 20.0f);

    const int readPos = writePos + ringLength - lookahead;
    left = flushSubnormal (delayLeft[(std::size_t) readPos] * gain);
    right = flushSubnormal (delayRight[(std::size_t) readPos] * gain);

    writePos = writePos + 1 < ringLength ? writePos + 1 : 0;
}

[[gnu::always_inline]] inline void Limiter::processOne (float& left, float& right) noexcept
{
    const float average1 = average (averageRing1, envelopeOf (left, right, decibelsOf (left, right)));
    const float average2 = average (averageRing2, average1);
    averagePos = averagePos <= 127 ? averagePos + 1 : 0;
    applyGain (left, right, average2);
}

void Limiter::processFour (float* left, float* right) noexcept
{
#if VELMORA_LIMITER_FOUR_LANES
    float decibels[4];
#if VELMORA_LIMITER_DECIBEL_LANES
    if (decibelLanes && math_approximations::isEnabled())
        decibelsOfFour (left, right, decibels);
    else
#endif
        for (int k = 0; k < 4; ++k)
            decibels[k] = decibelsOf (left[k], right[k]);

    float envelopes[4];
    for (int k = 0; k < 4; ++k)
        envelopes[k] = envelopeOf (left[k], right[k], decibels[k]);

    // Lane k sums the window of sample k in the scalar order, from its first
    // value on; none of the four's own values is in any window.
    const int first = averagePos - averageOffset + 64;
    const auto windowAverages = [this, first] (const std::array<float, averageRingSize>& ring)
    {
        const float* window = ring.data() + first;
        const __m128 sum =
            averageLength == 20 ? sumFourInOrder<20> (window, 20) : sumFourInOrder<0> (window, averageLength);
        return _mm_mul_ps (_mm_set1_ps (averageScale), sum);
    };
    const auto store = [this] (std::array<float, averageRingSize>& ring, const float* values)
    {
        for (int k = 0; k < 4; ++k)
        {
            ring[(std::size_t) (averagePos + k)] = values[k];
            ring[(std::size_t) (averagePos + k + averageMirrorOffset)] = values[k];
        }
    };

    alignas (16) float averages1[4], averages2[4];
    _mm_store_ps (averages1, windowAverages (averageRing1));
    _mm_store_ps (averages2, windowAverages (averageRing2));
    store (averageRing1, envelopes);
    store (averageRing2, averages1);
    averagePos = averagePos + 3 <= 127 ? averagePos + 4 : 0;

    for (int k = 0; k < 4; ++k)
        applyGain (left[k], right[k], averages2[k]);
#else
    for (int k = 0; k < 4; ++k)
        processOne (left[k], right[k]);
#endif
}
