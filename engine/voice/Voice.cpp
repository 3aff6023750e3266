#include "engine/voice/Voice.h"

#include "engine/blocks/CpuFeatures.h"
#include "engine/blocks/FadeHoldRamp.h"
#include "engine/blocks/HalfbandDecimator.h"
#include "engine/blocks/HalfbandInterpolator.h"
#include "engine/blocks/HalfbandLanes.h"
#include "engine/blocks/InterpolatedTable.h"
#include "engine/blocks/LastValueCache.h"
#include "engine/blocks/MathApproximations.h"
#include "engine/blocks/MathApproximationsAvx2.h"
#include "engine/blocks/OnePoleFilter.h"
#include "engine/blocks/ParameterSmoother.h"
#include "engine/blocks/ReferenceRates.h"
#include "engine/blocks/SampleGuards.h"
#include "engine/blocks/SilenceDetector.h"
#include "engine/oscillator/MirelOscillator.h"
#include "engine/oscillator/NoiseSource.h"
#include "engine/voice/VoiceDistortionInsert.h"
#include "engine/voice/VoiceFilter.h"
#include "rates/SampleRateCoefficients.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#if defined(__GNUC__) && defined(__x86_64__)
// The block renderer has a second form compiled for AVX2 (see renderBlockAvx2).
#define VELMORA_VOICE_AVX2_BLOCK 1
#define VELMORA_VOICE_INLINE __attribute__ ((always_inline)) inline
#else
#define VELMORA_VOICE_AVX2_BLOCK 0
#define VELMORA_VOICE_INLINE inline
#endif

namespace
{
// The voice's smoothed values.
enum SmoothedValue
{
    dcFilterFrequency = 0,
    cutoffCurveValue = 1,
    smoothedResonance = 2,
    envelopeDepth = 3,
    envelopeOffset = 4,
    accentAmountValue = 5,
    numSmoothedValues = 6
};

// Limits v to [low, high]; NaN gives low, so no setter lets a NaN into the state.
double limited (double v, double low, double high) noexcept
{
    if (! (v > low))
        return low;
    return v < high ? v : high;
}

double unit (double n) noexcept
{
    return limited (n, 0.0, 1.0);
}

// The diode's knee: exponential below the knee, unit slope above it, zero at x = 0.
// The exponential's last argument and value are kept: an accent envelope that
// has decayed to almost nothing gives the same argument sample after sample.
struct DiodeCurve
{
    double knee, slope, joint, floor;

    double operator() (double x, LastValueCache& exponential) const noexcept
    {
        const auto exp = [] (double argument) noexcept { return math_approximations::expOrExact (argument); };
        const double y = (x < knee ? joint * exponential ((x - knee) * slope, exp) : x - (knee - joint)) - floor;
        return y < 0.0 ? 0.0 : y;
    }
};

constexpr DiodeCurve amplitudeAccentDiode { 0.07, 100.0, 0.01, 9.118819655545154e-6 };
constexpr DiodeCurve filterAccentDiode { 0.493, 20.0, 0.05, 2.611117483787239e-6 };

double decayCoefficient (double n) noexcept
{
    // The denominator stays below -4218 over 0..1.
    return 1.0 - (n - 1.2205912206233172) / (-4096.947758425332 * n - 4218.463151681616);
}

constexpr std::array<double, 5> cutoffPointXs { 0.0, 0.2, 0.5, 0.8, 1.0 };
constexpr std::array<double, 5> cutoffPointYs { 0.0, 39.0, 204.0, 469.0, 617.0 };

// Built at the first construction; thread-safe as a function's static.
const InterpolatedTable& sharedCutoffCurve()
{
    static const InterpolatedTable curve (cutoffPointXs.data(), cutoffPointYs.data(), (int) cutoffPointXs.size(), true,
                                          2048, 0.001);
    return curve;
}
} // namespace

//==============================================================================
struct Voice::State
{
    explicit State (const Limits& voiceLimits)
        : limits (voiceLimits), cutoffCurve (sharedCutoffCurve()), distortion (voiceLimits.distortion)
    {
        // The voice's audio path runs at twice the core's rate, the oscillator 16
        // internal steps per audio-path sample.
        oscillator.setInternalRate (44100.0 * 32.0, 2.0);

        configureOnePole (couplingA, 100.8, 2.0);
        configureOnePole (couplingB, 100.8, 2.0);
        configureOnePole (couplingC, 23.64, 2.0);
        configureOnePole (couplingD, 23.64, 2.0);
        configureOnePole (accentCap, 3.3862753849339, 1.0);
        configureOnePole (clickSmoother, 1300.0, 2.0);
        configureOnePole (thumpA, 5.6, 2.0);
        configureOnePole (thumpB, 5.6, 2.0);
        configureOnePole (noiseLow, 30.0, 2.0);
        configureOnePole (noiseHigh, 10.0, 2.0);

        // Ready at the reference rate until the owner prepares the voice.
        prepare (referenceRates());
    }

    static void configureOnePole (OnePoleFilter& onePole, double initialCutoffHz, double factor) noexcept
    {
        onePole.setOversampling (factor);
        onePole.setCutoff (initialCutoffHz);
    }

    // Every part takes its rate-dependent values from the rate set.
    void prepare (const SampleRateCoefficients& rates) noexcept
    {
        smoother.prepare (rates);
        silence.prepare (rates, 0.0);
        oscillator.prepare (rates);
        filter.prepare (rates);
        for (auto* onePole : { &couplingA, &couplingB, &couplingC, &couplingD, &accentCap, &clickSmoother, &thumpA,
                               &thumpB, &noiseLow, &noiseHigh })
            onePole->prepare (rates);

        // Arming a fade-out once computes the ramp's step and loads its hold counter,
        // so that switching the distortion on from rest holds 20 ms and then fades in
        // (a ramp that never faded out would have no step to fade in with).
        distortionRamp.prepare (rates);
        distortionRamp.setTimes (20.0, 20.0);
        distortionRamp.armFadeOut();
        distortionRamp.setAtRest (distortionActive);

        distortion.prepare (rates);
    }

