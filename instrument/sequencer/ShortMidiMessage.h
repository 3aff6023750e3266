#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

/** A channel message of at most three bytes held by value, so that the
    sequencer can build its output on the audio thread in a fixed-size list
    without touching the heap. The processor hands the bytes to a MidiBuffer
    (MidiBuffer::addEvent takes raw bytes) or builds a juce::MidiMessage from
    them, which keeps messages this short inline as well.

    Channels are 1..16 as in JUCE; every value is masked into its 7 bits. */
struct ShortMidiMessage
{
    std::array<std::uint8_t, 3> bytes {};
    int size = 0;

    static constexpr ShortMidiMessage noteOn (int channel, int note, int velocity) noexcept
    {
        return channelMessage (0x90, channel, note, velocity);
    }

    /** The 0x80 form, which is what the sequencer sends. */
    static constexpr ShortMidiMessage noteOff (int channel, int note, int velocity = 0) noexcept
    {
        return channelMessage (0x80, channel, note, velocity);
    }

    static constexpr ShortMidiMessage controller (int channel, int number, int value) noexcept
    {
        return channelMessage (0xB0, channel, number, value);
    }

    static constexpr ShortMidiMessage allNotesOff (int channel) noexcept
    {
        return controller (channel, allNotesOffController, 0);
    }

    const std::uint8_t* data() const noexcept { return bytes.data(); }

    /** Does not allocate: JUCE keeps messages of up to eight bytes inline. */
    juce::MidiMessage toMidiMessage (double timeStamp = 0.0) const noexcept
    {
        return juce::MidiMessage (bytes.data(), size, timeStamp);
    }

    bool operator== (const ShortMidiMessage& other) const noexcept
    {
        return size == other.size && bytes == other.bytes;
    }

    bool operator!= (const ShortMidiMessage& other) const noexcept { return ! (*this == other); }

    static constexpr int allNotesOffController = 123;

private:
    static constexpr ShortMidiMessage channelMessage (int status, int channel, int first, int second) noexcept
    {
        ShortMidiMessage message;
        message.bytes = { static_cast<std::uint8_t> (status | ((channel - 1) & 0x0F)),
                          static_cast<std::uint8_t> (first & 0x7F), static_cast<std::uint8_t> (second & 0x7F) };
        message.size = 3;
        return message;
    }
};
