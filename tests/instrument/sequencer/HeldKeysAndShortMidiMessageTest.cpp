/*
 * Covers two small building blocks of the sequencer: the sorted set of held MIDI notes and the
 * compact three-byte MIDI message. The set is read back by index after adding and removing notes,
 * and the messages are compared byte for byte with the ones JUCE builds.
 */
#include "instrument/sequencer/HeldKeys.h"
#include "instrument/sequencer/ShortMidiMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace HeldKeysAndShortMidiMessageTest
{

namespace
{
std::vector<int> contents (const HeldKeys& notes)
{
    std::vector<int> found;

    for (int i = 0; i < notes.size(); ++i)
        found.push_back (notes[i]);

    return found;
}

TEST (HeldKeys, KeepsDistinctMidiNotesInAscendingOrder)
{
    HeldKeys notes;

    // The second 60 and 64 are dropped as duplicates, and -1 and 128 because MIDI notes run from 0
    // to 127.
    for (const auto note : { 64, 60, 67, 60, 0, 127, -1, 128, 64 })
        notes.add (note);

    EXPECT_EQ (contents (notes), (std::vector<int> { 0, 60, 64, 67, 127 }));

    notes.remove (60);
    notes.remove (61); // not held
    notes.remove (127);
    EXPECT_EQ (contents (notes), (std::vector<int> { 0, 64, 67 }));
    EXPECT_TRUE (notes.contains (64));
    EXPECT_FALSE (notes.contains (60));

    notes.clear();
    EXPECT_TRUE (notes.isEmpty());

    // Every MIDI note fits.
    for (int note = 127; note >= 0; --note)
        notes.add (note);

    EXPECT_EQ (notes.size(), 128);
    EXPECT_EQ (notes[0], 0);
    EXPECT_EQ (notes[127], 127);
}

TEST (ShortMidiMessage, HoldsTheSameBytesAsJuce)
{
    // The note-off carries velocity 0, which has to be spelled out on the JUCE side.
    const std::pair<ShortMidiMessage, juce::MidiMessage> cases[] = {
        { ShortMidiMessage::noteOn (1, 60, 100), juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
        { ShortMidiMessage::noteOn (16, 127, 1), juce::MidiMessage::noteOn (16, 127, (juce::uint8) 1) },
        { ShortMidiMessage::noteOff (1, 36), juce::MidiMessage::noteOff (1, 36, (juce::uint8) 0) },
        { ShortMidiMessage::controller (1, 64, 127), juce::MidiMessage::controllerEvent (1, 64, 127) },
        { ShortMidiMessage::allNotesOff (1), juce::MidiMessage::allNotesOff (1) },
    };

    for (const auto& [ours, theirs] : cases)
    {
        ASSERT_EQ (ours.size, theirs.getRawDataSize());
        EXPECT_EQ (0, std::memcmp (ours.data(), theirs.getRawData(), (size_t) ours.size)) << theirs.getDescription();
        // Converting back must not alter the bytes either. The fixed size of 3 holds because no
        // case here is a shorter message.
        EXPECT_TRUE (ours.toMidiMessage().getRawDataSize() == 3
                     && 0 == std::memcmp (ours.toMidiMessage().getRawData(), theirs.getRawData(), 3));
    }

    // Out-of-range data stays within its seven bits instead of turning into a status byte.
    const auto masked = ShortMidiMessage::noteOn (1, 200, 300);
    // A MIDI data byte is below 128, as the top bit marks a status byte. 200 has that bit set, and
    // 300 does not even fit in a byte.
    EXPECT_LT (masked.bytes[1], 128);
    EXPECT_LT (masked.bytes[2], 128);
}
} // namespace

} // namespace HeldKeysAndShortMidiMessageTest
