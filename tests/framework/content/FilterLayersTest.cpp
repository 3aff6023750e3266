/*
 * Checks how a user's filter file is laid over a built-in design, and how the selected state
 * follows the result. The file is read when FilterLayers is built, setBuiltInDesign then merges
 * it, and setDesign splits an edited design again so that only the user's part is written. The
 * state is a second design that is cut down to tags the merged design holds, so edits to one can
 * change the other. Each test works on files in scratch folders, and callbacks are attached only
 * after the setup whose calls should not count.
 */
#include "FilterDesignTestKit.h"

#include "framework/content/FilterLayers.h"
#include "framework/content/UserFilterFile.h"
#include "support/TestPlugin.h"

#include <gtest/gtest.h>

namespace FilterLayersTest
{

using namespace FilterDesignTestKit;

namespace
{
juce::File fixture (const char* name)
{
    return juce::File (VELMORA_USER_FILTER_FIXTURES).getChildFile (name);
}

// "drums" is in lower case on purpose: the user's file has a group "Drums", and the merge must
// treat the two as one name.
FilterDesign factoryDesign()
{
    return designOf ("drums:Kick,Snare; Mood:Dark,Soft", "Factory");
}

/** A settings folder holding a copy of the mixed "User.filter" fixture: a
    group named like a built-in one in other case, a group holding a built-in
    tag, one holding only a built-in tag, two groups sharing a tag and the
    unnamed group. */
struct UserFilter
{
    // The members exist before this body runs, so the target path is ready for the copy.
    UserFilter() { fixture ("Mixed.filter").copyFileTo (file); }

    // Must stay declared before file, whose initialiser reads folders.root.
    ScratchFolders folders;
    juce::File file = folders.root.getChildFile ("User.filter");
};
} // namespace

TEST (FilterLayers, MergesTheUsersGroupsIntoTheBuiltInDesign)
{
    UserFilter user;
    FilterLayers layers (user.file);

    // Without a built-in design (developer mode) the file is the design, as read.
    EXPECT_EQ (describe (layers.getDesign()), "Drums:Clap; Mine:Dark,Own; Borrowed:Kick; :Loose");

    int loads = 0;
    // Attached after construction, so the count covers only what setBuiltInDesign triggers.
    layers.onDesignLoaded = [&loads] { ++loads; };
    layers.setBuiltInDesign (factoryDesign());

    EXPECT_EQ (loads, 1);
    // The built-in group wins over the user's Drums, so Clap is not shown. Dark leaves Mine and
    // Kick leaves Borrowed because built-in groups hold them, and Borrowed stays as an empty
    // group.
    EXPECT_EQ (describe (layers.getDesign()), "drums:Kick,Snare; Mood:Dark,Soft; Mine:Own; Borrowed:; :Loose");
    EXPECT_EQ (layers.getDesign().name, "Factory");
    // The user's side keeps Drums:Clap although the merged design hides it, so it is not lost at
    // the next write.
    EXPECT_EQ (describe (layers.getUserDesign()), "Drums:Clap; Mine:Own; Borrowed:; :Loose");
    EXPECT_EQ (layers.getLockedTags(), juce::StringArray ({ "Kick", "Snare", "Dark", "Soft" }));

    layers.setBuiltInDesign (factoryDesign());
    // Setting an equal built-in design again is no load, so the callback stays at one call.
    EXPECT_EQ (loads, 1);
}

TEST (FilterLayers, WritesOnlyTheUsersGroupsAndTagsByteForByte)
{
    UserFilter user;
    FilterLayers layers (user.file);
    layers.setBuiltInDesign (factoryDesign());

    auto edited = layers.getDesign();
    edited.addTagsToGroup ({ "New" }, "Mine");
    edited.name = "Factory";
    // The edited design is the merged one, built-in groups included; writing it has to leave those
    // out again.
    layers.setDesign (edited, true);

    juce::MemoryBlock written, expected;
    ASSERT_TRUE (user.file.loadFileAsData (written));
    ASSERT_TRUE (fixture ("Saved.filter").loadFileAsData (expected));
    // The text comparison gives a readable difference on failure; the one after it compares the
    // raw bytes.
    EXPECT_EQ (written.toString(), expected.toString());
    EXPECT_TRUE (written == expected);

    // A design that differs only in its name is no edit: nothing is written.
    ASSERT_TRUE (user.file.deleteFile());
    // The file was deleted first, so that any write would show as a new file.
    edited.name = "Renamed";
    layers.setDesign (edited, true);
    EXPECT_FALSE (user.file.exists());
}

TEST (FilterLayers, AnUnreadableUserFileIsMovedAsideBeforeTheNextWrite)
{
    struct Case
    {
        const char* label;
        const char* before; // null: no file
        // Empty means that the text from before is expected in the copy, which saves repeating the
        // long nested case.
        juce::String unreadableAfter; // the older copy was "older"
    };

    // Kept in a variable because the check below compares pointers, not text, to recognise the
    // readable case.
    const char* valid = "<Filter><group name=\"Old\" tags=\"x\"/></Filter>";
    const Case cases[] = {
        { "not XML", "Mine: Own", "Mine: Own" },
        { "wrong root", "<Preset/>", "<Preset/>" },
        { "too deep",
          "<Filter><a><b><c><d><e><f><g><h><i><j><k><l><m><n><o><p><q><r><s><t><u><v><w><x><y><z><a1><a2>"
          "<a3><a4><a5><a6><a7></a7></a6></a5></a4></a3></a2></a1></z></y></x></w></v></u></t></s></r>"
          "</q></p></o></n></m></l></k></j></i></h></g></f></e></d></c></b></a></Filter>",
          {} },
        { "readable", valid, "older" },
        { "empty", "", "older" },
        { "missing", nullptr, "older" },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.label);
        ScratchFolders folders;
        const auto file = folders.root.getChildFile ("User.filter");
        // The copy's name is the file's full name with ".unreadable" added, in the same folder.
        const auto copy = UserFilterFile::getUnreadableCopy (file);
        EXPECT_EQ (copy.getFileName(), "User.filter.unreadable");
        // An older copy is already there, so the table shows both outcomes: it is replaced when
        // the file could not be read, and left alone when the file was readable, empty or missing.
        ASSERT_TRUE (copy.replaceWithText ("older"));

        if (test.before != nullptr)
            ASSERT_TRUE (file.replaceWithText (test.before));

        FilterLayers layers (file);
        // A file that cannot be read gives an empty design and not an error; the text is still on
        // disk at this point.
        EXPECT_EQ (describe (layers.getDesign()), test.before == valid ? "Old:x" : "");
        layers.setDesign (designOf ("Mine:Own"), true);

        EXPECT_EQ (describe (UserFilterFile::read (file)), "Mine:Own");
        // Only a case with a file leaves unreadableAfter empty, so the null text of the missing
        // case is never turned into a string.
        EXPECT_EQ (copy.loadFileAsString(),
                   test.unreadableAfter.isEmpty() ? juce::String (test.before) : test.unreadableAfter);
    }
}

