#include "engine/effects/chorus/ChorusEffect.h"
#include "engine/blocks/CpuFeatures.h"
#include "engine/blocks/SampleGuards.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr double pi = 3.14159265358979323846;

constexpr double inputFilterCHz = 88.5;
constexpr double inputFilterDHz = 6000.0;
constexpr double inputFilterCAmount = 1.24;
constexpr double lfoOutputTime = 0.01;
constexpr double maximumDelaySeconds = 0.03;
// The longest delay stays 1323 samples whatever rate the core runs at.
constexpr int maximumDelaySamples = (int) (maximumDelaySeconds * SampleRateCoefficients::referenceRateHz);

// Below this a wet sample is silence; stopping it here keeps the float output
// clear of subnormals.
constexpr double wetFlushLevel = 1.0e-30;

std::size_t clearBuffer (std::vector<double>& buffer) noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0);
    return buffer.size();
}

#if VELMORA_HAS_APPROXIMATION_LANES && VELMORA_HAS_INTERPOLATOR_LANES
#define VELMORA_CHORUS_LANES 1
// The four LFOs' ticks, the read positions they give, the four voices read
// there and the output pair they make, lfo1 .. lfo4 in the lanes (voices A,
// C, B, D) and then left and right in two, each lane with processOne's
// operations.
VELMORA_AVX2 void modulatedOutput (SineLfoLanes& lanes, const WindowedSincInterpolator& interpolator,
                                   const double* const buffers[4], const double* r, double newest, double sweep,
                                   double inLeft, double inRight, float& left, float& right) noexcept
{
    using Value = ChorusEffect::Value;
    const __m256d half = _mm256_set1_pd (0.5);
    const __m256d t = lanes.tick();
    // max_pd (v, 0) is v where v > 0, else 0: std::max (0.0, v), NaN too.
    const __m256d shifted = _mm256_max_pd (_mm256_add_pd (_mm256_mul_pd (half, t), half), _mm256_setzero_pd());
    const __m256d depths = _mm256_setr_pd (r[Value::depthA], r[Value::depthA], r[Value::depthB], r[Value::depthB]);
    const __m256d offsets = _mm256_setr_pd (r[Value::offsetA], r[Value::offsetA], r[Value::offsetB], r[Value::offsetB]);
    const __m256d amounts = _mm256_mul_pd (_mm256_add_pd (_mm256_mul_pd (shifted, depths), offsets), half);
    const __m256d positions = _mm256_sub_pd (_mm256_set1_pd (newest), _mm256_mul_pd (amounts, _mm256_set1_pd (sweep)));

    // Read as A, B, C, D; then A and C (left, right) in the low half, B and D
    // in the high one.
    const __m256d voices =
        _mm256_permute4x64_pd (interpolator.readFourLanes (buffers, _mm256_permute4x64_pd (positions, 0xd8)), 0xd8);
    const __m128d first = _mm256_castpd256_pd128 (voices), second = _mm256_extractf128_pd (voices, 1);
    __m128d wet = _mm_mul_pd (_mm_add_pd (_mm_mul_pd (first, _mm_set1_pd (r[Value::levelA])),
                                          _mm_mul_pd (second, _mm_set1_pd (r[Value::levelB]))),
                              _mm_set1_pd (r[Value::outputGain]));
    const __m128d magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), wet);
    wet = _mm_andnot_pd (_mm_cmplt_pd (magnitude, _mm_set1_pd (wetFlushLevel)), wet);

    const __m128d in = _mm_setr_pd (inLeft, inRight);
    const __m128 out = _mm_cvtpd_ps (_mm_add_pd (in, _mm_mul_pd (_mm_sub_pd (wet, in), _mm_set1_pd (r[Value::mix]))));
    left = _mm_cvtss_f32 (out);
    right = _mm_cvtss_f32 (_mm_shuffle_ps (out, out, 1));
}
#else
#define VELMORA_CHORUS_LANES 0
#endif
} // namespace

#if defined(__SSE2__)
// Left and right as the two lanes of one register; each lane makes
// processLowpassFlushed's operations, so the results and states are the
// filters' own, bit for bit.
struct ChorusEffect::InputShaping
{
    explicit InputShaping (const ChorusEffect& chorus) noexcept
        : gB (_mm_set1_pd (chorus.filterB.getG())),
          gC (_mm_set1_pd (chorus.filterC.getG())),
          gD (_mm_set1_pd (chorus.filterD.getG())),
          sB (_mm_setr_pd (chorus.filterB.getState (0), chorus.filterB.getState (1))),
          sC (_mm_setr_pd (chorus.filterC.getState (0), chorus.filterC.getState (1))),
          sD (_mm_setr_pd (chorus.filterD.getState (0), chorus.filterD.getState (1)))
    {
    }

