#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <map>

// A set of item names of one content source that the user marked: the
// favourites ("favorites", kept in the source's ".favorites" file in the
// content settings folder of its type) or the pins ("pinned", without a file:
// the content browser keeps them in its own state through createXml and
// readXml).
//
//     <UserAttributes name="favorites">
//       <item name="Bass"/>        one per member, names in character-code order
//     </UserAttributes>
//
// Item names are the same item in any letter case; the latest spelling given
// is the one written.
//
// Nothing is lost that was not looked at: with a file, the set saves only
// while it holds what the file holds, that is after a load that read the
// file (or found none), or once the user changed something (before a first
// change it loads the file itself). A set that was never loaded, or whose
// file was refused as damaged, never writes over the file, so that an
// owner's destructor calling save() cannot replace the user's favourites
// with an empty set. Writing is atomic (UserChoiceFile), and a damaged file
// is kept aside, never written over.
//
// Each change triggers an asynchronous update, which saves (with a file) and
// then calls onChange, so a burst of changes costs one write; destroying the
// set performs an update still pending. Message thread only.
class UserAttributes : public juce::AsyncUpdater
{
public:
    // enabled: whether the owning source keeps favourites and pins at all
    // (its useUserAttributes flag). setName: "favorites" or "pinned",
    // written as the root's "name". file: juce::File() for none.
    UserAttributes (bool enabled, const juce::String& setName, const juce::File& file);
    ~UserAttributes() override;

    // Called after each asynchronous update (after the save); may be empty.
    std::function<void()> onChange;

    bool isEnabled() const noexcept { return enabled; }
    const juce::String& getSetName() const noexcept { return setName; }
    const juce::File& getFile() const noexcept { return file; }
    // Whether save() may write: see above.
    bool isLoaded() const noexcept { return loaded; }

    bool contains (const juce::String& itemName) const;
    // Adds or removes the name and asks for an update. The owner decides
    // whether its items have user attributes; this does not check.
    void set (const juce::String& itemName, bool isMember);
    // When enabled and the set holds the old name: the new name takes its
    // place (a change of letter case included) and an update is asked for.
    void rename (const juce::String& oldName, const juce::String& newName);
    // The members, in character-code order.
    juce::StringArray getNames() const;

    // The "UserAttributes" tree of the members.
    juce::ValueTree createXml() const;
    // When enabled: the set becomes the tree's "item" names (none for a tree
    // of another type), and when itemNames is not empty, names not in it are
    // dropped. False, with the set left as it was, when disabled or when the
    // tree names more than UserChoiceFile::maximumItems items.
    bool readXml (const juce::ValueTree& tree, const juce::StringArray& itemNames);

    // With a file: reads it as readXml does (a missing file gives an empty
    // set). False, with the set left as it was, when disabled, without a
    // file, or when the file is damaged, too large or of another kind; a
    // refused file leaves the set not loaded, also after an earlier load.
    bool load (const juce::StringArray& itemNames);
    // Writes the file. False when disabled, without a file, when not loaded
    // (nothing is written then) or when the write failed.
    bool save();
    // The copy of a damaged file that a save kept aside before writing
    // (UserChoiceFile::write), once: the empty file after that, and when
    // nothing was kept aside.
    juce::File takeFileKeptAside();

    void handleAsyncUpdate() override;

private:
    void loadBeforeFirstChange();

    const bool enabled;
    const juce::String setName;
    const juce::File file;
    std::map<juce::String, juce::String> members; // spelling by ItemNames::keyOf
    bool loaded = false;
    juce::File keptAside;

    JUCE_DECLARE_NON_COPYABLE (UserAttributes)
};
