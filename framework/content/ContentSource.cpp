/*
 * Keeps the list of items of one content source, searches it and carries out edits on it. An edit
 * checks what the source permits, calls a hook that does the actual storing, and then brings the
 * pinned and favourite names into line. Except for a rename, it also posts a change notice, which
 * later runs refresh: the list is scanned again, tags and marks are rebuilt, and onChanged is
 * called. A writable source keeps tags with its items, while a read-only one keeps the user's tags
 * in a separate store.
 */
#include "framework/content/ContentSource.h"

#include "framework/content/ItemNames.h"
#include "framework/content/TagLists.h"
#include "framework/files/ItemFileNames.h"
#include "framework/plugin/BasePlugin.h"
#include "framework/text/UniqueName.h"

namespace
{
// restoreStateXml finds its data by these names, so attributesType has to match the type of the
// tree that pinned.createXml returns.
const juce::Identifier stateType ("ContentSource");
const juce::Identifier attributesType ("UserAttributes");
const juce::Identifier nameProperty ("name");

// A file of the source's own in the settings folder; none when the type has
// no settings folder or the source's name cannot name a file there.
juce::File settingsFile (const BasePlugin& plugin, ContentTypeId type, const juce::String& sourceName,
                         const juce::String& extension)
{
    return ItemFileNames::fileInFolder (plugin.getContentTypes().getSettingsFolder (type), sourceName, extension);
}
} // namespace

// Tags and favourites get a settings file only when their feature is on. Pinned names never get
// one, since they travel in the tree made by createStateXml.
ContentSource::ContentSource (BasePlugin& owner, const juce::String& sourceName, ContentTypeId type, bool isReadOnly,
                              bool tagging_, bool userAttributes)
    : plugin (owner),
      name (sourceName),
      contentType (type),
      readOnly (isReadOnly),
      useTagging (tagging_),
      useUserAttributes (userAttributes),
      tagging (tagging_, tagging_ ? settingsFile (owner, type, sourceName, ".tagging") : juce::File()),
      favorites (userAttributes, "favorites",
                 userAttributes ? settingsFile (owner, type, sourceName, ".favorites") : juce::File()),
      pinned (userAttributes, "pinned", juce::File())
{
    pinned.onChange = [this] { updatePinnedFlags(); };
    // Changes announced through notifyChanged end in a refresh that passes false for rescan.
    changeNotification.callback = [this] { refresh (false); };
}

ContentSource::~ContentSource()
{
    // Both stores refuse to write what they never read, so a source that was
    // never refreshed leaves the user's files as they are.
    if (readOnly)
        tagging.save();

    favorites.save();

    // Both callbacks capture this, and a subclass's part is already destroyed here, so a pending
    // refresh must not start any more.
    changeNotification.callback = nullptr;
    changeNotification.cancelPendingUpdate();
    pinned.onChange = nullptr;
}

//==============================================================================
bool ContentSource::loadItem (const ContentItem&)
{
    // This and the following defaults refuse the operation. The editing methods take a false as
    // failure: they return early, leave the marks alone and post no notice.
    return false;
}

bool ContentSource::loadItemFromText (const juce::String&)
{
    return false;
}

bool ContentSource::writeItemTags (const juce::String&, const juce::StringArray&)
{
    return false;
}

bool ContentSource::writeItemAuthor (const juce::String&, const juce::String&)
{
    return false;
}

bool ContentSource::writeItemDescription (const juce::String&, const juce::String&)
{
    return false;
}

bool ContentSource::renameItemFile (const juce::String&, const juce::String&)
{
    return false;
}

bool ContentSource::deleteItemFile (const ContentItem&)
{
    return false;
}

bool ContentSource::createItem (const juce::String&)
{
    return false;
}

bool ContentSource::overwriteItem (const juce::String&)
{
    return false;
}

bool ContentSource::importItemFile (const juce::File&, const juce::String&)
{
    return false;
}

juce::File ContentSource::exportItem (const juce::String&, const juce::File&)
{
    return {};
}

juce::String ContentSource::getItemText (const juce::String&)
{
    return {};
}

juce::String ContentSource::getCurrentStateText()
{
    return {};
}

