#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Hands the audio callback its incoming MIDI sample by sample. Events that a
    host places at or beyond the end of a block are kept and delivered in the
    next block, shifted by the block's length; events at negative positions are
    never delivered.

    Audio thread only. The buffers are sized in reset (called from prepare),
    so that a block of ordinary traffic never allocates. */
class MidiInputQueue
{
public:
    MidiInputQueue();

    /** Empties both buffers and reserves their storage. */
    void reset();

    /** Appends a host block's events after any carried from the previous block. */
    void addBlock (const juce::MidiBuffer& buffer) noexcept;

    /** The next event at sample index i, when there is one. Call with
        ascending i; several events at the same index come one per call, in
        buffer order. */
    bool nextEventAt (juce::MidiMessage& message, int sampleIndex) noexcept;

    /** Carries the events at or beyond blockLength into the next block. */
    void endBlock (int blockLength) noexcept;

private:
    void swapBuffers() noexcept;
    bool readNext() noexcept;

    juce::MidiBuffer buffers[2];
    juce::MidiBuffer* current = &buffers[0];
    juce::MidiBuffer* other = &buffers[1];
    juce::MidiBufferIterator iterator;
    bool hasMore = false, pending = false;
    int pendingPosition = -1;
    juce::MidiMessage pendingMessage;
};
