#include "engine/effects/reverb/ReverbEffect.h"
#include "engine/blocks/SampleGuards.h"

#include "engine/blocks/OnePoleFilter.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace
{
// Successive units of a section are this much shorter than the one before,
// so that their echoes never line up.
constexpr double sizeRatio = 0.9448743126826654;

// Frequency of MIDI note 0: the sizes are set as pitches of their first unit.
constexpr float noteZeroHz = 8.175799f;
constexpr double noteZeroHzPrecise = 8.1757989156;

constexpr float referenceRate = 44100.0f;
constexpr double pi = 3.14159265358979323846;

// Same reasoning and level as in the delay units: tails decaying toward zero
// land on an exact zero instead of crossing the subnormal range.
constexpr float flushLevel = 1.0e-30f;

// 20 Hz at 0, 1700 Hz at 0.5, 16600 Hz at 1.
inline float brightnessCutoffHz (float x) noexcept
{
    return 20000.0f * (0.0106747355f * std::exp (4.3651347f * x) - 0.009674735f);
}

// Pole of the one-pole low-pass y := x - (x - y) c at that cutoff.
inline float dampingCoefficient (float cutoffHz) noexcept
{
    return (float) std::exp (-2.0 * pi * (double) cutoffHz / (double) referenceRate);
}

inline bool isSubnormal (double x) noexcept
{
    return std::fpclassify (x) == FP_SUBNORMAL;
}

inline bool isSubnormal (float x) noexcept
{
    return std::fpclassify (x) == FP_SUBNORMAL;
}
} // namespace

//==============================================================================
ReverbEffect::ReverbEffect (std::uint32_t modulationSeed)
    : seedSource (modulationSeed),
      preDelayLeft (makeUnit (1000.0f, 0.0f, 0.0f)),
      preDelayRight (makeUnit (1000.0f, 0.0f, 0.0f)),
      feedbackDelayA (makeUnit (referenceRate * 0.06957954008644279f, 1.0f, 0.0f)),
      feedbackDelayB (makeUnit (referenceRate * 0.06525460923875327f, 1.0f, 0.0f)),
      early (makeChain<numEarlyUnits> (referenceRate * 0.0799998f, 1.0f, 0.1f)),
      late (makeChain<numLateUnits> (referenceRate * 0.0432438924908638f, 1.0f, 0.5f))
{
    // The defaults, every length set at once (so nothing glides from the
    // construction lengths); prepare sets them again.
    setEarlySize (0.5);
    setEarlyDiffusion (0.5);
    setEarlyBrightness (0.5);
    setLateSize (0.5);
    setLateDiffusion (0.5);
    lateFeedback = 0.495f;
    setLateBrightness (0.5);
    smoother.setTarget (smoothedBalance, 0.5f);
    smoother.setTarget (smoothedAmount, 0.0f);
    setTailModulation (0.5);
    setPreDelay (0.5);
    updateLengths();

    // Brightness 0.5 starts at a round 1700 Hz (the curve gives 1700.09 Hz).
    earlyCutoff = lateCutoff = 1700.0f;
    updateDamping();
}

ReverbDelayUnit ReverbEffect::makeUnit (float lengthSamples, float depth, float gain)
{
    const auto seedA = (std::uint32_t) (seedSource() % 3060 + 12345);
    const auto seedB = (std::uint32_t) (seedSource() % 3060 + 12345);
    return ReverbDelayUnit (lengthSamples, depth, gain, seedA, seedB);
}

template<std::size_t count>
std::array<ReverbDelayUnit, count> ReverbEffect::makeChain (float firstLengthSamples, float depth, float gain)
{
    std::array<float, count> lengths {};
    float length = firstLengthSamples;
    for (auto& entry : lengths)
    {
        entry = length;
        length = (float) ((double) length * sizeRatio);
    }

    return makeChain (lengths, depth, gain, std::make_index_sequence<count>());
}

template<std::size_t count, std::size_t... k>
std::array<ReverbDelayUnit, count> ReverbEffect::makeChain (const std::array<float, count>& lengths, float depth,
                                                            float gain, std::index_sequence<k...>)
{
    // A braced list runs its elements in order, so the seeds follow the units.
    return { { makeUnit (lengths[k], depth, gain)... } };
}