//==============================================================================
void ContentSource::mergeTags (juce::StringArray& into, const juce::StringArray& tags)
{
    // Order is kept and letter case counts: merging B, A, B into A gives A, B, while bass and Bass
    // both stay.
    for (const auto& tag : tags)
        if (! into.contains (tag))
            into.add (tag);
}

void ContentSource::refresh (bool rescan)
{
    // A change still waiting for its save would be undone by reading the file.
    tagging.handleUpdateNowIfNeeded();
    favorites.handleUpdateNowIfNeeded();

    // The names have to be taken after the scan, because the stores below are loaded against the
    // new list.
    scan (rescan);
    const auto names = getItemNames();

    // This must come before the user's tags are merged into the items below, or those would be
    // counted as built in too.
    builtInTags.clear();
    for (const auto& item : items)
        mergeTags (builtInTags, item.details.tags);

    if (readOnly && useTagging)
    {
        tagging.load (names);
        userTags.clear();

        for (auto& item : items)
        {
            const auto mine = tagging.getTags (item.name);
            mergeTags (item.details.tags, mine);
            mergeTags (userTags, mine);
        }
    }

    favorites.load (names);
    for (auto& item : items)
        item.favorite = favorites.contains (item.name);

    // The scan may have replaced the records, so their flags are set again from the pinned names
    // in memory.
    updatePinnedFlags();

    // Called last, so that a listener finds list, tags and marks in agreement. Item pointers it
    // took before the refresh may no longer be valid.
    if (onChanged)
        onChanged();
}

juce::StringArray ContentSource::getItemNames() const
{
    juce::StringArray names;
    names.ensureStorageAllocated (items.size());

    for (const auto& item : items)
        names.add (item.name);

    return names;
}

juce::Array<ContentItem*> ContentSource::getItems()
{
    juce::Array<ContentItem*> pointers;
    pointers.ensureStorageAllocated (items.size());

    for (auto& item : items)
        pointers.add (&item);

    return pointers;
}

juce::StringArray ContentSource::getAllTags() const
{
    // Works on a copy, so the built-in tags stay separate from the user's.
    auto all = builtInTags;
    mergeTags (all, userTags);
    return all;
}

ContentItem* ContentSource::findItem (const juce::String& itemName)
{
    if (itemName.isEmpty())
        return nullptr;

    // The first match wins, so of two items called Pad and pad only the earlier one is ever found
    // here.
    for (auto& item : items)
        if (ItemNames::areSame (item.name, itemName))
            return &item;

    return nullptr;
}

ContentItem* ContentSource::findItemPreferringCase (const juce::String& itemName)
{
    // An exact match goes first: with Pad and pad both listed, asking for pad returns pad even
    // when Pad stands earlier.
    for (auto& item : items)
        if (item.name == itemName)
            return &item;

    return findItem (itemName);
}

juce::Array<ContentItem*> ContentSource::findItems (const FilterDesign& design, const juce::String& searchText,
                                                    bool favoritesOnly, bool pinnedOnly)
{
    juce::Array<ContentItem*> found;

    if (! enabled)
        return found;

    // An item must pass every group. With one group asking for any of Bass or Lead and another for
    // Dark, an item tagged Bass and Dark passes and one tagged only Bass does not.
    const auto passesGroups = [&design] (const ContentItem& item)
    {
        for (const auto& group : design.groups)
        {
            // A group without tags sets no condition.
            if (group.tags.isEmpty())
                continue;

            if (group.matchAll == 1)
            {
                for (const auto& tag : group.tags)
                    if (! item.details.tags.contains (tag))
                        return false;
            }
            else if (! containsAnyTag (item.details.tags, group.tags))
            {
                return false;
            }
        }
        return true;
    };

    for (auto& item : items)
    {
        if ((pinnedOnly && ! item.pinned) || (favoritesOnly && ! item.favorite))
            continue;

        // The search text may stand anywhere in the name; an empty one lets every name through.
        if (searchText.isNotEmpty() && ! item.name.containsIgnoreCase (searchText))
            continue;

        if (passesGroups (item))
            found.add (&item);
    }

    return found;
}

