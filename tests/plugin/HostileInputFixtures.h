#pragma once

#include "plugin/BundleFixture.h"
#include "tools/hostkit/StateParameters.h"
#include "tools/hostkit/Vst3State.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <string>

/** The fixed corpus of hostile inputs in tests/fixtures/hostile (see its
    README): plug-in states, JUCE component states and MIDI event lists. */
inline juce::File hostileFixture (const char* name)
{
    return juce::File (VELMORA_TEST_FIXTURES).getChildFile ("hostile").getChildFile (name);
}

/** The fixture's bytes, unpacked when its name ends in ".gz". */
inline juce::MemoryBlock readHostileFixture (const char* name)
{
    const auto file = hostileFixture (name);
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();

    if (! file.hasFileExtension ("gz"))
        return bytes;

    juce::MemoryInputStream packed (bytes, false);
    juce::GZIPDecompressorInputStream unpacked (&packed, false, juce::GZIPDecompressorInputStream::gzipFormat);
    juce::MemoryBlock text;
    unpacked.readIntoMemoryBlock (text);
    return text;
}

/** The host's state of the plug-in with its component state replaced. */
inline juce::MemoryBlock withComponentState (HostedPlugin& plugin, const juce::MemoryBlock& component)
{
    auto parts = Vst3State::split (plugin.getState());
    EXPECT_TRUE (parts.has_value());
    parts->component = component;
    return Vst3State::join (*parts);
}

/** A component state holding plug-in state text as the plug-in writes it
    (juce::AudioProcessor's binary form), with the plug-in's own trailer. */
inline juce::MemoryBlock componentStateFromText (HostedPlugin& plugin, const juce::MemoryBlock& text)
{
    juce::MemoryOutputStream data;
    data.writeInt (0x21324356);
    data.writeInt ((int) text.getSize() + 1);
    data << text;
    data.writeByte (0);

    const auto current = Vst3State::split (plugin.getState());
    EXPECT_TRUE (current.has_value());
    const auto trailer = Vst3State::splitJuceTrailer (current->component);
    EXPECT_TRUE (trailer.has_value());
    return Vst3State::joinJuceTrailer ({ data.getMemoryBlock(), trailer->privateData });
}

/** Sets a product parameter that the host cannot reach through the state. */
inline bool setParameterThroughState (HostedPlugin& plugin, const juce::String& name, const juce::String& value)
{
    return setParameterInState (plugin, name, value).wasOk();
}

/** A MIDI event list: "block <size>" sets the block size, every other line
    not starting with '#' is "<position in the first block> <hex bytes>". */
struct HostileMidi
{
    int blockSize = 256;
    juce::MidiBuffer events;
};

inline HostileMidi readHostileMidi (const char* name)
{
    HostileMidi midi;
    juce::StringArray lines;
    lines.addLines (hostileFixture (name).loadFileAsString());

    for (const auto& line : lines)
    {
        auto tokens = juce::StringArray::fromTokens (line.trim(), " ", "");
        tokens.removeEmptyStrings();

        if (tokens.isEmpty() || tokens[0].startsWith ("#"))
            continue;

        if (tokens[0] == "block")
        {
            midi.blockSize = tokens[1].getIntValue();
            continue;
        }

        juce::MemoryBlock bytes;
        for (int i = 1; i < tokens.size(); ++i)
        {
            const auto byte = (juce::uint8) tokens[i].getHexValue32();
            bytes.append (&byte, 1);
        }

        // Added byte for byte, as a host's buffer holds them.
        midi.events.addEvent (bytes.getData(), (int) bytes.getSize(), (int) tokens[0].getLargeIntValue());
    }

    return midi;
}
