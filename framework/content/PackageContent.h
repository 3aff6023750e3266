#pragma once

#include "framework/content/ContentSource.h"
#include "framework/packages/PackageFile.h"
#include "framework/packages/PackageKey.h"

#include <map>
#include <memory>
#include <optional>

// The read-only source over a signed package file (factory content): each
// entry whose name ends in the extension (letter case counting) is an item
// named after the entry's file name without folder and extension. A package
// that fails its signature check, or is missing, has no items. The user's own
// tags for the items are kept beside it in the tagging file; writes, renames,
// deletions, creations and imports are refused.
//
// The package stays open for the source's lifetime; each load, export or text
// request opens its entry anew. Entries that do not read as an item, entries
// whose item name another entry listed before has in any letter case, and
// entries whose item name has nothing a file name may hold (only dots or
// blanks, "..") are not listed. The item format is the subclass's (two
// operations below).
//
// Message thread only.
class PackageContent : public ContentSource
{
public:
    // Opens and checks the package with the key (the build's own by default).
    PackageContent (BasePlugin& owner, const juce::String& sourceName, const juce::File& packageFile,
                    ContentTypeId type, const juce::String& itemExtension, bool withTagging, bool withUserAttributes,
                    const PackageKey& signatureKey = PackageKey::builtIn());

    const PackageFile& getPackage() const noexcept { return package; }
    // For reading entries that are not items (the browser's ".filter").
    PackageFile& getPackage() noexcept { return package; }
    const juce::String& getExtension() const noexcept { return extension; }

    // The item's entry, read anew; null when no listed item has the name.
    std::unique_ptr<juce::InputStream> openItemStream (const juce::String& itemName);

    //==============================================================================
    juce::StringArray getBuiltInTags() const override { return entryTags; }
    void scan (bool force) override;
    bool loadItem (const ContentItem& item) override;
    juce::File exportItem (const juce::String& itemName, const juce::File& targetFolder) override;
    juce::String getItemText (const juce::String& itemName) override;

protected:
    // The record of one entry, with only its metadata read; nothing when the
    // entry does not read as an item.
    virtual std::optional<ContentItem> readItemEntry (juce::InputStream& entry, const juce::String& itemName) = 0;
    // Applies one entry to the plug-in; false, leaving the plug-in as it was,
    // when it does not read as an item.
    virtual bool loadEntry (juce::InputStream& entry, const juce::String& itemName) = 0;

private:
    PackageFile package;
    const juce::String extension;
    bool scanned = false;
    juce::StringArray entryTags;
    std::map<juce::String, juce::String> entryNames; // stored entry name by listed item name
};