    // Parameters
    const Limits limits; // held for the setters
    const InterpolatedTable& cutoffCurve; // the same for every instance
    double tuning = 0.0;
    double slideSeconds = 0.0;
    double resonance = 0.0, sweepAmount = 0.0, sweep = 0.0;
    bool resSweepCouple = true;
    double envmod = 0.0;
    double accent = 0.0;
    double accentVolume = 0.0;
    bool envAccCouple = true;
    double accentAmount = 0.0;
    double vibratoScale = 0.0;
    double decayCoef = 1.0, accentDecayCoef = 1.0, attackCoef = 0.0;
    double cutoffValue = 0.0;
    double envDepth = 0.0, envOffset = 0.0;
    double vibratoAmount = 0.0;
    double vibratoPeriod = 200.0 * 44.1;
    double modWheel = 0.0;
    double bend = 0.0;
    double bendRange = limits.bendRangeSemitones.initial;
    bool bypassFx = false;
    bool distortionActive = false;
    double cutoffOffsetMv = 0.0;
    double octaveWidth = limits.octavesPerVolt.initial;
    double dcFreq = 0.0;
    double accentFilterMv = 0.0;
    double accentAmpGain = 0.0;
    double noiseAmount = 0.0;
    double pitchOffset = 0.0;
    bool clicks = true;

    // Note state
    int currentNote = 0;
    bool accentFlag = false;
    bool sustain = false;
    bool slidePending = false;
    bool retrigger = false;

    // Per-sample state
    SilenceDetector silence; // the voice is mono: its output is the left side
    bool vibratoSuppressed = true;
    double vibratoCounter = 0.0;
    double vibrato = 0.0;
    double pitch = 0.0;
    int filterEnvState = 1;
    double filterEnv = 0.0;
    double attackFactor = 0.0;
    double currentDecayCoef = 1.0;
    int ampState = 3;
    double ampEnv = 0.0;
    double delayPos = 0.0;
    static constexpr double delayStep = 1.0 / (44.1 * 1.6);
    double risePos = 0.0;
    static constexpr double riseStep = 1.0 / (44100.0 * 0.00075);
    double decayLevel = 0.0;
    double decayFollow = 0.0;
    static constexpr double decayLevelFactor = 0.99998;
    static constexpr double decayFollowCoef = 0.006;
    static constexpr double releaseCoef = 0.0032;
    double accentGate = 0.0;
    double accentEnv = 0.0;
    double cutoffHz = 0.0;
    double couplingStrength = 0.0;
    double noiseValue = 0.0;
    double nonFiniteTrap = 0.0;
    // Whether the voice, and its distortion, ran since the last check for
    // non-finite states: a state that did not move is as finite as it was.
    bool renderedSinceCheck = true, distortionRan = true;
    LastValueCache amplitudeDiodeCache, filterDiodeCache, couplingStrengthCache;

    ParameterSmoother<SmoothedValue, numSmoothedValues> smoother;
    MirelOscillator oscillator;
    OnePoleFilter couplingA, couplingB, couplingC, couplingD;
    OnePoleFilter accentCap;
    VoiceFilter filter;
    HalfbandInterpolator oscInterpolator, envInterpolator;
    HalfbandDecimator decimator;
    OnePoleFilter clickSmoother;
    OnePoleFilter thumpA, thumpB;
    OnePoleFilter noiseLow, noiseHigh;
    NoiseSource noise;
    GainRamp distortionRamp;
    VoiceDistortionInsert distortion;

    //==============================================================================
    void clearCouplings() noexcept
    {
        couplingA.reset();
        couplingB.reset();
        couplingC.reset();
        couplingD.reset();
        accentCap.reset();
        clickSmoother.reset();
    }

    void putRampAtRest() noexcept { distortionRamp.setAtRest (distortionActive); }

    // Every state added up and tested once (a sum that overflows counts as
    // not finite too, see allFinite): a test per block cost more than the
    // additions, once per render call.
    bool isAudioPathFinite() const noexcept
    {
        const double sum = nonFiniteTrap + ampEnv + filterEnv + accentEnv + decayFollow + decayLevel + attackFactor
                           + couplingA.stateSum() + couplingB.stateSum() + couplingC.stateSum() + couplingD.stateSum()
                           + accentCap.stateSum() + clickSmoother.stateSum() + thumpA.stateSum() + thumpB.stateSum()
                           + noiseLow.stateSum() + noiseHigh.stateSum() + filter.stateSum() + oscInterpolator.stateSum()
                           + envInterpolator.stateSum() + decimator.stateSum() + smoother.valueSum();
        return std::isfinite (sum) && (! distortionRan || distortion.isStateFinite());
    }

    // Everything a sample passes through starts again from silence; the
    // note, its envelopes and the parameters stay unless they are broken too.
    void clearAudioPath() noexcept
    {
        oscillator.reset();
        retrigger = true; // the pitch jumps to the note instead of gliding from the reset
        clearCouplings();
        filter.reset();
        oscInterpolator.reset();
        envInterpolator.reset();
        decimator.reset();
        thumpA.reset();
        thumpB.reset();
        noiseLow.reset();
        noiseHigh.reset();
        distortion.reset();
        amplitudeDiodeCache.clear();
        filterDiodeCache.clear();
        couplingStrengthCache.clear();
        nonFiniteTrap = 0.0;

        if (! allFinite (ampEnv, filterEnv, accentEnv, decayFollow, decayLevel, attackFactor))
        {
            ampState = 3;
            ampEnv = decayFollow = decayLevel = 0.0;
            filterEnvState = 1;
            filterEnv = attackFactor = accentEnv = 0.0;
        }

        if (! smoother.areValuesFinite())
            smoother.jumpToTargets();
    }