//==============================================================================
void ReverbEffect::prepare (const SampleRateCoefficients& newRates, int, LineSizing sizing)
{
    rates = &newRates;
    silence.prepare (*rates, 0.0);
    smoother.prepare (*rates);
    smoother.jumpToTargets();

    FloatOnePoleFilter dcBlocker;
    dcBlocker.prepare (*rates);
    dcBlocker.setCutoff (40.0f);
    dcBlockerGain = dcBlocker.getG();

    updateLengths();

    const float rateHz = rates->rateSingle;
    forEachUnit (*this, [rateHz, sizing] (ReverbDelayUnit& unit) { unit.prepare (rateHz, sizing); });
}

void ReverbEffect::allocateLines()
{
    forEachUnit (*this, [] (ReverbDelayUnit& unit) { unit.allocateLine(); });
}

bool ReverbEffect::hasLines() const noexcept
{
    return ! anyUnit (*this, [] (const ReverbDelayUnit& unit) { return ! unit.hasLine(); });
}

std::size_t ReverbEffect::getLineBytes() const noexcept
{
    std::size_t bytes = 0;
    forEachUnit (*this, [&bytes] (const ReverbDelayUnit& unit) { bytes += unit.getLineBytes(); });
    return bytes;
}

void ReverbEffect::reset() noexcept
{
    smoother.jumpToTargets();
    dcStateLeft = dcStateRight = 0.0f;

    for (auto* block : { &earlyLeft, &earlyRight, &feedbackLeft, &feedbackRight, &lateLeft, &lateRight })
        block->fill (0.0f);
    ringLeft.fill (0.0f);
    ringRight.fill (0.0f);

    forEachUnit (*this, [] (ReverbDelayUnit& unit) { unit.restart(); });

    // Everything a fresh instance starts from, so that a reset effect renders
    // exactly as a new one: block phase, filter states, sleeping.
    readIndex = 0;
    writeIndex = blockSize;
    blockCounter = 0;
    dampEarlyLeft = dampLateLeft = dampEarlyRight = dampLateRight = 0.0f;
    silence.reset();
    nonFiniteTrap = 0.0f;
}

bool ReverbEffect::resetIfNotFinite() noexcept
{
    if (allFinite (nonFiniteTrap, dcStateLeft, dcStateRight, dampEarlyLeft, dampEarlyRight, dampLateLeft, dampLateRight)
        && smoother.areValuesFinite())
        return false;
    reset();
    return true;
}

void ReverbEffect::updateLengths() noexcept
{
    reset();
    applyEarlyLengths (true);
    applyLateLengths (true);
    preDelayLeft.setLengthNow (preDelaySamples);
    preDelayRight.setLengthNow (preDelaySamples);
}

//==============================================================================
void ReverbEffect::setPreDelay (double normalised) noexcept
{
    preDelay = (float) limitToUnitRange (normalised);
    const float seconds = 0.3f * std::pow (preDelay, 1.74f);
    preDelaySamples = referenceRate * seconds;
    preDelayLeft.setLength (preDelaySamples);
    preDelayRight.setLength (preDelaySamples);
}

void ReverbEffect::setEarlySize (double normalised) noexcept
{
    earlySize = (float) limitToUnitRange (normalised);
    const float exponent = (1.0f - earlySize) * 50.0f / 12.0f;
    earlyFrequency = noteZeroHz * (float) std::exp2 ((double) exponent);
    applyEarlyLengths (false);
}

void ReverbEffect::setEarlyDiffusion (double normalised) noexcept
{
    earlyDiffusion = (float) limitToUnitRange (normalised);
    const float gain = 0.45f + 0.25f * earlyDiffusion;
    for (auto& unit : early)
        unit.setGain (gain);
}

void ReverbEffect::setLateSize (double normalised) noexcept
{
    lateSize = (float) limitToUnitRange (normalised);
    const float semitones = (1.0f - lateSize) * 50.0f - 10.0f;
    lateFrequency = noteZeroHz * std::exp2 (semitones / 12.0f);
    applyLateLengths (false);
}

