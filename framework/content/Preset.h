#pragma once

#include "framework/parameters/Parameter.h"

#include <juce_core/juce_core.h>

#include <memory>

class ParameterManager;

// A storable set of parameter values: (index, value text) entries plus the
// descriptive fields of a content item, written to and read from one XML
// element named "Preset". Entries refer to parameters by index in memory and
// by name in XML.
//
// A plain object for one thread at a time (the message thread). Every
// operation that touches text or entries allocates.
class Preset
{
public:
    // The empty preset: no values, empty texts, no tags, rating 3 without
    // the rating flag.
    Preset();
    virtual ~Preset();

    //==============================================================================
    const juce::String& getName() const noexcept { return name; }
    void setName (const juce::String& newName) { name = newName; }
    const juce::String& getApplication() const noexcept { return application; }
    void setApplication (const juce::String& newApplication) { application = newApplication; }
    const juce::String& getCategory() const noexcept { return category; }
    void setCategory (const juce::String& newCategory) { category = newCategory; }
    const juce::String& getVersion() const noexcept { return version; }
    void setVersion (const juce::String& newVersion) { version = newVersion; }
    const juce::String& getAuthor() const noexcept { return author; }
    void setAuthor (const juce::String& newAuthor) { author = newAuthor; }
    const juce::String& getDescription() const noexcept { return description; }
    void setDescription (const juce::String& newDescription) { description = newDescription; }
    const juce::StringArray& getTags() const noexcept { return tags; }
    void setTags (const juce::StringArray& newTags) { tags = newTags; }

    // 1..5, meaningful only while hasRating() is true.
    int getRating() const noexcept { return rating; }
    bool hasRating() const noexcept { return ratingSet; }
    // Ignored outside 1..5.
    void setRating (int newRating);
    void clearRating() noexcept { ratingSet = false; }

    //==============================================================================
    // Removes every entry and every covered index.
    void clearValues();
    // Appends (index, value text) of the parameter; nothing for null.
    void addParameterValue (const Parameter* parameter);
    void addValue (int index, const juce::String& text);
    // By parameter index; the order of equal indices is not kept.
    void sortValues();

    const juce::OwnedArray<ParameterValue>& getValues() const noexcept { return values; }
    // The indices that have an entry.
    const juce::SparseSet<int>& getCoveredIndices() const noexcept { return coveredIndices; }
    // The first entry with the index; a shared empty entry (index -1) when
    // there is none.
    const ParameterValue& findValue (int index) const;

    //==============================================================================
    // A new "Preset" element with the metadata, a "Parameters" child holding
    // one "param" (name, value) per entry the manager knows, and an
    // "ExtraData" child when writeExtraState filled it. The name is written
    // only when asked for and not empty.
    std::unique_ptr<juce::XmlElement> createXml (const ParameterManager& manager, bool withName) const;

    // Clears the values, then reads a "Preset" element (tag letter case
    // ignored): metadata always, entries and extra state unless
    // metadataOnly. Entries come from the "Parameters" child or, in the
    // older layout without it, from "param" children of the element itself;
    // names the manager does not know are dropped. Null or another tag
    // leaves everything else as it was.
    void readXml (const juce::XmlElement* element, const ParameterManager& manager, bool metadataOnly);

protected:
    // Hooks for presets that carry more than parameter values. Called by
    // readXml (with the "ExtraData" child, when there is one), by createXml
    // (with a new, empty "ExtraData" element, written only when the hook
    // adds a child) and at the end of a full readXml.
    virtual void readExtraState (const juce::XmlElement& extraData);
    virtual void writeExtraState (juce::XmlElement& extraData) const;
    virtual void parametersRead (const ParameterManager& manager);

private:
    juce::OwnedArray<ParameterValue> values;
    juce::SparseSet<int> coveredIndices;
    juce::String name;
    juce::StringArray tags;
    juce::String author;
    juce::String description;
    juce::String application;
    juce::String category;
    int rating = 3;
    bool ratingSet = false;
    juce::String version;

    JUCE_DECLARE_NON_COPYABLE (Preset)
};