    void resetAll() noexcept
    {
        currentNote = 0;
        accentFlag = false;
        sustain = false;
        slidePending = false;
        retrigger = false;

        silence.reset();
        vibratoSuppressed = true;
        vibratoCounter = 0.0;
        vibrato = 0.0;
        pitch = 0.0;
        filterEnvState = 1;
        filterEnv = 0.0;
        attackFactor = 0.0;
        currentDecayCoef = decayCoef;
        ampState = 3;
        ampEnv = 0.0;
        delayPos = 0.0;
        risePos = 0.0;
        decayLevel = 0.0;
        decayFollow = 0.0;
        accentGate = 0.0;
        accentEnv = 0.0;
        cutoffHz = 0.0;
        couplingStrength = 0.0;
        noiseValue = 0.0;
        nonFiniteTrap = 0.0;
        amplitudeDiodeCache.clear();
        filterDiodeCache.clear();
        couplingStrengthCache.clear();

        smoother.jumpToTargets();
        oscillator.reset();
        clearCouplings();
        filter.reset();
        oscInterpolator.reset();
        envInterpolator.reset();
        decimator.reset();
        thumpA.reset();
        thumpB.reset();
        noiseLow.reset();
        noiseHigh.reset();
        noise.reset();
        putRampAtRest();
        distortion.reset();
    }

    //==============================================================================
    // What a frame's audio path takes from its controls.
    struct FrameControls
    {
        double cutoffHz, resonanceArgument; // the voice filter's
        double couplingHz; // couplings A and B; C and D at 0.2345 of it
        double couplingStrength;
        double noise; // -1..1
        double amplitude; // the amplitude envelope with its accent
        double cutoffExponent; // cutoffHz is 85.006... Hz times its exponential (finishCutoffs)
    };

    // Steps up to the audio path: vibrato, pitch, envelopes, accent, cutoff, couplings
    // and the noise value. Runs in both the normal and the bypassed frame; the
    // coefficients of the filter and the couplings follow with
    // setAudioPathCoefficients, which the block form defers until the frame's audio
    // path runs.
    FrameControls advanceControls() noexcept { return advanceControlsInline(); }

    // advanceControls as a body that renderBlock's forms take in: the AVX2
    // form then encodes its arithmetic with three operands.
    VELMORA_VOICE_INLINE FrameControls advanceControlsInline() noexcept
    {
        const double S0 = smoother.getValue (dcFilterFrequency);
        const double S1 = smoother.getValue (cutoffCurveValue);
        const double S2 = smoother.getValue (smoothedResonance);
        const double S3 = smoother.getValue (envelopeDepth);
        const double S4 = smoother.getValue (envelopeOffset);
        const double S5 = smoother.getValue (accentAmountValue);

        // Vibrato: a square wave of +-amount; silent for one period after a retrigger.
        vibratoCounter += 1.0;
        if (vibratoCounter >= vibratoPeriod)
        {
            vibratoCounter = 0.0;
            vibratoSuppressed = false;
            vibrato = -vibratoAmount;
        }
        else if (vibratoSuppressed)
            vibrato = 0.0;
        else
            vibrato = vibratoCounter < vibratoPeriod / 2.0 ? -vibratoAmount : vibratoAmount;

        // Pitch: the octave-width trim scales the distance from note 45.
        pitch = bend * bendRange + (currentNote - 45) * octaveWidth + 45.0 + tuning + pitchOffset + vibrato;
        oscillator.setPitch (pitch);
        if (retrigger)
        {
            oscillator.frequencyChanged();
            oscillator.jumpToTargetIncrement();
            retrigger = false;
        }

        // Filter envelope.
        currentDecayCoef = accentFlag ? accentDecayCoef : decayCoef;
        accentGate = accentFlag ? filterEnv : 0.0;
        if (filterEnvState == 1)
            filterEnv = filterEnv * currentDecayCoef;
        else
        {
            attackFactor = attackFactor * attackCoef;
            filterEnv = 1.0 - attackFactor;
            if (attackFactor < 0.001)
            {
                filterEnvState = 1;
                filterEnv = 1.0;
            }
        }

        // Amplitude envelope.
        switch (ampState)
        {
            case 0:
                delayPos += delayStep;
                ampEnv = 0.0;
                if (delayPos >= 1.0)
                {
                    ampState = 1;
                    risePos = 0.0;
                    if (clicks)
                        ampEnv = 0.1;
                }
                break;
            case 1:
                risePos += riseStep;
                ampEnv = risePos * risePos * risePos / 2.0;
                if (ampEnv > 0.5)
                {
                    ampState = 2;
                    decayLevel = 1.0;
                    decayFollow = ampEnv;
                }
                break;
            case 2:
                decayLevel = decayLevel * decayLevelFactor;
                decayFollow = decayFollow - (decayFollow - decayLevel) * decayFollowCoef;
                ampEnv = decayFollow;
                break;
            default:
                decayFollow = std::max (0.0, decayFollow - (0.2 + decayFollow) * releaseCoef);
                ampEnv = decayFollow;
                break;
        }

        accentEnv = accentEnv - (accentEnv - accentGate) * 0.1;

        ampEnv = ampEnv + amplitudeAccentDiode (S5 * accentEnv, amplitudeDiodeCache) * accentAmpGain;
        if (! clicks)
            ampEnv = clickSmoother.processLowpass (ampEnv, 0);

        // Filter accent: the capacitor lets the accent build up over repeated accents.
        const double J = filterAccentDiode (accentEnv * accent, filterDiodeCache);
        const double L = accentCap.processLowpass (J, 0);
        const double A = J - (0.5 + 0.5 * sweep) * (J - L);

        const double mv = A * accentFilterMv + S3 * filterEnv + S4 + S1 + cutoffOffsetMv;
        const double cutoffExponent = 0.0033781279915776393 * mv;

        const double r = (0.4 * S2 + 0.6) * S2;

        const double f1 = limited (S0 - 36.0 * (1.0 - S2), 0.001, 400.0);

        couplingStrength =
            couplingStrengthCache (S2,
                                   [] (double resonanceValue)
                                   {
                                       return 28.9454847975852
                                              * math_approximations::expOrExact ((-0.11626733049772486 - resonanceValue)
                                                                                 / 0.034547702586188014);
                                   });

        noiseValue = ((noise.next() % 1024) - 512) / 512.0;
        return { 0.0, r, f1, couplingStrength, noiseValue, ampEnv, cutoffExponent };
    }

