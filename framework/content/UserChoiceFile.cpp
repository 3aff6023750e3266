#include "framework/content/UserChoiceFile.h"

#include "framework/files/AtomicFileWrite.h"
#include "framework/xml/SafeXml.h"

namespace UserChoiceFile
{
Reading read (const juce::File& file, const juce::Identifier& rootType)
{
    if (file == juce::File() || ! file.exists())
        return { Outcome::missing, {} };

    const auto element = SafeXml::parseFile (file);

    if (element == nullptr || element->getTagName() != rootType.toString()
        || element->getNumChildElements() > maximumItems)
        return { Outcome::refused, {} };

    return { Outcome::read, juce::ValueTree::fromXml (*element) };
}

bool write (const juce::File& file, const juce::ValueTree& tree)
{
    const auto element = tree.createXml();
    return element != nullptr && AtomicFileWrite::replaceWithText (file, element->toString(), "\r\n").wasOk();
}

juce::StringArray sortedByCharacterCode (juce::StringArray names)
{
    names.sort (false);
    return names;
}
} // namespace UserChoiceFile
