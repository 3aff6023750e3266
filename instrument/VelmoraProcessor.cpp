/*
 * Feeds the synthesis core, block by block, with incoming MIDI, sequencer steps and host tempo,
 * and decides what leaves at MIDI out. Parameter changes mostly arrive as stored requests, which
 * applyRequests compares with the applied values at the start of each block, so the play mode
 * stays fixed while a block is processed. The block is then rendered in stretches: samples
 * accumulate in pendingSamples, and renderPending must run before a message goes to the core, so
 * that the message takes effect at its own sample. Calls into the core engine are made under the
 * plug-in's core lock, taken for one call or one stretch rather than for the whole block.
 */
#include "instrument/VelmoraProcessor.h"

#include "framework/plugin/BasePlugin.h"
#include "instrument/VelmoraContent.h"
#include "instrument/VelmoraParameterManager.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
// In this mode incoming notes go straight to the core; every other value is handled as a sequencer
// mode, in which notes drive the sequencer and the pattern toggles instead.
constexpr int externalPlayMode = 0;

// The twelve note toggles, from C to B.
constexpr ParamRange noteToggles { ParamId::patternToggleNoteC, ParamId::patternToggleNoteB };
static_assert (noteToggles.size() == 12, "a toggle for each note of the octave");

/** The pattern-edit parameter an incoming note presses in the sequencer play
    modes (notes 0..22); none where a note presses nothing. */
std::optional<ParamId> patternToggleForNote (int note) noexcept
{
    // Notes 0 to 11 map by offset, so the range must list the toggles in semitone order: note 0
    // gives C, note 11 gives B.
    if (note >= 0 && note < noteToggles.size())
        return noteToggles.at (note);

    // The second octave is sparse: 17, 19 and 21 press nothing, and neither does any negative note
    // or any note above 22.
    switch (note)
    {
        case 12: return ParamId::patternToggleSlide;
        case 13: return ParamId::patternToggleOctaveMinus1;
        case 14: return ParamId::patternToggleAccent;
        case 15: return ParamId::patternToggleOctaveBase;
        case 16: return ParamId::patternToggleVibrato;
        case 18: return ParamId::patternToggleOctavePlus1;
        case 20: return ParamId::patternToggleOctavePlus2;
        case 22: return ParamId::patternToggleOctavePlus3;
        default: return std::nullopt;
    }
}
} // namespace

VelmoraProcessor::VelmoraProcessor (BasePlugin& owner, VelmoraParameterManager& parameters, VelmoraContent& items)
    : plugin (owner),
      content (items),
      coreAdapter (std::make_unique<VelmoraCoreAdapter> (owner, parameters)),
      liveOverride (parameters)
{
    // This table must be filled before parameterChanged is called below, because parameterInt
    // reads the play mode and the velocities through it.
    for (int index = 0; index < numProductParameters; ++index)
        productParameters[(size_t) index] = parameters.getParameter (index);
    enableMidiOut = dynamic_cast<BoolParameter*> (parameters.getParameter (ParamId::enableMidiOut));
    // Slots whose note has no toggle are left unassigned; routeMidiInput tests for null before it
    // presses one.
    for (int note = 0; note < (int) patternToggles.size(); ++note)
        if (const auto toggle = patternToggleForNote (note))
            patternToggles[(size_t) note] = dynamic_cast<BoolParameter*> (parameters.getParameter (*toggle));

    sequencer.setPatternBank (&content.getSequencerBank());
    generatedMidi.ensureSize (4096);
    midiInput.reset();

    // Runs the current values through the normal change path once, so that the sequencer, the note
    // preview and the core start from them instead of waiting for a first change.
    for (const auto id : { ParamId::accentedNoteVelocity, ParamId::nonAccentedNoteVelocity,
                           ParamId::accentVelocityThreshold, ParamId::selectedPattern })
        if (auto* parameter = parameters.getParameter (id))
            parameterChanged (parameter);
}

VelmoraProcessor::~VelmoraProcessor() = default;

