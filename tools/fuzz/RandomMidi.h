#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** Random MIDI as a host may pass it on from a port or a sequence: every
    status byte, running status, system-exclusive data (terminated, cut
    short, a lone 0xF0), real-time bytes between the bytes of other messages,
    data bytes where a status belongs, and positions inside, at, past and far
    past the end of a block, and before its start. Deterministic for a given
    juce::Random. */
namespace RandomMidi
{
using Bytes = std::vector<juce::uint8>;

/** A byte stream of about numMessages messages, with running status. */
Bytes makeStream (juce::Random& random, int numMessages);

/** The stream cut into messages as a MIDI input reads it: running status
    expanded, real-time bytes taken out where they fall, a message cut short
    by the next status byte left short, a stray data byte on its own. */
std::vector<Bytes> splitStream (const Bytes& stream);

/** A position for an event in a block of blockSize samples: mostly inside
    it, sometimes at its end, past it, far past it, or before its start. */
int makePosition (juce::Random& random, int blockSize);

/** Adds a few random events to midi, byte for byte. */
void addRandomEvents (juce::Random& random, juce::MidiBuffer& midi, int blockSize);
} // namespace RandomMidi