TEST (FilterLayers, TheStateKeepsOnlySelectedTagsTheDesignHolds)
{
    UserFilter user;
    FilterLayers layers (user.file);
    layers.setBuiltInDesign (factoryDesign());
    int stateChanges = 0;
    layers.onStateChanged = [&stateChanges] { ++stateChanges; };

    layers.setStateDesign (designOf ("Mood*:Soft,Gone; Nothing:Gone; Mine:; :Loose"));
    // Gone is in no group of the design and is dropped. That empties Nothing, which goes with it,
    // and Mine goes because it came without tags.
    EXPECT_EQ (describe (layers.getStateDesign()), "Mood*:Soft; :Loose");
    EXPECT_EQ (layers.getStateDesign().name, "State");
    EXPECT_EQ (stateChanges, 1);
    layers.setStateDesign (designOf ("Mood*:Soft; :Loose"));
    // This is what the state already holds after the cut, so no change is reported.
    EXPECT_EQ (stateChanges, 1);

    // The shown design takes the state's modes; the design keeps its own.
    EXPECT_EQ (describe (layers.getShownDesign()), "drums:Kick,Snare; Mood*:Dark,Soft; Mine:Own; Borrowed:; :Loose");
    EXPECT_EQ (describe (layers.getDesign()), "drums:Kick,Snare; Mood:Dark,Soft; Mine:Own; Borrowed:; :Loose");

    // A tag leaving the design leaves the state; a group without selected tags goes.
    auto edited = layers.getDesign();
    // Taking the tag out of the design is the only edit; the state is not touched directly.
    edited.moveTag ("Loose", nullptr);
    layers.setDesign (edited, false);
    EXPECT_EQ (describe (layers.getStateDesign()), "Mood*:Soft");
    EXPECT_EQ (stateChanges, 2);

    EXPECT_EQ (describe (layers.getActiveDesign()), "Mood*:Soft");
    layers.setActive (false);
    // Switching off empties the active design and counts as a state change, although no tag was
    // deselected.
    EXPECT_TRUE (layers.getActiveDesign().groups.isEmpty());
    EXPECT_EQ (stateChanges, 3);
}

TEST (FilterLayers, SavesAndRestoresItsStateTree)
{
    UserFilter user;
    FilterLayers layers (user.file);
    // No built-in design is set, so the tags are checked against the file as read, which holds
    // both Own and Loose.
    layers.setStateDesign (designOf ("Mine*:Own; :Loose"));
    layers.setActive (false);

    const auto tree = layers.createStateTree();
    EXPECT_EQ (tree.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<FiltersEditor active=\"0\"><Filter name=\"State\"><group name=\"Mine\" tags=\"Own\" all=\"1\"/>"
               "<group name=\"\" tags=\"Loose\"/></Filter></FiltersEditor>");

    struct Case
    {
        const char* label;
        juce::ValueTree tree;
        juce::String state;
        bool active;
    };

    // A ValueTree is a reference to shared data, so without createCopy these changes would alter
    // the tree that the other cases use.
    auto otherName = tree.createCopy();
    otherName.getChildWithName ("Filter").setProperty ("name", "Saved", nullptr);
    auto noActive = tree.createCopy();
    noActive.removeProperty ("active", nullptr);
    // The two parts are read separately: a filter under another name is ignored while its active
    // flag still applies, and a missing flag means active. A tree of another type leaves the state
    // empty and active.
    const Case cases[] = {
        { "round trip", tree, "Mine*:Own; :Loose", false },
        { "filter not named State", otherName, "", false },
        { "no active flag", noActive, "Mine*:Own; :Loose", true },
        { "another tree", juce::ValueTree ("Browser"), "", true },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.label);
        // Uses the same user file, as restoring keeps only tags that the design holds.
        FilterLayers restored (user.file);
        restored.restoreStateTree (test.tree);
        EXPECT_EQ (describe (restored.getStateDesign()), test.state);
        EXPECT_EQ (restored.isActive(), test.active);
    }
}

} // namespace FilterLayersTest
