#pragma once

#include "instrument/patterns/PatternBank.h"
#include "instrument/sequencer/Clock.h"
#include "instrument/sequencer/HeldKeys.h"
#include "instrument/sequencer/LiveOverride.h"
#include "instrument/sequencer/ShortMidiMessage.h"

#include <VelmoraParameterIds.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

/** Plays the patterns of one bank on the audio thread. In sequencer mode it
    plays the current pattern as a monophonic line; in arpeggio mode it plays
    while keys are held, each step picking one of the held notes. Each tick
    (one sample at the host's rate) advances the clock and turns its step
    starts and ends into MIDI on channel 1: a note-on with controller 64
    (slide) for a step with a note, a note-off at the end of that step's gate,
    and controller 1 (vibrato) for every step. The processor feeds these
    messages to the core and to MIDI out at that sample.

    A pattern change asked for while playing waits until the last step of the
    current pattern has ended; while stopped it takes effect at the next tick.
    resetToPattern (a restored state) makes it at the next step instead.
    Every stop (and every start) sends, at the next tick, the note-off of the
    note it was holding, controller 64 and controller 1 at 0 and
    all-notes-off: a receiver at MIDI out that ignores all-notes-off still
    hears the note end.

    Pattern indices outside 0..47 select nothing: the "Selected Pattern"
    parameter reaches 64 while a bank holds 48.

    Threads:
    - audio thread: tick, processMidiMessage, the transport and mode setters,
      the generated messages and the clock. None of them locks or allocates.
    - any thread, lock-free: selectPattern, the velocities, requestStartStop
      and the read-outs of the current pattern, step and running state.
    - message thread: the listener list, dispatchPendingNotifications and
      getPlayPosition. The audio thread only raises flags; a message-thread
      timer calls dispatchPendingNotifications, which tells the listeners. */
class Sequencer
{
public:
    /** Told on the message thread, from dispatchPendingNotifications. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void sequencerStepChanged (Sequencer&) {}
        virtual void sequencerPatternChanged (Sequencer&) {}
        virtual void sequencerStarted (Sequencer&) {}
        virtual void sequencerStopped (Sequencer&) {}
    };

    /** What plays: the positions of "Play Mode" that use the sequencer. */
    enum PlayMode
    {
        sequencerPlayMode = 1,
        arpeggioPlayMode = 2
    };

    /** How the sequencer mode starts patterns ("Sequencer Mode"). */
    enum SequencerMode
    {
        liveSequencerMode = 0, // with the host's transport or the start/stop button
        hostSequencerMode = 1 // by trigger notes, one per pattern
    };

    static constexpr int midiChannel = 1;
    static constexpr int slideController = 64;
    static constexpr int vibratoController = 1;
    static constexpr int maxMessagesPerTick = 16;
    /** The clock's shuffle at a pattern's shuffle of 100 %. */
    static constexpr double maximumShuffle = 0.36;
    /** Host sequencer mode: notes 24..71 start patterns 0..47. */
    static constexpr int firstTriggerNote = 24;
    static constexpr int defaultAccentedVelocity = 64;
    static constexpr int defaultNonAccentedVelocity =
        (int) ParamTable::of (ParamId::nonAccentedNoteVelocity).defaultValue;

    /** The override must outlive the sequencer. */
    explicit Sequencer (LiveOverride& liveOverride);

    //==============================================================================
    // Audio thread.

    /** One sample: starts, stops, pattern changes and the clock's steps.
        Returns whether messages were generated (getGeneratedMessage). */
    bool tick() noexcept;

    int getNumGeneratedMessages() const noexcept { return numGenerated; }
    const ShortMidiMessage& getGeneratedMessage (int position) const noexcept { return generated[(size_t) position]; }

    /** An incoming message in play modes Sequencer and Arpeggio: held notes,
        trigger notes and all-notes-off. */
    void processMidiMessage (const juce::MidiMessage& message) noexcept;