    // The frames' cutoffs from their exponents (the exponentials four at a
    // time where the approximations run on AVX2: the same values).
    void finishCutoffs (FrameControls* controls, int numFrames) noexcept
    {
        int frame = 0;
        if (math_approximations::isEnabled() && cpu_features::hasAvx2())
        {
            for (; frame + 4 <= numFrames; frame += 4)
            {
                const double exponents[4] = { controls[frame].cutoffExponent, controls[frame + 1].cutoffExponent,
                                              controls[frame + 2].cutoffExponent, controls[frame + 3].cutoffExponent };
                double exponentials[4];
                if (! math_approximations_avx2::expFour (exponents, exponentials))
                    break;
                for (int lane = 0; lane < 4; ++lane)
                    controls[frame + lane].cutoffHz = cutoffFor (exponentials[lane]);
            }
        }
        for (; frame < numFrames; ++frame)
            controls[frame].cutoffHz = cutoffFor (math_approximations::expOrExact (controls[frame].cutoffExponent));
        if (numFrames > 0)
            cutoffHz = controls[numFrames - 1].cutoffHz;
    }

    static double cutoffFor (double exponential) noexcept
    {
        double fc = 85.00645413831332 * exponential;
        // Below 1e-5 (a NaN too) the cutoff rests at 1e-5 Hz; above, at most 0.75 of
        // the audio path's half rate.
        if (! (fc >= 1e-5))
            fc = 1e-5;
        else if (fc > 33075.0)
            fc = 33075.0;
        return fc;
    }

    void setAudioPathCoefficients (const FrameControls& controls) noexcept
    {
        couplingA.setCutoff (controls.couplingHz);
        couplingB.setCutoff (controls.couplingHz);
        couplingC.setCutoff (0.2345 * controls.couplingHz);
        couplingD.setCutoff (0.2345 * controls.couplingHz);

        filter.setCutoff (controls.cutoffHz, controls.resonanceArgument);
    }

    // Both, for a frame rendered on its own.
    FrameControls advanceFrame() noexcept
    {
        auto controls = advanceControls();
        finishCutoffs (&controls, 1);
        setAudioPathCoefficients (controls);
        return controls;
    }

    // One 88200 Hz sample of the audio path up to the distortion's insertion
    // point, from the oscillator's sample and the frame's controls.
    double renderDry (double oscillatorSample, const FrameControls& controls) noexcept
    {
        const double oscNoise = 0.002 * controls.noise;
        const double rc = controls.couplingStrength;

        const double o = oscillatorSample + oscNoise;
        const double e = envInterpolator.process (controls.amplitude);
        double x = oscInterpolator.process (o * 0.225 * 0.25 * 1.8);
        x = filter.process (0.176 * x);

        const double hpA1 = couplingA.processHighpass (x, 0);
        const double hpA = couplingB.processHighpass (hpA1, 0);
        const double hpB1 = couplingC.processHighpass (x, 0);
        const double hpB = couplingD.processHighpass (hpB1, 0);
        const double mix = hpA + 0.92668 * hpB + rc * (3.288 * 0.524 * hpA - 2.5 * 0.524 * hpB);

        const double nb = noiseFloor (controls.noise);

        const double vca = (mix + nb) * e;

        // The envelope's own leak into the audio (the "thump").
        const double t1 = thumpA.processHighpass (e, 0);
        const double t = thumpB.processHighpass (t1, 0);

        return 2.52 * (vca + 0.025 * 0.125 * t);
    }

    // The distortion's crossfade mixes the dry and the distorted sample.
    static double mixDistortion (double dry, double wet, double rampValue) noexcept
    {
        return 2.0 * (dry + (wet - dry) * rampValue);
    }

    // The decimated sample leaves in single precision and is the one the
    // silence detector sees.
    double finishSample (double decimated) noexcept
    {
        const double u = (double) (float) decimated;
        nonFiniteTrap += u - u; // exactly 0 while u is finite, NaN from the first that is not

        silence.markLeft (u);
        silence.update();

        return u;
    }

