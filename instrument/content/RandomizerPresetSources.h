#pragma once

#include "framework/content/DirectoryContent.h"
#include "framework/content/PackageContent.h"
#include "instrument/content/InstrumentContentTarget.h"
#include "instrument/randomizer/Randomizer.h"

/** The user's randomizer presets: small XML files in the user folder of the
    randomizer content type, the item's name being the file's. Loading an
    item makes it the randomizer's preset; saving takes the randomizer's
    current preset. A file that does not read as a preset is not listed.
    Message thread. */
class Randomizer::UserPresets : public DirectoryContent
{
public:
    UserPresets (BasePlugin& owner, InstrumentContentTarget& presetTarget, const juce::String& sourceName = "User");

protected:
    std::optional<ContentItem> readItemFile (const juce::File& file) override;
    juce::String getStateText() override;
    bool saveStateToFile (const juce::File& file) override;
    std::unique_ptr<ContentItem> copyItemFile (const juce::File& sourceFile, const juce::File& targetFile) override;
    bool loadFile (const juce::File& file) override;
    bool loadText (const juce::String& text) override;
    bool setFileTags (const juce::File& file, const juce::StringArray& tags) override;
    bool setFileAuthor (const juce::File& file, const juce::String& author) override;
    bool setFileDescription (const juce::File& file, const juce::String& description) override;

private:
    template<class Change>
    bool rewriteDetails (const juce::File& file, Change&& change);

    InstrumentContentTarget& target;
};

/** The factory randomizer presets: the entries of their signed package,
    listed at once. Message thread. */
class Randomizer::FactoryPresets : public PackageContent
{
public:
    FactoryPresets (BasePlugin& owner, InstrumentContentTarget& presetTarget, const juce::File& packageFile,
                    const PackageKey& signatureKey = PackageKey::builtIn());

protected:
    std::optional<ContentItem> readItemEntry (juce::InputStream& entry, const juce::String& itemName) override;
    bool loadEntry (juce::InputStream& entry, const juce::String& itemName) override;

private:
    InstrumentContentTarget& target;
};
