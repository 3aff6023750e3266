#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

/** One named group of tags of the content browser's tag filter. In matchAll
    mode (1, shown as "All") an item must carry every tag of the group, in mode
    0 ("Any") at least one. The unnamed group collects the tags that no named
    group holds. A plain value. */
struct TagGroup
{
    int matchAll = 0;
    juce::String name;
    juce::StringArray tags;
};

/** A filter design: tag groups in display order. It is the inner format of the
    ".filter" files (a factory package's entry and the user's "User.filter"),
    of the filter part of the browser state, and what ContentSource::findItems
    selects items by.

    addGroup keeps the invariants: no two groups whose names are equal
    ignoring case, no tag in two groups (exact), an unnamed group only as the
    last. Tags compare exactly; group names ignoring case, except where a
    method says otherwise.

    Designs come from outside (packages, user files, host state), so reading
    is bounded: at most maximumTextBytes of text through the guarded XML
    reader, at most maximumGroups groups and maximumTags tags in all. Anything
    else gives an empty design; nothing in here fails otherwise.

    A plain value; pure functions, any thread. They allocate. */
struct FilterDesign
{
    static constexpr int maximumGroups = 256;
    static constexpr int maximumTags = 4096;
    static constexpr int maximumTextBytes = 1024 * 1024;

    juce::String name;
    juce::Array<TagGroup> groups;

    /** Same group names in order and, group by group, the same mode and tags
        in order; the designs' names do not count. */
    bool equals (const FilterDesign& other) const;

    juce::StringArray getAllTags() const;
    juce::StringArray getGroupNames() const;
    /** The first group named so ignoring case; null when none. */
    TagGroup* findGroup (const juce::String& groupName);
    const TagGroup* findGroup (const juce::String& groupName) const;

    /** Appends the group (before an unnamed last group) unless a group of that
        name (ignoring case) exists or any of the tags is held by some group. */
    void addGroup (const juce::String& groupName, const juce::StringArray& tags, int matchAll);
    /** Appends the tags to the group of exactly that name, or adds a new group
        of them; false for no tags. */
    bool addTagsToGroup (const juce::StringArray& tags, const juce::String& groupName);
    /** addTagsToGroup with the tags that no group holds yet. */
    bool addMissingTags (const juce::StringArray& tags, const juce::String& groupName);
    /** Takes the tag (exact) out of the first group holding it and, when a
        target group is named, appends it there unless held already. False when
        no group holds the tag. Only that spelling moves: "Dark" next to "dark"
        in one group leaves "dark" where it is. */
    bool moveTag (const juce::String& tag, const juce::String* targetGroupName);
    bool renameGroup (const juce::String& oldName, const juce::String& newName);
    /** In place, in the first group holding the old tag; false when none does
        or that group holds the new tag already. */
    bool renameTag (const juce::String& oldTag, const juce::String& newTag);
    /** Moves the group by delta places, clamped to the ends; false when not
        found or when it would stay. */
    bool moveGroup (const juce::String& groupName, int delta);
    bool removeGroupIfEmpty (const juce::String& groupName);
    /** Every group whose name is in the list, compared exactly. */
    void removeGroupsNamed (const juce::StringArray& names);

    /** Each group keeps the tags in the list (none for an empty list); groups
        left without tags go when asked. */
    FilterDesign restrictToTags (const juce::StringArray& tags, bool dropEmptyGroups) const;
    /** Each group takes the mode of the other design's group of that name
        (ignoring case), when there is one. */
    FilterDesign withModesFrom (const FilterDesign& other) const;
    FilterDesign withMode (int matchAll) const;

    //==============================================================================
    // The XML form: "Filter" (with "name" when not empty), one child "group" per
    // group with "name", "tags" joined by "|" and "all" only in matchAll mode.
    juce::ValueTree toValueTree() const;
    /** Empty for a tree that is not a "Filter" or exceeds the bounds. Every
        child is a group, through addGroup. */
    static FilterDesign fromValueTree (const juce::ValueTree& tree);
    /** The XML text in JUCE's default format ("\r\n" line ends). */
    juce::String toXmlText() const;
    /** Empty for text that the guarded reader refuses, too long a text, or
        what fromValueTree refuses. */
    static FilterDesign fromXmlText (const juce::String& text);

    /** Why the text holds no design (not XML, too long, too deep, another
        root, too many groups or tags); ok when it does. The design read goes
        to design when one is given. */
    static juce::Result read (const juce::String& text, FilterDesign* design);
    static juce::Result read (const juce::ValueTree& tree, FilterDesign* design);
};

/** Why a name typed into the "New Tag" or "Rename Tag" prompt cannot be
    confirmed: empty, held already ignoring case (the initial text excepted),
    or holding ":", which stored tag lists read as a group separator, so that
    "x:y" would come back as "y" and lose the tags before it. Empty when it
    can. */
juce::String getTagNameRefusal (const juce::String& text, const juce::StringArray& existingTags,
                                const juce::String& initialText);