    /** The messages a stop or a start leaves for the next tick (see above),
        generated now instead (getGeneratedMessage), for a caller that ticks
        no more after a stop (a switch to play mode External). Returns
        whether there were any; the next tick does not send them again. */
    bool generatePendingStopMessages() noexcept;

    /** (Re)starts at a position in beats. */
    void start (double beats) noexcept;
    /** Stops when running. */
    void stop() noexcept;

    /** A PlayMode; the processor sets it together with the bank of that mode. */
    void setMode (int newMode) noexcept { mode = newMode; }
    int getMode() const noexcept { return mode; }
    /** The bank to play; not owned, may be null (nothing plays). Also read by
        getPlayPosition on the message thread. */
    void setPatternBank (PatternBank* newBank) noexcept
    {
        bank.store (newBank);
        playingPattern = findCurrentPattern();
    }
    PatternBank* getPatternBank() const noexcept { return bank.load(); }

    /** Live or host; switching to host stops. */
    void setSequencerMode (int newSequencerMode) noexcept;
    int getSequencerMode() const noexcept { return sequencerModeInUse; }
    /** While linked, the clock follows the host's position in every block. */
    void setHostLink (bool shouldLink) noexcept { hostLink = shouldLink; }
    bool isHostLinked() const noexcept { return hostLink; }
    /** The host's transport changed: start at its position (sequencer mode,
        live) or stop (anything else). */
    void setHostPlaying (bool playing, double beats) noexcept;
    /** The host's position at a block start. */
    void syncToHostPosition (double beats) noexcept;

    /** Makes a pattern current at once; nothing for an index outside 0..47. */
    void setCurrentPattern (int index) noexcept;
    /** The pattern a restored state names (a host's undo, preset recall or
        A/B compare) becomes both current and requested, dropping one that
        was queued. Stopped, at once: it plays from the next start. Running,
        nothing stops and the held keys stay held: the step in flight ends as
        it would and the pattern takes over at the next step, at the clock's
        place, so that restores in a row never strike a step twice. While
        the host's trigger notes play (Host mode), the pattern of the held
        trigger goes on. Nothing for an index outside 0..47. */
    void resetToPattern (int index) noexcept;
    /** The current pattern's rate, shuffle and step length to the clock. */
    void applyPatternTiming() noexcept;

    /** The pitch a step plays, 0..127, or -1 for none: octave x 12 + note in
        sequencer mode; in arpeggio mode the held note that the step's note
        field picks (the lowest when there are fewer), moved by the step's
        octave relative to octave 3, and -1 while no key is held. */
    int getStepPitch (std::int32_t stepWord) const noexcept;

    Clock& getClock() noexcept { return clock; }
    const Clock& getClock() const noexcept { return clock; }
    const HeldKeys& getHeldNotes() const noexcept { return heldNotes; }

    //==============================================================================
    // Any thread, lock-free.

    /** Asks for pattern i (0..47; other values are ignored). The editor calls
        it when "Selected Pattern" changes. Ignored while the sequencer runs
        in Host mode: the host's trigger notes alone choose what plays then
        (only a request made at the very moment the host's first note
        starts it may still be queued). */
    void selectPattern (int index) noexcept;
    int getRequestedPattern() const noexcept { return requestedPattern.load(); }
    int getCurrentPattern() const noexcept { return currentPattern.load(); }
    /** The step of the current pattern that plays, -1 when none. */
    int getCurrentStep() const noexcept { return currentStep.load(); }
    bool isRunning() const noexcept { return clock.isRunning(); }

    /** Note-on velocities, kept within 1..127 (a velocity of 0 would be a
        note-off). */
    void setAccentedVelocity (int velocity) noexcept;
    void setNonAccentedVelocity (int velocity) noexcept;
    int getAccentedVelocity() const noexcept { return accentedVelocity.load(); }
    int getNonAccentedVelocity() const noexcept { return nonAccentedVelocity.load(); }

