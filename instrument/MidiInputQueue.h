#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

/** Hands the audio callback its incoming MIDI sample by sample: the host's
    events of the block merged with the events carried from the block before,
    in order of position, carried events first at equal positions.

    An event that a host places at or beyond the end of its block is carried
    into the next block, at its position minus the block's length. An event is
    carried once at most: one that lies beyond the block it was carried into
    as well is delivered at that block's first sample. At most carryCapacity
    events are carried; events past the block that do not fit are dropped.
    Events at negative positions are never delivered, nor are
    system-exclusive messages (of no use to the instrument) and channel
    messages that are incomplete or carry a data byte above 127.

    Audio thread only. The host's buffer is read in place and carried events
    live in a fixed array: nothing here allocates, and a block costs the same
    however far in the future a host places its events. */
class MidiInputQueue
{
public:
    static constexpr int carryCapacity = 256;

    /** Forgets the carried events (a re-prepare loses them). */
    void reset() noexcept;

    /** Starts a block of blockLength samples (>= 0) with the host's events.
        The buffer must stay unchanged until endBlock(). */
    void addBlock (const juce::MidiBuffer& buffer, int blockLength) noexcept;

    /** The next event at sample index i, when there is one. Call with
        ascending i; several events at the same index come one per call. */
    bool nextEventAt (juce::MidiMessage& message, int sampleIndex) noexcept;

    /** The position of the next event nextEventAt would deliver or drop
        (one before the index asked next is dropped there), or the largest int
        when none is left; the callback renders up to it without asking. */
    int nextEventPosition() noexcept;

    /** Carries the host's events at or beyond the block's end into the next
        block; every other event not delivered by now is dropped. A block of
        length 0 keeps the carried events as they are, since no time passed. */
    void endBlock() noexcept;

    /** Events waiting for the next block. */
    int getNumCarried() const noexcept { return numCarried; }

private:
    struct CarriedEvent
    {
        int samplePosition = 0;
        int numBytes = 0;
        std::array<std::uint8_t, 3> bytes {};
    };

    static bool isDeliverable (const std::uint8_t* data, int numBytes) noexcept;
    void skipUndeliverableHostEvents() noexcept;
    void carry (const juce::MidiMessageMetadata& event, int samplePosition) noexcept;

    std::array<CarriedEvent, carryCapacity> carried {};
    int numCarried = 0;
    int nextCarried = 0;

    const juce::MidiBuffer* hostBuffer = nullptr;
    juce::MidiBufferIterator nextHostEvent {};
    int currentBlockLength = 0;
};
