/*
 * Edits, compares and stores an ordered list of tag groups, each with a name, its tags and a
 * matching mode. Most edits first find a group through one of two lookups, by group name in any
 * letter case or by a tag compared exactly, and report a failed lookup as false. The restricting
 * and mode functions work on copies and leave the design as it was. For storage a design becomes a
 * value tree and then XML text; reading goes the other way, with limits checked, and rebuilds the
 * groups through addGroup so that its rules hold for stored designs too.
 */
#include "framework/content/FilterDesign.h"

#include "framework/content/TagLists.h"
#include "framework/xml/SafeXml.h"

namespace
{
const juce::Identifier filterType ("Filter");
const juce::Identifier groupType ("group");
const juce::Identifier nameProperty ("name");
const juce::Identifier tagsProperty ("tags");
const juce::Identifier allProperty ("all");

// The first match in list order wins; -1 when no group has the name.
int indexOfGroup (const juce::Array<TagGroup>& groups, const juce::String& groupName)
{
    for (int i = 0; i < groups.size(); ++i)
        if (groups.getReference (i).name.equalsIgnoreCase (groupName))
            return i;

    return -1;
}

// Unlike the group name lookup, this respects letter case: "Bass" and "bass" are different tags
// here.
int indexOfGroupHolding (const juce::Array<TagGroup>& groups, const juce::String& tag)
{
    for (int i = 0; i < groups.size(); ++i)
        if (groups.getReference (i).tags.contains (tag))
            return i;

    return -1;
}
} // namespace

// Order counts, both of the groups and of the tags within each. The design's own name is not
// compared.
bool FilterDesign::equals (const FilterDesign& other) const
{
    if (groups.size() != other.groups.size())
        return false;

    for (int i = 0; i < groups.size(); ++i)
    {
        const auto& mine = groups.getReference (i);
        const auto& theirs = other.groups.getReference (i);

        if (mine.name != theirs.name || mine.matchAll != theirs.matchAll || mine.tags != theirs.tags)
            return false;
    }

    return true;
}

juce::StringArray FilterDesign::getAllTags() const
{
    juce::StringArray tags;

    for (const auto& group : groups)
        tags.addArray (group.tags);

    return tags;
}

juce::StringArray FilterDesign::getGroupNames() const
{
    juce::StringArray names;

    for (const auto& group : groups)
        names.add (group.name);

    return names;
}

// The pointer goes straight into the array, so adding, moving or removing groups can make it
// stale.
TagGroup* FilterDesign::findGroup (const juce::String& groupName)
{
    const auto index = indexOfGroup (groups, groupName);
    return index < 0 ? nullptr : &groups.getReference (index);
}

const TagGroup* FilterDesign::findGroup (const juce::String& groupName) const
{
    const auto index = indexOfGroup (groups, groupName);
    return index < 0 ? nullptr : &groups.getReference (index);
}

// Refuses silently, and as a whole: with "Bass" already in some group, adding a group of "Bass"
// and "Lead" adds nothing, not even "Lead". This keeps a tag from landing in two groups through
// here.
void FilterDesign::addGroup (const juce::String& groupName, const juce::StringArray& tags, int matchAll)
{
    if (indexOfGroup (groups, groupName) >= 0)
        return;

    for (const auto& tag : tags)
        if (indexOfGroupHolding (groups, tag) >= 0)
            return;

    const TagGroup group { matchAll, groupName, tags };

    // A group with an empty name stays last: adding "Mood" to "Type", "" gives "Type", "Mood", "".
    if (! groups.isEmpty() && groups.getLast().name.isEmpty())
        groups.insert (groups.size() - 1, group);
    else
        groups.add (group);
}

bool FilterDesign::addTagsToGroup (const juce::StringArray& tags, const juce::String& groupName)
{
    // Refused before the search, so an empty list never creates a group.
    if (tags.isEmpty())
        return false;

    for (auto& group : groups)
    {
        if (group.name == groupName)
        {
            group.tags.addArray (tags);
            return true;
        }
    }

    addGroup (groupName, tags, 0);
    return true;
}

