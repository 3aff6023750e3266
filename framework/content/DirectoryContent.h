#pragma once

#include "framework/content/ContentSource.h"

#include <memory>
#include <optional>

// The writable source over one folder: each item is the file <name><extension>
// directly inside it, holding the item's own tags, author and description.
// Items can be created, overwritten, renamed, deleted, retagged, imported and
// exported. The item format is the subclass's (nine operations below).
//
// The folder is listed on the first scan and kept; later changes by other
// programs show after a forced rescan. The list is in the order of the file
// names' character codes. Files that do not read as an item (empty,
// truncated, not of the format), files whose names are not legal item names,
// and files whose names differ only in letter case from one listed before are
// not listed; nothing here ever writes over or deletes them.
//
// Letter case: item names are the same item in any case, though the file
// system here tells them apart. A name always reaches its item's file
// through the listed record's own spelling, never by probing the disk; no
// new file is made while a file of that name in any letter case exists;
// saving "Bass" over the item "bass" replaces that item's file and then
// renames it to the new spelling, and deletes no other file. Every write is
// atomic (a temporary file in the folder, then moved into place).
//
// Message thread only.
class DirectoryContent : public ContentSource
{
public:
    // Writable, with tagging (the items' own tags) and user attributes.
    DirectoryContent (BasePlugin& owner, const juce::String& sourceName, ContentTypeId type,
                      const juce::File& itemFolder, const juce::String& itemExtension);

    const juce::File& getFolder() const noexcept { return folder; }
    const juce::String& getExtension() const noexcept { return extension; }

    // The file of the listed item of that name (in any letter case), else
    // the legal file the name would have; the empty file for a name that
    // cannot be a file name as it is.
    juce::File getItemFile (const juce::String& itemName);

    //==============================================================================
    bool canImportFiles() const override { return true; }
    juce::String getFileExtension() const override { return extension; }
    void scan (bool force) override;
    bool loadItem (const ContentItem& item) override;
    bool loadItemFromText (const juce::String& text) override;
    bool writeItemTags (const juce::String& itemName, const juce::StringArray& tags) override;
    bool writeItemAuthor (const juce::String& itemName, const juce::String& author) override;
    bool writeItemDescription (const juce::String& itemName, const juce::String& description) override;
    bool renameItemFile (const juce::String& oldName, const juce::String& newName) override;
    bool deleteItemFile (const ContentItem& item) override;
    bool createItem (const juce::String& itemName) override;
    bool overwriteItem (const juce::String& itemName) override;
    bool importItemFile (const juce::File& file, const juce::String& newName) override;
    juce::File exportItem (const juce::String& itemName, const juce::File& targetFolder) override;
    juce::String getItemText (const juce::String& itemName) override;
    juce::String getCurrentStateText() override { return getStateText(); }

protected:
    //==============================================================================
    // The item format.

    // The record of one item file, with only its metadata read; nothing when
    // the file does not read as an item.
    virtual std::optional<ContentItem> readItemFile (const juce::File& file) = 0;
    // The plug-in's current state of the type as item text.
    virtual juce::String getStateText() = 0;
    // Writes the current state into the file; false leaves the file whole.
    virtual bool saveStateToFile (const juce::File& file) = 0;
    // Reads an outside file of the format and writes it as the item file;
    // the new record, or null when the file does not read or the write failed.
    virtual std::unique_ptr<ContentItem> copyItemFile (const juce::File& sourceFile, const juce::File& targetFile) = 0;
    // Applies an item file or item text to the plug-in; false, leaving the
    // plug-in as it was, when it does not read as an item.
    virtual bool loadFile (const juce::File& file) = 0;
    virtual bool loadText (const juce::String& text) = 0;
    // Rewrite the item file with new details.
    virtual bool setFileTags (const juce::File& file, const juce::StringArray& tags) = 0;
    virtual bool setFileAuthor (const juce::File& file, const juce::String& author) = 0;
    virtual bool setFileDescription (const juce::File& file, const juce::String& description) = 0;

private:
    // Whether a file of the name, in any letter case, lies in the folder.
    bool hasFileNamedInAnyCase (const juce::String& itemName) const;
    juce::File existingItemFile (const juce::String& itemName);

    const juce::File folder;
    const juce::String extension;
    bool scanned = false;
};
