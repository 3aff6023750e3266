/*
 * Holds parameter values as text by parameter index and converts them to and from "Preset" XML.
 * Files, strings and package entries all go through SafeXml to readDocument and on to readXml,
 * while createXml serves both saveToFile and toText. The XML identifies parameters by name, and
 * the ParameterManager passed in translates between name and index. Each read clears the values
 * first, so after a failed one none from the earlier preset remain. Subclasses add their own data
 * through the extra state hooks.
 */
#include "framework/content/Preset.h"

#include "framework/content/TagLists.h"
#include "framework/files/AtomicFileWrite.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/xml/SafeXml.h"

namespace
{
// Tag names match in any letter case, so "PRESET" is accepted as "Preset".
bool hasTag (const juce::XmlElement& element, const char* tag)
{
    return element.getTagName().equalsIgnoreCase (tag);
}

const juce::XmlElement* findChild (const juce::XmlElement& parent, const char* tag)
{
    for (auto* child : parent.getChildIterator())
        if (hasTag (*child, tag))
            return child;

    return nullptr;
}

// The entries a "Preset" element holds: the "Parameters" child's children,
// or in the older layout without it the element's own "param" children.
int countEntries (const juce::XmlElement& element)
{
    if (auto* parametersElement = findChild (element, "Parameters"))
        return parametersElement->getNumChildElements();

    int count = 0;

    for (auto* child : element.getChildIterator())
        if (hasTag (*child, "param"))
            ++count;

    return count;
}

SafeXml::Extent extentFor (bool metadataOnly)
{
    // The metadata consists of attributes of the outer element, so a listing can do without
    // parsing the parameters.
    return metadataOnly ? SafeXml::Extent::outerElementOnly : SafeXml::Extent::wholeDocument;
}
} // namespace

int Preset::Comparator::compareElements (const ParameterValue* first, const ParameterValue* second) noexcept
{
    return first->index < second->index ? -1 : (second->index < first->index ? 1 : 0);
}

Preset::Preset() = default;

Preset::Preset (const juce::File& file, const ParameterManager& manager, bool metadataOnly)
{
    // Within a base constructor the hooks are this class's own; subclasses
    // load through the member function instead.
    Preset::loadFromFile (file, manager, metadataOnly);
}

Preset::~Preset() = default;

void Preset::resetToEmpty()
{
    clearValues();
    name = {};
    details = {};
    application = {};
    category = {};
    // 3 is the value of an unrated preset; ratingSet stays false so that createXml does not store
    // it as the user's choice.
    rating = 3;
    ratingSet = false;
    version = {};
}

void Preset::setRating (int newRating)
{
    // A rating outside 1 to 5, such as 0 or 9, changes neither the rating nor ratingSet.
    if (newRating < 1 || newRating > 5)
        return;

    rating = newRating;
    ratingSet = true;
}

void Preset::clearValues()
{
    // Both are cleared together, since coveredIndices states which parameters have an entry in
    // values.
    values.clear();
    coveredIndices.clear();
}

void Preset::addParameterValue (const Parameter* parameter)
{
    if (parameter != nullptr)
        addValue (parameter->getIndex(), parameter->getValueText());
}

void Preset::addValue (int index, const juce::String& text)
{
    values.add (new ParameterValue (index, text));
    // The end of the range is exclusive: index 5 adds 5 to 6, which covers 5 alone. Adding the
    // same index again gives a second value but no further covered index.
    coveredIndices.addRange ({ index, index + 1 });
}

void Preset::sortValues()
{
    Comparator comparator;
    values.sort (comparator, false);
}

const ParameterValue& Preset::findValue (int index) const
{
    // The first entry with the index wins when there are several. The reference points into
    // values, so it must not be kept across clearValues.
    for (auto* entry : values)
        if (entry->index == index)
            return *entry;

    // A static object, so that a reference can still be returned when no entry matches.
    static const ParameterValue empty;
    return empty;
}

std::unique_ptr<juce::XmlElement> Preset::createXml (const ParameterManager& manager, bool withName) const
{
    auto element = std::make_unique<juce::XmlElement> ("Preset");

    auto setIfNotEmpty = [&element] (const char* attribute, const juce::String& text)
    {
        if (text.isNotEmpty())
            element->setAttribute (attribute, text);
    };

    // saveToFile and toText leave the name out, because on loading it comes from the file name or
    // the caller.
    if (withName)
        setIfNotEmpty ("name", name);

    setIfNotEmpty ("application", application);
    setIfNotEmpty ("category", category);
    setIfNotEmpty ("version", version);
    setIfNotEmpty ("author", details.author);
    setIfNotEmpty ("desc", details.description);

    // Left out while nobody has rated the preset, so that the default 3 does not read back as a
    // rating.
    if (ratingSet)
        element->setAttribute ("rating", rating);

    if (! details.tags.isEmpty())
        element->setAttribute ("tags", details.tags.joinIntoString ("|"));

    auto* parametersElement = element->createNewChildElement ("Parameters");

    for (auto* entry : values)
    {
        // Entries of parameters this build does not have would never read back.
        if (auto* parameter = manager.getParameter (entry->index))
        {
            auto* param = parametersElement->createNewChildElement ("param");
            // The name is stored rather than the index, so a preset still finds its parameters
            // when their indices change.
            param->setAttribute ("name", parameter->getName());
            param->setAttribute ("value", entry->text);
        }
    }

    // Filled while detached and added only if the hook created a child element; attributes alone
    // would not be kept. release hands the ownership to the parent element.
    auto extraData = std::make_unique<juce::XmlElement> ("ExtraData");
    writeExtraState (*extraData);

    if (extraData->getNumChildElements() > 0)
        element->addChildElement (extraData.release());

    return element;
}