//==============================================================================
bool VelmoraProcessor::takePatternKeyPress (ParamId key) noexcept
{
    // The range test comes first because the offset is only a valid array index for a pattern key.
    // The exchange reads and clears in one step, so a press is reported once, even if another
    // arrives at the same moment.
    return patternKeys.contains (key) && patternKeyPresses[(size_t) patternKeys.offsetOf (key)].exchange (false);
}

void VelmoraProcessor::parameterChanged (Parameter* parameter)
{
    const auto id = paramIdAt (parameter->getIndex());

    // Only the change to true is latched. A release leaves the flag alone, so a press shorter than
    // the reader's polling interval is still found by takePatternKeyPress.
    if (patternKeys.contains (id) && parameter->getBoolValue())
        patternKeyPresses[(size_t) patternKeys.offsetOf (id)].store (true);

    // Work that must fall on a block boundary is only stored here and picked up by applyRequests;
    // the velocities, the pattern and the start/stop request go directly to their objects.
    switch (id)
    {
        case ParamId::accentedNoteVelocity:
            sequencer.setAccentedVelocity (parameter->getIntValue());
            notePreview.setAccentedVelocity (parameter->getIntValue());
            // The core has one accent threshold with two sources: the accented velocity in the
            // sequencer modes, the threshold parameter in External. With an accented velocity of
            // 110, a sequencer mode sets the threshold to 110, and a change of the threshold
            // parameter does not reach it until External is chosen.
            if (playModeValue() != externalPlayMode)
                setCoreAccentThreshold (parameter->getIntValue());
            break;

        case ParamId::nonAccentedNoteVelocity:
            sequencer.setNonAccentedVelocity (parameter->getIntValue());
            notePreview.setNonAccentedVelocity (parameter->getIntValue());
            break;

        case ParamId::accentVelocityThreshold:
            if (playModeValue() == externalPlayMode)
                setCoreAccentThreshold (parameter->getIntValue());
            break;

        case ParamId::playMode:
            requestedPlayMode.store (parameter->getIntValue());
            // The source of the threshold switches with the mode, so it is set again here from
            // whichever parameter now governs it. This happens at once, while the mode itself
            // waits for the next block.
            setCoreAccentThreshold (parameterInt (parameter->getIntValue() != externalPlayMode
                                                      ? ParamId::accentedNoteVelocity
                                                      : ParamId::accentVelocityThreshold));
            break;

        case ParamId::hostLink: requestedHostLink.store (parameter->getBoolValue()); break;
        case ParamId::sequencerMode: requestedSequencerMode.store (parameter->getIntValue()); break;
        case ParamId::notePreview: requestedNotePreview.store (parameter->getBoolValue()); break;
        case ParamId::selectedPattern: sequencer.selectPattern (parameter->getIntValue()); break;

        case ParamId::sequencerStartStop:
            // Acts on true only, so the parameter's return to false does not count as a second
            // request.
            if (parameter->getBoolValue())
            {
                sequencer.requestStartStop();
                notePreview.requestStop();
            }
            break;

        default: break;
    }

    // Texts (the preset's and the current items' names) never reach the
    // engine; a rename (automation marking the preset edited) would only hold
    // the core lock against the audio thread while the text is parsed.
    if (dynamic_cast<const StringParameter*> (parameter) != nullptr)
        return;

    const juce::ScopedLock lock (plugin.getCoreLock());
    coreAdapter->parameterChanged (parameter);
}

int VelmoraProcessor::parameterInt (ParamId id) const
{
    const auto* parameter = productParameters[(size_t) parameterIndexOf (id)];
    // A parameter that is missing from the table reads as its definition's default, so callers
    // need no null check.
    return parameter != nullptr ? parameter->getIntValue() : (int) ParamTable::of (id).defaultValue;
}

int VelmoraProcessor::playModeValue() const
{
    return parameterInt (ParamId::playMode);
}

void VelmoraProcessor::setCoreAccentThreshold (int velocity)
{
    const juce::ScopedLock lock (plugin.getCoreLock());
    getEngine().setAccentThreshold (velocity);
}

