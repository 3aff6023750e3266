/*
 * Takes a VST3 host's state block apart in two layers and rebuilds it. split and join handle the
 * outer XML and its base64 children; splitJuceTrailer and joinJuceTrailer handle the trailer
 * inside the component that split yields. To edit a plug-in's own data, go inward through both
 * splits and outward through both joins.
 */
#include "tools/hostkit/Vst3State.h"

#include "framework/xml/SafeXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>

namespace
{
constexpr const char* hostStateTag = "VST3PluginState";
constexpr const char* componentTag = "IComponent";
constexpr const char* controllerTag = "IEditController";
constexpr const char* trailerIdentifier = "JUCEPrivateData";
// The identifier's length without its terminating null; trailerEndBytes in the header repeats this
// sum and must change with it.
constexpr size_t identifierBytes = 15;
constexpr size_t sizeBytes = 8;
constexpr size_t zeroBytes = 8;

std::optional<juce::MemoryBlock> decodeChild (const juce::XmlElement& state, const char* tag)
{
    if (const auto* child = state.getChildByName (tag))
    {
        juce::MemoryBlock block;

        if (block.fromBase64Encoding (child->getAllSubText()))
            return block;
    }

    return std::nullopt;
}
} // namespace

namespace Vst3State
{
std::optional<Parts> split (const juce::MemoryBlock& hostState)
{
    const auto xml = SafeXml::parseBinary (hostState.getData(), hostState.getSize());

    if (xml == nullptr || ! xml->hasTagName (hostStateTag))
        return std::nullopt;

    auto component = decodeChild (*xml, componentTag);

    if (! component)
        return std::nullopt;

    // Only the component is required: a controller that is absent or fails to decode becomes
    // nullopt, and join then writes no child for it.
    return Parts { std::move (*component), decodeChild (*xml, controllerTag) };
}

juce::MemoryBlock join (const Parts& parts)
{
    juce::XmlElement state (hostStateTag);
    state.createNewChildElement (componentTag)->addTextElement (parts.component.toBase64Encoding());

    if (parts.controller)
        state.createNewChildElement (controllerTag)->addTextElement (parts.controller->toBase64Encoding());

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}

std::optional<JuceComponentState> splitJuceTrailer (const juce::MemoryBlock& component)
{
    const auto* bytes = static_cast<const char*> (component.getData());
    const auto size = component.getSize();

    // The smallest trailer is 8 + 8 + 15 = 31 bytes. Testing that first keeps the memcmp from
    // reading before the block.
    if (size < zeroBytes + sizeBytes + identifierBytes
        || std::memcmp (bytes + size - identifierBytes, trailerIdentifier, identifierBytes) != 0)
        return std::nullopt;

    juce::uint64 privateSize = 0;
    std::memcpy (&privateSize, bytes + size - identifierBytes - sizeBytes, sizeBytes);
    privateSize = juce::ByteOrder::swapIfBigEndian (privateSize);

    // Subtracting from size cannot wrap after the check above, while adding to a huge privateSize
    // could.
    if (privateSize > size - (zeroBytes + sizeBytes + identifierBytes))
        return std::nullopt;

    // With 100 bytes and a privateSize of 20, privateStart is 100 - 15 - 8 - 20 = 57 and
    // pluginSize is 49.
    const auto privateStart = size - identifierBytes - sizeBytes - (size_t) privateSize;
    const auto pluginSize = privateStart - zeroBytes;

    return JuceComponentState { juce::MemoryBlock (bytes, pluginSize),
                                juce::MemoryBlock (bytes + privateStart, (size_t) privateSize) };
}

juce::MemoryBlock joinJuceTrailer (const JuceComponentState& state)
{
    juce::MemoryOutputStream stream;
    stream << state.pluginData;
    stream.writeInt64 (0);
    stream << state.privateData;
    // writeInt64 is little-endian on every platform, which the swap in splitJuceTrailer relies on.
    stream.writeInt64 ((juce::int64) state.privateData.getSize());
    stream.write (trailerIdentifier, identifierBytes);
    return stream.getMemoryBlock();
}
} // namespace Vst3State
