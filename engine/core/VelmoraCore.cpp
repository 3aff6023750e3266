#include "engine/core/VelmoraCore.h"

#include "engine/voice/VoiceDistortionInsert.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double engineRateHz = 44100.0;
constexpr double limiterGainPerPosition = 14.848931924611133; // +24 dB at the top, linear in position

enum ContentType
{
    sceneContent = 0,
    synthesisContent = 1,
    calibrationContent = 2,
    distortionContent = 3,
    equalizerContent = 4,
    delayContent = 5,
    reverbContent = 6,
    chorusContent = 7
};
} // namespace

VelmoraCore::VelmoraCore()
    : smoother (rates, numSmoothedValues)
{
    rates.setSampleRate (engineRateHz);
    masterRamp.prepare (rates);
    masterRamp.setTimes (100.0, 50.0);
    masterRamp.setAtRest (true);
    inserts.prepare (rates);
    smoother.prepare (rates);
    noteOnQueue.fill (-1);
}

VelmoraCore::~VelmoraCore() = default;

//==============================================================================
void VelmoraCore::prepare (double hostRateHz, int hostBlockSize, bool sampleRateChanged, bool blockSizeChanged)
{
    if (sampleRateChanged)
    {
        if (hostRateHz == engineRateHz)
        {
            inputClock.reset();
            outputResamplerLeft.reset();
            outputResamplerRight.reset();
        }
        else
        {
            const auto hostRate = (int) hostRateHz;

            // The three converters change together or not at all, so a rate
            // they cannot serve leaves the engine as it was prepared before.
            Resampler::Holder clock, left, right;
            if (Resampler::createResampler (clock, hostRate, (int) engineRateHz)
                && Resampler::createResampler (left, (int) engineRateHz, hostRate)
                && Resampler::createResampler (right, (int) engineRateHz, hostRate)
                && left->getMaximumOutputsPerInput() <= (int) scratchLeft.size())
            {
                inputClock = std::move (clock);
                outputResamplerLeft = std::move (left);
                outputResamplerRight = std::move (right);
            }
        }
    }

    // The limiter sizes its look-ahead buffers from the block size once it
    // runs in the chain.
    (void) hostBlockSize;
    (void) blockSizeChanged;

    for (auto* converter : { inputClock.get(), outputResamplerLeft.get(), outputResamplerRight.get() })
        if (converter != nullptr)
            converter->reset();

    ringLeft.fill (0.0);
    ringRight.fill (0.0);
    ringWrite = ringRead = 0;

    voice.putDistortionRampAtRest();
    inserts.putAtRest();
    masterRamp.setAtRest (true);

    voice.getDistortionInsert().reset();
    allNotesOff();
    smoother.jumpToTargets();
    voice.snapSmoothedValues();
    voice.clearCouplingStates();
    resetInserts();

    meter.clear();
}

