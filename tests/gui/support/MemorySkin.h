/*
 * Answers a skin's reads from maps that a test fills beforehand through the add methods. Text and
 * binary data share one map of bytes, while images have their own map plus a marker among the
 * bytes. The read overrides look a name up there and give an empty result when it is missing.
 */
#pragma once

#include "framework/xml/SafeXml.h"
#include "gui/skin/Skin.h"

#include <map>

/** A skin whose entries live in memory, for widget tests: text, binary and
    image entries by exact name, and counters of how often each was read. */
class MemorySkin : public Skin
{
public:
    explicit MemorySkin (const ParameterManager* manager = nullptr,
                         const WidgetFactory& widgetFactory = WidgetFactory::getToolkitFactory())
        : Skin (manager, widgetFactory)
    {
    }

    void addText (const juce::String& name, const juce::String& text)
    {
        /* Stored as UTF-8 without a terminating null; an entry already under this name is
           replaced. */
        entries[name] = juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    void addBinary (const juce::String& name, const void* data, size_t size)
    {
        entries[name] = juce::MemoryBlock (data, size);
    }

    void addImage (const juce::String& name, const juce::Image& image)
    {
        images[name] = image;
        /* A one-byte marker that makes hasEntry find the image; its content means nothing, as the
           pixels come from the images map. */
        entries[name] = juce::MemoryBlock (1);
    }

    juce::Image getImage (const juce::String& name) override
    {
        /* Counted before the lookup, so asking for a missing image counts too. */
        ++imageReads[name];
        const auto found = images.find (name);
        return found != images.end() ? found->second : juce::Image();
    }

    bool hasEntry (const juce::String& name) override { return entries.count (name) > 0; }

    juce::String readTextEntry (const juce::String& name) override
    {
        const auto found = entries.find (name);
        return found != entries.end() ? found->second.toString() : juce::String();
    }

    juce::ValueTree getGuiDescription (const juce::String& name) override
    {
        const auto text = readTextEntry (name.isEmpty() ? juce::String ("main.nvkgui") : name);
        const auto xml = SafeXml::parse (text.toRawUTF8(), text.getNumBytesAsUTF8());

        /* The root tag may be in any case; text that does not parse or has another root gives an
           invalid tree. */
        if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("PluginEditor"))
            return {};

        return juce::ValueTree::fromXml (*xml);
    }

    void readBinaryEntry (const juce::String& name, juce::MemoryBlock& destination) override
    {
        ++binaryReads[name];
        const auto found = entries.find (name);

        /* Appends to what the destination already holds: 4 bytes there and an entry of 3 make 7. */
        if (found != entries.end())
            destination.append (found->second.getData(), found->second.getSize());
    }

    /* Kept in the order of the calls, not owned and not taken out again, so a pointer may be
       followed only while its component lives. */
    void componentCreated (juce::Component* component) override { announced.add (component); }

    /* Text read through readTextEntry or getGuiDescription is not counted. */
    std::map<juce::String, int> imageReads, binaryReads;
    juce::Array<juce::Component*> announced;

private:
    std::map<juce::String, juce::MemoryBlock> entries;
    std::map<juce::String, juce::Image> images;
};
