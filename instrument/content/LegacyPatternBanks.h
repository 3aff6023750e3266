#pragma once

#include "framework/content/ContentSource.h"
#include "instrument/content/PatternContent.h"

/** Read-only views of the pattern banks that earlier versions of the
    instrument saved, offered as sequencer patterns: version 1.0's text bank
    (".vl", always 128 items "Pattern 1" .. "Pattern 128") and version 1.6's
    XML bank (".vlptrb", one item per pattern). Each is named after the
    file without its extension plus " v1" or " v1.6", has no tags,
    favourites or pins, and reads its file once, in its constructor (a
    forced rescan reads it again).

    Loading an item puts its pattern into the selected sequencer slot;
    exporting writes it as a compact pattern file directly into the chosen
    folder, under its name made a legal file name. Nothing of the bank is
    ever written. Message thread. */
class LegacyPresetBankVer1_0 : public ContentSource, public PatternContent
{
public:
    LegacyPresetBankVer1_0 (BasePlugin& owner, InstrumentContentTarget& patternTarget, const juce::File& bankFile);

    bool isLegacy() const override { return true; }
    juce::String getDefaultDescription() const override;
    void scan (bool force) override;
    bool loadItem (const ContentItem& item) override;
    juce::String getItemText (const juce::String& itemName) override;
    juce::File exportItem (const juce::String& itemName, const juce::File& folder) override;

    const juce::File& getBankFile() const noexcept { return bankFile; }

private:
    /** The item's pattern, named after it; nothing for a name of no item. */
    std::optional<Pattern> patternOf (const juce::String& itemName) const;

    const juce::File bankFile;
    juce::StringArray records;
    bool scanned = false;
};

class LegacyPresetBankVer1_6 : public ContentSource, public PatternContent
{
public:
    LegacyPresetBankVer1_6 (BasePlugin& owner, InstrumentContentTarget& patternTarget, const juce::File& bankFile);

    bool isLegacy() const override { return true; }
    juce::String getDefaultDescription() const override;
    /** Reads nothing unless the file's extension is ".vlptrb". */
    void scan (bool force) override;
    bool loadItem (const ContentItem& item) override;
    juce::String getItemText (const juce::String& itemName) override;
    juce::File exportItem (const juce::String& itemName, const juce::File& folder) override;

    const juce::File& getBankFile() const noexcept { return bankFile; }

private:
    std::optional<Pattern> patternOf (const juce::String& itemName) const;

    juce::ValueTree bank;
    const juce::File bankFile;
    bool scanned = false;
};
