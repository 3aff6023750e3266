#pragma once

#include "instrument/sequencer/NoteDivision.h"

#include <array>
#include <atomic>

/** The sequencer's step clock: it follows a position in beats (quarter notes)
    sample by sample and reports, at the first sample at or after each exact
    time, the start and the end of every step.

    Steps come in pairs of two steps each. Shuffle s (0..1) moves the second
    step of a pair later: the first lasts step x (1 + s), the second
    step x (1 - s). Each step's note ends after the gate fraction of its own
    duration. The clock does not count steps: whenever a setting or the
    position changes, it rebuilds where it is from the position alone, so a
    host jump resynchronises at the next sample without a repeated start.

    Settings that would make a step endless or infinitely short (a tempo or
    sample rate that is zero, negative or not finite; a division or modifier
    out of range) are refused and the last valid value stays.

    Threads: everything runs on the audio thread, without locks or
    allocation. getPosition(), getStepsPerBeat() and isRunning() may be read
    from any thread. The clock raises no notifications of its own: the
    sequencer reports what its listeners need. */
class Clock
{
public:
    enum class EventKind
    {
        stepOn = 0,
        stepOff = 1
    };

    struct Event
    {
        int step = 0;
        EventKind kind = EventKind::stepOn;
    };

    static constexpr int maxEventsPerTick = 8;

    /** Shuffle limits 0 and 0.999. */
    Clock() noexcept;
    /** The shuffle given to setShuffle() is clamped to these limits. */
    Clock (double shuffleMinimum, double shuffleMaximum) noexcept;

    //==============================================================================
    // Settings; audio thread. Each marks the clock for a rebuild when the value
    // changes.

    /** Hz; the host's rate. */
    void setSampleRate (double newSampleRate) noexcept;
    /** Beats (quarter notes) per minute. */
    void setTempo (double beatsPerMinute) noexcept;
    /** The fraction 0..1 of its step that a note lasts. */
    void setGate (double fraction) noexcept;
    /** NoteDivision index 0..12. */
    void setDivision (int divisionIndex) noexcept;
    /** NoteDivision::Modifier. */
    void setModifier (int modifier) noexcept;
    /** Clamped to the shuffle limits. Takes effect at the start of a pair. */
    void setShuffle (double shuffle) noexcept;
    /** Moves the clock to a position in beats, e.g. the host's. */
    void setPosition (double beats) noexcept;

    //==============================================================================
    // Transport; audio thread.

    /** Starts at a position in beats; nothing while running. */
    void startAt (double beats) noexcept;
    /** Starts at a position, restarting when already running. */
    void start (double beats) noexcept;
    /** Back to position 0 and no step, running or not. */
    void resetPhase() noexcept;
    /** Stops and returns to position 0; nothing while stopped. */
    void stop() noexcept;
    /** Forgets the step that plays and keeps the position: the next tick
        starts the step there when its note is still due (before the end of
        its gate), and sends no end for the forgotten one. */
    void forgetStep() noexcept;

    /** Whether the next tick starts a step by counting down to it. A tick
        that rebuilds (after a change of setting or position) may start one
        too; that is known only once it ran. */
    bool startsStepAtNextTick() const noexcept
    {
        return isRunning() && ! dirty && samplesUntilNext == 0 && (nextState == firstOn || nextState == secondOn);
    }

    /** One sample: the events at this sample, then the position advances.
        Returns whether there are events (getEvent, getNumEvents). */
    bool tick() noexcept
    {
        // Between two events nothing but the position moves; this runs for
        // nearly every sample, inlined into the caller's loop.
        if (! dirty && samplesUntilNext > 0 && isRunning())
        {
            numEvents = 0;
            position.store (position.load (std::memory_order_relaxed) + beatsPerSample, std::memory_order_relaxed);
            --samplesUntilNext;
            return false;
        }

        return tickAtEvent();
    }

    int getNumEvents() const noexcept { return numEvents; }
    const Event& getEvent (int index) const noexcept { return events[(size_t) index]; }

    //==============================================================================
    bool isRunning() const noexcept { return running.load (std::memory_order_relaxed); }
    /** Any thread, lock-free. */
    double getPosition() const noexcept { return position.load (std::memory_order_relaxed); }
    /** Any thread, lock-free. */
    double getStepsPerBeat() const noexcept { return division.getStepsPerBeat(); }
    const NoteDivision& getDivision() const noexcept { return division; }
    double getSampleRate() const noexcept { return sampleRate; }
    double getTempo() const noexcept { return tempo; }
    double getGate() const noexcept { return gate; }
    /** The shuffle asked for, and the one the current pair plays with. */
    double getShuffle() const noexcept { return shuffleRequested; }
    double getShuffleInEffect() const noexcept { return shuffleInEffect; }

private:
    enum State
    {
        noState = -1,
        firstOn = 0,
        firstOff = 1,
        secondOn = 2,
        secondOff = 3
    };

    bool tickAtEvent() noexcept;
    void rebuild (double positionBeats) noexcept;
    void addEvent (int step, EventKind kind) noexcept;
    void addOffForLastStep() noexcept;
    void addOn (int step) noexcept;
    void clearSteps() noexcept;
    int samplesUntil (double targetBeats, double positionBeats) const noexcept;

    NoteDivision division;
    std::atomic<double> position { 0.0 };
    double sampleRate = 44100.0;
    double tempo = 120.0;
    double gate = 0.5;
    double beatsPerSample = 0.0;
    int samplesUntilNext = 0;
    int state = noState;
    int nextState = noState;
    std::atomic<bool> running { false };
    bool dirty = true;
    double shuffleMinimum = 0.0;
    double shuffleMaximum = 0.999;
    double shuffleRequested = 0.0;
    double shuffleInEffect = 0.0;
    int lastStep = -1;
    int pendingStep = -1;
    std::array<Event, maxEventsPerTick> events {};
    int numEvents = 0;
};
