#include "instrument/sequencer/Sequencer.h"

#include "framework/threads/ThreadRole.h"

#include <algorithm>
#include <cmath>

namespace
{
bool isPatternIndex (int index) noexcept
{
    return index >= 0 && index < PatternBank::numPatterns;
}

// The arpeggiator's octave field transposes relative to octave 3.
constexpr int arpeggioBaseOctave = 3;

int clampVelocity (int velocity) noexcept
{
    return std::clamp (velocity, 1, 127);
}
} // namespace

Sequencer::Sequencer (LiveOverride& overrideToUse) : liveOverride (overrideToUse)
{
}

//==============================================================================
bool Sequencer::tick() noexcept
{
    numGenerated = 0;

    // While the host plays, its transport rules and a press is dropped; in
    // the other modes it waits for the sequencer mode to come back.
    // A plain load first: an exchange on every sample would cost more than
    // the rest of the tick.
    if (mode == sequencerPlayMode && sequencerModeInUse == liveSequencerMode
        && startStopRequest.load (std::memory_order_relaxed) && startStopRequest.exchange (false) && ! hostPlaying)
    {
        if (clock.isRunning())
            stop();
        else
            start (0.0);
    }

    if (! clock.isRunning() && currentPattern.load() != requestedPattern.load())
        setCurrentPattern (requestedPattern.load());

    if (retriggerPending)
    {
        if (soundingNote != -1)
        {
            addNoteOff (soundingNote);
            soundingNote = -1;
        }

        retriggerPending = false;
    }

    // A restored pattern takes over before the tick that starts a step, so
    // that the step is its own, at its own rate; until then the step in
    // flight keeps the timing it started with.
    if (restoredPatternPending)
    {
        if (clock.startsStepAtNextTick())
            takeRestoredPattern();
    }
    else if (playingPattern != nullptr && readTiming (*playingPattern) != appliedTiming)
    {
        applyPatternTiming();
    }

    addPendingStopMessages();

    if (clock.tick())
    {
        playClockEvents();
        stepChangedPending.store (1);
    }

    return numGenerated > 0;
}

void Sequencer::addPendingStopMessages() noexcept
{
    if (! releaseMessagesPending)
        return;

    releaseMessagesPending = false;

    if (releasedNote != -1)
    {
        addNoteOff (releasedNote);
        releasedNote = -1;
    }

    addMessage (ShortMidiMessage::controller (midiChannel, slideController, 0));
    addMessage (ShortMidiMessage::controller (midiChannel, vibratoController, 0));
    addMessage (ShortMidiMessage::allNotesOff (midiChannel));
}

bool Sequencer::generatePendingStopMessages() noexcept
{
    numGenerated = 0;
    addPendingStopMessages();
    return numGenerated > 0;
}

void Sequencer::playClockEvents() noexcept
{
    const auto* pattern = playingPattern;

    for (int i = 0; i < clock.getNumEvents(); ++i)
    {
        const auto& event = clock.getEvent (i);

        if (event.kind == Clock::EventKind::stepOff)
        {
            if (soundingNote != -1)
            {
                addNoteOff (soundingNote);
                soundingNote = -1;
            }

            if (pattern != nullptr && currentStep.load() == pattern->getLength() - 1)
                patternEnded = true;

            continue;
        }

        if (restoredPatternPending)
        {
            // A step that the clock found by rebuilding (a jump, a new tempo)
            // is the restored pattern's too. At another rate the clock's
            // step is not the pattern's: it finds that one from the next
            // sample on.
            const auto timingBefore = appliedTiming;
            takeRestoredPattern();
            pattern = playingPattern;

            if (! appliedTiming.hasSameSteps (timingBefore))
            {
                clock.forgetStep();
                continue;
            }
        }

        if (pattern == nullptr)
            continue;

        // The clock counts steps below its zero negative.
        const auto length = pattern->getLength();
        const auto step = ((event.step % length) + length) % length;

        if (patternEnded && currentPattern.load() != requestedPattern.load())
        {
            setCurrentPattern (requestedPattern.load());

            // Unlinked, the clock went back to 0 and the new pattern starts at
            // its first step on the next sample. Linked, the host's position
            // goes on and this step still comes from the pattern that ended.
            if (! hostLink)
                continue;
        }

        patternEnded = false;
        playStep (*pattern, step);
    }
}

