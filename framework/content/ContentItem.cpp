/*
 * Passes questions and edits about one listed item on to the source that owns it, mostly by name.
 * A record without a source answers false or an empty value and ignores changes to its marks.
 * After an accepted edit the new value is also copied into the record, so that it reads correctly
 * before the source's posted refresh has run.
 */
#include "framework/content/ContentItem.h"

#include "framework/content/ContentSource.h"
#include "framework/content/ItemNames.h"
#include "framework/content/TagLists.h"

// The owner is only pointed to, never deleted here. Both marks start as false until the source
// sets them.
ContentItem::ContentItem (ContentSource* owner, const juce::String& itemName, const ContentItemDetails& itemDetails)
    : source (owner), name (itemName), details (itemDetails)
{
}

bool ContentItem::isReadOnly() const
{
    return source != nullptr && source->isReadOnly();
}

bool ContentItem::usesTagging() const
{
    return source != nullptr && source->usesTagging();
}

bool ContentItem::usesUserAttributes() const
{
    return source != nullptr && source->usesUserAttributes();
}

juce::String ContentItem::getDescription() const
{
    if (details.description.isNotEmpty() || source == nullptr)
        return details.description;

    return source->getDefaultDescription();
}

int ContentItem::compare (const ContentItem& first, const ContentItem& second)
{
    if (const auto byName = first.name.compareNatural (second.name, false); byName != 0)
        return byName;

    // A record without a source counts as not writable and sorts with the read-only ones. A
    // writable first against a read-only second gives 1 - 0 = 1, so it comes later.
    const auto writable = [] (const ContentItem& item) { return item.source != nullptr && item.source->isWritable(); };
    return (writable (first) ? 1 : 0) - (writable (second) ? 1 : 0);
}

bool ContentItem::operator== (const ContentItem& other) const
{
    return isItem (other.source, other.name);
}

bool ContentItem::isItem (const ContentSource* owner, const juce::String& itemName) const
{
    // Two records without a source are equal when their names match.
    return source == owner && ItemNames::areSame (name, itemName);
}

void ContentItem::setPinned (bool shouldBePinned)
{
    // The source sets the flag on this very record, so nothing is assigned here.
    if (source != nullptr)
        source->setItemPinned (*this, shouldBePinned);
}

void ContentItem::togglePinned()
{
    if (source != nullptr)
        source->togglePinned (*this);
}

void ContentItem::setFavorite (bool shouldBeFavorite)
{
    if (source != nullptr)
        source->setItemFavorite (*this, shouldBeFavorite);
}

void ContentItem::toggleFavorite()
{
    if (source != nullptr)
        source->toggleFavorite (*this);
}

bool ContentItem::setTags (const juce::StringArray& newTags)
{
    if (source == nullptr || ! source->setItemTags (name, newTags))
        return false;

    // setItemTags posts its refresh instead of running it, so this record is still in place for
    // the assignment.
    details.tags = newTags;
    return true;
}

bool ContentItem::replaceTag (const juce::String& oldTag, const juce::String& newTag)
{
    // The renaming works on a copy, so a refusal by the source leaves the record's tags unchanged.
    auto tags = details.tags;
    renameTagInList (tags, oldTag, newTag);
    return setTags (tags);
}

bool ContentItem::setAuthor (const juce::String& newAuthor)
{
    if (source == nullptr || ! source->setItemAuthor (name, newAuthor))
        return false;

    details.author = newAuthor;
    return true;
}

bool ContentItem::setDescription (const juce::String& newDescription)
{
    if (source == nullptr || ! source->setItemDescription (name, newDescription))
        return false;

    details.description = newDescription;
    return true;
}

bool ContentItem::load() const
{
    // The source looks the item up again by name, so what loads is its first match, ignoring
    // letter case.
    return source != nullptr && source->loadItemByName (name);
}

bool ContentItem::remove()
{
    // The source destroys this record on success: nothing of it is read after.
    auto* owner = source;
    const auto itemName = name;
    return owner != nullptr && owner->deleteItem (itemName);
}

bool ContentItem::rename (const juce::String& newName)
{
    if (source == nullptr || ! source->renameItem (name, newName))
        return false;

    // The source moved its pinned and favourite entries to this same legal form; keeping the raw
    // text would make later lookups by name miss them.
    name = ContentSource::makeItemName (newName);
    return true;
}

juce::String ContentItem::getText() const
{
    return source != nullptr ? source->getItemText (name) : juce::String();
}

juce::File ContentItem::exportTo (const juce::File& folder) const
{
    // An empty File stands for no export.
    return source != nullptr ? source->exportItem (name, folder) : juce::File();
}