    /** "Sequencer Start/Stop": toggles the transport at the next tick in
        sequencer mode, live, while the host is stopped. */
    void requestStartStop() noexcept { startStopRequest.store (true); }

    //==============================================================================
    // Message thread.

    /** The position inside the current pattern in steps, -1 when no step
        plays. */
    double getPlayPosition() const noexcept;

    /** Null and duplicates are ignored. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Tells the listeners what happened since the last call: step changed,
        pattern changed, started, stopped, in this order, each at most once,
        each to the last registered listener first. A listener may remove
        itself from its callback. */
    void dispatchPendingNotifications();

private:
    void resetPlayState() noexcept;
    void makeCurrent (int index) noexcept;
    void takeRestoredPattern() noexcept;
    void addPendingStopMessages() noexcept;
    // Any thread; the audio thread uses playingPattern, kept up to date by
    // setPatternBank and setCurrentPattern.
    const Pattern* findCurrentPattern() const noexcept
    {
        const auto* patterns = bank.load();
        return patterns != nullptr ? patterns->getPattern (currentPattern.load()) : nullptr;
    }
    void playClockEvents() noexcept;
    void playStep (const Pattern& pattern, int step) noexcept;
    void addMessage (const ShortMidiMessage& message) noexcept;
    void addNoteOff (int note) noexcept;
    static bool resolveSwitch (int overrideValue, bool stepValue) noexcept;

    // The pattern fields last given to the clock.
    struct AppliedTiming
    {
        int rateCode = -1;
        int modifier = -1;
        int shufflePercent = -1;
        int stepLengthPercent = -1;

        bool operator== (const AppliedTiming& other) const noexcept
        {
            return rateCode == other.rateCode && modifier == other.modifier && shufflePercent == other.shufflePercent
                   && stepLengthPercent == other.stepLengthPercent;
        }

        bool operator!= (const AppliedTiming& other) const noexcept { return ! (*this == other); }

        // The clock counts its steps from these two alone.
        bool hasSameSteps (const AppliedTiming& other) const noexcept
        {
            return rateCode == other.rateCode && modifier == other.modifier;
        }
    };

    static AppliedTiming readTiming (const Pattern& pattern) noexcept
    {
        return { pattern.getRate(), pattern.getModifier(), pattern.getShuffle(), pattern.getStepLength() };
    }

    using ListenerCallback = void (Listener::*) (Sequencer&);
    void callListeners (ListenerCallback callback);

    LiveOverride& liveOverride;
    std::atomic<PatternBank*> bank { nullptr };
    const Pattern* playingPattern = nullptr;
    Clock clock { 0.0, maximumShuffle };
    AppliedTiming appliedTiming;
    int mode = sequencerPlayMode;
    std::atomic<int> currentPattern { 0 };
    std::atomic<int> requestedPattern { 0 };
    std::atomic<int> currentStep { -1 };
    int soundingNote = -1;
    int lastPitch = -1;
    int releasedNote = -1;
    bool releaseMessagesPending = false;
    bool patternEnded = false;
    bool hostLink = false;
    bool hostPlaying = false;
    bool retriggerPending = false;
    // A restored pattern waits for the next step start (resetToPattern).
    bool restoredPatternPending = false;
    std::atomic<int> accentedVelocity { defaultAccentedVelocity };
    std::atomic<int> nonAccentedVelocity { defaultNonAccentedVelocity };
    HeldKeys heldNotes;
    // Written on the audio thread; read by selectPattern from any thread.
    std::atomic<int> sequencerModeInUse { liveSequencerMode };
    std::atomic<bool> startStopRequest { false };
    std::array<ShortMidiMessage, maxMessagesPerTick> generated {};
    int numGenerated = 0;
    juce::Array<Listener*> listeners;
    std::atomic<int> stepChangedPending { 0 };
    std::atomic<int> patternChangedPending { 0 };
    std::atomic<int> startedPending { 0 };
    std::atomic<int> stoppedPending { 0 };

    JUCE_DECLARE_NON_COPYABLE (Sequencer)
};
