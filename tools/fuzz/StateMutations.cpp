#include "tools/fuzz/StateMutations.h"

#include "tools/hostkit/Vst3State.h"

#include <string>

namespace
{
using StateMutations::Mutation;

constexpr juce::uint32 xmlMagic = 0x21324356;

/** The plug-in data's text, without its final zero byte. */
std::string textOf (const juce::MemoryBlock& pluginData)
{
    if (pluginData.getSize() <= 9)
        return {};

    const auto* bytes = static_cast<const char*> (pluginData.getData());
    const auto length = juce::jmin ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), pluginData.getSize() - 8);
    std::string text (bytes + 8, length);

    if (! text.empty() && text.back() == '\0')
        text.pop_back();

    return text;
}

juce::MemoryBlock dataOf (const std::string& text)
{
    juce::MemoryOutputStream stream;
    stream.writeInt ((int) xmlMagic);
    stream.writeInt ((int) text.size() + 1);
    stream.write (text.data(), text.size());
    stream.writeByte (0);
    return stream.getMemoryBlock();
}

/** Where the root's start tag ends (after its '>'), or 0. */
size_t endOfRootStartTag (const std::string& text)
{
    const auto root = text.find ("<PluginState");
    const auto end = root == std::string::npos ? std::string::npos : text.find ('>', root);
    return end == std::string::npos ? 0 : end + 1;
}

std::string invalidUtf8 (juce::Random& random)
{
    const char* const sequences[] = {
        "&\x89\xbb\x93",        "\x80",     "\xbf\xbf",     "\xc3",         "\xe2\x82",
        "\xf0\x9f\x8e",         "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
        "\xf8\x88\x80\x80\x80", "\xfe",     "\xff",
    };
    return sequences[random.nextInt ((int) std::size (sequences))];
}

Mutation hostileText (juce::Random& random, const Vst3State::JuceComponentState& state)
{
    auto text = textOf (state.pluginData);
    const auto inRoot = endOfRootStartTag (text);
    juce::String description;

    switch (random.nextInt (7))
    {
        case 0:
        {
            const auto depth = 33 + random.nextInt (random.nextBool() ? 100 : 50000);
            std::string nest;
            for (int i = 0; i < depth; ++i)
                nest += "<n>";
            text.insert (inRoot, nest);
            description = "elements nested " + juce::String (depth) + " deep";
            break;
        }
        case 1:
        {
            // Anywhere in the text: the whole text must be valid UTF-8.
            const auto sequence = invalidUtf8 (random);
            text.insert ((size_t) random.nextInt ((int) text.size() + 1), sequence);
            description = "malformed UTF-8 " + juce::String::toHexString (sequence.data(), (int) sequence.size());
            break;
        }
        case 2:
            text.insert (0, "<!DOCTYPE PluginState [<!ENTITY e \"<n>\">]>");
            description = "document type declaration";
            break;
        case 3:
            text.insert (inRoot, " <?instruction?>x");
            description = "processing instruction inside the document";
            break;
        case 4:
        {
            const auto value = text.find ("value=\"", inRoot);
            text.insert (value == std::string::npos ? inRoot : value + 7, random.nextBool() ? "&nbsp;" : "&#xD800;");
            description = "unknown entity or reference to a surrogate";
            break;
        }
        case 5:
        {
            // Cut anywhere before the document element's last '>'.
            text.resize ((size_t) random.nextInt ((int) text.size() - 1));
            description = "text cut to " + juce::String ((int) text.size()) + " bytes";
            break;
        }
        default:
        {
            const auto name = text.find ("application=\"Velmora 2\"");
            if (name != std::string::npos)
                text.replace (name, 23, "application=\"Velmora 3\"");
            description = "another product's state";
            break;
        }
    }

    return { Vst3State::joinJuceTrailer ({ dataOf (text), state.privateData }), true, description };
}

Mutation damagedTrailer (juce::Random& random, const juce::MemoryBlock& component)
{
    auto damaged = component;
    auto* bytes = static_cast<juce::uint8*> (damaged.getData());
    const auto sizeField = damaged.getSize() - Vst3State::trailerEndBytes;

    if (random.nextBool())
    {
        // A private-data size that does not fit inside the block.
        const auto size = (juce::uint64) damaged.getSize() + 1 + (juce::uint64) random.nextInt64() % (1ull << 62);
        for (int i = 0; i < 8; ++i)
            bytes[sizeField + (size_t) i] = (juce::uint8) (size >> (8 * i));
        return { damaged, true, "trailer size " + juce::String ((juce::int64) size) };
    }

    // Private data of the right size but claiming a huge number of
    // properties or children.
    juce::MemoryOutputStream tree;
    tree.writeString ("JUCEPrivateData");
    const auto hugeProperties = random.nextBool();
    tree.writeCompressedInt (hugeProperties ? 0x7fffffff - random.nextInt (1000) : 0);
    tree.writeCompressedInt (hugeProperties ? 0 : 0x7fffffff - random.nextInt (1000));
    const auto state = Vst3State::splitJuceTrailer (component);
    return { Vst3State::joinJuceTrailer ({ state->pluginData, tree.getMemoryBlock() }), true,
             hugeProperties ? "private data with huge property count" : "private data with huge child count" };
}

Mutation randomBytes (juce::Random& random, const juce::MemoryBlock& component, const juce::String& what)
{
    auto damaged = component;
    const auto numEdits = 1 + random.nextInt (8);

    for (int edit = 0; edit < numEdits && damaged.getSize() > 0; ++edit)
    {
        const auto at = (size_t) random.nextInt ((int) damaged.getSize());
        const auto byte = (juce::uint8) random.nextInt (256);

        switch (random.nextInt (3))
        {
            case 0: static_cast<juce::uint8*> (damaged.getData())[at] = byte; break;
            case 1: damaged.insert (&byte, 1, at); break;
            default: damaged.removeSection (at, 1); break;
        }
    }

    return { damaged, false, juce::String (numEdits) + " random byte edits of " + what };
}
} // namespace

namespace StateMutations
{
Mutation mutate (juce::Random& random, const juce::MemoryBlock& component,
                 const std::vector<juce::MemoryBlock>& componentSeeds, const std::vector<juce::MemoryBlock>& textSeeds)
{
    const auto state = Vst3State::splitJuceTrailer (component);
    const auto choice = random.nextInt (100);

    if (state && choice < 40)
        return hostileText (random, *state);

    if (state && choice < 60)
        return damagedTrailer (random, component);

    if (choice < 70 && ! componentSeeds.empty())
        return randomBytes (random, componentSeeds[(size_t) random.nextInt ((int) componentSeeds.size())],
                            "a corpus component state");

    if (state && choice < 80 && ! textSeeds.empty())
    {
        const auto& seed = textSeeds[(size_t) random.nextInt ((int) textSeeds.size())];
        const auto seeded = Vst3State::joinJuceTrailer (
            { dataOf (std::string (static_cast<const char*> (seed.getData()), seed.getSize())), state->privateData });
        return randomBytes (random, seeded, "a corpus state text");
    }

    return randomBytes (random, component, "the current state");
}
} // namespace StateMutations