    double renderAudio (const FrameControls& controls) noexcept
    {
        const bool distortionRuns = ! bypassFx;
        double out = 0.0;

        for (int pass = 0; pass < 2; ++pass)
        {
            const double dry = renderDry (oscillator.tick (0.0), controls);
            double y = dry;
            if (distortionRuns && distortionRamp.getState() != GainRamp::holding)
            {
                y = distortion.process (y);
                distortionRan = true;
            }
            const double rampValue = distortionRamp.advance();
            out = decimator.process (mixDistortion (dry, y, rampValue));
        }

        return finishSample (out);
    }

    // renderAudio for numFrames frames (at most maximumBlockFrames), each
    // after its smoothed values and controls advance, while the silence
    // detector is sure to stay active over them: no frame's output decides
    // whether the next one is rendered, so the distortion, the crossfade and
    // the decimator run over the block after the audio path.
    static constexpr int maximumBlockFrames = 32;
    static_assert (2 * maximumBlockFrames <= MirelOscillator::maximumQueuedTicks);
    static_assert (maximumBlockFrames <= VoiceFilter::maximumBlockFrames);

    void renderBlock (double* output, int numFrames) noexcept
    {
#if VELMORA_VOICE_AVX2_BLOCK
        if (cpu_features::hasAvx2())
        {
            renderBlockAvx2 (output, numFrames);
            return;
        }
#endif
        renderBlockBody (output, numFrames);
    }

#if VELMORA_VOICE_AVX2_BLOCK
    // The same body compiled for AVX2: the same operations in the same
    // order (no fused multiply-add: the target adds none and the build
    // contracts none), encoded with three operands, which spares most of
    // the register copies of the two-operand form. Bit for bit the plain
    // form.
    __attribute__ ((target ("avx2"))) void renderBlockAvx2 (double* output, int numFrames) noexcept
    {
        renderBlockBody (output, numFrames);
    }
#endif

    VELMORA_VOICE_INLINE void renderBlockBody (double* output, int numFrames) noexcept
    {
        constexpr int maximumSamples = 2 * maximumBlockFrames;
        const int numSamples = 2 * numFrames;

        // The controls and the oscillator's steps first, frame by frame; the
        // oscillator then decimates the whole block's steps stage by stage.
        std::array<FrameControls, maximumBlockFrames> controls;
        for (int frame = 0; frame < numFrames; ++frame)
        {
            smoother.step();
            controls[(std::size_t) frame] = advanceControlsInline();
            oscillator.queueTicks (0.0, 2);
        }
        finishCutoffs (controls.data(), numFrames);

        // Then the audio path stage by stage over the block, each sample with
        // the operations renderDry gives it.
        std::array<double, maximumSamples> x, mix, envelope, dry;
        oscillator.renderQueuedTicks (x.data());
        for (int i = 0; i < numSamples; ++i)
        {
            const auto& frameControls = controls[(std::size_t) (i / 2)];
            const double o = x[(std::size_t) i] + 0.002 * frameControls.noise;
            mix[(std::size_t) i] = o * 0.225 * 0.25 * 1.8;
            dry[(std::size_t) i] = frameControls.amplitude;
        }
        oscInterpolator.processEach (mix.data(), x.data(), numSamples);
        envInterpolator.processEach (dry.data(), envelope.data(), numSamples);

        std::array<double, maximumBlockFrames> cutoffs, resonances;
        for (std::size_t frame = 0; frame < (std::size_t) numFrames; ++frame)
        {
            cutoffs[frame] = controls[frame].cutoffHz;
            resonances[frame] = controls[frame].resonanceArgument;
        }
        filter.setCutoffs (cutoffs.data(), resonances.data(), numFrames);
        for (int frame = 0; frame < numFrames; ++frame)
        {
            filter.useFrame (frame);
            for (int i = 2 * frame; i < 2 * frame + 2; ++i)
                x[(std::size_t) i] = filter.process (0.176 * x[(std::size_t) i]);
        }

        runCouplings (x.data(), mix.data(), controls.data(), numFrames);
        addNoiseFloor (mix.data(), controls.data(), numSamples);

        for (std::size_t i = 0; i < (std::size_t) numSamples; ++i)
        {
            const double e = envelope[i];
            const double vca = mix[i] * e;
            const double t1 = thumpA.processHighpass (e, 0);
            const double t = thumpB.processHighpass (t1, 0);
            dry[i] = 2.52 * (vca + 0.025 * 0.125 * t);
        }

        std::array<double, maximumBlockFrames> decimated;
        decimator.processBlock (crossfadeDistortion (dry.data(), numSamples), decimated.data(), numSamples);

        for (int frame = 0; frame < numFrames; ++frame)
            output[frame] = finishSample (decimated[(std::size_t) frame]);
    }

    // The two coupling chains over a block: A then B, C then D, each pair of
    // stages as the two lanes of one register (lane for lane the one-pole's
    // operations), then the frame's mix of the two. The coefficients follow
    // each frame's coupling frequency; the states stay in registers while it
    // holds.
    void runCouplings (const double* x, double* mix, const FrameControls* controls, int numFrames) noexcept
    {
        using Lanes = halfband_lanes::Native<double>;
        auto first = Lanes::make (couplingA.getState(), couplingC.getState());
        auto second = Lanes::make (couplingB.getState(), couplingD.getState());
        double couplingHz = std::numeric_limits<double>::quiet_NaN();
        auto firstG = Lanes::broadcast (0.0), secondG = firstG;

        for (int frame = 0; frame < numFrames; ++frame)
        {
            const auto& frameControls = controls[(std::size_t) frame];
            if (! (frameControls.couplingHz == couplingHz))
            {
                couplingHz = frameControls.couplingHz;
                couplingA.setCutoff (couplingHz);
                couplingB.setCutoff (couplingHz);
                couplingC.setCutoff (0.2345 * couplingHz);
                couplingD.setCutoff (0.2345 * couplingHz);
                firstG = Lanes::make (couplingA.getG(), couplingC.getG());
                secondG = Lanes::make (couplingB.getG(), couplingD.getG());
            }

            const double rc = frameControls.couplingStrength;
            for (int i = 2 * frame; i < 2 * frame + 2; ++i)
            {
                const auto input = Lanes::broadcast (x[i]);
                const auto highpassed = highpassStep (input, first, firstG);
                const auto output = highpassStep (highpassed, second, secondG);
                const double hpA = Lanes::low (output), hpB = Lanes::high (output);
                mix[i] = hpA + 0.92668 * hpB + rc * (3.288 * 0.524 * hpA - 2.5 * 0.524 * hpB);
            }
        }

        couplingA.setState (Lanes::low (first));
        couplingC.setState (Lanes::high (first));
        couplingB.setState (Lanes::low (second));
        couplingD.setState (Lanes::high (second));
    }