// Tags that some group already holds stay where they are. If that is true of all of them, the list
// passed on is empty, so the result is false and no group is made.
bool FilterDesign::addMissingTags (const juce::StringArray& tags, const juce::String& groupName)
{
    juce::StringArray missing;

    for (const auto& tag : tags)
        if (indexOfGroupHolding (groups, tag) < 0)
            missing.add (tag);

    return addTagsToGroup (missing, groupName);
}

// A null target takes the tag out of the design altogether, whereas a pointer to an empty string
// means the group with the empty name. Both lookups finish before anything changes, so a refusal
// leaves the groups untouched.
bool FilterDesign::moveTag (const juce::String& tag, const juce::String* targetGroupName)
{
    const auto from = indexOfGroupHolding (groups, tag);

    if (from < 0)
        return false;

    // A target that is not there would leave the tag in no group at all.
    const auto to = targetGroupName == nullptr ? -1 : indexOfGroup (groups, *targetGroupName);

    if (targetGroupName != nullptr && to < 0)
        return false;

    auto& source = groups.getReference (from).tags;
    source.remove (source.indexOf (tag));

    // When the target is the tag's own group, the tag was just removed from it and now goes back
    // in at the end.
    if (to >= 0)
        groups.getReference (to).tags.addIfNotAlreadyThere (tag);

    return true;
}

bool FilterDesign::renameGroup (const juce::String& oldName, const juce::String& newName)
{
    auto* group = findGroup (oldName);

    if (group == nullptr)
        return false;

    group->name = newName;
    return true;
}

bool FilterDesign::renameTag (const juce::String& oldTag, const juce::String& newTag)
{
    const auto index = indexOfGroupHolding (groups, oldTag);
    return index >= 0 && renameTagInList (groups.getReference (index).tags, oldTag, newTag);
}

bool FilterDesign::moveGroup (const juce::String& groupName, int delta)
{
    const auto index = indexOfGroup (groups, groupName);

    if (index < 0)
        return false;

    // Steps past either end are clamped: of four groups, index 2 with delta 5 gives 3. A group
    // already at that end gets its own index back, which reports false below.
    const auto target = juce::jlimit (0, groups.size() - 1, index + delta);

    if (target == index)
        return false;

    groups.move (index, target);
    return true;
}

// A group that still has tags is kept, so this cannot drop tags from the design.
bool FilterDesign::removeGroupIfEmpty (const juce::String& groupName)
{
    const auto index = indexOfGroup (groups, groupName);

    if (index < 0 || ! groups.getReference (index).tags.isEmpty())
        return false;

    groups.remove (index);
    return true;
}

void FilterDesign::removeGroupsNamed (const juce::StringArray& names)
{
    // Runs backwards so that removing a group does not shift the ones still to be visited. Names
    // are compared exactly here, and a removed group's tags go with it.
    for (int i = groups.size(); --i >= 0;)
        if (names.contains (groups.getReference (i).name))
            groups.remove (i);
}

// Group order, names and modes carry over. Restricting a group of "Bass" and "Lead" to the tag
// "Bass" keeps just "Bass"; a group left with no tags is dropped only on request, and if kept it
// puts no condition on findItems.
FilterDesign FilterDesign::restrictToTags (const juce::StringArray& tags, bool dropEmptyGroups) const
{
    FilterDesign restricted { name, {} };

    for (const auto& group : groups)
    {
        TagGroup kept { group.matchAll, group.name, {} };

        for (const auto& tag : group.tags)
            if (tags.contains (tag))
                kept.tags.add (tag);

        if (! (dropEmptyGroups && kept.tags.isEmpty()))
            restricted.groups.add (kept);
    }

    return restricted;
}

// Groups are paired by name in any letter case; one without a counterpart keeps its own mode.
FilterDesign FilterDesign::withModesFrom (const FilterDesign& other) const
{
    auto copy = *this;

    for (auto& group : copy.groups)
        if (const auto* namesake = other.findGroup (group.name))
            group.matchAll = namesake->matchAll;

    return copy;
}

