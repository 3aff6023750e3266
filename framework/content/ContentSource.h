#pragma once

#include "framework/content/AsyncNotification.h"
#include "framework/content/ContentItem.h"
#include "framework/content/FilterDesign.h"
#include "framework/content/UserAttributes.h"
#include "framework/content/UserTagging.h"
#include "framework/plugin/ContentTypeId.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

class BasePlugin;

// The base of every source of browsable items of one content type (presets of
// a kind, scenes, patterns, randomizer settings): a named, ordered list of
// ContentItem records with the operations to load an item into the plug-in,
// save the current state as an item, rename, delete, import, export and
// retag items, and the user's favourites and pins. Subclasses decide where
// the items live (DirectoryContent: files in a folder; PackageContent: the
// entries of a signed package) and override the virtual operations, whose
// defaults here refuse.
//
// Item names are the same item in any letter case: lookups ignore it and the
// first record in list order wins. Names that users give (save, rename) and
// that imported files bring are first made legal file names (makeItemName);
// an empty result is refused.
//
// The user's own tags for items of a read-only source live in the tagging
// file "<name>.tagging", the favourites in "<name>.favorites", both in the
// plug-in's content settings folder of the type; pins have no file (the
// browser keeps them through createStateXml). The constructor reads nothing:
// the first refresh() scans and reads both files. The destructor saves them
// only when they were read (or changed), so that a source that was never
// refreshed cannot overwrite the user's choices with empty sets.
//
// Every successful change notifies: one refresh() without rescan per burst of
// changes, then onChanged. Message thread only. Subclasses that scan in their
// constructor may do so from their own constructor only.
class ContentSource
{
public:
    ContentSource (BasePlugin& owner, const juce::String& sourceName, ContentTypeId type, bool isReadOnly,
                   bool useTagging, bool useUserAttributes);
    virtual ~ContentSource();

    // Called at the end of every refresh(); the browser sets it.
    std::function<void()> onChanged;

    //==============================================================================
    // What subclasses provide; the defaults refuse.
    virtual bool isLegacy() const { return false; }
    virtual bool canImportFiles() const { return false; }
    // With the dot; the browser's file filter for imports.
    virtual juce::String getFileExtension() const { return {}; }
    virtual juce::String getDefaultDescription() const { return {}; }
    virtual bool isWritable() const { return ! readOnly; }
    virtual juce::StringArray getBuiltInTags() const { return {}; }
    // Rebuilds the list from the storage; does nothing when it was built and
    // force is false.
    virtual void scan (bool force) = 0;
    virtual bool loadItem (const ContentItem& item);
    virtual bool loadItemFromText (const juce::String& text);
    virtual bool writeItemTags (const juce::String& itemName, const juce::StringArray& tags);
    virtual bool writeItemAuthor (const juce::String& itemName, const juce::String& author);
    virtual bool writeItemDescription (const juce::String& itemName, const juce::String& description);
    virtual bool renameItemFile (const juce::String& oldName, const juce::String& newName);
    virtual bool deleteItemFile (const ContentItem& item);
    // Saves the current state of the type as a new item and appends it.
    virtual bool createItem (const juce::String& itemName);
    // Saves the current state over an existing item and refreshes its record.
    virtual bool overwriteItem (const juce::String& itemName);
    virtual bool importItemFile (const juce::File& file, const juce::String& newName);
    // The written copy; the empty file on refusal.
    virtual juce::File exportItem (const juce::String& itemName, const juce::File& folder);
    virtual juce::String getItemText (const juce::String& itemName);
    virtual juce::String getCurrentStateText();

    //==============================================================================
    // Scans (with rescan, from scratch), then gathers the tags, reads the
    // user's tags (read-only sources) and favourites for the current items,
    // sets the pinned flags and calls onChanged. Changes still waiting to be
    // saved are saved first, so that reading the files never undoes them.
    void refresh (bool rescan);

    juce::StringArray getItemNames() const;
    // Pointers into the list; valid until it changes.
    juce::Array<ContentItem*> getItems();
    int getNumItems() const noexcept { return items.size(); }
    // The items' own tags, then the user's tags not among them.
    juce::StringArray getAllTags() const;

