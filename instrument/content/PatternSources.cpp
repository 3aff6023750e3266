/*
 * Moves patterns between files or package entries and the instrument's selected slot of one kind.
 * Input is first parsed into a local Pattern and goes on to the slot or to a file only if parsing
 * succeeded, so unreadable input leaves the slot as it was. Editing details takes the whole file
 * through a Pattern: read, change, save, then update the slot if it holds the same item. The
 * factory source has no saving path and reads from streams handed to it.
 */
#include "instrument/content/PatternSources.h"

#include "framework/plugin/BasePlugin.h"

namespace
{
std::optional<Pattern> readPatternFile (const juce::File& file)
{
    Pattern pattern;

    if (! pattern.loadFromFile (file))
        return std::nullopt;

    return pattern;
}

// An entry is read no further than one byte past what a pattern may hold,
// so that a lying or huge entry costs no more than that.
std::optional<Pattern> readPatternEntry (juce::InputStream& entry, const juce::String& itemName,
                                         const juce::String& extension)
{
    juce::MemoryBlock bytes;
    // The extra byte lets an oversized entry be told from one that just fits: cut at exactly
    // maximumFileBytes, both would have the same length.
    entry.readIntoMemoryBlock (bytes, (ssize_t) Pattern::maximumFileBytes + 1);
    Pattern pattern;

    // The stream carries no file name, so one is put together from the item: name Bass and
    // extension .abc give Bass.abc.
    if (! pattern.loadFromMemory ({ static_cast<const char*> (bytes.getData()), bytes.getSize() },
                                  itemName + extension))
        return std::nullopt;

    return pattern;
}
} // namespace

//==============================================================================
UserPatterns::UserPatterns (BasePlugin& owner, InstrumentContentTarget& patternTarget, const juce::String& sourceName,
                            ContentKind patternKind)
    : DirectoryContent (owner, sourceName, patternKind, owner.getContentTypes().getUserFolder (patternKind),
                        owner.getContentTypes().getExtension (patternKind)),
      PatternContent (patternTarget, patternKind)
{
}

juce::String UserPatterns::getFileExtension() const
{
    // The additional forms widen this filter and not getExtension, which stays the kind's single
    // extension. If that were .abc, the filter would be .abc;.vlptr;.pat.
    if (type == ContentKind::sequencerPatterns)
        return getExtension() + ";.vlptr;.pat";

    return getExtension();
}

std::optional<ContentItem> UserPatterns::readItemFile (const juce::File& file)
{
    const auto pattern = readPatternFile (file);

    if (! pattern.has_value())
        return std::nullopt;

    // The item takes the name the pattern got on loading. rewriteDetails later compares the
    // selected pattern's name with the file's name, so a change to how loading names patterns
    // affects both places.
    return ContentItem (this, pattern->getName(), pattern->getDetails());
}

juce::String UserPatterns::getStateText()
{
    return target.getSelectedPattern (type).toXmlString();
}

bool UserPatterns::saveStateToFile (const juce::File& file)
{
    return target.getSelectedPattern (type).saveToFile (file);
}

std::unique_ptr<ContentItem> UserPatterns::copyItemFile (const juce::File& sourceFile, const juce::File& targetFile)
{
    // Reading by the source's extension converts the older and foreign forms.
    const auto pattern = readPatternFile (sourceFile);

    // The read is tested first, so an unreadable source does not create a target file. A null
    // result reports either failure.
    if (! pattern.has_value() || ! pattern->saveToFile (targetFile))
        return nullptr;

    // The item is named after the target, not the source: bass.pat copied to a file called Bass 2
    // is listed as Bass 2.
    return std::make_unique<ContentItem> (this, targetFile.getFileNameWithoutExtension(), pattern->getDetails());
}

bool UserPatterns::loadFile (const juce::File& file)
{
    const auto pattern = readPatternFile (file);

    if (! pattern.has_value())
        return false;

    target.applyPattern (*pattern, type);
    return true;
}

bool UserPatterns::loadText (const juce::String& text)
{
    Pattern pattern;

    // Text has no file extension to choose a format by, so the compact form is the one tried.
    if (! pattern.readCompactText (text, {}))
        return false;

    target.applyPattern (pattern, type);
    return true;
}

// Reads the pattern, lets change edit a copy of its details in place, and writes the whole pattern
// back to the same file. The selected pattern hears of the new details after the save succeeded;
// on a failure it keeps the ones it had.
template<class Change>
bool UserPatterns::rewriteDetails (const juce::File& file, Change&& change)
{
    auto pattern = readPatternFile (file);

    if (! pattern.has_value())
        return false;

    auto details = pattern->getDetails();
    change (details);
    pattern->setDetails (details);

    if (! pattern->saveToFile (file))
        return false;

    patternDetailsChanged (file.getFileNameWithoutExtension(), details);
    return true;
}

bool UserPatterns::setFileTags (const juce::File& file, const juce::StringArray& tags)
{
    // Capturing by reference works because rewriteDetails calls the lambda before it returns and
    // does not store it. The other details keep what the file held.
    return rewriteDetails (file, [&tags] (ContentItemDetails& details) { details.tags = tags; });
}

bool UserPatterns::setFileAuthor (const juce::File& file, const juce::String& author)
{
    return rewriteDetails (file, [&author] (ContentItemDetails& details) { details.author = author; });
}

bool UserPatterns::setFileDescription (const juce::File& file, const juce::String& description)
{
    return rewriteDetails (file, [&description] (ContentItemDetails& details) { details.description = description; });
}

//==============================================================================
FactoryPatterns::FactoryPatterns (BasePlugin& owner, InstrumentContentTarget& patternTarget,
                                  const juce::File& packageFile, ContentKind patternKind,
                                  const PackageKey& signatureKey)
    : PackageContent (owner, "Factory", packageFile, patternKind, owner.getContentTypes().getExtension (patternKind),
                      true, true, signatureKey),
      PatternContent (patternTarget, patternKind)
{
    // The scan is started here and not left to the base's constructor, because virtual calls made
    // while a base is being built do not reach this class's readItemEntry.
    scan (false);
}

std::optional<ContentItem> FactoryPatterns::readItemEntry (juce::InputStream& entry, const juce::String& itemName)
{
    const auto pattern = readPatternEntry (entry, itemName, getExtension());

    if (! pattern.has_value())
        return std::nullopt;

    // The item takes the entry's name, not the pattern's own as in UserPatterns::readItemFile.
    return ContentItem (this, itemName, pattern->getDetails());
}

bool FactoryPatterns::loadEntry (juce::InputStream& entry, const juce::String& itemName)
{
    // The entry is parsed again on loading, since the listing kept its name and details but not
    // the Pattern.
    const auto pattern = readPatternEntry (entry, itemName, getExtension());

    if (! pattern.has_value())
        return false;

    target.applyPattern (*pattern, type);
    return true;
}