//==============================================================================
bool ContentSource::loadItemByName (const juce::String& itemName)
{
    auto* item = findItem (itemName);

    // A record in the list that names another owner, or none, is not loaded.
    if (item == nullptr || item->source != this)
        return false;

    return loadItem (*item);
}

bool ContentSource::saveItem (const juce::String& itemName)
{
    const auto newName = makeItemName (itemName);

    if (newName.isEmpty())
        return false;

    // The lookup ignores letter case, so saving pad while Pad exists overwrites that item instead
    // of creating a second one.
    const auto* existing = findItem (newName);
    // The old spelling is copied now, because overwriting may change the record that existing
    // points to.
    const auto oldName = existing != nullptr ? existing->name : juce::String();
    const auto caseOnly = oldName.isNotEmpty() && oldName != newName;

    if (! (existing != nullptr ? overwriteItem (newName) : createItem (newName)))
        return false;

    if (caseOnly)
    {
        // Marks are kept by name, so when Pad becomes pad they have to move to the new spelling.
        pinned.rename (oldName, newName);
        favorites.rename (oldName, newName);
    }

    notifyChanged();
    return true;
}

// Returns the name the item was given, which can differ from the file's, or an empty string when
// nothing was imported.
juce::String ContentSource::importFile (const juce::File& file)
{
    const auto baseName = makeItemName (file.getFileNameWithoutExtension());

    if (readOnly || baseName.isEmpty())
        return {};

    const auto newName = makeUniqueName (getItemNames(), baseName, true);

    if (! importItemFile (file, newName))
        return {};

    notifyChanged();
    return newName;
}

bool ContentSource::renameItem (const juce::String& oldName, const juce::String& newName)
{
    // The caller's old name may be the record's own, which the rename changes.
    const auto previousName = oldName;
    const auto legalName = makeItemName (newName);

    if (readOnly || legalName.isEmpty() || ! renameItemFile (previousName, legalName))
        return false;

    // The marks move only after the file was renamed; otherwise a failure would leave them under a
    // name that no item has.
    pinned.rename (previousName, legalName);
    favorites.rename (previousName, legalName);
    return true;
}

bool ContentSource::deleteItem (const juce::String& itemName)
{
    if (readOnly)
        return false;

    const auto index = [this, &itemName]
    {
        for (int i = 0; i < items.size(); ++i)
            if (ItemNames::areSame (items.getReference (i).name, itemName))
                return i;
        return -1;
    }();

    // The index is tested before it is used, and the record leaves the list only once its file was
    // deleted.
    if (index < 0 || itemName.isEmpty() || ! deleteItemFile (items.getReference (index)))
        return false;

    // The caller's name may be the record's own, which the removal destroys.
    const auto removedName = items.getReference (index).name;
    items.remove (index);

    if (useUserAttributes)
    {
        // Without this, a later item of the same name would turn up already pinned or marked as a
        // favourite.
        pinned.set (removedName, false);
        favorites.set (removedName, false);
    }

    notifyChanged();
    return true;
}

bool ContentSource::setItemTags (const juce::String& itemName, const juce::StringArray& tags)
{
    if (! useTagging)
        return false;

    if (readOnly)
    {
        // Only the user's additions are stored: with Bass built in, the tags Bass and Warm leave
        // just Warm for the tagging store.
        const auto builtIn = getBuiltInTags();
        juce::StringArray own;

        for (const auto& tag : tags)
            if (! builtIn.contains (tag))
                own.add (tag);

        tagging.setTags (itemName, own);
    }
    else if (! writeItemTags (itemName, tags))
    {
        return false;
    }

    notifyChanged();
    return true;
}

bool ContentSource::setItemAuthor (const juce::String& itemName, const juce::String& author)
{
    // Unlike tags, an author has no separate store for read-only sources, so the edit is refused
    // there. The description follows the same rule.
    if (readOnly || ! writeItemAuthor (itemName, author))
        return false;

    notifyChanged();
    return true;
}

bool ContentSource::setItemDescription (const juce::String& itemName, const juce::String& description)
{
    if (readOnly || ! writeItemDescription (itemName, description))
        return false;

    notifyChanged();
    return true;
}

