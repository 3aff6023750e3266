#include "engine/core/VelmoraCore.h"
#include "engine/core/BlockParameterRouting.h"

#include "engine/blocks/SampleGuards.h"
#include "engine/voice/VoiceDistortionInsert.h"

#include <VelmoraParameterIds.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
constexpr double engineRateHz = 44100.0;
constexpr double limiterGainPerPosition = 14.848931924611133; // +24 dB at the top, linear in position

// The equalizer's settings of each band, from the lowest band to the highest.
constexpr ParamId eqGains[] { ParamId::eqLowGain, ParamId::eqMidLowGain, ParamId::eqMidHighGain, ParamId::eqHighGain };
constexpr ParamId eqFrequencies[] { ParamId::eqLowFreq, ParamId::eqMidLowFreq, ParamId::eqMidHighFreq,
                                    ParamId::eqHighFreq };
constexpr ParamId eqWidths[] { ParamId::eqLowWidth, ParamId::eqMidLowWidth, ParamId::eqMidHighWidth,
                               ParamId::eqHighWidth };

// The band of an equalizer setting among the settings of its kind.
int eqBandOf (ParamId id, const ParamId (&settings)[Equalizer::numBands]) noexcept
{
    for (int band = 0; band < Equalizer::numBands; ++band)
        if (settings[band] == id)
            return band;

    return 0;
}

} // namespace

VelmoraCore::VelmoraCore()
{
    rates.setSampleRate (engineRateHz);
    masterRamp.prepare (rates);
    masterRamp.setTimes (100.0, 50.0);
    masterRamp.setAtRest (true);
    inserts.prepare (rates);
    equalizer.prepare (rates, 0);
    // Their lines wait for the host's prepare (see prepare).
    delay.prepare (rates, 0, LineSizing::deferred);
    chorus.prepare (rates, 0, LineSizing::deferred);
    reverb.prepare (rates, 0, LineSizing::deferred);
    limiter.prepare (rates, 0);
    smoother.prepare (rates);

    // Until the owner's full parameter update arrives, the gains stand at
    // their start-up values (0 dB), not at silence.
    smoother.setTarget (limiterGain, 1.0);
    smoother.setTarget (outputGain, 1.0);
    smoother.jumpToTargets();
    noteOnQueue.fill (-1);
    delay.setTempo (tempo);
    voice.prepare (rates, 0);
}

VelmoraCore::~VelmoraCore() = default;

//==============================================================================
void VelmoraCore::prepare (double hostRateHz, int hostBlockSize, bool sampleRateChanged, bool blockSizeChanged)
{
    // A host constructs instances it only scans, and others long before they
    // play: the effect lines (some 30 MB) are sized here, not in the
    // constructor. The engine rate never changes, so they are sized once.
    if (! effectLinesSized)
    {
        delay.allocateLines();
        chorus.allocateLines();
        reverb.allocateLines();
        effectLinesSized = true;
    }

    if (sampleRateChanged)
    {
        if (Resampler::roundedRateHz (hostRateHz) == engineRateHz)
        {
            inputClock.reset();
            outputResamplerLeft.reset();
            outputResamplerRight.reset();
            latencyHostSamples.store (0);
            fullScaleSpan = 0;
        }
        else
        {
            // The three converters change together or not at all, so a rate
            // they cannot serve leaves the engine as it was prepared before.
            Resampler::Holder clock, left, right;
            if (Resampler::createResamplerForRates (clock, hostRateHz, engineRateHz)
                && Resampler::createResamplerForRates (left, engineRateHz, hostRateHz)
                && Resampler::createResamplerForRates (right, engineRateHz, hostRateHz)
                && left->getMaximumOutputsPerInput() <= (int) scratchLeft.size())
            {
                inputClock = std::move (clock);
                outputResamplerLeft = std::move (left);
                outputResamplerRight = std::move (right);

                // Output m shows the engine at m / hostRate seconds less 32
                // engine samples, and the output FIFO hands it out at host
                // sample m: the delay is 32 engine samples in host samples.
                const auto hostPerEngineSample = Resampler::roundedRateHz (hostRateHz) / engineRateHz;
                latencyHostSamples.store ((int) std::lround (Resampler::latencyInInputSamples * hostPerEngineSample));
                fullScaleSpan = (int) std::ceil (Resampler::tapCount * hostPerEngineSample) + 1;
            }
        }
    }

    if (sampleRateChanged)
        voice.getDistortionInsert().prepare (rates);

    restartConverters();

    settleSwitches();
    masterRamp.setAtRest (true);

    voice.getDistortionInsert().reset();
    allNotesOff();
    smoother.jumpToTargets();
    voice.snapSmoothedValues();
    voice.clearCouplingStates();
    resetInserts();
    limiter.prepare (rates, hostBlockSize);
    softClip.reset();

    // Preparing may take its time: the memory the resets left is zeroed now.
    delay.clearSlice (std::numeric_limits<std::size_t>::max());
    reverb.clearSlice (std::numeric_limits<std::size_t>::max());

    meter.clear();
    settingsChangedSinceRender = true;
}