    void giveBack (ChorusEffect& chorus) const noexcept
    {
        const auto store = [] (OnePoleFilter& filter, __m128d state)
        {
            filter.setState (_mm_cvtsd_f64 (state), 0);
            filter.setState (_mm_cvtsd_f64 (_mm_unpackhi_pd (state, state)), 1);
        };
        store (chorus.filterB, sB);
        store (chorus.filterC, sC);
        store (chorus.filterD, sD);
    }

    // The high-pass, the cut of the lows and the low-pass of both sides.
    void shape (double inLeft, double inRight, double& writtenLeft, double& writtenRight) noexcept
    {
        const __m128d in = _mm_setr_pd (inLeft, inRight);
        const __m128d high = _mm_sub_pd (in, step (gB, sB, in));
        const __m128d shaped = _mm_sub_pd (high, _mm_mul_pd (_mm_set1_pd (inputFilterCAmount), step (gC, sC, high)));
        const __m128d written = step (gD, sD, shaped);
        writtenLeft = _mm_cvtsd_f64 (written);
        writtenRight = _mm_cvtsd_f64 (_mm_unpackhi_pd (written, written));
    }

    static __m128d step (__m128d g, __m128d& state, __m128d x) noexcept
    {
        const __m128d v = _mm_mul_pd (g, _mm_sub_pd (x, state));
        const __m128d lowpass = _mm_add_pd (state, v);
        const __m128d next = _mm_add_pd (lowpass, v);
        const __m128d magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), next);
        state = _mm_andnot_pd (_mm_cmplt_pd (magnitude, _mm_set1_pd (OnePoleFilter::flushLevel)), next);
        return lowpass;
    }

    const __m128d gB, gC, gD;
    __m128d sB, sC, sD;
};
#else
struct ChorusEffect::InputShaping
{
    explicit InputShaping (ChorusEffect& owner) noexcept : chorus (owner) {}
    void giveBack (ChorusEffect&) const noexcept {}

    void shape (double inLeft, double inRight, double& writtenLeft, double& writtenRight) noexcept
    {
        const double highLeft = inLeft - chorus.filterB.processLowpassFlushed (inLeft, 0);
        const double highRight = inRight - chorus.filterB.processLowpassFlushed (inRight, 1);
        const double shapedLeft = highLeft - inputFilterCAmount * chorus.filterC.processLowpassFlushed (highLeft, 0);
        const double shapedRight = highRight - inputFilterCAmount * chorus.filterC.processLowpassFlushed (highRight, 1);
        writtenLeft = chorus.filterD.processLowpassFlushed (shapedLeft, 0);
        writtenRight = chorus.filterD.processLowpassFlushed (shapedRight, 1);
    }

    ChorusEffect& chorus;
};
#endif

ChorusEffect::ChorusEffect (const Limits& effectLimits)
    : limits (effectLimits), lfos { { LFO (0), LFO (0), LFO (0), LFO (0) } }
{
    allowLfoLanes (true);

    // Reset once, the LFOs' offsets glide from the start.
    for (auto& lfo : lfos)
    {
        lfo.setOutputTime (lfoOutputTime);
        lfo.setWaveform (LFO::sine);
        lfo.reset();
    }

    filterC.setCutoff (inputFilterCHz);
    filterD.setCutoff (inputFilterDHz);

    smoother.setTarget (rateA, 0.0736007418919118);
    smoother.setTarget (rateB, 0.15662697393288086);
    smoother.setTarget (stereoPhase, 1.0);
    smoother.setTarget (phaseOffsetD, 0.0);
    smoother.setTarget (depthA, 0.316);
    smoother.setTarget (depthB, 0.964);
    smoother.setTarget (offsetA, 0.278);
    smoother.setTarget (offsetB, 0.19);
    smoother.setTarget (levelA, 1.0);
    smoother.setTarget (levelB, 0.0);
    smoother.setTarget (mix, 0.0);
    smoother.setTarget (outputGain, 0.0);
}

void ChorusEffect::prepare (const SampleRateCoefficients& rates, int, LineSizing sizing)
{
    coreRates = &rates;
    for (auto& lfo : lfos)
        lfo.prepare (rates);

    silence.prepare (rates, 0.0);
    smoother.prepare (rates);

    // The buffers' length does not depend on the rate: sized once, they stay.
    if (sizing == LineSizing::now)
        allocateLines();

    // Each filter re-derives its coefficient for the new period and keeps its
    // cutoff.
    filterB.prepare (rates);
    filterC.prepare (rates);
    filterD.prepare (rates);

    // reset keeps the detector and the write position, which a prepared
    // chorus starts afresh.
    reset();
    silence.reset();
    writePosition = 0;
}

