/*
 * Keeps a value tree in an XML file: write() puts the existing file through read() first, and one
 * that is refused gets moved aside before the new text replaces it.
 */
#include "framework/content/UserChoiceFile.h"

#include "framework/files/AtomicFileWrite.h"
#include "framework/files/UnreadableFiles.h"
#include "framework/xml/SafeXml.h"

namespace UserChoiceFile
{
Reading read (const juce::File& file, const juce::Identifier& rootType)
{
    if (file == juce::File() || ! file.exists())
        return { Outcome::missing, {} };

    const auto element = SafeXml::parseFile (file);

    // The null test must come first, as the other two use the element; 100000 children still pass,
    // 100001 are refused.
    if (element == nullptr || element->getTagName() != rootType.toString()
        || element->getNumChildElements() > maximumItems)
        return { Outcome::refused, {} };

    return { Outcome::read, juce::ValueTree::fromXml (*element) };
}

bool write (const juce::File& file, const juce::ValueTree& tree, juce::File* keptAside)
{
    const auto element = tree.createXml();

    if (element == nullptr || file == juce::File())
        return false;

    // Checked here, at the moment of writing, rather than remembered from
    // the last load: the file may have been damaged since.
    if (file.existsAsFile() && file.getSize() > 0 && read (file, tree.getType()).outcome == Outcome::refused)
    {
        // Giving up here leaves the old file in place; going on would overwrite it.
        if (! UnreadableFiles::moveAside (file))
            return false;

        if (keptAside != nullptr)
            *keptAside = UnreadableFiles::copyOf (file);
    }

    return AtomicFileWrite::replaceWithText (file, element->toString(), "\r\n").wasOk();
}

juce::StringArray sortedByCharacterCode (juce::StringArray names)
{
    // The argument is ignoreCase; true would mix upper and lower case.
    names.sort (false);
    return names;
}
} // namespace UserChoiceFile