//==============================================================================
void VelmoraCore::setParameter (ParamId id, const EngineParameterValue& value) noexcept
{
    settingsChangedSinceRender = true;
    if (BlockParameterRouting::toVoice (voice, id, value.normalised, value.plain))
        return;

    // The quality chooses the oversampling of the distortion and of the soft
    // clipper, so it goes to both.
    if (BlockParameterRouting::toDistortion (voice.getDistortionInsert().getUnit(), id, value.normalised, value.plain)
        && id != ParamId::processingQuality)
        return;

    switch (id)
    {
        case ParamId::distortionActive:
            distortionActive = value.boolean;
            voice.setDistortionActive (value.boolean);
            break;
        case ParamId::eqActive:
            if (value.boolean)
                equalizer.reset();
            inserts.setActive (InsertChain::equalizer, value.boolean);
            break;
        case ParamId::eqLowGain:
        case ParamId::eqMidLowGain:
        case ParamId::eqMidHighGain:
        case ParamId::eqHighGain: equalizer.setBandGainDb (eqBandOf (id, eqGains), (float) value.plain); break;
        case ParamId::eqLowFreq:
        case ParamId::eqMidLowFreq:
        case ParamId::eqMidHighFreq:
        case ParamId::eqHighFreq:
            equalizer.setBandFrequencyHz (eqBandOf (id, eqFrequencies), (float) value.plain);
            break;
        case ParamId::eqLowWidth:
        case ParamId::eqMidLowWidth:
        case ParamId::eqMidHighWidth:
        case ParamId::eqHighWidth: equalizer.setBandWidthOctaves (eqBandOf (id, eqWidths), (float) value.plain); break;
        case ParamId::delayActive:
            if (value.boolean)
                delay.clearBuffers();
            inserts.setActive (InsertChain::delay, value.boolean);
            break;
        case ParamId::delayFeedback: delay.setFeedback (value.normalised); break;
        case ParamId::delayFbFilterCutoff: delay.setFeedbackCutoff (value.normalised); break;
        case ParamId::delayFbFilterReso: delay.setFeedbackResonance (value.normalised); break;
        case ParamId::delayFbFilterType: delay.setFeedbackFilterType (value.integer); break;
        case ParamId::delayStereoSpread: delay.setSpread (2.0 * value.normalised - 1.0); break;
        case ParamId::delayTime: delay.setTime (value.normalised); break;
        case ParamId::delaySync: delay.setSync (value.boolean); break;
        case ParamId::delayLScale: delay.setLeftScale (value.integer); break;
        case ParamId::delayLRateNominator: delay.setLeftNominator (value.integer); break;
        case ParamId::delayLRateDenominator: delay.setLeftDenominator (value.integer); break;
        case ParamId::delayRScale: delay.setRightScale (value.integer); break;
        case ParamId::delayRRateNominator: delay.setRightNominator (value.integer); break;
        case ParamId::delayRRateDenominator: delay.setRightDenominator (value.integer); break;
        case ParamId::delayFx: delay.setMix (value.normalised); break;
        case ParamId::reverbActive:
            if (value.boolean)
                reverb.reset();
            inserts.setActive (InsertChain::reverb, value.boolean);
            break;
        case ParamId::reverbPreDelay: reverb.setPreDelay (value.normalised); break;
        case ParamId::reverbEarlySize: reverb.setEarlySize (value.normalised); break;
        case ParamId::reverbEarlyDiffusion: reverb.setEarlyDiffusion (value.normalised); break;
        case ParamId::reverbLateSize: reverb.setLateSize (value.normalised); break;
        case ParamId::reverbLateDiffusion: reverb.setLateDiffusion (value.normalised); break;
        case ParamId::reverbLateFeedback: reverb.setLateFeedback (value.normalised); break;
        case ParamId::reverbEarlyLateMix: reverb.setEarlyLateMix (value.normalised); break;
        case ParamId::reverbTailModulation: reverb.setTailModulation (value.normalised); break;
        case ParamId::reverbEarlyBrightness: reverb.setEarlyBrightness (value.normalised); break;
        case ParamId::reverbLateBrightness: reverb.setLateBrightness (value.normalised); break;
        case ParamId::reverbFx: reverb.setFx (value.normalised); break;
        case ParamId::chorusActive:
            if (value.boolean)
                chorus.reset();
            inserts.setActive (InsertChain::chorus, value.boolean);
            break;
        case ParamId::chorusOffset:
            chorus.setOffsetA (ChorusEffect::voiceAScale * (float) value.normalised);
            chorus.setOffsetB ((float) value.normalised);
            break;
        case ParamId::chorusModulationDepth:
            chorus.setDepthA (ChorusEffect::voiceAScale * (float) value.normalised);
            chorus.setDepthB ((float) value.normalised);
            break;
        case ParamId::chorusModulationRate:
            chorus.setRateA (ChorusEffect::rateAScale * value.normalised);
            chorus.setRateB (value.normalised);
            break;
        case ParamId::chorusStereoSpatial:
            if (value.normalised == 0.0)
                chorus.syncPhases();
            chorus.setStereoSpatial ((float) value.normalised);
            break;
        case ParamId::chorusFatness: chorus.setFatness ((float) value.normalised); break;
        case ParamId::chorusHpCutoff: chorus.setHighPass ((float) value.normalised); break;
        case ParamId::chorusOutputVolume: chorus.setOutputGain ((float) value.plain); break;
        case ParamId::chorusFx: chorus.setMix ((float) value.normalised); break;
        case ParamId::limiterActive: inserts.setActive (InsertChain::limiter, value.boolean); break;
        case ParamId::limiterKnee: limiter.setKnee ((float) value.normalised); break;
        case ParamId::limiterRatio: limiter.setRatio ((float) value.plain); break;
        case ParamId::limiterAttack: limiter.setAttackMs ((float) value.plain); break;
        case ParamId::limiterRelease: limiter.setReleaseMs ((float) value.plain); break;
        case ParamId::limiterThreshold: limiter.setThresholdDb ((float) value.plain); break;
        case ParamId::limiterGain:
            smoother.setTarget (limiterGain, 1.0 + limiterGainPerPosition * limitToUnitRange (value.normalised));
            break;
        case ParamId::limiterSoftClip: limiterSoftClip = value.boolean; break;
        case ParamId::fxChainOrder: inserts.setOrder (value.integer); break;
        case ParamId::outputVolume:
        {
            // A position outside 0..1 (or NaN) would leave a gain no setting gives.
            const auto position = limitToUnitRange (value.normalised);
            smoother.setTarget (outputGain, 4.0 * position * position);
            break;
        }
        case ParamId::bypassFx:
            bypassFx = value.boolean;
            voice.setBypassFx (value.boolean);
            break;
        case ParamId::processingQuality: softClip.setQuality (value.integer); break;
        default: break;
    }
}

