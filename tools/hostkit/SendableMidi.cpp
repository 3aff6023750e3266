/*
 * Decides which MIDI events may go on to the plug-in and drops the rest from a buffer. The byte
 * test does the work; the other functions apply it to a message or to a whole buffer.
 */
#include "tools/hostkit/SendableMidi.h"

namespace SendableMidi
{
bool isSendable (const juce::uint8* data, int numBytes) noexcept
{
    if (data == nullptr || numBytes < 1)
        return false;

    const auto status = data[0];

    // A data byte where a status belongs: no host sends running status.
    if (status < 0x80)
        return false;

    // Decided before the length test, since system-exclusive data has no length fixed by its
    // status byte.
    if (status >= 0xf0)
        return true;

    // The length must match exactly: a note-on (0x90) needs 3 bytes and a program change (0xC0)
    // needs 2.
    if (numBytes != juce::MidiMessage::getMessageLengthFromFirstByte (status))
        return false;

    for (int i = 1; i < numBytes; ++i)
        if (data[i] >= 0x80)
            return false;

    return true;
}

bool isSendable (const juce::MidiMessage& message) noexcept
{
    return isSendable (message.getRawData(), message.getRawDataSize());
}

void removeUnsendable (juce::MidiBuffer& midi, juce::MidiBuffer& scratch)
{
    bool allSendable = true;

    for (const auto event : midi)
        allSendable = allSendable && isSendable (event.data, event.numBytes);

    if (allSendable)
        return;

    scratch.clear();

    for (const auto event : midi)
        if (isSendable (event.data, event.numBytes))
            scratch.addEvent (event.data, event.numBytes, event.samplePosition);

    // The old events end up in scratch, which is cleared before its next use.
    midi.swapWith (scratch);
}
} // namespace SendableMidi