void ReverbEffect::setLateDiffusion (double normalised) noexcept
{
    lateDiffusion = (float) limitToUnitRange (normalised);
    const float gain = 0.5f + 0.25f * lateDiffusion;
    for (auto& unit : late)
        unit.setGain (gain);
}

void ReverbEffect::setLateFeedback (double normalised) noexcept
{
    lateFeedback = 0.99f * (float) limitToUnitRange (normalised);
}

void ReverbEffect::setEarlyLateMix (double normalised) noexcept
{
    smoother.setTarget (smoothedBalance, (float) limitToUnitRange (normalised));
}

void ReverbEffect::setTailModulation (double normalised) noexcept
{
    tailModulation = (float) limitToUnitRange (normalised);
    const float depth = 0.1f * tailModulation;
    for (auto& unit : early)
        unit.setDepth (depth);
    for (auto& unit : late)
        unit.setDepth (depth);
}

void ReverbEffect::setEarlyBrightness (double normalised) noexcept
{
    earlyBrightness = (float) limitToUnitRange (normalised);
    earlyCutoff = brightnessCutoffHz (earlyBrightness);
    updateDamping();
}

void ReverbEffect::setLateBrightness (double normalised) noexcept
{
    lateBrightness = (float) limitToUnitRange (normalised);
    lateCutoff = brightnessCutoffHz (lateBrightness);
    updateDamping();
}

void ReverbEffect::setFx (double normalised) noexcept
{
    smoother.setTarget (smoothedAmount, (float) limitToUnitRange (normalised));
}

void ReverbEffect::updateDamping() noexcept
{
    earlyDamping = dampingCoefficient (earlyCutoff);
    lateDamping = dampingCoefficient (lateCutoff);
}

void ReverbEffect::applyEarlyLengths (bool now) noexcept
{
    float length = referenceRate / earlyFrequency;
    for (auto& unit : early)
    {
        if (now)
            unit.setLengthNow (length);
        else
            unit.setLength (length);
        length = (float) ((double) length * sizeRatio);
    }
}

void ReverbEffect::applyLateLengths (bool now) noexcept
{
    // The two loop delays sit 8.234 and 7.123 semitones below the first late
    // unit's pitch, computed in double precision.
    const double semitones = (double) ((1.0f - lateSize) * 50.0f - 10.0f);
    const auto loopLength = [semitones] (double offset)
    { return (float) (44100.0 / (noteZeroHzPrecise * std::exp2 ((semitones - offset) / 12.0))); };
    const float lengthA = loopLength (8.234);
    const float lengthB = loopLength (7.123);

    if (now)
    {
        feedbackDelayA.setLengthNow (lengthA);
        feedbackDelayB.setLengthNow (lengthB);
    }
    else
    {
        feedbackDelayA.setLength (lengthA);
        feedbackDelayB.setLength (lengthB);
    }

    float length = referenceRate / lateFrequency;
    for (auto& unit : late)
    {
        if (now)
            unit.setLengthNow (length);
        else
            unit.setLength (length);
        length = (float) ((double) length * sizeRatio);
    }
}

//==============================================================================
void ReverbEffect::processBlock (int start) noexcept
{
    float* const inLeft = ringLeft.data() + start;
    float* const inRight = ringRight.data() + start;

    // Marks without an update between them leave the state the loudest one
    // leaves: one mark per side, with the block's peak. A NaN is no peak, as
    // it is no mark (the comparison skips it).
    float peakLeft = 0.0f, peakRight = 0.0f;
#if defined(__SSE2__)
    {
        // maxps gives its second operand where the first is a NaN.
        __m128 lanesLeft = _mm_setzero_ps(), lanesRight = _mm_setzero_ps();
        for (int i = 0; i < blockSize; i += 4)
        {
            lanesLeft = _mm_max_ps (magnitudeLanes (_mm_loadu_ps (inLeft + i)), lanesLeft);
            lanesRight = _mm_max_ps (magnitudeLanes (_mm_loadu_ps (inRight + i)), lanesRight);
        }
        alignas (16) float lanes[8];
        _mm_store_ps (lanes, lanesLeft);
        _mm_store_ps (lanes + 4, lanesRight);
        peakLeft = std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3]));
        peakRight = std::max (std::max (lanes[4], lanes[5]), std::max (lanes[6], lanes[7]));
    }
