#include "framework/content/UserTagging.h"

#include "framework/content/ItemNames.h"
#include "framework/content/TagLists.h"
#include "framework/content/UserChoiceFile.h"

#include <utility>

namespace
{
const juce::Identifier rootType ("UserTagging");
const juce::Identifier itemType ("item");
const juce::Identifier nameProperty ("name");
const juce::Identifier tagsProperty ("tags");
} // namespace

UserTagging::UserTagging (bool isEnabled, const juce::File& taggingFile) : enabled (isEnabled), file (taggingFile)
{
}

UserTagging::~UserTagging()
{
    handleUpdateNowIfNeeded();
}

bool UserTagging::load (const juce::StringArray& itemNames)
{
    if (! enabled)
        return false;

    const auto reading = UserChoiceFile::read (file, rootType);

    // The file may have been damaged since it was read: what the store holds
    // is no longer what the file holds, so it may not write until a change.
    if (reading.outcome == UserChoiceFile::Outcome::refused)
    {
        loaded = false;
        return false;
    }

    entries.clear();

    for (const auto& child : reading.tree)
    {
        const auto name = child[nameProperty].toString();

        if (child.hasType (itemType) && name.isNotEmpty())
            entries[ItemNames::keyOf (name)] = { name, parseTagList (child[tagsProperty].toString()) };
    }

    if (! itemNames.isEmpty())
    {
        std::map<juce::String, bool> present;

        for (const auto& name : itemNames)
            present[ItemNames::keyOf (name)] = true;

        for (auto entry = entries.begin(); entry != entries.end();)
            entry = present.count (entry->first) != 0 ? std::next (entry) : entries.erase (entry);
    }

    loaded = true;
    return true;
}

juce::StringArray UserTagging::getTags (const juce::String& itemName) const
{
    const auto entry = entries.find (ItemNames::keyOf (itemName));
    return entry != entries.end() ? entry->second.tags : juce::StringArray();
}

bool UserTagging::setTags (const juce::String& itemName, const juce::StringArray& tags)
{
    loadBeforeFirstChange();

    if (tags.isEmpty())
        entries.erase (ItemNames::keyOf (itemName));
    else
        entries[ItemNames::keyOf (itemName)] = { itemName, tags };

    triggerAsyncUpdate();
    return true;
}

juce::StringArray UserTagging::getItemNames() const
{
    juce::StringArray names;

    for (const auto& entry : entries)
        names.add (entry.second.name);

    return UserChoiceFile::sortedByCharacterCode (names);
}

bool UserTagging::save()
{
    if (! enabled || ! loaded)
        return false;

    juce::ValueTree tree (rootType);

    for (const auto& name : getItemNames())
    {
        juce::ValueTree item (itemType);
        item.setProperty (nameProperty, name, nullptr);
        item.setProperty (tagsProperty, getTags (name).joinIntoString ("|"), nullptr);
        tree.appendChild (item, nullptr);
    }

    return UserChoiceFile::write (file, tree, &keptAside);
}

juce::File UserTagging::takeFileKeptAside()
{
    return std::exchange (keptAside, {});
}

void UserTagging::handleAsyncUpdate()
{
    save();
}

void UserTagging::loadBeforeFirstChange()
{
    if (loaded)
        return;

    // Without this the first change would be saved alone over every tag the
    // file holds. A damaged file stays unread, and the user's change, made
    // after it, is what the store then holds.
    if (enabled)
        load ({});

    loaded = true;
}
