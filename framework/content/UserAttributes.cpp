#include "framework/content/UserAttributes.h"

#include "framework/content/ItemNames.h"
#include "framework/content/UserChoiceFile.h"

#include <utility>

namespace
{
const juce::Identifier rootType ("UserAttributes");
const juce::Identifier itemType ("item");
const juce::Identifier nameProperty ("name");
} // namespace

UserAttributes::UserAttributes (bool isEnabled, const juce::String& name, const juce::File& attributesFile)
    : enabled (isEnabled), setName (name), file (attributesFile)
{
}

UserAttributes::~UserAttributes()
{
    handleUpdateNowIfNeeded();
}

bool UserAttributes::contains (const juce::String& itemName) const
{
    return members.count (ItemNames::keyOf (itemName)) != 0;
}

void UserAttributes::set (const juce::String& itemName, bool isMember)
{
    loadBeforeFirstChange();

    if (isMember)
        members[ItemNames::keyOf (itemName)] = itemName;
    else
        members.erase (ItemNames::keyOf (itemName));

    triggerAsyncUpdate();
}

void UserAttributes::rename (const juce::String& oldName, const juce::String& newName)
{
    if (! enabled)
        return;

    loadBeforeFirstChange();

    if (! contains (oldName))
        return;

    members.erase (ItemNames::keyOf (oldName));
    members[ItemNames::keyOf (newName)] = newName;
    triggerAsyncUpdate();
}

juce::StringArray UserAttributes::getNames() const
{
    juce::StringArray names;

    for (const auto& member : members)
        names.add (member.second);

    return UserChoiceFile::sortedByCharacterCode (names);
}

juce::ValueTree UserAttributes::createXml() const
{
    juce::ValueTree tree (rootType);
    tree.setProperty (nameProperty, setName, nullptr);

    for (const auto& name : getNames())
    {
        juce::ValueTree item (itemType);
        item.setProperty (nameProperty, name, nullptr);
        tree.appendChild (item, nullptr);
    }

    return tree;
}

bool UserAttributes::readXml (const juce::ValueTree& tree, const juce::StringArray& itemNames)
{
    if (! enabled || tree.getNumChildren() > UserChoiceFile::maximumItems)
        return false;

    members.clear();

    // The root's "name" is not checked: the file or the state it came from
    // says which set it is.
    if (tree.hasType (rootType))
    {
        for (const auto& child : tree)
        {
            const auto name = child[nameProperty].toString();

            if (child.hasType (itemType) && name.isNotEmpty())
                members[ItemNames::keyOf (name)] = name;
        }
    }

    if (! itemNames.isEmpty())
    {
        std::map<juce::String, bool> present;

        for (const auto& name : itemNames)
            present[ItemNames::keyOf (name)] = true;

        for (auto member = members.begin(); member != members.end();)
            member = present.count (member->first) != 0 ? std::next (member) : members.erase (member);
    }

    return true;
}

bool UserAttributes::load (const juce::StringArray& itemNames)
{
    if (! enabled || file == juce::File())
        return false;

    const auto reading = UserChoiceFile::read (file, rootType);

    // The file may have been damaged since it was read: what the store holds
    // is no longer what the file holds, so it may not write until a change.
    if (reading.outcome == UserChoiceFile::Outcome::refused)
    {
        loaded = false;
        return false;
    }

    readXml (reading.tree, itemNames);
    loaded = true;
    return true;
}

bool UserAttributes::save()
{
    if (! enabled || file == juce::File() || ! loaded)
        return false;

    return UserChoiceFile::write (file, createXml(), &keptAside);
}

juce::File UserAttributes::takeFileKeptAside()
{
    return std::exchange (keptAside, {});
}

void UserAttributes::handleAsyncUpdate()
{
    if (file != juce::File())
        save();

    if (onChange)
        onChange();
}

void UserAttributes::loadBeforeFirstChange()
{
    if (loaded)
        return;

    // Without this the first change would be saved alone over every name the
    // file holds. A damaged file stays unread, and the user's change, made
    // after it, is what the set then holds.
    if (enabled && file != juce::File())
        load ({});

    loaded = true;
}
