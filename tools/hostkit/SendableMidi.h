#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** What the host side may hand JUCE 7.0.5's VST3 hosting as MIDI input.

    JUCE's hosting reads a controller message's number and value without
    checking the message's length and looks the number up in a table of 130
    entries, so a channel message shorter than its status needs, or with a
    data byte of 0x80 or more, makes it read past the message and the table.
    Channel messages must therefore be complete and well formed. System
    messages pass as they are, malformed system-exclusive data included: a
    plug-in must cope with whatever a host forwards. */
namespace SendableMidi
{
/** True for a complete channel message and for any system message. */
bool isSendable (const juce::uint8* data, int numBytes) noexcept;
bool isSendable (const juce::MidiMessage& message) noexcept;

/** Removes the events that are not sendable, keeping the others in order.
    Leaves the buffer untouched (and allocates nothing) when all are sendable;
    otherwise rebuilds it through scratch. */
void removeUnsendable (juce::MidiBuffer& midi, juce::MidiBuffer& scratch);
} // namespace SendableMidi