void VelmoraCore::setTuningSemitones (double semitones) noexcept
{
    voice.setTuningSemitones (semitones);
}

void VelmoraCore::suspend() noexcept
{
    suspended.store (true);
}

void VelmoraCore::resume (std::optional<ContentKind> loaded) noexcept
{
    settingsChangedSinceRender = true;
    bool rearmMaster = false;

    // Content that is no kind (settings kept out of presets, the editor's)
    // resets nothing.
    if (loaded.has_value())
    {
        switch (*loaded)
        {
            case ContentKind::scene:
            case ContentKind::synthesis:
                voice.getDistortionInsert().reset();
                resetInserts();
                // Every insert starts afresh, so there is nothing to crossfade
                // from: the loaded switches and order hold from the first sample.
                settleSwitches();
                rearmMaster = true;
                break;
            case ContentKind::calibration: rearmMaster = true; break;
            case ContentKind::distortion:
                voice.getDistortionInsert().reset();
                rearmMaster = distortionActive;
                break;
            case ContentKind::equalizer:
                equalizer.reset();
                rearmMaster = inserts.isActive (InsertChain::equalizer);
                break;
            case ContentKind::delay:
                delay.reset();
                rearmMaster = inserts.isActive (InsertChain::delay);
                break;
            case ContentKind::reverb:
                reverb.updateLengths();
                reverb.reset();
                rearmMaster = inserts.isActive (InsertChain::reverb);
                break;
            case ContentKind::chorus:
                chorus.reset();
                rearmMaster = inserts.isActive (InsertChain::chorus);
                break;
            // The patterns and the randomizer reach no block of the engine.
            case ContentKind::limiter:
            case ContentKind::sequencerPatterns:
            case ContentKind::arpeggiatorPatterns:
            case ContentKind::randomizer: break;
        }
    }

    suspended.store (false);

    if (rearmMaster)
        masterRamp.armFadeInAfterHold();
}