#else
    for (int i = 0; i < blockSize; ++i)
    {
        peakLeft = std::max (peakLeft, std::abs (inLeft[i]));
        peakRight = std::max (peakRight, std::abs (inRight[i]));
    }
#endif
    silence.markLeft (peakLeft);
    silence.markRight (peakRight);
    std::copy_n (inLeft, blockSize, earlyLeft.begin());
    std::copy_n (inRight, blockSize, earlyRight.begin());

    if (! silence.isActive())
    {
        for (int i = 0; i < blockSize; ++i)
        {
            smoother.step();
            inLeft[i] = 0.0f;
            inRight[i] = 0.0f;
            silence.update();
        }
        return;
    }

    ReverbDelayUnit::processDelayPair (preDelayLeft, earlyLeft.data(), earlyLeft.data(), preDelayRight,
                                       earlyRight.data(), earlyRight.data(), blockSize);

    for (std::size_t i = 0; i < (std::size_t) blockSize; ++i)
    {
        const float l = earlyLeft[i], r = earlyRight[i];
        earlyLeft[i] = 0.85f * l + 0.15f * r;
        earlyRight[i] = 0.85f * r + 0.15f * l;
    }

    // Units 2k and 2k + 1 are the left and right chains' k-th all-pass.
    static_assert (numEarlyUnits % 2 == 0 && numLateUnits % 2 == 0, "all-pass units come in pairs");
    ReverbDelayUnit::processAllpassChain (early.data(), numEarlyUnits / 2, earlyLeft.data(), earlyRight.data(),
                                          blockSize);

    // The loop returns last block's late tails through a 40 Hz high-pass, so
    // that no DC builds up in it.
    const float g = dcBlockerGain;
#if defined(__SSE2__)
    {
        // Left and right as two lanes of one register, each doing the plain
        // loop's operations.
        const __m128 gains = _mm_set1_ps (g), level = _mm_set1_ps (flushLevel);
        __m128 states = _mm_setr_ps (dcStateLeft, dcStateRight, 0.0f, 0.0f);
        for (std::size_t i = 0; i < (std::size_t) blockSize; ++i)
        {
            const __m128 x =
                _mm_unpacklo_ps (_mm_load_ss (feedbackLeft.data() + i), _mm_load_ss (feedbackRight.data() + i));
            const __m128 w = _mm_mul_ps (_mm_sub_ps (x, states), gains);
            const __m128 low = _mm_add_ps (states, w);
            states = flushBelowLanes (_mm_add_ps (low, w), level);
            const __m128 high = _mm_sub_ps (x, low);
            _mm_store_ss (feedbackLeft.data() + i, high);
            _mm_store_ss (feedbackRight.data() + i, _mm_shuffle_ps (high, high, 1));
        }
        dcStateLeft = _mm_cvtss_f32 (states);
        dcStateRight = _mm_cvtss_f32 (_mm_shuffle_ps (states, states, 1));
    }
    for (std::size_t i = 0; i < (std::size_t) blockSize; ++i)
    {
        lateLeft[i] = earlyLeft[i] + feedbackLeft[i] * lateFeedback;
        lateRight[i] = earlyRight[i] + feedbackRight[i] * lateFeedback;
    }
#else
    for (std::size_t i = 0; i < (std::size_t) blockSize; ++i)
    {
        const float xl = feedbackLeft[i];
        const float wl = (xl - dcStateLeft) * g;
        const float lowLeft = dcStateLeft + wl;
        dcStateLeft = flushBelow (lowLeft + wl, flushLevel);
        feedbackLeft[i] = xl - lowLeft;

        const float xr = feedbackRight[i];
        const float wr = (xr - dcStateRight) * g;
        const float lowRight = dcStateRight + wr;
        dcStateRight = flushBelow (lowRight + wr, flushLevel);
        feedbackRight[i] = xr - lowRight;

        lateLeft[i] = earlyLeft[i] + feedbackLeft[i] * lateFeedback;
        lateRight[i] = earlyRight[i] + feedbackRight[i] * lateFeedback;
    }