void ChorusEffect::allocateLines()
{
    for (auto* buffer : { &bufferA, &bufferB, &bufferC, &bufferD })
        if (buffer->size() != (std::size_t) storedLength)
            buffer->assign ((std::size_t) storedLength, 0.0);
}

void ChorusEffect::reset() noexcept
{
    clearedSamples += clearBuffer (bufferA) + clearBuffer (bufferB) + clearBuffer (bufferC) + clearBuffer (bufferD);
    smoother.jumpToTargets();

    for (auto& lfo : lfos)
        lfo.restartPhase();

    filterB.reset();
    filterC.reset();
    filterD.reset();
}

bool ChorusEffect::resetIfNotFinite() noexcept
{
    if (filterB.isStateFinite() && filterC.isStateFinite() && filterD.isStateFinite() && smoother.areValuesFinite())
        return false;
    reset();
    return true;
}

//==============================================================================
void ChorusEffect::process (float& left, float& right) noexcept
{
    processBlock (&left, &right, 1);
}

void ChorusEffect::processBlock (float* left, float* right, int numSamples) noexcept
{
    // While the smoothed values rest, the rates and phase offsets they give
    // stay as the first resting sample takes them: later samples skip them.
    bool ratesTaken = false;
    const bool inLanes = lanesAvailable && SineLfoLanes::canTick (lfos);
    if (inLanes)
        lfoLanes.take (lfos);
    InputShaping shaping (*this);
    for (int i = 0; i < numSamples; ++i)
    {
        const bool moving = smoother.isMoving();
        if (! moving && ! ratesTaken)
        {
            followSmoothedRates();
            if (inLanes)
                lfoLanes.takeRates (lfos);
            ratesTaken = true;
        }
        processOne (left[i], right[i], moving, inLanes, shaping);
    }
    shaping.giveBack (*this);
    if (inLanes)
        lfoLanes.giveBack (lfos);
}

void ChorusEffect::followSmoothedRates() noexcept
{
    // The rates glide, so the increments follow them while they move.
    const auto& r = smoother.getValues();
    for (int lfo = 0; lfo < 4; ++lfo)
    {
        const double rate = r[lfo < 2 ? rateA : rateB];
        if (rate != lfos[(std::size_t) lfo].getFreeRate())
        {
            lfos[(std::size_t) lfo].setFreeRate (rate);
            lfos[(std::size_t) lfo].updateRate();
        }
    }
    lfos[1].setPhaseOffset (pi * r[stereoPhase]);
    lfos[3].setPhaseOffset (pi * r[phaseOffsetD]);
}