void VelmoraCore::settleSwitches() noexcept
{
    voice.putDistortionRampAtRest();
    inserts.putAtRest();
}

void VelmoraCore::resetInserts() noexcept
{
    equalizer.reset();
    delay.reset();
    chorus.reset();
    reverb.updateLengths();
    reverb.reset();
}

//==============================================================================
void VelmoraCore::queueNoteOn (int note, int velocity) noexcept
{
    if (note >= 0 && note < 128)
    {
        noteOnQueue[(std::size_t) note] = velocity;
        // A velocity of -1 stands for none.
        if (velocity != -1)
            queuedNoteOns.set (note);
    }
}

void VelmoraCore::queueNoteOff (int note) noexcept
{
    if (note < 0 || note >= 128)
        return;

    if (noteOffQueue[(std::size_t) note])
    {
        doubleOff = true;
        doubleOffNote = note;
    }

    noteOffQueue[(std::size_t) note] = true;
    queuedNoteOffs.set (note);
}

void VelmoraCore::setSustain (bool on) noexcept
{
    sustainQueue = on ? 1 : 0;
}

void VelmoraCore::setModWheel (double amount) noexcept
{
    voice.setModWheel (amount);
}

void VelmoraCore::setPitchBend (double bend) noexcept
{
    voice.setPitchBend (bend);
}

void VelmoraCore::allNotesOff() noexcept
{
    sustainQueue = 0;
    voice.setSlidePending (false);
    noteOnQueue.fill (-1);
    noteOffQueue.fill (false);
    queuedNoteOns.clear();
    queuedNoteOffs.clear();
    doubleOff = false;
    doubleOffNote = -1;
    heldNotes.clear();
    voice.release();
}

void VelmoraCore::setTempo (double bpm) noexcept
{
    if (bpm != tempo)
    {
        tempo = bpm;
        settingsChangedSinceRender = true;
        delay.setTempo (bpm);
    }
}

void VelmoraCore::setAccentThreshold (int velocity) noexcept
{
    accentThreshold.store (std::clamp (velocity, 0, 127));
}

//==============================================================================
void VelmoraCore::handleQueuedNotes() noexcept
{
    queuedNoteOns.takeEach (
        [this] (int note) noexcept
        {
            auto& velocity = noteOnQueue[(std::size_t) note];
            if (velocity != -1)
            {
                noteOn (note, velocity);
                velocity = -1;
            }
        });

    if (sustainQueue != -1)
    {
        voice.setSustain (sustainQueue != 0);

        if (sustainQueue == 0 && heldNotes.isEmpty())
        {
            voice.release();
            voice.setSlidePending (false);
        }

        sustainQueue = -1;
    }

    queuedNoteOffs.takeEach (
        [this] (int note) noexcept
        {
            if (! noteOffQueue[(std::size_t) note])
                return;

            noteOff (note);

            if (doubleOff && note == doubleOffNote)
            {
                noteOff (note);
                doubleOff = false;
                doubleOffNote = -1;
            }

            noteOffQueue[(std::size_t) note] = false;
        });
}