bool Preset::readXml (const juce::XmlElement* element, const ParameterManager& manager, bool metadataOnly)
{
    // Comes before the checks, so a refused element also leaves the preset without values.
    clearValues();

    if (element == nullptr || ! hasTag (*element, "Preset"))
        return false;

    // Counted before anything changes, so that a refused element leaves the
    // metadata as it was.
    if (! metadataOnly && countEntries (*element) > maximumValueCount)
        return false;

    name = element->getStringAttribute ("name");
    application = element->getStringAttribute ("application");
    category = element->getStringAttribute ("category");
    version = element->getStringAttribute ("version");
    details.author = element->getStringAttribute ("author");
    details.description = ContentItemDetails::boundedDescription (element->getStringAttribute ("desc"));
    details.tags = parseTagList (element->getStringAttribute ("tags"));

    // Without the attribute the rating held before stays, whereas the missing text attributes
    // above become empty.
    if (element->hasAttribute ("rating"))
        setRating (element->getIntAttribute ("rating"));

    // Metadata-only reading ends here with no values, and neither readExtraState nor
    // parametersRead is called.
    if (metadataOnly)
        return true;

    auto readEntry = [this, &manager] (const juce::XmlElement& entry)
    {
        const auto index = manager.getParameterIndex (entry.getStringAttribute ("name"));

        // A name this build does not know gives -1; that entry is skipped and the rest still load.
        if (index != -1)
            addValue (index, entry.getStringAttribute ("value"));
    };

    if (auto* parametersElement = findChild (*element, "Parameters"))
    {
        for (auto* entry : parametersElement->getChildIterator())
            readEntry (*entry);
    }
    else
    {
        for (auto* entry : element->getChildIterator())
            if (hasTag (*entry, "param"))
                readEntry (*entry);
    }

    // The values are in place before the extra state is read, and parametersRead comes last, so an
    // override can rely on both.
    if (auto* extraData = findChild (*element, "ExtraData"))
        readExtraState (*extraData);

    parametersRead (manager);
    return true;
}

bool Preset::readDocument (std::unique_ptr<juce::XmlElement> document, const ParameterManager& manager,
                           bool metadataOnly)
{
    if (document == nullptr)
    {
        // readXml is not reached without a document, so the values are cleared here instead.
        clearValues();
        return false;
    }

    return readXml (document.get(), manager, metadataOnly);
}

bool Preset::parseText (const juce::String& text, const ParameterManager& manager, bool metadataOnly)
{
    return readDocument (SafeXml::parse (text.toRawUTF8(), text.getNumBytesAsUTF8(), nullptr, extentFor (metadataOnly)),
                         manager, metadataOnly);
}

bool Preset::loadFromFile (const juce::File& file, const ParameterManager& manager, bool metadataOnly)
{
    const auto read =
        readDocument (SafeXml::parseFile (file, nullptr, extentFor (metadataOnly)), manager, metadataOnly);
    // Set after reading, because readXml replaces the name with the attribute, which is empty in
    // files saved by saveToFile. The name is set even when the read fails.
    name = file.getFileNameWithoutExtension();
    return read;
}

bool Preset::saveToFile (const juce::File& file, const ParameterManager& manager) const
{
    return AtomicFileWrite::replaceWithText (file, createXml (manager, false)->toString(), "\r\n").wasOk();
}

bool Preset::loadFromText (const juce::String& text, const ParameterManager& manager, bool metadataOnly,
                           const juce::String& newName)
{
    // Reset first, so that text without a rating, or text that fails to parse, does not inherit
    // metadata from the preset held before.
    resetToEmpty();
    const auto read = parseText (text, manager, metadataOnly);
    name = newName;
    return read;
}

bool Preset::loadFromZipEntry (juce::InputStream& entry, const ParameterManager& manager, bool metadataOnly,
                               const juce::String& newName)
{
    resetToEmpty();

    // One byte more than allowed tells an over-long entry without trusting
    // the length it declares.
    juce::MemoryBlock bytes;
    entry.readIntoMemoryBlock (bytes, (ssize_t) SafeXml::maximumFileBytes + 1);

    std::unique_ptr<juce::XmlElement> document;

    // Bytes beyond the limit leave the document null, which readDocument treats like text that
    // failed to parse.
    if ((juce::int64) bytes.getSize() <= SafeXml::maximumFileBytes)
        document = SafeXml::parse (static_cast<const char*> (bytes.getData()), bytes.getSize(), nullptr,
                                   extentFor (metadataOnly));

    const auto read = readDocument (std::move (document), manager, metadataOnly);
    name = newName;
    return read;
}

juce::String Preset::toText (const Preset& preset, const ParameterManager& manager)
{
    // The same conversion of line ends as a saved file gets.
    juce::MemoryOutputStream text;
    // The two false arguments select UTF-8 instead of UTF-16 and no byte order mark.
    text.writeText (preset.createXml (manager, false)->toString(), false, false, "\r\n");
    return text.toString();
}

void Preset::readExtraState (const juce::XmlElement&)
{
}

// Adds no child, so a preset whose class does not override this gets no "ExtraData" element.
void Preset::writeExtraState (juce::XmlElement&) const
{
}

void Preset::parametersRead (const ParameterManager&)
{
}
