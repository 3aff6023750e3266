#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The state that JUCE's VST3 host keeps for a plug-in, taken apart and put
    together again, so that tools and tests can reach the blocks a plug-in
    itself wrote (to inspect them, or to hand a plug-in a damaged one).

    The host's block is an XML element "VST3PluginState" in
    juce::AudioProcessor's binary form, with the component's state and the
    edit controller's state as base64 text in children "IComponent" and
    "IEditController". A JUCE plug-in's component state is the plug-in's own
    data followed by JUCE's trailer: eight zero bytes, JUCE's private data (a
    small value tree), the private data's size as a 64-bit little-endian
    integer and the text "JUCEPrivateData".

    Plain functions on values; any thread. */
namespace Vst3State
{
struct Parts
{
    juce::MemoryBlock component;
    std::optional<juce::MemoryBlock> controller;
};

/** The parts of a host's block; nothing when it is not one (the block is
    read through SafeXml). */
std::optional<Parts> split (const juce::MemoryBlock& hostState);

/** The host's block holding the parts. */
juce::MemoryBlock join (const Parts& parts);

/** A JUCE plug-in's component state taken apart at its trailer. */
struct JuceComponentState
{
    juce::MemoryBlock pluginData; // what the plug-in's getStateInformation wrote
    juce::MemoryBlock privateData; // JUCE's private value tree
};

/** Nothing when the block does not end in a well-formed trailer. */
std::optional<JuceComponentState> splitJuceTrailer (const juce::MemoryBlock& component);

/** The plug-in's data followed by a trailer around the private data. */
juce::MemoryBlock joinJuceTrailer (const JuceComponentState& state);

/** Size in bytes of the trailer's framing after the private data (its size
    and the identifier), so that callers can reach the size field. */
constexpr size_t trailerEndBytes = 8 + 15;
} // namespace Vst3State
