#pragma once

#include "framework/content/ContentItemDetails.h"

#include <juce_core/juce_core.h>

class ContentSource;

// One browsable item of a content source, as the content browser lists,
// sorts and edits it: its name (the file's or entry's name without the
// extension), its tags, author and description, and whether the user pinned
// it or made it a favourite.
//
// Every edit goes to the source first and changes this record only when the
// source reports success. A record lives in its source's list; pointers to
// it stay valid until that list changes (scan, creation, import, deletion).
// After remove() succeeded the record is gone: touch nothing of it.
//
// A plain copyable value; message thread only.
struct ContentItem
{
    ContentItem() = default;
    ContentItem (ContentSource* owner, const juce::String& itemName, const ContentItemDetails& itemDetails);

    ContentSource* source = nullptr;
    juce::String name;
    ContentItemDetails details;
    bool pinned = false;
    bool favorite = false;

    bool isReadOnly() const;
    bool usesTagging() const;
    bool usesUserAttributes() const;

    // The record's description, or the source's default when it has none.
    juce::String getDescription() const;

    // The browser's order: names compared naturally ignoring letter case
    // ("Bass 2" before "Bass 10"); for equal names an item of a read-only
    // source comes before one of a writable source.
    static int compare (const ContentItem& first, const ContentItem& second);

    // The same source and the same name ignoring letter case.
    bool operator== (const ContentItem& other) const;
    bool operator!= (const ContentItem& other) const { return ! operator== (other); }
    bool isItem (const ContentSource* owner, const juce::String& itemName) const;

    void setPinned (bool shouldBePinned);
    void togglePinned();
    void setFavorite (bool shouldBeFavorite);
    void toggleFavorite();

    bool setTags (const juce::StringArray& newTags);
    // Renames one tag in this item's tags (see renameTagInList).
    bool replaceTag (const juce::String& oldTag, const juce::String& newTag);
    bool setAuthor (const juce::String& newAuthor);
    bool setDescription (const juce::String& newDescription);

    bool load() const;
    bool remove();
    // The name becomes the legal form of the new name the source used.
    bool rename (const juce::String& newName);
    juce::String getText() const;
    juce::File exportTo (const juce::File& folder) const;
};