//==============================================================================
void VelmoraCore::setParameter (int index, const EngineParameterValue& value) noexcept
{
    if (voice.setParameter (index, value.normalised, value.plain))
        return;

    switch (index)
    {
        case 29:
            distortionActive = value.boolean;
            voice.setDistortionActive (value.boolean);
            break;
        case 35: inserts.setActive (InsertChain::equalizer, value.boolean); break;
        case 49: inserts.setActive (InsertChain::delay, value.boolean); break;
        case 65: inserts.setActive (InsertChain::reverb, value.boolean); break;
        case 78: inserts.setActive (InsertChain::chorus, value.boolean); break;
        case 88: inserts.setActive (InsertChain::limiter, value.boolean); break;
        case 95: smoother.setTarget (limiterGain, 1.0 + limiterGainPerPosition * value.normalised); break;
        case 96: limiterSoftClip = value.boolean; break;
        case 98: inserts.setOrder (value.integer); break;
        case 99: smoother.setTarget (outputGain, 4.0 * value.normalised * value.normalised); break;
        case 100:
            bypassFx = value.boolean;
            voice.setBypassFx (value.boolean);
            break;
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

void VelmoraCore::resume (int contentType) noexcept
{
    bool rearmMaster = false;

    switch (contentType)
    {
        case sceneContent:
        case synthesisContent:
            voice.getDistortionInsert().reset();
            resetInserts();
            rearmMaster = true;
            break;
        case calibrationContent: rearmMaster = true; break;
        case distortionContent:
            voice.getDistortionInsert().reset();
            rearmMaster = distortionActive;
            break;
        case equalizerContent: rearmMaster = inserts.isActive (InsertChain::equalizer); break;
        case delayContent: rearmMaster = inserts.isActive (InsertChain::delay); break;
        case reverbContent: rearmMaster = inserts.isActive (InsertChain::reverb); break;
        case chorusContent: rearmMaster = inserts.isActive (InsertChain::chorus); break;
        default: break;
    }

    suspended.store (false);

    if (rearmMaster)
        masterRamp.armFadeInAfterHold();
}

void VelmoraCore::resetInserts() noexcept
{
    // The effects reset here once they run in the chain.
}

//==============================================================================
void VelmoraCore::queueNoteOn (int note, int velocity) noexcept
{
    if (note >= 0 && note < 128)
        noteOnQueue[(std::size_t) note] = velocity;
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
    doubleOff = false;
    doubleOffNote = -1;
    heldNotes.clear();
    voice.release();
}

void VelmoraCore::setTempo (double bpm) noexcept
{
    if (bpm != tempo)
        tempo = bpm;
}

void VelmoraCore::setAccentThreshold (int velocity) noexcept
{
    accentThreshold.store (std::clamp (velocity, 0, 127));
}

//==============================================================================
void VelmoraCore::handleQueuedNotes() noexcept
{
    for (int note = 0; note < 128; ++note)
    {
        auto& velocity = noteOnQueue[(std::size_t) note];
        if (velocity != -1)
        {
            noteOn (note, velocity);
            velocity = -1;
        }
    }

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

    for (int note = 0; note < 128; ++note)
    {
        if (! noteOffQueue[(std::size_t) note])
            continue;

        noteOff (note);

        if (doubleOff && note == doubleOffNote)
        {
            noteOff (note);
            doubleOff = false;
            doubleOffNote = -1;
        }

        noteOffQueue[(std::size_t) note] = false;
    }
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
void VelmoraCore::render (float* left, float* right, int numSamples, bool bypassed) noexcept
{
    handleQueuedNotes();

    if (inputClock == nullptr)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            double l = left[i], r = right[i];
            renderFrame (l, r, bypassed);
            left[i] = (float) l;
            right[i] = (float) r;
        }
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        double l = left[i], r = right[i];

        // Each engine sample's output is the next engine sample's input, so a
        // host sample that falls on two engine samples runs the frame twice.
        for (int k = inputClock->advance(); k > 0; --k)
        {
            renderFrame (l, r, bypassed);

            const auto count = outputResamplerLeft->process (scratchLeft.data(), l);
            outputResamplerRight->process (scratchRight.data(), r);

            for (int c = 0; c < count; ++c)
            {
                ringLeft[(std::size_t) ringWrite] = scratchLeft[(std::size_t) c];
                ringRight[(std::size_t) ringWrite] = scratchRight[(std::size_t) c];
                ringWrite = (ringWrite + 1) % ringSize;
            }
        }

        left[i] = (float) ringLeft[(std::size_t) ringRead];
        right[i] = (float) ringRight[(std::size_t) ringRead];
        ringRead = (ringRead + 1) % ringSize;
    }
}

void VelmoraCore::renderFrame (double& left, double& right, bool bypassed) noexcept
{
    if (suspended.load (std::memory_order_relaxed))
        return;

    smoother.step();
    voice.advanceSmoothedValues();

    if (voice.isActive())
    {
        if (bypassed)
        {
            voice.processBypassed();
            left = right = 0.0;
        }
        else
        {
            left = right = voice.process();
        }
    }

    auto l = (float) left, r = (float) right;

    if (! bypassFx && ! bypassed)
        inserts.process (l, r, [this] (int insert, float& insertLeft, float& insertRight) noexcept {
            runInsert (insert, insertLeft, insertRight);
        });

    const auto gain = smoother.getValue (outputGain);
    const auto master = masterRamp.advance();
    left = (double) l * gain * master;
    right = (double) r * gain * master;

    meter.process (left, right);
}

void VelmoraCore::runInsert (int insert, float& left, float& right) noexcept
{
    // Until the effects run in the chain, each slot passes its pair through;
    // the limiter slot already applies its make-up gain.
    if (insert == InsertChain::limiter)
    {
        const auto makeUp = (float) smoother.getValue (limiterGain);
        left *= makeUp;
        right *= makeUp;
    }
}