#endif

    ReverbDelayUnit::processAllpassChain (late.data(), numLateUnits / 2, lateLeft.data(), lateRight.data(), blockSize);

    // Crosswise: the left tail comes back into the right channel next block.
    ReverbDelayUnit::processDelayPair (feedbackDelayA, lateLeft.data(), feedbackRight.data(), feedbackDelayB,
                                       lateRight.data(), feedbackLeft.data(), blockSize);

    // The mix values of each sample first, so that the filters and the mix
    // below run over the block. Equal gains at 0.5: the dry path only starts
    // to fall above it, the wet path only reaches full level there.
    alignas (16) Block balances, dryGains, wetGains;
    const auto gainsAt = [] (float amount) noexcept
    { return std::pair (std::min (1.0f, 2.0f * (1.0f - amount)), std::min (1.0f, 2.0f * amount)); };
    if (smoother.isMoving())
    {
        for (std::size_t i = 0; i < (std::size_t) blockSize; ++i)
        {
            smoother.step();
            balances[i] = smoother.getValue (smoothedBalance);
            std::tie (dryGains[i], wetGains[i]) = gainsAt (smoother.getValue (smoothedAmount));
        }
    }
    else
    {
        balances.fill (smoother.getValue (smoothedBalance));
        const auto [dry, wet] = gainsAt (smoother.getValue (smoothedAmount));
        dryGains.fill (dry);
        wetGains.fill (wet);
    }

#if defined(__SSE2__)
    // The four brightness filters as the four lanes of one register, four
    // samples at a time: the sections' samples turned into one vector per
    // sample, the filtered values turned back into one vector per section,
    // the mix four samples wide. Each lane does the plain loop's operations.
    const __m128 coefficients = _mm_setr_ps (earlyDamping, earlyDamping, lateDamping, lateDamping);
    const __m128 level = _mm_set1_ps (flushLevel);
    __m128 states = _mm_setr_ps (dampEarlyLeft, dampEarlyRight, dampLateLeft, dampLateRight);
    __m128 trap = _mm_setzero_ps();
    const auto damp = [&coefficients, &level, &states] (__m128 x) noexcept
    {
        states = flushBelowLanes (_mm_sub_ps (x, _mm_mul_ps (_mm_sub_ps (x, states), coefficients)), level);
        return states;
    };
    for (std::size_t i = 0; i < (std::size_t) blockSize; i += 4)
    {
        __m128 first = _mm_loadu_ps (earlyLeft.data() + i), second = _mm_loadu_ps (earlyRight.data() + i);
        __m128 third = _mm_loadu_ps (lateLeft.data() + i), fourth = _mm_loadu_ps (lateRight.data() + i);
        _MM_TRANSPOSE4_PS (first, second, third, fourth);
        __m128 dampedEarlyLeft = damp (first), dampedEarlyRight = damp (second);
        __m128 dampedLateLeft = damp (third), dampedLateRight = damp (fourth);
        _MM_TRANSPOSE4_PS (dampedEarlyLeft, dampedEarlyRight, dampedLateLeft, dampedLateRight);

        const __m128 balance = _mm_load_ps (balances.data() + i);
        const __m128 dry = _mm_load_ps (dryGains.data() + i), wet = _mm_load_ps (wetGains.data() + i);
        const __m128 wetLeft =
            _mm_add_ps (dampedEarlyLeft, _mm_mul_ps (_mm_sub_ps (dampedLateLeft, dampedEarlyLeft), balance));
        const __m128 wetRight =
            _mm_add_ps (dampedEarlyRight, _mm_mul_ps (_mm_sub_ps (dampedLateRight, dampedEarlyRight), balance));
        // A wet gain gliding toward 0 times a quiet tail would otherwise
        // leave the subnormal range's products in the output.
        const __m128 outLeft = flushBelowLanes (
            _mm_add_ps (_mm_mul_ps (dry, _mm_loadu_ps (inLeft + i)), _mm_mul_ps (wet, wetLeft)), level);
        const __m128 outRight = flushBelowLanes (
            _mm_add_ps (_mm_mul_ps (dry, _mm_loadu_ps (inRight + i)), _mm_mul_ps (wet, wetRight)), level);
        _mm_storeu_ps (inLeft + i, outLeft);
        _mm_storeu_ps (inRight + i, outRight);
        trap = _mm_add_ps (trap, _mm_add_ps (_mm_sub_ps (outLeft, outLeft), _mm_sub_ps (outRight, outRight)));
    }
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, states);
    dampEarlyLeft = lanes[0];
    dampEarlyRight = lanes[1];
    dampLateLeft = lanes[2];
    dampLateRight = lanes[3];
    _mm_store_ps (lanes, trap);
    nonFiniteTrap += (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
#else
    for (std::size_t i = 0; i < (std::size_t) blockSize; ++i)
    {
        const float el = earlyLeft[i], er = earlyRight[i], ll = lateLeft[i], lr = lateRight[i];
        dampEarlyLeft = flushBelow (el - (el - dampEarlyLeft) * earlyDamping, flushLevel);
        dampEarlyRight = flushBelow (er - (er - dampEarlyRight) * earlyDamping, flushLevel);
        dampLateLeft = flushBelow (ll - (ll - dampLateLeft) * lateDamping, flushLevel);
        dampLateRight = flushBelow (lr - (lr - dampLateRight) * lateDamping, flushLevel);

        const float wetLeft = dampEarlyLeft + (dampLateLeft - dampEarlyLeft) * balances[i];
        const float wetRight = dampEarlyRight + (dampLateRight - dampEarlyRight) * balances[i];

        // A wet gain gliding toward 0 times a quiet tail would otherwise
        // leave the subnormal range's products in the output.
        const float outLeft = flushBelow (dryGains[i] * inLeft[i] + wetGains[i] * wetLeft, flushLevel);
        const float outRight = flushBelow (dryGains[i] * inRight[i] + wetGains[i] * wetRight, flushLevel);
        inLeft[i] = outLeft;
        inRight[i] = outRight;
        nonFiniteTrap += (outLeft - outLeft) + (outRight - outRight);
    }
#endif

    // Nothing above reads the detector: its marks and updates follow in
    // their order, sample by sample.
    for (int i = 0; i < blockSize; ++i)
    {
        silence.markLeft (inLeft[i]);
        silence.markRight (inRight[i]);
        silence.update();
    }
}

