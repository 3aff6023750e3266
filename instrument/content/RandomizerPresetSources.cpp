/*
 * Lists and loads randomizer presets from the user's folder and from a package, and saves, imports
 * and relabels those in the folder. Files, entries and text are parsed into a local
 * RandomizerPreset, which is handed to the InstrumentContentTarget or written out only when
 * parsing succeeded. Listing keeps a preset's name and details, so loading an item parses its file
 * or entry again. Saving goes the other way and starts from the settings the target returns.
 */
#include "instrument/content/RandomizerPresetSources.h"

#include "framework/content/ItemNames.h"
#include "framework/plugin/BasePlugin.h"

namespace
{
// Both constructors take the kind, and the folder or extension that belongs to it, from this one
// constant, so the user and factory sources cannot end up with different kinds.
constexpr ContentKind presetType = ContentKind::randomizer;

std::optional<RandomizerPreset> readPresetFile (const juce::File& file)
{
    RandomizerPreset preset;

    // A preset that failed to load is dropped here, so callers get either a loaded preset or
    // nullopt.
    if (! preset.loadFromFile (file))
        return std::nullopt;

    return preset;
}

// Read no further than one byte past what a preset may hold.
std::optional<RandomizerPreset> readPresetEntry (juce::InputStream& entry, const juce::String& itemName)
{
    juce::MemoryBlock bytes;
    // With a limit of 1000 bytes this would read up to 1001, so that a longer entry shows itself
    // by its length instead of passing for one of exactly 1000.
    entry.readIntoMemoryBlock (bytes, (ssize_t) RandomizerPreset::maximumFileBytes + 1);
    RandomizerPreset preset;

    if (! preset.loadFromMemory ({ static_cast<const char*> (bytes.getData()), bytes.getSize() }, itemName))
        return std::nullopt;

    return preset;
}
} // namespace

//==============================================================================
Randomizer::UserPresets::UserPresets (BasePlugin& owner, InstrumentContentTarget& presetTarget,
                                      const juce::String& sourceName)
    : DirectoryContent (owner, sourceName, presetType, owner.getContentTypes().getUserFolder (presetType),
                        owner.getContentTypes().getExtension (presetType)),
      target (presetTarget)
{
}

std::optional<ContentItem> Randomizer::UserPresets::readItemFile (const juce::File& file)
{
    const auto preset = readPresetFile (file);

    if (! preset.has_value())
        return std::nullopt;

    // The item is named after its file, whatever name the preset holds; rewriteDetails uses the
    // same file name to recognise the preset in use.
    return ContentItem (this, file.getFileNameWithoutExtension(), preset->details);
}

juce::String Randomizer::UserPresets::getStateText()
{
    return target.getRandomizerPreset().toXmlString();
}

bool Randomizer::UserPresets::saveStateToFile (const juce::File& file)
{
    // The target returns the preset by value, so the file gets the settings as they are at this
    // call.
    return target.getRandomizerPreset().saveToFile (file);
}

std::unique_ptr<ContentItem> Randomizer::UserPresets::copyItemFile (const juce::File& sourceFile,
                                                                    const juce::File& targetFile)
{
    const auto preset = readPresetFile (sourceFile);

    // Short-circuiting keeps an unreadable source from creating the target file. The import is a
    // read and a new save, not a copy of bytes.
    if (! preset.has_value() || ! preset->saveToFile (targetFile))
        return nullptr;

    // Takes the target's name, which may differ from the source's, and the details just read, so
    // the new file need not be read back.
    return std::make_unique<ContentItem> (this, targetFile.getFileNameWithoutExtension(), preset->details);
}

bool Randomizer::UserPresets::loadFile (const juce::File& file)
{
    const auto preset = readPresetFile (file);

    if (! preset.has_value())
        return false;

    target.applyRandomizerPreset (*preset);
    return true;
}

bool Randomizer::UserPresets::loadText (const juce::String& text)
{
    RandomizerPreset preset;

    // Rejected text stops here, before the target is called, so the randomizer keeps its current
    // and backup presets.
    if (! preset.loadFromText (text, {}))
        return false;

    target.applyRandomizerPreset (preset);
    return true;
}

// Loads the preset, applies change to its details and saves it over the same file, settings
// included. The order matters: the randomizer is told last, so a failed read or save leaves the
// details in use as they were.
template<class Change>
bool Randomizer::UserPresets::rewriteDetails (const juce::File& file, Change&& change)
{
    auto preset = readPresetFile (file);

    if (! preset.has_value())
        return false;

    // Here change edits the loaded preset directly, so the same object is then saved and passed to
    // the target.
    change (preset->details);

    if (! preset->saveToFile (file))
        return false;

    // Only the randomizer's own preset takes the new details: editing
    // another item must not relabel the settings in use.
    if (ItemNames::isCurrentItem (target.getRandomizerPreset().name, file.getFileNameWithoutExtension()))
        target.setRandomizerPresetInfo (preset->details);

    // True means the file was rewritten, whether or not the preset in use took the details as
    // well.
    return true;
}

bool Randomizer::UserPresets::setFileTags (const juce::File& file, const juce::StringArray& tags)
{
    // The lambda replaces the whole tag list and does not merge; author and description go back to
    // the file as read.
    return rewriteDetails (file, [&tags] (ContentItemDetails& details) { details.tags = tags; });
}

bool Randomizer::UserPresets::setFileAuthor (const juce::File& file, const juce::String& author)
{
    return rewriteDetails (file, [&author] (ContentItemDetails& details) { details.author = author; });
}

bool Randomizer::UserPresets::setFileDescription (const juce::File& file, const juce::String& description)
{
    return rewriteDetails (file, [&description] (ContentItemDetails& details) { details.description = description; });
}

//==============================================================================
Randomizer::FactoryPresets::FactoryPresets (BasePlugin& owner, InstrumentContentTarget& presetTarget,
                                            const juce::File& packageFile, const PackageKey& signatureKey)
    : PackageContent (owner, "Factory", packageFile, presetType, owner.getContentTypes().getExtension (presetType),
                      true, true, signatureKey),
      target (presetTarget)
{
    // By now this class's overrides and target are in place, which would not be so during the
    // PackageContent constructor.
    scan (false);
}

std::optional<ContentItem> Randomizer::FactoryPresets::readItemEntry (juce::InputStream& entry,
                                                                      const juce::String& itemName)
{
    const auto preset = readPresetEntry (entry, itemName);

    if (! preset.has_value())
        return std::nullopt;

    // Just the name and details go into the list; the settings are discarded and read again by
    // loadEntry.
    return ContentItem (this, itemName, preset->details);
}

bool Randomizer::FactoryPresets::loadEntry (juce::InputStream& entry, const juce::String& itemName)
{
    const auto preset = readPresetEntry (entry, itemName);

    if (! preset.has_value())
        return false;

    // Reached only with a preset that parsed, so a bad entry returns false and changes nothing in
    // the randomizer.
    target.applyRandomizerPreset (*preset);
    return true;
}