void VelmoraCore::noteOn (int note, int velocity) noexcept
{
    const bool legato = ! heldNotes.isEmpty() || (voice.isSustained() && voice.isSlidePending());
    voice.startNote (note, legato, velocity >= accentThreshold.load());
    heldNotes.append (note);
    voice.setSlidePending (voice.isSustained());
}

void VelmoraCore::noteOff (int note) noexcept
{
    if (! heldNotes.removeFirst (note))
        return;

    if (! heldNotes.isEmpty())
    {
        // Back to the key still held, gliding, without restarting the envelopes.
        voice.moveToNote (heldNotes.last());
        voice.setSlidePending (voice.isSustained());
    }
    else if (voice.isSustained())
    {
        voice.setSlidePending (true);
    }
    else
    {
        voice.release();
        voice.setSlidePending (false);
    }
}

//==============================================================================
void VelmoraCore::clearEffectMemory (int numSamples, std::size_t alreadyCleared) noexcept
{
    const auto share =
        (std::size_t) std::clamp (numSamples, 0, maximumSamplesClearedPerCall / samplesClearedPerHostSample)
        * (std::size_t) samplesClearedPerHostSample;
    if (alreadyCleared >= share)
        return;

    const auto cleared = delay.clearSlice (share - alreadyCleared);
    reverb.clearSlice (share - alreadyCleared - cleared);
    effectMemoryPending = delay.isClearing() || reverb.isClearing();
}

void VelmoraCore::restartConverters() noexcept
{
    for (auto* converter : { inputClock.get(), outputResamplerLeft.get(), outputResamplerRight.get() })
        if (converter != nullptr)
            converter->reset();

    ringLeft.fill (0.0);
    ringRight.fill (0.0);
    ringWrite = ringRead = 0;
    fullScaleHostSamplesLeft = 0;
}

bool VelmoraCore::resetNonFiniteStates() noexcept
{
    bool reset = false;

    // A non-finite value in an output converter's taps is in its latest
    // result too, so the output FIFO shows it; restarted, the converters
    // drop the bad block's tail instead of carrying it into this one. At
    // 44100 Hz nothing writes the FIFO.
    if (inputClock != nullptr && ! (allFiniteIn (ringLeft) && allFiniteIn (ringRight)))
    {
        restartConverters();
        reset = true;
    }

    reset = voice.resetIfNotFinite() || reset;

    // An insert that did not run since the last check holds what it held then.
    const auto ran = [this] (int insert) { return (insertsRunSinceCheck & (1u << insert)) != 0; };
    if (ran (InsertChain::equalizer))
        reset = equalizer.resetIfNotFinite() || reset;
    if (ran (InsertChain::delay))
        reset = delay.resetIfNotFinite() || reset;
    if (ran (InsertChain::reverb))
        reset = reverb.resetIfNotFinite() || reset;
    if (ran (InsertChain::chorus))
        reset = chorus.resetIfNotFinite() || reset;
    if (ran (InsertChain::limiter))
        reset = limiter.resetIfNotFinite() || reset;
    if (softClipRunSinceCheck)
        reset = softClip.resetIfNotFinite() || reset;
    insertsRunSinceCheck = 0;
    softClipRunSinceCheck = false;

    reset = meter.resetIfNotFinite() || reset;

    if (! smoother.areValuesFinite())
    {
        smoother.jumpToTargets();
        reset = true;
    }
    return reset;
}