void Sequencer::playStep (const Pattern& pattern, int step) noexcept
{
    currentStep.store (step);
    const auto word = pattern.getStep (step).load();
    const auto hasNote = (word & StepBits::notePresent) != 0;
    const auto noteOverride = liveOverride.getValue (LiveOverride::note);

    if (noteOverride == 1 || (noteOverride == 0 && hasNote))
    {
        // A forced note on a rest repeats the last pitch played.
        const auto pitch = hasNote ? getStepPitch (word) : lastPitch;
        soundingNote = pitch;
        lastPitch = pitch;

        if (pitch != -1)
        {
            const auto accented =
                resolveSwitch (liveOverride.getValue (LiveOverride::accent), (word & StepBits::accent) != 0);
            const auto slides =
                resolveSwitch (liveOverride.getValue (LiveOverride::slide), (word & StepBits::slide) != 0);

            addMessage (ShortMidiMessage::noteOn (midiChannel, pitch,
                                                  accented ? accentedVelocity.load() : nonAccentedVelocity.load()));
            // A slide stays on until the next played step sends its own value,
            // so the core plays that note legato.
            addMessage (ShortMidiMessage::controller (midiChannel, slideController, slides ? 127 : 0));
        }
    }

    const auto vibrato = resolveSwitch (liveOverride.getValue (LiveOverride::vibrato), (word & StepBits::vibrato) != 0);
    addMessage (ShortMidiMessage::controller (midiChannel, vibratoController, vibrato ? 127 : 0));
}

bool Sequencer::resolveSwitch (int overrideValue, bool stepValue) noexcept
{
    return overrideValue != 0 ? overrideValue == 1 : stepValue;
}

//==============================================================================
void Sequencer::processMidiMessage (const juce::MidiMessage& message) noexcept
{
    if (message.isAllNotesOff())
    {
        stop();
        return;
    }

    if (mode == arpeggioPlayMode)
    {
        if (message.isNoteOn())
        {
            if (heldNotes.isEmpty())
                start (0.0);

            heldNotes.add (message.getNoteNumber());
        }
        else if (message.isNoteOff())
        {
            heldNotes.remove (message.getNoteNumber());

            if (heldNotes.isEmpty())
            {
                stop();

                if (currentPattern.load() != requestedPattern.load())
                    setCurrentPattern (requestedPattern.load());
            }
        }

        return;
    }

    if (mode != sequencerPlayMode || sequencerModeInUse != hostSequencerMode || ! message.isNoteOnOrOff())
        return;

    const auto patternIndex = message.getNoteNumber() - firstTriggerNote;

    if (! isPatternIndex (patternIndex))
        return;

    if (message.isNoteOn())
    {
        const auto wasRunning = clock.isRunning();
        clock.start (0.0);
        setCurrentPattern (patternIndex);

        if (! wasRunning)
            startedPending.store (1);

        // The note of the previous trigger is cut at the next tick.
        retriggerPending = true;
    }
    else if (patternIndex == currentPattern.load())
    {
        stop();
    }
}

//==============================================================================
void Sequencer::start (double beats) noexcept
{
    resetPlayState();
    clock.start (beats);
    startedPending.store (1);
}

void Sequencer::stop() noexcept
{
    if (! clock.isRunning())
        return;

    clock.stop();
    resetPlayState();
    stoppedPending.store (1);
}

void Sequencer::resetPlayState() noexcept
{
    // The note it was holding ends with the messages of the stop or start,
    // also at MIDI out, where all-notes-off may go unheard.
    if (soundingNote != -1)
        releasedNote = soundingNote;

    // A restored pattern waiting for the next step takes over now.
    if (restoredPatternPending)
        takeRestoredPattern();

    heldNotes.clear();
    currentStep.store (-1);
    soundingNote = -1;
    lastPitch = -1;
    releaseMessagesPending = true;
    patternEnded = false;
}

void Sequencer::setSequencerMode (int newSequencerMode) noexcept
{
    if (newSequencerMode == sequencerModeInUse)
        return;

    sequencerModeInUse = newSequencerMode;

    if (newSequencerMode == hostSequencerMode)
        stop();
}

void Sequencer::setHostPlaying (bool playing, double beats) noexcept
{
    hostPlaying = playing;

    if (playing && mode == sequencerPlayMode && sequencerModeInUse == liveSequencerMode)
        start (beats);
    else
        stop();
}

void Sequencer::syncToHostPosition (double beats) noexcept
{
    if (hostPlaying && mode == sequencerPlayMode && sequencerModeInUse == liveSequencerMode && hostLink)
        clock.setPosition (beats);
}

void Sequencer::setCurrentPattern (int index) noexcept
{
    if (! isPatternIndex (index))
        return;

    if (! hostLink)
        clock.resetPhase();

    makeCurrent (index);
}

void Sequencer::makeCurrent (int index) noexcept
{
    currentPattern.store (index);
    playingPattern = findCurrentPattern();

    if (sequencerModeInUse == hostSequencerMode)
        requestedPattern.store (index);

    applyPatternTiming();
    patternChangedPending.store (1);
}

