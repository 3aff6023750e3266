#pragma once

#include "framework/content/ContentItemDetails.h"
#include "framework/parameters/Parameter.h"

#include <juce_core/juce_core.h>

#include <memory>

class ParameterManager;

// A storable set of parameter values: (index, value text) entries plus the
// descriptive fields of a content item, written to and read from one XML
// element named "Preset". Entries refer to parameters by index in memory and
// by name in XML:
//
//     <Preset name="..." application="..." category="..." version="..."
//             author="..." desc="..." rating="1..5" tags="Bass|Dark">
//       <Parameters>
//         <param name="Cutoff" value="42.5"/>      one per entry, list order
//       </Parameters>
//       <ExtraData>...</ExtraData>                  only when a subclass fills it
//     </Preset>
//
// Each attribute is written only when it has something to say. A preset file
// holds this element (without "name": the file name is the name) as an XML
// document in JUCE's default text format with "\r\n" line ends, written
// through AtomicFileWrite so that a failed save leaves the old file whole.
//
// Reading goes through SafeXml, bounded by SafeXml::maximumFileBytes and
// maximumValueCount; a document that is refused, or has no "Preset" element,
// leaves the preset without values and with its other fields as they were,
// and the reading call answers false.
//
// Subclasses that carry more than parameter values (scenes) use the three
// hooks below; they load through the member functions (loadFromFile,
// loadFromText, loadFromZipEntry), as a base constructor cannot reach them.
//
// A plain object for one thread at a time (the message thread). Every
// operation that touches text or entries allocates.
class Preset
{
public:
    // More entries than any parameter set of ours could fill; a document with
    // more is refused unread.
    static constexpr int maximumValueCount = 16384;

    // Orders two entries by parameter index.
    struct Comparator
    {
        static int compareElements (const ParameterValue* first, const ParameterValue* second) noexcept;
    };

    // The empty preset: no values, empty texts, no tags, rating 3 without
    // the rating flag.
    Preset();
    // The empty preset, then loadFromFile.
    Preset (const juce::File& file, const ParameterManager& manager, bool metadataOnly);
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

    // Tags, author and description: the block every content item carries.
    const ContentItemDetails& getDetails() const noexcept { return details; }
    void setDetails (const ContentItemDetails& newDetails) { details = newDetails; }
    const juce::String& getAuthor() const noexcept { return details.author; }
    void setAuthor (const juce::String& newAuthor) { details.author = newAuthor; }
    const juce::String& getDescription() const noexcept { return details.description; }
    void setDescription (const juce::String& newDescription) { details.description = newDescription; }
    const juce::StringArray& getTags() const noexcept { return details.tags; }
    void setTags (const juce::StringArray& newTags) { details.tags = newTags; }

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
    // The same by a product's named parameter (ParameterIdentity.h).
    template<typename Id, typename = ParameterIdentity<Id>>
    const ParameterValue& findValue (Id id) const
    {
        return findValue (parameterIndexOf (id));
    }
    template<typename Id, typename = ParameterIdentity<Id>>
    void addValue (Id id, const juce::String& text)
    {
        addValue (parameterIndexOf (id), text);
    }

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
    // names the manager does not know are dropped. False, leaving everything
    // but the values as it was, for null, another tag, or (unless
    // metadataOnly) more than maximumValueCount entries.
    bool readXml (const juce::XmlElement* element, const ParameterManager& manager, bool metadataOnly);

    // Parses the text (only its outer element when metadataOnly, after the
    // whole text passed SafeXml's check) and reads it. False when the text is
    // refused or holds no preset; the values are cleared either way.
    bool parseText (const juce::String& text, const ParameterManager& manager, bool metadataOnly);

    //==============================================================================
    // Files and package entries. Each answers whether a preset was read.

    // Reads the file as parseText does; then, whether or not that worked,
    // the name becomes the file name without its extension.
    virtual bool loadFromFile (const juce::File& file, const ParameterManager& manager, bool metadataOnly);

    // Replaces the file's content with the document text (without name),
    // atomically. False when writing failed; the old file is then whole.
    virtual bool saveToFile (const juce::File& file, const ParameterManager& manager) const;

    // Starts from the empty preset, parses the text, then takes the name.
    bool loadFromText (const juce::String& text, const ParameterManager& manager, bool metadataOnly,
                       const juce::String& newName);

    // Starts from the empty preset, reads the stream to its end (refused
    // beyond SafeXml::maximumFileBytes), parses it, then takes the name.
    bool loadFromZipEntry (juce::InputStream& entry, const ParameterManager& manager, bool metadataOnly,
                           const juce::String& newName);

    // The document text a file of the preset holds.
    static juce::String toText (const Preset& preset, const ParameterManager& manager);

protected:
    // Hooks for presets that carry more than parameter values. Called by
    // readXml (with the "ExtraData" child, when there is one), by createXml
    // (with a new, empty "ExtraData" element, written only when the hook
    // adds a child) and at the end of a full readXml.
    virtual void readExtraState (const juce::XmlElement& extraData);
    virtual void writeExtraState (juce::XmlElement& extraData) const;
    virtual void parametersRead (const ParameterManager& manager);

private:
    void resetToEmpty();
    bool readDocument (std::unique_ptr<juce::XmlElement> document, const ParameterManager& manager, bool metadataOnly);

    juce::OwnedArray<ParameterValue> values;
    juce::SparseSet<int> coveredIndices;
    juce::String name;
    ContentItemDetails details;
    juce::String application;
    juce::String category;
    int rating = 3;
    bool ratingSet = false;
    juce::String version;

    JUCE_DECLARE_NON_COPYABLE (Preset)
};