//==============================================================================
void VelmoraCore::render (float* left, float* right, int numSamples, bool bypassed) noexcept
{
    // Housekeeping first, each within its bound: what a bad sample broke in
    // the last call is reset, then the effects' memory gets its share of
    // clearing (less whatever the resets cleared). Only a reset or a switch
    // of the delay or the reverb leaves memory to clear.
    // Only a setting, a reset or the delay or reverb running can leave
    // their memory to clear; otherwise the check for non-finite states is
    // all there is to do.
    const bool delayOrReverbRan =
        (insertsRunSinceCheck & ((1u << InsertChain::delay) | (1u << InsertChain::reverb))) != 0;
    if (effectMemoryPending || settingsChangedSinceRender || delayOrReverbRan)
    {
        const auto clearedBefore = getClearedSampleCount();
        resetNonFiniteStates();
        clearEffectMemory (numSamples, getClearedSampleCount() - clearedBefore);
    }
    else
    {
        resetNonFiniteStates();
    }
    settingsChangedSinceRender = false;
    if (! (queuedNoteOns.isEmpty() && queuedNoteOffs.isEmpty() && sustainQueue == -1))
        handleQueuedNotes();

    if (inputClock == nullptr)
    {
        for (int start = 0; start < numSamples; start += frameBlockSize)
        {
            const int count = std::min (numSamples - start, frameBlockSize);
            std::array<double, frameBlockSize> frameLeft, frameRight;
            for (int i = 0; i < count; ++i)
            {
                frameLeft[(std::size_t) i] = left[start + i];
                frameRight[(std::size_t) i] = right[start + i];
            }
            if (renderFrames (frameLeft.data(), frameRight.data(), count, bypassed))
                holdWithinFullScale (count);
            for (int i = 0; i < count; ++i)
            {
                left[start + i] = (float) frameLeft[(std::size_t) i];
                right[start + i] = (float) frameRight[(std::size_t) i];
            }
            boundToFullScale (left + start, right + start, count);
        }
        return;
    }

    // Host samples are taken in runs whose engine samples fill about one
    // frame block; every engine sample due at a host sample processes the
    // host's input for it. Its output goes to the converters only: fed to
    // the next engine sample, it would run every insert's output through the
    // chain again (a delay without feedback would repeat for ever).
    std::array<double, frameBlockSize + maximumFramesPerHostSample> frameLeft, frameRight;
    std::array<int, hostSamplesPerRun> framesDue;
    for (int start = 0; start < numSamples;)
    {
        int hostCount = 0, frameCount = 0;
        while (start + hostCount < numSamples && hostCount < hostSamplesPerRun && frameCount < frameBlockSize)
        {
            const double inputLeft = left[start + hostCount], inputRight = right[start + hostCount];
            const int due = std::min (inputClock->advance(), maximumFramesPerHostSample);
            for (int k = 0; k < due; ++k)
            {
                frameLeft[(std::size_t) frameCount] = inputLeft;
                frameRight[(std::size_t) frameCount] = inputRight;
                ++frameCount;
            }
            framesDue[(std::size_t) hostCount++] = due;
        }

        bool clipped = false;
        for (int done = 0; done < frameCount; done += frameBlockSize)
            clipped = renderFrames (frameLeft.data() + done, frameRight.data() + done,
                                    std::min (frameCount - done, frameBlockSize), bypassed)
                      || clipped;
        if (clipped)
            holdWithinFullScale (hostCount + fullScaleSpan);

        int frame = 0;
        for (int i = 0; i < hostCount; ++i)
        {
            for (int k = 0; k < framesDue[(std::size_t) i]; ++k, ++frame)
            {
                const auto count = outputResamplerLeft->process (scratchLeft.data(), frameLeft[(std::size_t) frame]);
                outputResamplerRight->process (scratchRight.data(), frameRight[(std::size_t) frame]);

                for (int c = 0; c < count; ++c)
                {
                    ringLeft[(std::size_t) ringWrite] = scratchLeft[(std::size_t) c];
                    ringRight[(std::size_t) ringWrite] = scratchRight[(std::size_t) c];
                    ringWrite = (ringWrite + 1) % ringSize;
                }
            }

            left[start + i] = (float) ringLeft[(std::size_t) ringRead];
            right[start + i] = (float) ringRight[(std::size_t) ringRead];
            boundToFullScale (left[start + i], right[start + i]);
            ringRead = (ringRead + 1) % ringSize;
        }
        start += hostCount;
    }
}

bool VelmoraCore::isSoftClipInPath (bool bypassed) const noexcept
{
    return limiterSoftClip && ! bypassFx && ! bypassed && inserts.isInsertSounding (InsertChain::limiter);
}

void VelmoraCore::holdWithinFullScale (int hostSamples) noexcept
{
    fullScaleHostSamplesLeft = std::max (fullScaleHostSamplesLeft, hostSamples);
}