void Sequencer::resetToPattern (int index) noexcept
{
    if (! isPatternIndex (index))
        return;

    if (! clock.isRunning())
    {
        requestedPattern.store (index);
        setCurrentPattern (index);
        return;
    }

    // The held trigger's release stops only while its own pattern is current.
    if (mode == sequencerPlayMode && sequencerModeInUse == hostSequencerMode)
        return;

    requestedPattern.store (index);
    restoredPatternPending = true;
}

void Sequencer::takeRestoredPattern() noexcept
{
    restoredPatternPending = false;
    patternEnded = false;
    makeCurrent (requestedPattern.load());
}

void Sequencer::applyPatternTiming() noexcept
{
    const auto* pattern = playingPattern;

    if (pattern == nullptr)
        return;

    // The clock is only told when a field changed.
    const auto timing = readTiming (*pattern);

    if (timing == appliedTiming)
        return;

    appliedTiming = timing;

    // The clock refuses a rate code or modifier out of range and keeps the
    // last valid rate.
    clock.setShuffle (pattern->getShuffle() / 100.0 * maximumShuffle);
    clock.setGate (pattern->getStepLength() / 100.0 * 0.7 + 0.2);
    clock.setDivision (noteDivisionIndexForRateCode (pattern->getRate()));
    clock.setModifier (pattern->getModifier());
}

int Sequencer::getStepPitch (std::int32_t stepWord) const noexcept
{
    if (mode == sequencerPlayMode)
        return ::getStepPitch (stepWord);

    if (mode != arpeggioPlayMode)
        return -1;

    const auto noteIndex = getStepNote (stepWord);

    if (noteIndex < 0 || heldNotes.isEmpty())
        return -1;

    const auto heldNote = noteIndex < heldNotes.size() ? heldNotes[noteIndex] : heldNotes[0];
    const auto pitch = (getStepOctave (stepWord) - arpeggioBaseOctave) * 12 + heldNote;
    return std::clamp (pitch, 0, maxStepPitch);
}

void Sequencer::addMessage (const ShortMidiMessage& message) noexcept
{
    jassert (numGenerated < maxMessagesPerTick);

    if (numGenerated < maxMessagesPerTick)
        generated[(size_t) numGenerated++] = message;
}

void Sequencer::addNoteOff (int note) noexcept
{
    addMessage (ShortMidiMessage::noteOff (midiChannel, note));
}

//==============================================================================
void Sequencer::selectPattern (int index) noexcept
{
    // Queued here, the pattern would replace the host's at the end of the
    // one playing.
    if (clock.isRunning() && sequencerModeInUse.load() == hostSequencerMode)
        return;

    if (isPatternIndex (index))
        requestedPattern.store (index);
}

void Sequencer::setAccentedVelocity (int velocity) noexcept
{
    accentedVelocity.store (clampVelocity (velocity));
}

void Sequencer::setNonAccentedVelocity (int velocity) noexcept
{
    nonAccentedVelocity.store (clampVelocity (velocity));
}

double Sequencer::getPlayPosition() const noexcept
{
    if (currentStep.load() == -1)
        return -1.0;

    const auto* pattern = findCurrentPattern();

    if (pattern == nullptr)
        return -1.0;

    return std::fmod (clock.getPosition() * clock.getStepsPerBeat(), (double) pattern->getLength());
}

//==============================================================================
void Sequencer::addListener (Listener* listener)
{
    ThreadRole::assertMessageThread();

    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void Sequencer::removeListener (Listener* listener)
{
    ThreadRole::assertMessageThread();
    listeners.removeFirstMatchingValue (listener);
}

void Sequencer::dispatchPendingNotifications()
{
    ThreadRole::assertMessageThread();

    if (stepChangedPending.exchange (0) != 0)
        callListeners (&Listener::sequencerStepChanged);

    if (patternChangedPending.exchange (0) != 0)
        callListeners (&Listener::sequencerPatternChanged);

    if (startedPending.exchange (0) != 0)
        callListeners (&Listener::sequencerStarted);

    if (stoppedPending.exchange (0) != 0)
        callListeners (&Listener::sequencerStopped);
}

void Sequencer::callListeners (ListenerCallback callback)
{
    // Last registered first. A listener may remove itself or others from its
    // call: the pass goes on below the one just called, found again, so that
    // nobody is called twice or skipped when earlier entries shift.
    for (int i = listeners.size() - 1; i >= 0;)
    {
        auto* listener = listeners.getUnchecked (i);
        (listener->*callback) (*this);
        const auto position = listeners.indexOf (listener);
        i = (position >= 0 ? position : std::min (i, listeners.size())) - 1;
    }
}
