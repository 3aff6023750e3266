#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <map>

// The user's own tags for the items of a read-only content source (a factory
// package whose files cannot change), kept in the source's tagging file
// ("Factory.tagging" in the content settings folder of its type):
//
//     <?xml version="1.0" encoding="UTF-8"?>
//     <UserTagging>
//       <item name="Bass" tags="Mine|Night"/>     one per tagged item, names
//     </UserTagging>                              in character-code order
//
// Tags are read with parseTagList, so the older grouped form
// ("group:a|b;group:c") loads too. Item names are the same item in any
// letter case; the latest spelling given is the one written.
//
// Nothing is lost that was not looked at: the store saves only while it
// holds what the file holds, that is after a load that read the file (or
// found none), or once the user changed something (before a first change
// it loads the file itself). A store that was never loaded, or whose file
// was refused as damaged, never writes over the file, so that an owner's
// destructor calling save() cannot replace the user's tags with an empty
// set. Writing is atomic (UserChoiceFile), and a damaged file is kept
// aside, never written over.
//
// Each change triggers an asynchronous save, so a burst of changes costs one
// write; destroying the store performs a save still pending. Message thread
// only.
class UserTagging : public juce::AsyncUpdater
{
public:
    // enabled: whether the owning source keeps user tags at all (its
    // useTagging flag). file: the tagging file; juce::File() for none.
    UserTagging (bool enabled, const juce::File& file);
    ~UserTagging() override;

    bool isEnabled() const noexcept { return enabled; }
    const juce::File& getFile() const noexcept { return file; }
    // Whether save() may write: see above.
    bool isLoaded() const noexcept { return loaded; }

    // Reads the file: a missing file gives no tags; then, when itemNames is
    // not empty, entries of names not in it are dropped. False, with the
    // store left as it was, when disabled or when the file is damaged, too
    // large or of another kind; a refused file leaves the store not loaded,
    // also after an earlier load.
    bool load (const juce::StringArray& itemNames);

    // The user's tags of the item; empty when it has none.
    juce::StringArray getTags (const juce::String& itemName) const;
    // Stores the tags under the name (an empty list removes the item) and
    // asks for a save. True.
    bool setTags (const juce::String& itemName, const juce::StringArray& tags);
    // The names that have tags, in character-code order.
    juce::StringArray getItemNames() const;

    // Writes every entry to the file. False when disabled, when not loaded
    // (nothing is written then) or when the write failed.
    bool save();
    // The copy of a damaged file that a save kept aside before writing
    // (UserChoiceFile::write), once: the empty file after that, and when
    // nothing was kept aside.
    juce::File takeFileKeptAside();

    void handleAsyncUpdate() override;

private:
    struct Entry
    {
        juce::String name; // as last spelled
        juce::StringArray tags;
    };

    void loadBeforeFirstChange();

    const bool enabled;
    const juce::File file;
    std::map<juce::String, Entry> entries; // by ItemNames::keyOf
    bool loaded = false;
    juce::File keptAside;

    JUCE_DECLARE_NON_COPYABLE (UserTagging)
};