    // OnePoleFilter::processHighpass on two lanes.
    template<typename Vector>
    static Vector highpassStep (Vector x, Vector& state, Vector g) noexcept
    {
        using Lanes = halfband_lanes::Native<double>;
        const auto v = Lanes::multiply (g, Lanes::subtract (x, state));
        const auto lowpass = Lanes::add (state, v);
        state = Lanes::add (lowpass, v);
        return Lanes::subtract (x, lowpass);
    }

    // The noise floor added to the mix. At "BA662 Noise" 0 with both filters
    // settled at 0 it adds exactly 0 (both filters then stay at 0), and only
    // the addition is made.
    void addNoiseFloor (double* mix, const FrameControls* controls, int numSamples) noexcept
    {
        if (noiseAmount == 0.0 && noiseLow.getState() == 0.0 && noiseHigh.getState() == 0.0)
        {
            for (int i = 0; i < numSamples; ++i)
                mix[i] = mix[i] + 0.0;
            return;
        }

        for (int i = 0; i < numSamples; ++i)
            mix[i] = mix[i] + noiseFloor (controls[i / 2].noise);
    }

    double noiseFloor (double uniformNoise) noexcept
    {
        double w = noiseAmount * uniformNoise * 0.001;
        w = noiseLow.processLowpass (w, 0);
        return w - noiseHigh.processLowpass (w, 0);
    }

    // The distortion and its crossfade over a block of dry samples; returns
    // the mixed samples (dry itself where the mix leaves it unchanged).
    const double* crossfadeDistortion (double* dry, int numSamples) noexcept
    {
        constexpr int maximumSamples = 2 * maximumBlockFrames;
        std::array<double, maximumSamples>& wet = distortionScratch;

        if (! distortionRamp.isActive())
        {
            // The ramp stands still: the distortion runs over the whole block
            // or not at all.
            const double rampValue = distortionRamp.getValue();
            if (bypassFx || distortionRamp.getState() == GainRamp::holding)
            {
                for (int i = 0; i < numSamples; ++i)
                    wet[(std::size_t) i] = mixDistortion (dry[i], dry[i], rampValue);
                return wet.data();
            }
            std::copy (dry, dry + numSamples, wet.begin());
            distortion.processBlock (wet.data(), numSamples);
            distortionRan = true;
            for (int i = 0; i < numSamples; ++i)
                wet[(std::size_t) i] = mixDistortion (dry[i], wet[(std::size_t) i], rampValue);
            return wet.data();
        }

        // The crossfade does not depend on the audio: the distortion takes
        // each run of samples where the crossfade lets it run once the run
        // has ended.
        std::array<double, maximumSamples> rampValues;
        std::copy (dry, dry + numSamples, wet.begin());
        const auto distort = [this, &wet] (int start, int end) noexcept
        {
            if (end > start)
            {
                distortion.processBlock (wet.data() + start, end - start);
                distortionRan = true;
            }
        };
        int runStart = 0;
        for (int i = 0; i < numSamples; ++i)
        {
            const bool runs = ! bypassFx && distortionRamp.getState() != GainRamp::holding;
            rampValues[(std::size_t) i] = distortionRamp.advance();
            if (! runs)
            {
                distort (runStart, i);
                runStart = i + 1;
            }
        }
        distort (runStart, numSamples);

        for (std::size_t i = 0; i < (std::size_t) numSamples; ++i)
            wet[i] = mixDistortion (dry[i], wet[i], rampValues[i]);
        return wet.data();
    }

    std::array<double, 2 * maximumBlockFrames> distortionScratch;
};

//==============================================================================
Voice::Voice (const Limits& limits) : state (std::make_unique<State> (limits))
{
    // The parameters' defaults (those of plain values as its limits start them),
    // so that a voice sounds sensibly before the core's full parameter update.
    setWaveform (Waveform::sawtooth);
    setTuningSemitones (limits.tuningSemitones.initial);
    setCutoff (0.0);
    setResonance (1.0);
    setEnvmod (0.0);
    setDecay (1.0);
    setAccent (1.0);
    setSlideTime (0.5);
    setResonanceSweepCouple (true);
    setSweepAmount (1.0);
    setEnvmodAttack (0.0);
    setAccentDecay (0.0);
    setEnvAccentVolumeCouple (true);
    setAccentVolume (1.0);
    setVibratoSpeed (0.5);
    setVibratoDepth (0.5);
    setCutoffTuning (0.5);
    setDcFilterCapacitance (limits.dcFilterFarads.initial);
    setAccentFilterEnvelope (limits.accentFilterMillivolts.initial);
    setAccentAmpEnvelope (1.1 / 3.5);
    setAccentCapacitor (0.5);
    setOctaveWidth (limits.octavesPerVolt.initial);
    setSquarePulseWidthShift (0.5);
    setClicks (true);
    setNoise (0.0);
    setPitchBendRange (limits.bendRangeSemitones.initial);
    reset();
}