void VelmoraCore::boundToFullScale (float& left, float& right) noexcept
{
    if (fullScaleHostSamplesLeft <= 0)
        return;

    --fullScaleHostSamplesLeft;
    // Written so that a NaN passes as it came (the next render call resets
    // what made it).
    left = std::min (std::max (left, -1.0f), 1.0f);
    right = std::min (std::max (right, -1.0f), 1.0f);
}

void VelmoraCore::boundToFullScale (float* left, float* right, int numSamples) noexcept
{
    // Most blocks have no hold left: they skip the per-sample test.
    const int held = std::min (numSamples, fullScaleHostSamplesLeft);
    for (int i = 0; i < held; ++i)
        boundToFullScale (left[i], right[i]);
}

bool VelmoraCore::renderFrames (double* left, double* right, int numFrames, bool bypassed) noexcept
{
    // Set and cleared under the core lock, which render holds: it cannot
    // change within a block.
    if (suspended.load (std::memory_order_relaxed))
        return false;

    // The voice renders the block (Voice::renderFrames) and the smoothed
    // gains move frame by frame; then each insert runs over the block
    // (InsertChain::processBlock), the make-up gain of every frame at hand;
    // then the output gain, the master fade and the meter.
    std::array<float, frameBlockSize> insertLeft, insertRight, makeUpGains;
    std::array<double, frameBlockSize> outputGains, voiceSamples;
    const int voiced = voice.renderFrames (voiceSamples.data(), numFrames, bypassed);
    for (int i = 0; i < numFrames; ++i)
    {
        smoother.step();

        if (i < voiced)
            left[i] = right[i] = voiceSamples[(std::size_t) i];

        insertLeft[(std::size_t) i] = (float) left[i];
        insertRight[(std::size_t) i] = (float) right[i];
        makeUpGains[(std::size_t) i] = (float) smoother.getValue (limiterGain);
        outputGains[(std::size_t) i] = smoother.getValue (outputGain);
    }

    // Taken before the chain runs: within a block the clipper can leave the
    // path (its slot coming to rest off), but it enters only by a switch
    // between blocks, or by an order swap, which is followed by 10 ms of
    // silence.
    const bool clipped = isSoftClipInPath (bypassed);

    if (! bypassFx && ! bypassed)
    {
        const float* makeUp = makeUpGains.data();
        const float* blockLeft = insertLeft.data();
        inserts.processBlock (
            insertLeft.data(), insertRight.data(), numFrames,
            [this, makeUp, blockLeft] (int insert, float* runLeft, float* runRight, int count) noexcept
            { runInsert (insert, runLeft, runRight, count, makeUp + (runLeft - blockLeft)); });
    }

    for (int i = 0; i < numFrames; ++i)
    {
        const auto gain = outputGains[(std::size_t) i];
        const auto master = masterRamp.advance();
        left[i] = (double) insertLeft[(std::size_t) i] * gain * master;
        right[i] = (double) insertRight[(std::size_t) i] * gain * master;
    }
    meter.processBlock (left, right, numFrames);

    return clipped;
}

void VelmoraCore::runInsert (int insert, float* left, float* right, int count, const float* makeUpGains) noexcept
{
    insertsRunSinceCheck |= 1u << insert;
    switch (insert)
    {
        case InsertChain::equalizer: equalizer.processBlock (left, right, count); break;
        case InsertChain::delay:
            if (effectLinesSized)
                delay.processBlock (left, right, count);
            break;
        case InsertChain::reverb:
            if (effectLinesSized)
                for (int i = 0; i < count; ++i)
                    reverb.process (left[i], right[i]);
            break;
        case InsertChain::chorus:
            if (effectLinesSized)
                chorus.processBlock (left, right, count);
            break;
        case InsertChain::limiter:
            limiter.processBlock (left, right, count);
            for (int i = 0; i < count; ++i)
            {
                left[i] *= makeUpGains[i];
                right[i] *= makeUpGains[i];
            }
            if (limiterSoftClip)
            {
                softClip.processBlock (left, right, count);
                softClipRunSinceCheck = true;
            }
            break;
        default: break;
    }
}
