/*
 * Lists the items of a package and hands out their entries for loading, export and text. scan
 * walks the package once and fills the item list, the tag list and the map from item name to
 * stored entry name, and repeats this only when forced. Later requests find the item by name, look
 * up its entry in that map and open a new stream, so they work only for items the last scan
 * listed. Subclasses interpret the entry's content.
 */
#include "framework/content/PackageContent.h"

#include "framework/content/ItemNames.h"
#include "framework/files/AtomicFileWrite.h"
#include "framework/files/ItemFileNames.h"
#include "framework/packages/PackageLimits.h"

#include <set>

PackageContent::PackageContent (BasePlugin& owner, const juce::String& sourceName, const juce::File& packageFile,
                                ContentTypeId type, const juce::String& itemExtension, bool withTagging,
                                bool withUserAttributes, const PackageKey& signatureKey)
    : ContentSource (owner, sourceName, type, true, withTagging, withUserAttributes),
      package (packageFile, signatureKey),
      extension (itemExtension)
{
}

std::unique_ptr<juce::InputStream> PackageContent::openItemStream (const juce::String& itemName)
{
    const auto* item = findItem (itemName);

    if (item == nullptr)
        return nullptr;

    // The map compares exactly, so it is asked with the listed spelling in item->name, not with
    // the caller's.
    const auto entry = entryNames.find (item->name);
    return entry != entryNames.end() ? package.openEntry (entry->second) : nullptr;
}

void PackageContent::scan (bool force)
{
    if (force)
        scanned = false;

    if (scanned)
        return;

    // The three collections are rebuilt together; a name left in one of them would point to an
    // entry the others no longer list.
    entryTags.clear();
    items.clearQuick();
    entryNames.clear();

    PackageFile::EntryIterator iterator (package);
    std::set<juce::String> listedNames;

    for (;;)
    {
        juce::String entryName;
        auto stream = package.nextEntryStream (iterator, entryName);

        // An empty name marks the end, so it is tested before the null stream, which with a name
        // means just one entry to skip.
        if (entryName.isEmpty())
            break;

        // A damaged entry is passed over; the others still list.
        if (stream == nullptr)
            continue;

        // With the extension ".abc", "Bass/Deep.abc" gives the item "Deep"; a name without a slash
        // is taken whole.
        const auto fileName = entryName.fromLastOccurrenceOf ("/", false, false);

        // The length test refuses an entry called just ".abc", which would leave an empty item
        // name.
        if (! fileName.endsWith (extension) || fileName.length() <= extension.length())
            continue;

        const auto itemName = fileName.dropLastCharacters (extension.length());

        // Names are made legal only when an item becomes a file (an export),
        // but one with nothing legal in it ("..", say) could never be one.
        if (ItemFileNames::makeLegal (itemName).isEmpty() || listedNames.count (ItemNames::keyOf (itemName)) != 0)
            continue;

        // The name is claimed only once the entry has read as an item, so an unreadable entry does
        // not block a later one of the same name.
        if (auto item = readItemEntry (*stream, itemName))
        {
            item->name = itemName;
            items.add (*item);
            entryNames[itemName] = entryName;
            listedNames.insert (ItemNames::keyOf (itemName));

            for (const auto& tag : item->details.tags)
                if (! entryTags.contains (tag))
                    entryTags.add (tag);
        }
    }

    scanned = true;
}

bool PackageContent::loadItem (const ContentItem& item)
{
    auto stream = openItemStream (item.name);
    return stream != nullptr && loadEntry (*stream, item.name);
}

juce::File PackageContent::exportItem (const juce::String& itemName, const juce::File& targetFolder)
{
    const auto* item = findItem (itemName);
    auto stream = openItemStream (itemName);

    if (item == nullptr || stream == nullptr)
        return {};

    // Item names come from the package: the copy gets the legal form of it.
    const auto copy =
        ItemFileNames::fileInFolder (makeExportFolder (targetFolder), ItemFileNames::makeLegal (item->name), extension);

    // An empty File means no target could be formed. The stream is copied with a size limit, and
    // any failure is reported to the caller as an empty File.
    if (copy == juce::File()
        || ! AtomicFileWrite::replaceWithStream (copy, *stream, PackageLimits::maximumEntryBytes).wasOk())
        return {};

    return copy;
}

juce::String PackageContent::getItemText (const juce::String& itemName)
{
    auto stream = openItemStream (itemName);
    return stream != nullptr ? stream->readEntireStreamAsString() : juce::String();
}