void VelmoraProcessor::prepareToPlay (double hostRateHz, bool sampleRateChanged, bool blockSizeChanged)
{
    if (sampleRateChanged)
        sequencer.getClock().setSampleRate (hostRateHz);

    {
        const juce::ScopedLock lock (plugin.getCoreLock());
        coreAdapter->prepare (sampleRateChanged, blockSizeChanged);
    }

    // Input state from before the preparation is dropped, so it cannot carry over into the first
    // block processed with the new settings.
    midiInput.reset();
}

//==============================================================================
void VelmoraProcessor::processBlock (ProcessContext& context) noexcept
{
    auto& buffer = *context.buffer;
    auto& midi = *context.midi;
    const auto numSamples = buffer.getNumSamples();
    const bool midiOut = enableMidiOut != nullptr && enableMidiOut->getBoolValue();

    generatedMidi.clear();
    // Must follow the clear, since stopping the sequencer or silencing the core may already add
    // events at sample 0, and must precede the loop, which relies on the applied play mode.
    applyRequests (generatedMidi);

    for (int channel = 0; channel < context.numOutputChannels && channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    // Without two channels or any samples nothing can be rendered, but the block is still passed
    // through midiInput, keeping its addBlock and endBlock calls paired.
    if (buffer.getNumChannels() < 2 || numSamples == 0)
    {
        midiInput.addBlock (midi, numSamples);
        midiInput.endBlock();
        midi.clear();
        return;
    }

    outputLeft = buffer.getWritePointer (0);
    outputRight = buffer.getWritePointer (1);
    pendingSamples = 0;

    midiInput.addBlock (midi, numSamples);
    // Placed before the first tick, so that the steps of this block already use the host's tempo,
    // transport and position.
    followHostPosition (context.playHead);

    // Every event lands between the samples before it and the sample it is
    // at; a step at a sample comes after the incoming MIDI of that sample.
    juce::MidiMessage message;
    for (int i = 0; i < numSamples; ++i)
    {
        // Without the sequencer, which counts every sample, the samples
        // before the next event only wait to be rendered.
        if (appliedPlayMode == externalPlayMode)
        {
            // Clamped on both sides: an event position before i cannot move the loop backwards,
            // and one past the block cannot render beyond the buffer. With 512 samples and an
            // event at 100, the first pass adds 100 to pendingSamples and jumps to sample 100.
            const auto nextEvent = std::min (numSamples, std::max (i, midiInput.nextEventPosition()));
            pendingSamples += nextEvent - i;
            i = nextEvent;
            // Leaves before the increment at the end of the loop body, which would otherwise count
            // one sample more than the buffer has.
            if (i == numSamples)
                break;
        }

        bool renderedForThisSample = false;

        while (midiInput.nextEventAt (message, i))
        {
            if (! renderedForThisSample)
            {
                renderPending (context.bypassed);
                renderedForThisSample = true;
            }

            routeMidiInput (message);
        }

        // In the sequencer modes the jump above is skipped, so tick runs exactly once per sample,
        // which its step timing depends on.
        if (appliedPlayMode != externalPlayMode && sequencer.tick())
        {
            renderPending (context.bypassed);
            playSequencerTick (i);
        }

        // Sample i is counted only after its own events, which is why they split the rendering
        // just before it.
        ++pendingSamples;
    }

    // Renders the rest after the last event, or the whole block when there was none.
    renderPending (context.bypassed);
    midiInput.endBlock();

    // With MIDI out off nothing leaves, not even the incoming messages. With it on, External
    // passes the input through, while the sequencer modes replace it with the generated events.
    if (! midiOut)
    {
        midi.clear();
    }
    else if (appliedPlayMode != externalPlayMode)
    {
        midi.clear();
        midi.addEvents (generatedMidi, 0, -1, 0);
    }
    else if (leftSequencer && ! generatedMidi.isEmpty())
    {
        // Leaving the sequencer for External: the instruments fed from MIDI
        // out must not keep the notes the sequencer left on.
        midi.addEvents (generatedMidi, 0, -1, 0);
    }
}

void VelmoraProcessor::playSequencerTick (int sample) noexcept
{
    // Each message goes to the core immediately and to MIDI out with its sample position. The core
    // gets no position, so the caller must have rendered up to that sample first.
    for (int m = 0; m < sequencer.getNumGeneratedMessages(); ++m)
    {
        const auto& generated = sequencer.getGeneratedMessage (m);
        const auto message = generated.toMidiMessage();
        sendMidiToCore (message);
        generatedMidi.addEvent (message, sample);
    }
}

void VelmoraProcessor::applyRequests (juce::MidiBuffer& generated) noexcept
{
    const auto previewRequested = requestedNotePreview.load();
    if (previewRequested != appliedNotePreview)
    {
        // Any change of the setting, on or off, stops a preview in progress.
        appliedNotePreview = previewRequested;
        notePreview.stop();
    }

    // The preview advances once per block, and only while the sequencer's clock stands still, so
    // the two do not play over each other.
    if (appliedNotePreview && ! sequencer.getClock().isRunning())
        notePreview.process();

    auto silence = pendingAllNotesOff.exchange (false);

    const auto requested = requestedPlayMode.load();
    // Must be computed before appliedPlayMode is overwritten. It is worked out anew in each block,
    // so it is true only for the block in which the sequencer was left.
    leftSequencer = requested == externalPlayMode && appliedPlayMode != externalPlayMode;
    if (requested != appliedPlayMode)
    {
        appliedPlayMode = requested;
        silence = true;
        sequencer.stop();

        // The note the sequencer held ends here with its note-off, which a
        // receiver at MIDI out needs, and the rest of the stop's messages:
        // in External no tick would send them. Their all-notes-off silences
        // the core as well.
        if (sequencer.generatePendingStopMessages())
        {
            playSequencerTick (0);
            silence = false;
        }

        if (requested != externalPlayMode)
        {
            sequencer.setMode (requested);
            sequencer.setPatternBank (requested == Sequencer::arpeggioPlayMode ? &content.getArpeggiatorBank()
                                                                               : &content.getSequencerBank());
        }
    }

    if (silence)
        silenceCore (generated);

    // After the play mode, which picks the bank the pattern is of.
    if (pendingSelectedPatternNext.exchange (false))
    {
        // A running sequencer goes on into the pattern at its next step; a
        // stopped one forgets the host's transport, so that a host that
        // plays starts it at its position in this block.
        if (! sequencer.isRunning())
        {
            // Clearing hostPlaying as well makes followHostPosition, later in this block, see a
            // playing host as a fresh start and pass its beat position on to the sequencer.
            sequencer.setHostPlaying (false, 0.0);
            hostPlaying = false;
        }

        sequencer.resetToPattern (parameterInt (ParamId::selectedPattern));
    }

    const auto sequencerMode = requestedSequencerMode.load();
    if (sequencerMode != appliedSequencerMode)
    {
        appliedSequencerMode = sequencerMode;
        sequencer.setSequencerMode (sequencerMode);
    }

    const auto hostLink = requestedHostLink.load();
    if (hostLink != appliedHostLink)
    {
        appliedHostLink = hostLink;
        sequencer.setHostLink (hostLink);
    }
}

void VelmoraProcessor::silenceCore (juce::MidiBuffer& generated) noexcept
{
    {
        // The inner scope releases the core lock before the buffer is written.
        const juce::ScopedLock lock (plugin.getCoreLock());
        getEngine().allNotesOff();
    }
    generated.addEvent (juce::MidiMessage::allNotesOff (Sequencer::midiChannel), 0);
}

void VelmoraProcessor::followHostPosition (juce::AudioPlayHead* playHead) noexcept
{
    if (playHead == nullptr)
        return;

    // A host that gives no position leaves tempo, transport and position as
    // they were.
    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return;

    // A tempo that would make a step endless or infinitely short keeps the
    // last valid one.
    const auto bpm = position->getBpm().orFallback (120.0);
    // Rejects NaN, infinity, zero and negative values. A position that carries no tempo at all is
    // taken as 120.
    if (std::isfinite (bpm) && bpm > 0.0)
    {
        // The core's tempo changes only with the host's: the lock is taken for
        // a change alone.
        if (bpm != lastHostTempo)
        {
            const juce::ScopedLock lock (plugin.getCoreLock());
            getEngine().setTempo (bpm);
        }
        sequencer.getClock().setTempo (bpm);

        if (bpm != lastHostTempo)
        {
            // Updated last, because both the core's tempo change above and the tempoChanged flag
            // depend on comparing with the old value.
            lastHostTempo = bpm;
            tempoChanged.store (1);
        }
    }

    const auto beats = position->getPpqPosition().orFallback (0.0);
    const auto playing = position->getIsPlaying();
    if (playing != hostPlaying)
    {
        // Only a change of the transport is passed on; while it stays the same, the beat position
        // alone is followed by the sync at the end.
        hostPlaying = playing;
        sequencer.setHostPlaying (playing, beats);

        if (playing)
            notePreview.stop();
    }

    sequencer.syncToHostPosition (beats);
}

void VelmoraProcessor::renderPending (bool bypassed) noexcept
{
    if (pendingSamples == 0)
        return;

    {
        const juce::ScopedLock lock (plugin.getCoreLock());
        getEngine().render (outputLeft, outputRight, pendingSamples, bypassed);
    }

    // The pointers move on with each stretch, so the next one continues where this one ended: an
    // event at sample 100 of 512 gives stretches of 100 and 412. They are set again at the start
    // of every block.
    outputLeft += pendingSamples;
    outputRight += pendingSamples;
    pendingSamples = 0;
}

void VelmoraProcessor::routeMidiInput (const juce::MidiMessage& message) noexcept
{
    // Controllers reach the control map in every play mode, whereas the core receives them from
    // here only in External.
    if (message.isController())
        plugin.getMidiControlMap().handleControllerMessage (message.getControllerNumber(),
                                                            message.getControllerValue());

    // In the sequencer modes notes reach the core only through the sequencer.
    if (message.isPitchWheel() || message.isAllNotesOff() || appliedPlayMode == externalPlayMode)
        sendMidiToCore (message);

    if (appliedPlayMode == externalPlayMode)
        return;

    sequencer.processMidiMessage (message);

    if (! message.isNoteOnOrOff())
        return;

    const auto note = message.getNoteNumber();
    // The toggle follows the key: true on note-on, false on note-off. Notes beyond the table or
    // without a toggle are ignored here, though the sequencer has already received them.
    if (note < (int) patternToggles.size() && patternToggles[(size_t) note] != nullptr)
        patternToggles[(size_t) note]->setBoolValue (message.isNoteOn(), true);
}

void VelmoraProcessor::sendMidiToCore (const juce::MidiMessage& message) noexcept
{
    const juce::ScopedLock lock (plugin.getCoreLock());
    auto& core = getEngine();

    // Maps the 14-bit wheel value to -1..1: 0 gives -1 and 16383 gives 1.
    if (message.isPitchWheel())
        core.setPitchBend ((double) ((float) message.getPitchWheelValue() / 16383.0f * 2.0f - 1.0f));
    else if (message.isAllNotesOff())
        core.allNotesOff();
    else if (message.isControllerOfType (1))
        core.setModWheel (message.getControllerValue() / 127.0);
    else if (message.isControllerOfType (64))
        core.setSustain (message.getControllerValue() >= 64);
    else if (message.isNoteOn())
        core.queueNoteOn (message.getNoteNumber(), message.getVelocity());
    else if (message.isNoteOff())
        core.queueNoteOff (message.getNoteNumber());
}

void VelmoraProcessor::sendPreviewMessage (void* owner, const juce::MidiMessage& message)
{
    // The untyped owner must be a VelmoraProcessor; the cast cannot check it. Preview notes go to
    // the core only and are not added to generatedMidi.
    static_cast<VelmoraProcessor*> (owner)->sendMidiToCore (message);
}