Voice::~Voice() = default;

//==============================================================================
void Voice::prepare (const SampleRateCoefficients& rates, int) noexcept
{
    state->prepare (rates);
    reset();
}

void Voice::reset() noexcept
{
    state->resetAll();
}

void Voice::clearCouplingStates() noexcept
{
    state->clearCouplings();
}

void Voice::snapSmoothedValues() noexcept
{
    state->smoother.jumpToTargets();
}

void Voice::putDistortionRampAtRest() noexcept
{
    state->putRampAtRest();
}

//==============================================================================
void Voice::setWaveform (Waveform waveform) noexcept
{
    state->oscillator.setSquare (waveform == Waveform::square);
}

void Voice::setTuningSemitones (double semitones) noexcept
{
    state->tuning = state->limits.tuningSemitones.limit (semitones);
}

void Voice::setCutoff (double normalised) noexcept
{
    auto& s = *state;
    s.cutoffValue = s.cutoffCurve.lookup (unit (normalised));
    s.smoother.setTarget (cutoffCurveValue, s.cutoffValue);
}

void Voice::setResonance (double normalised) noexcept
{
    auto& s = *state;
    s.resonance = unit (normalised);
    s.smoother.setTarget (smoothedResonance, s.resonance);
    if (s.resSweepCouple)
        s.sweep = s.resonance;
}

void Voice::setEnvmod (double normalised) noexcept
{
    auto& s = *state;
    s.envmod = 1.0168 * unit (normalised);
    s.envDepth = 196.00052013132077 / (1.0 - 0.8133328411919128 * s.envmod);
    s.envOffset = (1.0 - s.envmod) / (0.0025585125927470396 * (1.0 - s.envmod) + 0.0006882406540062073);
    s.smoother.setTarget (envelopeDepth, s.envDepth);
    s.smoother.setTarget (envelopeOffset, s.envOffset);
}

void Voice::setDecay (double normalised) noexcept
{
    state->decayCoef = decayCoefficient (unit (normalised));
}

void Voice::setAccent (double normalised) noexcept
{
    auto& s = *state;
    s.accent = unit (normalised);
    if (s.envAccCouple)
    {
        s.accentAmount = s.accent;
        s.smoother.setTarget (accentAmountValue, s.accentAmount);
    }
}

void Voice::setSlideTime (double normalised) noexcept
{
    auto& s = *state;
    const double n = unit (normalised);
    s.slideSeconds = 8.0 * 0.0126 * n * n * n;
    // At 0 s the glide is instant: the factor's limit 1, without dividing by zero.
    const double factor = s.slideSeconds > 0.0 ? 1.0 - std::pow (0.632, 1.0 / (s.slideSeconds * 44100.0)) : 1.0;
    s.oscillator.setGlideFactor (factor);
    s.oscillator.setGlideSeconds (s.slideSeconds);
}

void Voice::setResonanceSweepCouple (bool coupled) noexcept
{
    auto& s = *state;
    s.resSweepCouple = coupled;
    s.sweep = coupled ? s.resonance : s.sweepAmount;
}

void Voice::setSweepAmount (double normalised) noexcept
{
    auto& s = *state;
    s.sweepAmount = unit (normalised);
    if (! s.resSweepCouple)
        s.sweep = s.sweepAmount;
}

void Voice::setEnvmodAttack (double normalised) noexcept
{
    state->attackCoef = 1.0 - ((1.0 - std::pow (unit (normalised), 0.00625)) * 0.414408 + 2.93786848e-5);
}

void Voice::setAccentDecay (double normalised) noexcept
{
    state->accentDecayCoef = decayCoefficient (unit (normalised));
}

void Voice::setEnvAccentVolumeCouple (bool coupled) noexcept
{
    auto& s = *state;
    s.envAccCouple = coupled;
    s.accentAmount = coupled ? s.accent : s.accentVolume;
    s.smoother.setTarget (accentAmountValue, s.accentAmount);
}

void Voice::setAccentVolume (double normalised) noexcept
{
    auto& s = *state;
    s.accentVolume = unit (normalised);
    if (! s.envAccCouple)
    {
        s.accentAmount = s.accentVolume;
        s.smoother.setTarget (accentAmountValue, s.accentAmount);
    }
}

void Voice::setVibratoSpeed (double normalised) noexcept
{
    const double n = unit (normalised);
    state->vibratoPeriod = ((1.0 - n * n) * 150.0 + 50.0) * 44.1;
}

void Voice::setVibratoDepth (double normalised) noexcept
{
    auto& s = *state;
    s.vibratoScale = 2.0 * unit (normalised);
    s.vibratoAmount = s.vibratoScale * s.modWheel;
}

void Voice::setCutoffTuning (double normalised) noexcept
{
    state->cutoffOffsetMv = 1000.0 * unit (normalised) - 500.0;
}

void Voice::setDcFilterCapacitance (double farads) noexcept
{
    auto& s = *state;
    // Within the parameter's range the corner is 0.1..403 Hz; a capacitance of 0
    // would divide by zero, so the value is held inside the range.
    s.dcFreq = 1.0 / (s.limits.dcFilterFarads.limit (farads) * 314159.2653589793);
    s.smoother.setTarget (dcFilterFrequency, s.dcFreq);
}

void Voice::setAccentFilterEnvelope (double millivolts) noexcept
{
    state->accentFilterMv = state->limits.accentFilterMillivolts.limit (millivolts);
}