FilterDesign FilterDesign::withMode (int matchAll) const
{
    auto copy = *this;

    for (auto& group : copy.groups)
        group.matchAll = matchAll;

    return copy;
}

//==============================================================================
juce::ValueTree FilterDesign::toValueTree() const
{
    juce::ValueTree tree (filterType);

    if (name.isNotEmpty())
        tree.setProperty (nameProperty, name, nullptr);

    for (const auto& group : groups)
    {
        juce::ValueTree child (groupType);
        child.setProperty (nameProperty, group.name, nullptr);
        child.setProperty (tagsProperty, group.tags.joinIntoString ("|"), nullptr);

        // Only mode 1 is written. Any other mode reads back as 0, which findItems treats the same
        // way: one matching tag is enough.
        if (group.matchAll == 1)
            child.setProperty (allProperty, true, nullptr);

        tree.appendChild (child, nullptr);
    }

    return tree;
}

// Builds the design aside and hands it over at the end, so a failure leaves the caller's design
// unchanged. With a null design it only checks the tree.
juce::Result FilterDesign::read (const juce::ValueTree& tree, FilterDesign* design)
{
    if (! tree.hasType (filterType))
        return juce::Result::fail ("The root is not \"Filter\".");

    if (tree.getNumChildren() > maximumGroups)
        return juce::Result::fail ("More than " + juce::String (maximumGroups) + " groups.");

    FilterDesign result { tree.getProperty (nameProperty).toString(), {} };
    int tagCount = 0;

    for (const auto& child : tree)
    {
        const auto tags = parseTagList (child.getProperty (tagsProperty).toString());
        // The limit applies to the sum over all groups, and tags of a group that addGroup then
        // refuses count as well.
        tagCount += tags.size();

        if (tagCount > maximumTags)
            return juce::Result::fail ("More than " + juce::String (maximumTags) + " tags.");

        // A group that repeats an earlier group's name or tag is dropped by addGroup without
        // failing the read, so the earlier one wins.
        result.addGroup (child.getProperty (nameProperty).toString(), tags,
                         static_cast<bool> (child.getProperty (allProperty, false)) ? 1 : 0);
    }

    if (design != nullptr)
        *design = std::move (result);

    return juce::Result::ok();
}

juce::Result FilterDesign::read (const juce::String& text, FilterDesign* design)
{
    const auto numBytes = text.getNumBytesAsUTF8();

    // The length is checked in bytes, before the parser sees the text.
    if (numBytes > (size_t) maximumTextBytes)
        return juce::Result::fail ("Longer than " + juce::String (maximumTextBytes) + " bytes.");

    auto refusal = juce::Result::ok();
    const auto element = SafeXml::parse (text.toRawUTF8(), numBytes, &refusal);

    // The parser's own reason is passed on when it gave one; otherwise a general message stands
    // in.
    if (element == nullptr)
        return refusal.failed() ? refusal : juce::Result::fail ("Not XML.");

    return read (juce::ValueTree::fromXml (*element), design);
}

// Drops the reason for a failure and returns a default design instead; callers that need to tell
// the two apart use read.
FilterDesign FilterDesign::fromValueTree (const juce::ValueTree& tree)
{
    FilterDesign design;
    read (tree, &design);
    return design;
}

juce::String FilterDesign::toXmlText() const
{
    return toValueTree().toXmlString();
}

FilterDesign FilterDesign::fromXmlText (const juce::String& text)
{
    FilterDesign design;
    read (text, &design);
    return design;
}

//==============================================================================
juce::String getTagNameRefusal (const juce::String& text, const juce::StringArray& existingTags,
                                const juce::String& initialText)
{
    if (text.isEmpty())
        return "Enter a name.";

    if (text.containsChar (':'))
        return "A tag name cannot contain \":\".";

    // The tag's initial name is skipped so that it can change its own letter case: "Bass" may
    // become "bass", but not "lead" while "Lead" exists.
    for (const auto& tag : existingTags)
        if (tag != initialText && tag.equalsIgnoreCase (text))
            return "Tag already exists.";

    return {};
}