// Only items carrying oldTag in exactly this letter case are touched. Each goes through
// setItemTags, and the notices they post fold into one refresh.
void ContentSource::renameTag (const juce::String& oldTag, const juce::String& newTag)
{
    // Retagging may rewrite records, so walk a copy of the names.
    for (const auto& itemName : getItemNames())
        if (auto* item = findItem (itemName); item != nullptr && item->details.tags.contains (oldTag))
            item->replaceTag (oldTag, newTag);
}

//==============================================================================
void ContentSource::setItemPinned (ContentItem& item, bool shouldBePinned)
{
    if (! useUserAttributes)
        return;

    pinned.set (item.name, shouldBePinned);
    // The item may be a copy outside the list, which updatePinnedFlags does not reach, so its flag
    // is set directly.
    item.pinned = shouldBePinned;
    notifyChanged();
}

void ContentSource::togglePinned (ContentItem& item)
{
    // The stored names decide, not the item's own flag, which may be out of date in a copy.
    if (useUserAttributes)
        setItemPinned (item, ! pinned.contains (item.name));
}

void ContentSource::setItemFavorite (ContentItem& item, bool shouldBeFavorite)
{
    if (! useUserAttributes)
        return;

    favorites.set (item.name, shouldBeFavorite);
    item.favorite = shouldBeFavorite;
    notifyChanged();
}

void ContentSource::toggleFavorite (ContentItem& item)
{
    if (useUserAttributes)
        setItemFavorite (item, ! favorites.contains (item.name));
}

void ContentSource::updatePinnedFlags()
{
    for (auto& item : items)
        item.pinned = pinned.contains (item.name);
}

juce::Array<juce::File> ContentSource::takeFilesKeptAside()
{
    juce::Array<juce::File> files;

    // A store that has no such file returns an empty File, which is left out.
    for (const auto& file : { tagging.takeFileKeptAside(), favorites.takeFileKeptAside() })
        if (file != juce::File())
            files.add (file);

    return files;
}

void ContentSource::resaveAllItems()
{
    // Every load below replaces the current state, so it is captured first and put back at the
    // end.
    const auto keptState = getCurrentStateText();

    // An item is written only after it loaded; otherwise the state of the one before would be
    // saved under its name.
    for (const auto& itemName : getItemNames())
        if (auto* item = findItem (itemName); item != nullptr && loadItem (*item))
            overwriteItem (itemName);

    loadItemFromText (keptState);
}

juce::ValueTree ContentSource::createStateXml() const
{
    // Only the pinned names go into this tree, since favourites have their own file.
    juce::ValueTree state (stateType);
    state.setProperty (nameProperty, name, nullptr);
    state.appendChild (pinned.createXml(), nullptr);
    return state;
}

void ContentSource::restoreStateXml (const juce::ValueTree& tree)
{
    // A tree saved for a source of another name is ignored, and the present pins stay.
    if (! tree.hasType (stateType) || tree.getProperty (nameProperty).toString() != name)
        return;

    pinned.readXml (tree.getChildWithName (attributesType), getItemNames());
    updatePinnedFlags();
}

juce::String ContentSource::makeItemName (const juce::String& requestedName)
{
    // ContentItem::rename uses this too, so record and source arrive at the same name. Callers
    // here refuse an empty result.
    return ItemFileNames::makeLegal (requestedName);
}

juce::File ContentSource::makeExportFolder (const juce::File& targetFolder) const
{
    const auto folderName = ItemFileNames::makeLegal (name);

    if (targetFolder == juce::File() || folderName.isEmpty())
        return {};

    const auto folder = targetFolder.getChildFile (folderName);

    // getChildFile resolves relative parts, so a name such as .. would lead out of the target.
    // Only a direct child with exactly this name is accepted.
    if (folder.getParentDirectory() != targetFolder || folder.getFileName() != folderName)
        return {};

    // A folder that already exists is used again.
    if (! folder.isDirectory() && ! folder.createDirectory())
        return {};

    return folder;
}

void ContentSource::notifyChanged()
{
    // The refresh runs later from the message loop, so the editing methods can still use their
    // item references after this call.
    changeNotification.notify();
}