//==============================================================================
std::size_t ReverbEffect::clearSlice (std::size_t maxSamples) noexcept
{
    std::size_t cleared = 0;
    anyUnit (*this,
             [&cleared, maxSamples] (ReverbDelayUnit& unit)
             {
                 cleared += unit.clearSlice (maxSamples - cleared);
                 return cleared >= maxSamples;
             });
    return cleared;
}

bool ReverbEffect::isClearing() const noexcept
{
    return anyUnit (*this, [] (const ReverbDelayUnit& unit) { return unit.isClearing(); });
}

std::size_t ReverbEffect::getClearedSampleCount() const noexcept
{
    std::size_t count = 0;
    forEachUnit (*this, [&count] (const ReverbDelayUnit& unit) { count += unit.getClearedSampleCount(); });
    return count;
}

bool ReverbEffect::holdsSubnormal() const noexcept
{
    if (anyUnit (*this, [] (const ReverbDelayUnit& unit) { return unit.holdsSubnormal(); }))
        return true;

    const auto anySubnormal = [] (const auto& values)
    { return std::any_of (values.begin(), values.end(), [] (float x) { return isSubnormal (x); }); };

    for (const auto* block : { &earlyLeft, &earlyRight, &feedbackLeft, &feedbackRight, &lateLeft, &lateRight })
        if (anySubnormal (*block))
            return true;

    if (anySubnormal (ringLeft) || anySubnormal (ringRight))
        return true;

    for (const float state : { dcStateLeft, dcStateRight, dampEarlyLeft, dampLateLeft, dampEarlyRight, dampLateRight,
                               smoother.getValue (smoothedAmount), smoother.getValue (smoothedBalance) })
        if (isSubnormal (state))
            return true;

    return isSubnormal (silence.getLevelLeft()) || isSubnormal (silence.getLevelRight());
}