// Inlined into processBlock, its one caller: the sample loop makes no call.
[[gnu::always_inline]] inline void ChorusEffect::processOne (float& left, float& right, bool followRates, bool inLanes,
                                                             InputShaping& shaping) noexcept
{
    const double inLeft = left, inRight = right;

    silence.markLeft (inLeft);
    silence.markRight (inRight);
    if (! silence.isActive())
        return;

    smoother.step();
    const auto& r = smoother.getValues();

    // Input shaping, one-pole steps of both sides: a high-pass, a cut of the
    // lows around 88.5 Hz, and a 6 kHz low-pass.
    double writtenLeft, writtenRight;
    shaping.shape (inLeft, inRight, writtenLeft, writtenRight);

    // Each sample is stored twice, one buffer length apart, so that the 32
    // taps behind any read position lie in one piece.
    const auto w = (std::size_t) writePosition;
    bufferA[w] = bufferA[w + bufferLength] = writtenLeft;
    bufferB[w] = bufferB[w + bufferLength] = writtenLeft;
    bufferC[w] = bufferC[w + bufferLength] = writtenRight;
    bufferD[w] = bufferD[w + bufferLength] = writtenRight;

    if (followRates)
    {
        followSmoothedRates();
        if (inLanes)
            lfoLanes.takeRates (lfos);
    }

    // Depths and offsets are limited to 0..1 and the LFOs to -1..1, so every
    // amount lies in 0..1 and every read stays within the stored buffers.
    const double newest = (double) (writePosition + bufferLength);
    const double sweep = (double) (maximumDelaySamples - WindowedSincInterpolator::numTaps);
    const double* const buffers[4] = { bufferA.data(), bufferB.data(), bufferC.data(), bufferD.data() };
#if VELMORA_CHORUS_LANES
    if (inLanes)
    {
        modulatedOutput (lfoLanes, interpolator, buffers, r.data(), newest, sweep, inLeft, inRight, left, right);
    }
    else
#endif
    {
        const double t1 = lfos[0].tick();
        const double t2 = lfos[1].tick();
        const double t3 = lfos[2].tick();
        const double t4 = lfos[3].tick();

        const double amountA = (std::max (0.0, 0.5 * t1 + 0.5) * r[depthA] + r[offsetA]) * 0.5;
        const double amountC = (std::max (0.0, 0.5 * t2 + 0.5) * r[depthA] + r[offsetA]) * 0.5;
        const double amountB = (std::max (0.0, 0.5 * t3 + 0.5) * r[depthB] + r[offsetB]) * 0.5;
        const double amountD = (std::max (0.0, 0.5 * t4 + 0.5) * r[depthB] + r[offsetB]) * 0.5;
        const double positions[4] = { newest - amountA * sweep, newest - amountB * sweep, newest - amountC * sweep,
                                      newest - amountD * sweep };
        double voices[4];
        interpolator.readFour (buffers, positions, voices);
        const double voiceA = voices[0], voiceB = voices[1], voiceC = voices[2], voiceD = voices[3];

        double wetLeft = (voiceA * r[levelA] + voiceB * r[levelB]) * r[outputGain];
        double wetRight = (voiceC * r[levelA] + voiceD * r[levelB]) * r[outputGain];
        if (std::abs (wetLeft) < wetFlushLevel)
            wetLeft = 0.0;
        if (std::abs (wetRight) < wetFlushLevel)
            wetRight = 0.0;

        left = (float) (inLeft + (wetLeft - inLeft) * r[mix]);
        right = (float) (inRight + (wetRight - inRight) * r[mix]);
    }

    silence.markLeft (left);
    silence.markRight (right);
    silence.update();

    if (++writePosition >= bufferLength)
        writePosition = 0;
}

//==============================================================================
double ChorusEffect::rateForPosition (double position) noexcept
{
    return std::exp (7.367528706904771 * position) * 0.01263019463426548 - 0.00263019462995602;
}

void ChorusEffect::setOffsetA (double amount) noexcept
{
    smoother.setTarget (offsetA, limitToUnitRange (amount));
}
void ChorusEffect::setOffsetB (double amount) noexcept
{
    smoother.setTarget (offsetB, limitToUnitRange (amount));
}
void ChorusEffect::setDepthA (double amount) noexcept
{
    smoother.setTarget (depthA, limitToUnitRange (amount));
}
void ChorusEffect::setDepthB (double amount) noexcept
{
    smoother.setTarget (depthB, limitToUnitRange (amount));
}
void ChorusEffect::setRateA (double position) noexcept
{
    smoother.setTarget (rateA, rateForPosition (limitToUnitRange (position)));
}
void ChorusEffect::setRateB (double position) noexcept
{
    smoother.setTarget (rateB, rateForPosition (limitToUnitRange (position)));
}
void ChorusEffect::setStereoSpatial (double halfTurns) noexcept
{
    smoother.setTarget (stereoPhase, limitToUnitRange (halfTurns));
}
void ChorusEffect::setFatness (double amount) noexcept
{
    smoother.setTarget (levelB, limitToUnitRange (amount));
}
void ChorusEffect::setMix (double amount) noexcept
{
    smoother.setTarget (mix, limitToUnitRange (amount));
}

void ChorusEffect::allowLfoLanes (bool allowed) noexcept
{
    lanesAvailable = allowed && VELMORA_CHORUS_LANES != 0 && cpu_features::hasAvx2();
}

void ChorusEffect::syncPhases() noexcept
{
    lfos[1].setPhase (lfos[0].getPhase());
    lfos[3].setPhase (lfos[2].getPhase());
}

void ChorusEffect::setHighPass (double position) noexcept
{
    highPassCutoff = 799.0 * limitToUnitRange (position) + 1.0;
    filterB.setCutoff (highPassCutoff);
}

void ChorusEffect::setOutputGain (double decibels) noexcept
{
    // Written so that a NaN takes the lower end.
    const auto& range = limits.outputGainDb;
    double limited = range.minimum;
    if (decibels >= range.minimum)
        limited = decibels <= range.maximum ? decibels : range.maximum;

    smoother.setTarget (outputGain, std::pow (10.0, limited / 20.0));
}
