/*
 * Presents two older bank formats as lists of sequencer patterns. Each constructor runs scan,
 * which fills items with names and keeps the raw bank in memory, as text records or as a value
 * tree, without building a Pattern. Loading an item, showing its text and exporting it all go
 * through patternOf, which finds the data by the item's name and converts it afresh on each call.
 * The name is therefore the link between a listed item and its data.
 */
#include "instrument/content/LegacyPatternBanks.h"

#include "instrument/patterns/Version16Bank.h"
#include "instrument/patterns/Version1Bank.h"

namespace
{
const juce::String sequencerExtension (".vl2seq");

juce::String readOnlyNotice()
{
    return "Pattern from imported legacy version's bank. It works in read-only mode.\n\n"
           "You can load it, edit and save in new format.";
}

juce::File exportPattern (const std::optional<Pattern>& pattern, const juce::File& folder)
{
    // The default File stands for no export; it is what a name that patternOf cannot resolve ends
    // in.
    if (! pattern.has_value())
        return {};

    // Velocities and the vibrato value only matter to MIDI files.
    return pattern->exportToFile (folder, Pattern::exportAsPatternFile, sequencerExtension, 127, 100, 127);
}
} // namespace

//==============================================================================
LegacyPresetBankVer1_0::LegacyPresetBankVer1_0 (BasePlugin& owner, InstrumentContentTarget& patternTarget,
                                                const juce::File& bankFile_)
    : ContentSource (owner, bankFile_.getFileNameWithoutExtension() + " v1", ContentKind::sequencerPatterns, true,
                     false, false),
      PatternContent (patternTarget, ContentKind::sequencerPatterns),
      bankFile (bankFile_)
{
    // Within a constructor the virtual call resolves to this class's own scan, and bankFile,
    // records and scanned are already initialised because members are set up before the body runs.
    scan (false);
}

juce::String LegacyPresetBankVer1_0::getDefaultDescription() const
{
    return readOnlyNotice();
}

void LegacyPresetBankVer1_0::scan (bool force)
{
    if (force)
        scanned = false;

    if (scanned)
        return;

    // The list and records are replaced together, since patternOf turns an item's name into an
    // index into records.
    items.clear();
    records = Version1Bank::readRecords (bankFile);

    // Version1Bank::itemName and recordIndexOf have to stay inverses of each other: the name given
    // to record k here is what patternOf later turns back into k.
    for (int k = 0; k < records.size(); ++k)
        items.add (ContentItem (this, Version1Bank::itemName (k), {}));

    scanned = true;
}

std::optional<Pattern> LegacyPresetBankVer1_0::patternOf (const juce::String& itemName) const
{
    const auto index = Version1Bank::recordIndexOf (itemName);

    // Accepts 0 up to size - 1: with 128 records, index 127 passes, while 128 or a negative index
    // gives no pattern.
    if (! juce::isPositiveAndBelow (index, records.size()))
        return std::nullopt;

    return Pattern (records[index], itemName);
}

bool LegacyPresetBankVer1_0::loadItem (const ContentItem& item)
{
    const auto pattern = patternOf (item.name);

    if (! pattern.has_value())
        return false;

    target.applyPattern (*pattern, type);
    return true;
}

juce::String LegacyPresetBankVer1_0::getItemText (const juce::String& itemName)
{
    const auto pattern = patternOf (itemName);
    // An unknown name gives an empty string, not an error.
    return pattern.has_value() ? pattern->toXmlString() : juce::String();
}

juce::File LegacyPresetBankVer1_0::exportItem (const juce::String& itemName, const juce::File& folder)
{
    return exportPattern (patternOf (itemName), folder);
}

//==============================================================================
LegacyPresetBankVer1_6::LegacyPresetBankVer1_6 (BasePlugin& owner, InstrumentContentTarget& patternTarget,
                                                const juce::File& bankFile_)
    : ContentSource (owner, bankFile_.getFileNameWithoutExtension() + " v1.6", ContentKind::sequencerPatterns, true,
                     false, false),
      PatternContent (patternTarget, ContentKind::sequencerPatterns),
      bankFile (bankFile_)
{
    scan (false);
}

juce::String LegacyPresetBankVer1_6::getDefaultDescription() const
{
    return readOnlyNotice();
}

void LegacyPresetBankVer1_6::scan (bool force)
{
    if (force)
        scanned = false;

    // With another extension scanned stays false, so each later call gets as far as this test and
    // returns again. As bankFile is const, scan adds no items for such a file.
    if (scanned || ! bankFile.hasFileExtension ("vlptrb"))
        return;

    items.clear();

    // A file that no longer reads keeps the bank read before.
    if (auto read = Version16Bank::readBankFile (bankFile); read.isValid())
        bank = read;

    // If no read has succeeded yet, bank is an invalid tree, which iterates as if it had no
    // children, so the list is left empty.
    for (const auto& child : bank)
        items.add (ContentItem (this, child["name"].toString(), {}));

    // Set after a failed read too, so that it takes scan (true) to try the file again.
    scanned = true;
}

std::optional<Pattern> LegacyPresetBankVer1_6::patternOf (const juce::String& itemName) const
{
    const auto child = Version16Bank::findPattern (bank, itemName);

    if (! child.isValid())
        return std::nullopt;

    Pattern pattern;

    // Scanning looks at a child's name alone, so a listed item can still fail here; loadItem then
    // returns false, the text is empty and nothing is exported.
    if (! pattern.readLegacyTree (child, true))
        return std::nullopt;

    return pattern;
}

bool LegacyPresetBankVer1_6::loadItem (const ContentItem& item)
{
    const auto pattern = patternOf (item.name);

    if (! pattern.has_value())
        return false;

    target.applyPattern (*pattern, type);
    return true;
}

juce::String LegacyPresetBankVer1_6::getItemText (const juce::String& itemName)
{
    const auto pattern = patternOf (itemName);
    return pattern.has_value() ? pattern->toXmlString() : juce::String();
}

juce::File LegacyPresetBankVer1_6::exportItem (const juce::String& itemName, const juce::File& folder)
{
    return exportPattern (patternOf (itemName), folder);
}
