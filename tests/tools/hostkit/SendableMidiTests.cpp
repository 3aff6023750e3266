/*
 * Checks which raw MIDI byte sequences count as sendable, and that a buffer is filtered
 * accordingly. The first test puts single messages to the predicate; the second runs a mixed
 * buffer through the removal twice, once with something to remove and once without.
 */
#include "tools/hostkit/SendableMidi.h"

#include <gtest/gtest.h>

#include <vector>

namespace SendableMidiTests
{

TEST (SendableMidi, ChannelMessagesMustBeCompleteSystemMessagesPass)
{
    struct Case
    {
        std::vector<juce::uint8> bytes;
        bool sendable;
    };

    // Controller, note and pitch-wheel messages need two data bytes, program change and channel
    // pressure one, each below 0x80. Statuses from 0xf0 up pass even when cut short, as { 0xf2,
    // 0x01 } does.
    const Case cases[] = {
        { { 0xb0, 0x07, 0x40 }, true },
        { { 0xb0, 0x07 }, false },
        { { 0xb0 }, false },
        { { 0xb0, 0xf0, 0x10 }, false },
        { { 0xb0, 0x07, 0x80 }, false },
        { { 0x90, 0x3c, 0x64 }, true },
        { { 0x90, 0x3c }, false },
        { { 0xc0, 0x05 }, true },
        { { 0xc0 }, false },
        { { 0xd0, 0x7f }, true },
        { { 0xe0, 0x00, 0x40 }, true },
        { { 0xe0, 0x7f }, false },
        { { 0x3c, 0x64 }, false },
        { { 0xf0 }, true },
        { { 0xf0, 0x7e, 0x01, 0xf7 }, true },
        { { 0xf8 }, true },
        { { 0xf2, 0x01 }, true },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (SendableMidi::isSendable (c.bytes.data(), (int) c.bytes.size()), c.sendable)
            << juce::String::toHexString (c.bytes.data(), (int) c.bytes.size());
    }
}

TEST (SendableMidi, RemovingKeepsTheOthersInOrderAndLeavesCleanBuffersAlone)
{
    // Both short events sit at sample 3, so position alone cannot tell which was removed; the
    // status byte kept below does.
    const juce::uint8 shortController[] = { 0xb0, 0x07 };
    const juce::uint8 loneSysEx[] = { 0xf0 };

    juce::MidiBuffer midi, scratch;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (shortController, 2, 3);
    midi.addEvent (loneSysEx, 1, 3);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 8, 5), 7);

    SendableMidi::removeUnsendable (midi, scratch);

    std::vector<std::pair<int, int>> kept; // position, status
    for (const auto event : midi)
        kept.emplace_back (event.samplePosition, event.data[0]);
    EXPECT_EQ (kept, (std::vector<std::pair<int, int>> { { 0, 0x90 }, { 3, 0xf0 }, { 7, 0xb0 } }));

    // The pointer is taken after the first removal. If it is unchanged after a second one, a
    // buffer with nothing to remove was neither rebuilt nor swapped with the scratch buffer.
    const auto* data = midi.data.getRawDataPointer();
    SendableMidi::removeUnsendable (midi, scratch);
    EXPECT_EQ (midi.data.getRawDataPointer(), data);
}

} // namespace SendableMidiTests