void Voice::setAccentAmpEnvelope (double normalised) noexcept
{
    state->accentAmpGain = 5.28 * unit (normalised);
}

void Voice::setAccentCapacitor (double normalised) noexcept
{
    state->accentCap.setCutoff (3.584 * unit (normalised) + 0.001);
}

void Voice::setOctaveWidth (double octavesPerVolt) noexcept
{
    state->octaveWidth = state->limits.octavesPerVolt.limit (octavesPerVolt);
}

void Voice::setSquarePulseWidthShift (double normalised) noexcept
{
    state->oscillator.setPulseWidthShift (24.0 * unit (normalised) - 12.0);
}

void Voice::setClicks (bool on) noexcept
{
    state->clicks = on;
    state->clickSmoother.reset();
}

void Voice::setNoise (double normalised) noexcept
{
    state->noiseAmount = 60.0 * unit (normalised);
}

void Voice::setPitchBendRange (double semitones) noexcept
{
    state->bendRange = state->limits.bendRangeSemitones.limit (semitones);
}

void Voice::setPitchBend (double bend) noexcept
{
    state->bend = limited (bend, -1.0, 1.0);
}

void Voice::setModWheel (double amount) noexcept
{
    auto& s = *state;
    s.modWheel = unit (amount);
    s.vibratoAmount = s.modWheel * s.vibratoScale;
}

void Voice::setBypassFx (bool bypass) noexcept
{
    state->bypassFx = bypass;
}

void Voice::setDistortionActive (bool active) noexcept
{
    auto& s = *state;
    s.distortionActive = active;
    if (active)
    {
        s.distortion.reset();
        s.distortionRamp.armFadeInAfterHold();
    }
    else
        s.distortionRamp.armFadeOut();
}

//==============================================================================
void Voice::startNote (int note, bool legato, bool accentedVelocity) noexcept
{
    auto& s = *state;
    if (! legato)
        s.accentFlag = false;
    if (accentedVelocity)
        s.accentFlag = true;

    if (! legato)
    {
        s.retrigger = true;
        restartVibrato();
        s.ampState = 0;
        s.delayPos = 0.0;
        s.filterEnvState = 0;
        s.attackFactor = 1.0;
    }

    s.currentNote = std::clamp (note, 0, 127);
    // A note-on counts as a loud sample: the silence clock starts again.
    s.silence.markLeft (1.0);
}

void Voice::moveToNote (int note) noexcept
{
    state->currentNote = std::clamp (note, 0, 127);
}

void Voice::release() noexcept
{
    state->ampState = 3;
}

void Voice::restartVibrato() noexcept
{
    state->vibratoCounter = 0.0;
    state->vibratoSuppressed = true;
}

bool Voice::isAccented() const noexcept
{
    return state->accentFlag;
}
void Voice::setSlidePending (bool pending) noexcept
{
    state->slidePending = pending;
}
bool Voice::isSlidePending() const noexcept
{
    return state->slidePending;
}
void Voice::setSustain (bool on) noexcept
{
    state->sustain = on;
}
bool Voice::isSustained() const noexcept
{
    return state->sustain;
}
int Voice::getCurrentNote() const noexcept
{
    return state->currentNote;
}

//==============================================================================
void Voice::advanceSmoothedValues() noexcept
{
    state->smoother.step();
}

bool Voice::isActive() const noexcept
{
    return state->silence.isActive();
}

bool Voice::resetIfNotFinite() noexcept
{
    auto& s = *state;
    if (! s.renderedSinceCheck || s.isAudioPathFinite())
    {
        s.renderedSinceCheck = s.distortionRan = false;
        return false;
    }
    s.clearAudioPath();
    s.renderedSinceCheck = s.distortionRan = false;
    return true;
}

int Voice::renderFrames (double* output, int numFrames, bool bypassed) noexcept
{
    auto& s = *state;
    int frame = 0;
    while (frame < numFrames && s.silence.isActive())
    {
        const int count = std::min (numFrames - frame, State::maximumBlockFrames);
        if (! bypassed && s.silence.staysActiveFor (count))
        {
            s.renderBlock (output + frame, count);
            frame += count;
            continue;
        }

        s.smoother.step();
        const auto controls = s.advanceFrame();
        output[frame] = bypassed ? 0.0 : s.renderAudio (controls);
        ++frame;
    }

    const int rendered = frame;
    if (rendered > 0)
        s.renderedSinceCheck = true;
    for (; frame < numFrames; ++frame)
        s.smoother.step();
    return rendered;
}

double Voice::process() noexcept
{
    state->renderedSinceCheck = true;
    return state->renderAudio (state->advanceFrame());
}

void Voice::processBypassed() noexcept
{
    state->renderedSinceCheck = true;
    state->advanceFrame();
}

VoiceDistortionInsert& Voice::getDistortionInsert() noexcept
{
    return state->distortion;
}

Voice::Snapshot Voice::getSnapshot() const noexcept
{
    const auto& s = *state;
    Snapshot snapshot;
    snapshot.amplitudeEnvelope = s.ampEnv;
    snapshot.filterEnvelope = s.filterEnv;
    snapshot.accentEnvelope = s.accentEnv;
    snapshot.cutoffHz = s.cutoffHz;
    snapshot.pitchSemitones = s.pitch;
    snapshot.oscillatorHz = s.oscillator.getFrequency();
    snapshot.vibratoSemitones = s.vibrato;
    snapshot.glideIncrement = s.oscillator.getIncrement();
    snapshot.targetIncrement = s.oscillator.getTargetIncrement();
    snapshot.amplitudeState = s.ampState;
    snapshot.filterEnvelopeState = s.filterEnvState;
    return snapshot;
}
