#include "framework/content/Preset.h"

#include "framework/parameters/ParameterManager.h"

namespace
{
// Stored tags are joined with "|"; older files group them as
// "group:a|b;group:c", of which only the tags count.
juce::StringArray readTagList (const juce::String& text)
{
    juce::StringArray result;

    if (! text.containsChar (':'))
    {
        result.addTokens (text, "|", "");
        return result;
    }

    for (const auto& group : juce::StringArray::fromTokens (text, ";", ""))
    {
        const auto pieces = juce::StringArray::fromTokens (group, ":", "");

        if (pieces.size() > 1)
            result.addTokens (pieces[1], "|", "");
    }

    return result;
}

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

struct ParameterValueComparator
{
    static int compareElements (const ParameterValue* first, const ParameterValue* second) noexcept
    {
        return first->index < second->index ? -1 : (second->index < first->index ? 1 : 0);
    }
};
} // namespace

Preset::Preset() = default;
Preset::~Preset() = default;

void Preset::setRating (int newRating)
{
    if (newRating < 1 || newRating > 5)
        return;

    rating = newRating;
    ratingSet = true;
}

void Preset::clearValues()
{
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
    coveredIndices.addRange ({ index, index + 1 });
}

void Preset::sortValues()
{
    ParameterValueComparator comparator;
    values.sort (comparator, false);
}

const ParameterValue& Preset::findValue (int index) const
{
    for (auto* entry : values)
        if (entry->index == index)
            return *entry;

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

    if (withName)
        setIfNotEmpty ("name", name);

    setIfNotEmpty ("application", application);
    setIfNotEmpty ("category", category);
    setIfNotEmpty ("version", version);
    setIfNotEmpty ("author", author);
    setIfNotEmpty ("desc", description);

    if (ratingSet)
        element->setAttribute ("rating", rating);

    if (! tags.isEmpty())
        element->setAttribute ("tags", tags.joinIntoString ("|"));

    auto* parametersElement = element->createNewChildElement ("Parameters");

    for (auto* entry : values)
    {
        // Entries of parameters this build does not have would never read back.
        if (auto* parameter = manager.getParameter (entry->index))
        {
            auto* param = parametersElement->createNewChildElement ("param");
            param->setAttribute ("name", parameter->getName());
            param->setAttribute ("value", entry->text);
        }
    }

    auto extraData = std::make_unique<juce::XmlElement> ("ExtraData");
    writeExtraState (*extraData);

    if (extraData->getNumChildElements() > 0)
        element->addChildElement (extraData.release());

    return element;
}

void Preset::readXml (const juce::XmlElement* element, const ParameterManager& manager, bool metadataOnly)
{
    clearValues();

    if (element == nullptr || ! hasTag (*element, "Preset"))
        return;

    name = element->getStringAttribute ("name");
    application = element->getStringAttribute ("application");
    category = element->getStringAttribute ("category");
    version = element->getStringAttribute ("version");
    author = element->getStringAttribute ("author");
    description = element->getStringAttribute ("desc");
    tags = readTagList (element->getStringAttribute ("tags"));

    if (element->hasAttribute ("rating"))
        setRating (element->getIntAttribute ("rating"));

    if (metadataOnly)
        return;

    auto readEntry = [this, &manager] (const juce::XmlElement& entry)
    {
        const auto index = manager.getParameterIndex (entry.getStringAttribute ("name"));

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

    if (auto* extraData = findChild (*element, "ExtraData"))
        readExtraState (*extraData);

    parametersRead (manager);
}

void Preset::readExtraState (const juce::XmlElement&)
{
}

void Preset::writeExtraState (juce::XmlElement&) const
{
}

void Preset::parametersRead (const ParameterManager&)
{
}