    // The first record whose name equals the name ignoring letter case; null
    // for an empty name or when none does.
    ContentItem* findItem (const juce::String& itemName);
    // The record whose name equals the name exactly, else findItem: where two
    // files differ only in letter case, the one the user spelled wins.
    ContentItem* findItemPreferringCase (const juce::String& itemName);
    // Whether the pointer is a record of the list as it is now (it may have
    // been left behind by a change of the list: callers that keep pointers
    // across changes check it before reading through them).
    bool holds (const ContentItem* item) const noexcept
    {
        return item != nullptr && item >= items.begin() && item < items.end();
    }
    // The items, in list order, that pass the switches, whose names contain the
    // search text ignoring case (any name for an empty text), and that the
    // design selects: for every group with tags, the item carries each tag of
    // it (matchAll 1) or at least one (any other mode), compared exactly. A
    // design without groups, or whose groups have no tags, selects every
    // item. None while the source is disabled.
    juce::Array<ContentItem*> findItems (const FilterDesign& design, const juce::String& searchText, bool favoritesOnly,
                                         bool pinnedOnly);

    // The one way to apply an item of this source to the plug-in.
    bool loadItemByName (const juce::String& itemName);
    // Saves the current state under the (legal form of the) name: over the
    // item of that name in any letter case, which then takes this spelling
    // with its pin and favourite, or as a new item.
    bool saveItem (const juce::String& itemName);
    // The new item's name, or empty on refusal. The name is the file's, made
    // legal, numbered " (n)" when an item has it in any letter case.
    juce::String importFile (const juce::File& file);
    // Renames the stored item; pins and favourites follow. The record is the
    // caller's to rename (ContentItem::rename does).
    bool renameItem (const juce::String& oldName, const juce::String& newName);
    bool deleteItem (const juce::String& itemName);
    bool setItemTags (const juce::String& itemName, const juce::StringArray& tags);
    bool setItemAuthor (const juce::String& itemName, const juce::String& author);
    bool setItemDescription (const juce::String& itemName, const juce::String& description);
    void renameTag (const juce::String& oldTag, const juce::String& newTag);

    void setItemPinned (ContentItem& item, bool shouldBePinned);
    void togglePinned (ContentItem& item);
    void setItemFavorite (ContentItem& item, bool shouldBeFavorite);
    void toggleFavorite (ContentItem& item);
    void updatePinnedFlags();

    // Loads and overwrites every item in turn (rewriting it in the current
    // format), then restores the state the plug-in had.
    void resaveAllItems();

    // The browser's state of this source: a "ContentSource" tree with the
    // source's name and the pinned set.
    juce::ValueTree createStateXml() const;
    void restoreStateXml (const juce::ValueTree& tree);

    //==============================================================================
    const juce::String& getName() const noexcept { return name; }
    ContentTypeId getContentType() const noexcept { return contentType; }
    bool isEnabled() const noexcept { return enabled; }
    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }
    bool isReadOnly() const noexcept { return readOnly; }
    bool usesTagging() const noexcept { return useTagging; }
    bool usesUserAttributes() const noexcept { return useUserAttributes; }
    const juce::StringArray& getUserTags() const noexcept { return userTags; }
    BasePlugin& getPlugin() const noexcept { return plugin; }

    UserTagging& getTagging() noexcept { return tagging; }
    UserAttributes& getFavorites() noexcept { return favorites; }
    UserAttributes& getPinned() noexcept { return pinned; }
    // Whether a notification waits for its refresh.
    bool isChangePending() const noexcept { return changeNotification.isPending(); }
    // The copies of a damaged tagging or favourites file that saves kept
    // aside before writing a new one, each once: the browser tells the user.
    juce::Array<juce::File> takeFilesKeptAside();

    // The name as an item may carry it: a legal file name
    // (ItemFileNames::makeLegal); empty when nothing of it is left.
    static juce::String makeItemName (const juce::String& requestedName);

protected:
    // Asks for one refresh() without rescan on the message thread.
    void notifyChanged();

    // The folder that exports into the target folder go to: its child named
    // after the source, made when missing. The empty file when the source's
    // name cannot name a folder there or it cannot be made.
    juce::File makeExportFolder (const juce::File& targetFolder) const;

    BasePlugin& plugin;
    juce::Array<ContentItem> items;

private:
    static void mergeTags (juce::StringArray& into, const juce::StringArray& tags);

    juce::StringArray builtInTags;
    juce::StringArray userTags;
    const juce::String name;
    const ContentTypeId contentType;
    bool enabled = true;
    const bool readOnly;
    const bool useTagging;
    const bool useUserAttributes;
    UserTagging tagging;
    UserAttributes favorites;
    UserAttributes pinned;
    AsyncNotification changeNotification;

    JUCE_DECLARE_NON_COPYABLE (ContentSource)
};
