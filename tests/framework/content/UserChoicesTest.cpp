/*
 * Drives the UserTagging and UserAttributes stores and compares what they hold, what they write
 * and when. A typical test puts raw bytes in place, lets a store load() them with a list of
 * current item names, changes the store and then pumps the message loop, because a change is
 * written from that loop and not in the call that makes it. The outcome is read back as bytes or
 * through a second store on the same file. The result of load() matters later: after a refused
 * load, save() writes nothing until the user changes something.
 */
#include "framework/content/UserAttributes.h"
#include "framework/content/UserChoiceFile.h"
#include "framework/content/UserTagging.h"
#include "framework/files/AtomicFileWrite.h"
#include "framework/files/UnreadableFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace UserChoicesTest
{

namespace
{
// Gives JUCE's message loop about 20 milliseconds on the calling thread, for the stores' deferred
// saves and onChange calls to run. Without it, a test that reads the file straight after set() or
// setTags() would still see the old content.
void pumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// The content settings folder of one content type, with a factory source's
// tagging file and a user source's favourites file.
struct UserChoices : testing::Test
{
    // createTempFile only picks an unused name, so the folder has to be made here. GoogleTest
    // builds a new fixture for each test, which therefore starts with an empty folder; stores
    // declared in a test body are destroyed before the fixture deletes it.
    UserChoices() { settings.createDirectory(); }
    ~UserChoices() override { settings.deleteRecursively(); }

    static std::string bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block.toString().toStdString();
    }

    // Goes through AtomicFileWrite because that leaves an empty file behind for zero bytes, where
    // JUCE's replaceWithData deletes the file; the "empty" damage cases depend on it. A failed
    // ASSERT_TRUE returns from this helper only, and the calling test goes on.
    void writeRaw (const juce::File& file, const std::string& bytes) const
    {
        ASSERT_TRUE (AtomicFileWrite::replaceWithData (file, bytes.data(), bytes.size()).wasOk());
    }

    // Has to stay ahead of the two files below: members are initialised in order of declaration,
    // and both paths are built from this one.
    const juce::File settings { juce::File::createTempFile ("velmora-settings") };
    const juce::File taggingFile = settings.getChildFile ("Factory.tagging");
    const juce::File favoritesFile = settings.getChildFile ("User.favorites");
};

// The exact bytes expected from a store: a blank line after the declaration, two-space
// indentation, CRLF line ends and tags joined by "|". Tests also cut this text at fixed lengths,
// so an edit here moves those cuts.
const std::string userTaggingFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                    "\r\n"
                                    "<UserTagging>\r\n"
                                    "  <item name=\"Bass\" tags=\"Mine|Night\"/>\r\n"
                                    "  <item name=\"Lead\" tags=\"Bright\"/>\r\n"
                                    "</UserTagging>\r\n";

const std::string favoritesFileText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                      "\r\n"
                                      "<UserAttributes name=\"favorites\">\r\n"
                                      "  <item name=\"Bass\"/>\r\n"
                                      "  <item name=\"Lead\"/>\r\n"
                                      "</UserAttributes>\r\n";

//==============================================================================
TEST_F (UserChoices, TaggingIsWrittenInTheFileFormatAndClearedTagsRemoveTheItem)
{
    UserTagging tagging (true, taggingFile);
    // A file that does not exist loads as an empty set, so the result is true although nothing has
    // been written yet.
    ASSERT_TRUE (tagging.load ({}));
    tagging.setTags ("Bass", { "Mine", "Night" });
    tagging.setTags ("Lead", { "Bright" });
    pumpMessages();
    EXPECT_EQ (bytesOf (taggingFile), userTaggingFile);

    tagging.setTags ("Lead", {});
    tagging.setTags ("BASS", {}); // the same item in other letter case
    pumpMessages();
    EXPECT_EQ (bytesOf (taggingFile), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<UserTagging/>\r\n");
    EXPECT_EQ (settings.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no stray files";
}

TEST_F (UserChoices, ItemsAreWrittenInCharacterCodeOrder)
{
    // "B" has character code 66 and "a" has 97, so "B" comes first although it was added second,
    // and although an order that ignores letter case would put "a" first.
    UserTagging tagging (true, taggingFile);
    tagging.setTags ("a", { "x" });
    tagging.setTags ("B", { "y" });
    UserAttributes favorites (true, "favorites", favoritesFile);
    favorites.set ("a", true);
    favorites.set ("B", true);
    pumpMessages();

    const auto tagged = juce::String (bytesOf (taggingFile));
    EXPECT_LT (tagged.indexOf ("name=\"B\""), tagged.indexOf ("name=\"a\""));
    const auto favored = juce::String (bytesOf (favoritesFile));
    EXPECT_LT (favored.indexOf ("name=\"B\""), favored.indexOf ("name=\"a\""));
}

TEST_F (UserChoices, TaggingReadsPlainAndOlderGroupedTagsAndDropsItemsThatAreGone)
{
    // "Mood:Dark|Deep;Style:Acid" is the grouped form: groups are split at ";", the part before
    // ":" is dropped, and Dark, Deep and Acid remain. An item without a name and an element not
    // called item are skipped, and "lead" after "Lead" is the same item again.
    writeRaw (taggingFile, "<UserTagging><item name=\"Bass\" tags=\"Mood:Dark|Deep;Style:Acid\"/>"
                           "<item name=\"Gone\" tags=\"x\"/><item tags=\"no name\"/><other name=\"Lead\" tags=\"y\"/>"
                           "<item name=\"Lead\" tags=\"a||b\"/><item name=\"lead\" tags=\"later\"/></UserTagging>");

    struct Case
    {
        juce::StringArray itemNames;
        // Spelled as in the file, not as in itemNames: "BASS" in the list still gives "Bass". Of
        // the two Lead entries the later spelling wins, hence "lead".
        juce::StringArray expectedNames;
    };

    const Case cases[] = {
        { {}, { "Bass", "Gone", "lead" } }, // no list: nothing is dropped
        { { "BASS", "Lead" }, { "Bass", "lead" } }, // names match in any letter case
        { { "Other" }, {} },
    };

    for (const auto& c : cases)
    {
        UserTagging tagging (true, taggingFile);
        ASSERT_TRUE (tagging.load (c.itemNames));
        EXPECT_EQ (tagging.getItemNames(), c.expectedNames) << c.itemNames.joinIntoString (",");
    }

    UserTagging tagging (true, taggingFile);
    tagging.load ({});
    EXPECT_EQ (tagging.getTags ("Bass"), juce::StringArray ({ "Dark", "Deep", "Acid" }));
    EXPECT_EQ (tagging.getTags ("LEAD"), juce::StringArray ({ "later" })) << "a later item replaces an earlier one";
    EXPECT_TRUE (tagging.getTags ("Nothing").isEmpty());
}

// Damaged files are refused: the store keeps what it held, and never writes
// over them on its own; the file stays byte for byte as it was.
TEST_F (UserChoices, DamagedFilesAreRefusedAndNeverOverwrittenUnasked)
{
    std::string manyItems = "<UserAttributes name=\"favorites\">";
    // The loop includes its upper bound, which gives maximumItems + 1 elements, one over the
    // limit. They share one name, so the limit counts elements and not distinct names.
    for (int i = 0; i <= UserChoiceFile::maximumItems; ++i)
        manyItems += "<item name=\"x\"/>";
    manyItems += "</UserAttributes>";

    struct Case
    {
        const char* description;
        std::string taggingBytes;
        std::string favoritesBytes;
    };

    // At 70 bytes the tagging text breaks off after "<item name=", and at 80 the favourites text
    // after the "<" of its first item, so neither is well-formed. In the malformed UTF-8 texts,
    // 0xc3 announces a continuation byte that 0x28 cannot be, and 0xff never occurs in UTF-8.
    const Case cases[] = {
        { "empty", "", "" },
        { "truncated", userTaggingFile.substr (0, 70), favoritesFileText.substr (0, 80) },
        { "not XML", "Bass: Mine, Night", "Bass\r\nLead\r\n" },
        { "malformed UTF-8", "<UserTagging><item name=\"\xc3\x28\"/></UserTagging>",
          "<UserAttributes><item name=\"\xff\"/></UserAttributes>" },
        { "another kind of file", favoritesFileText, userTaggingFile },
        { "more items than any source holds", manyItems, manyItems },
    };

    for (const auto& c : cases)
    {
        writeRaw (taggingFile, c.taggingBytes);
        writeRaw (favoritesFile, c.favoritesBytes);

        {
            // The inner scope ends before the files are compared, so the comparison also covers
            // what the destructors do with a store whose load was refused.
            UserTagging tagging (true, taggingFile);
            UserAttributes favorites (true, "favorites", favoritesFile);
            EXPECT_FALSE (tagging.load ({ "Bass" })) << c.description;
            EXPECT_FALSE (favorites.load ({ "Bass" })) << c.description;
            EXPECT_FALSE (tagging.isLoaded()) << c.description;
            EXPECT_TRUE (tagging.getItemNames().isEmpty()) << c.description;
            EXPECT_TRUE (favorites.getNames().isEmpty()) << c.description;

            EXPECT_FALSE (tagging.save()) << c.description;
            EXPECT_FALSE (favorites.save()) << c.description;
        }

        EXPECT_EQ (bytesOf (taggingFile), c.taggingBytes) << c.description;
        EXPECT_EQ (bytesOf (favoritesFile), c.favoritesBytes) << c.description;
    }
}

// A file damaged since it was read (cut short by another program, say) is
// refused by the next load: the store keeps showing what it held but is no
// longer loaded, so nothing writes over the file unasked; the user's next
// change keeps the file aside and writes what the store held with the change.
TEST_F (UserChoices, AFileDamagedSinceItWasReadIsLeftAloneUntilAChangeKeepsItAside)
{
    writeRaw (taggingFile, userTaggingFile);
    writeRaw (favoritesFile, favoritesFileText);
    UserTagging tagging (true, taggingFile);
    UserAttributes favorites (true, "favorites", favoritesFile);
    ASSERT_TRUE (tagging.load ({}));
    ASSERT_TRUE (favorites.load ({}));

    // Both cuts fall inside the first item: the tagging text now ends in "Mine|Ni" and the
    // favourites text in "name=". The stores still hold the complete sets read above.
    const auto damagedTagging = userTaggingFile.substr (0, 90);
    const auto damagedFavorites = favoritesFileText.substr (0, 90);
    writeRaw (taggingFile, damagedTagging);
    writeRaw (favoritesFile, damagedFavorites);
    EXPECT_FALSE (tagging.load ({}));
    EXPECT_FALSE (favorites.load ({}));
    EXPECT_FALSE (tagging.isLoaded());
    EXPECT_FALSE (favorites.isLoaded());
    EXPECT_EQ (tagging.getTags ("Bass"), juce::StringArray ({ "Mine", "Night" }));
    EXPECT_EQ (favorites.getNames(), juce::StringArray ({ "Bass", "Lead" }));

    EXPECT_FALSE (tagging.save());
    EXPECT_FALSE (favorites.save());
    EXPECT_EQ (bytesOf (taggingFile), damagedTagging);
    EXPECT_EQ (bytesOf (favoritesFile), damagedFavorites);

    // A change is enough to lift the refusal that save() has just reported; no successful load()
    // is needed in between.
    tagging.setTags ("Pad", { "Soft" });
    favorites.set ("Pad", true);
    pumpMessages();
    EXPECT_EQ (bytesOf (UnreadableFiles::copyOf (taggingFile)), damagedTagging);
    EXPECT_EQ (bytesOf (UnreadableFiles::copyOf (favoritesFile)), damagedFavorites);

    UserTagging rereadTagging (true, taggingFile);
    ASSERT_TRUE (rereadTagging.load ({}));
    EXPECT_EQ (rereadTagging.getItemNames(), juce::StringArray ({ "Bass", "Lead", "Pad" }));
    UserAttributes rereadFavorites (true, "favorites", favoritesFile);
    ASSERT_TRUE (rereadFavorites.load ({}));
    EXPECT_EQ (rereadFavorites.getNames(), juce::StringArray ({ "Bass", "Lead", "Pad" }));
}

// A content source saves its tagging and favourites when it is destroyed.
// One that never loaded them (its list was never refreshed) must not
// replace the user's files with empty sets.
TEST_F (UserChoices, AnOwnerThatNeverLoadedSavesNothingWhenDestroyed)
{
    writeRaw (taggingFile, userTaggingFile);
    writeRaw (favoritesFile, favoritesFileText);

    struct Owner
    {
        Owner (const juce::File& taggingFile, const juce::File& favoritesFile)
            : tagging (true, taggingFile), favorites (true, "favorites", favoritesFile)
        {
        }

        // The destructor body runs before the members are destroyed, so both stores can still be
        // used in it.
        ~Owner()
        {
            tagging.save();
            favorites.save();
        }

        UserTagging tagging;
        UserAttributes favorites;
    };

    {
        Owner neverRefreshed (taggingFile, favoritesFile);
    }

    EXPECT_EQ (bytesOf (taggingFile), userTaggingFile);
    EXPECT_EQ (bytesOf (favoritesFile), favoritesFileText);

    {
        // A loaded store may be saved without a change. The bytes stay the same because the list
        // names both items, so none drops out, and the text constants already have the writer's
        // order and layout.
        Owner refreshed (taggingFile, favoritesFile);
        refreshed.tagging.load ({ "Bass", "Lead" });
        refreshed.favorites.load ({ "Bass", "Lead" });
    }

    EXPECT_EQ (bytesOf (taggingFile), userTaggingFile) << "saved as loaded";
    EXPECT_EQ (bytesOf (favoritesFile), favoritesFileText);
}

TEST_F (UserChoices, AFirstChangeBeforeAnyLoadKeepsWhatTheFileHeld)
{
    writeRaw (taggingFile, userTaggingFile);
    writeRaw (favoritesFile, favoritesFileText);

    UserTagging tagging (true, taggingFile);
    // No load() comes first. The store has to take in the file's items before it writes, otherwise
    // the file would end up with Pad alone and Bass and Lead would be lost.
    tagging.setTags ("Pad", { "Soft" });
    UserAttributes favorites (true, "favorites", favoritesFile);
    favorites.set ("Pad", true);
    pumpMessages();

    UserTagging reread (true, taggingFile);
    ASSERT_TRUE (reread.load ({}));
    EXPECT_EQ (reread.getItemNames(), juce::StringArray ({ "Bass", "Lead", "Pad" }));
    UserAttributes rereadFavorites (true, "favorites", favoritesFile);
    ASSERT_TRUE (rereadFavorites.load ({}));
    EXPECT_EQ (rereadFavorites.getNames(), juce::StringArray ({ "Bass", "Lead", "Pad" }));
}

// A damaged file is still the user's: the first save after a change keeps
// it aside, byte for byte (replacing an older copy), tells of it once, and
// writes what the user chose since. An empty file holds nothing to keep.
TEST_F (UserChoices, AChangeAfterADamagedFileKeepsTheFileAsideAndIsWhatTheUserKeeps)
{
    struct Case
    {
        const char* description;
        std::string damage;
        bool keptAside;
    };
    const Case cases[] = {
        { "not XML", "Bass\r\nLead\r\n", true },
        { "truncated", favoritesFileText.substr (0, 80), true },
        { "another kind of file", userTaggingFile, true },
        { "empty", "", false },
    };

    for (const auto& c : cases)
    {
        const auto favoritesCopy = UnreadableFiles::copyOf (favoritesFile);
        const auto taggingCopy = UnreadableFiles::copyOf (taggingFile);
        writeRaw (favoritesFile, c.damage);
        // The favourites start with an older copy, which has to be replaced, or left alone in the
        // "empty" case. Tagging starts without one, so the mere existence of its copy shows
        // whether the save made it; the delete below clears what the previous case left.
        writeRaw (favoritesCopy, "an older unreadable copy");
        // A tagging text is no damage to the tagging file, so in that case it gets the favourites
        // text instead.
        writeRaw (taggingFile, c.damage == userTaggingFile ? favoritesFileText : c.damage);
        taggingCopy.deleteFile();

        UserAttributes favorites (true, "favorites", favoritesFile);
        UserTagging tagging (true, taggingFile);
        // Only favorites is loaded here; tagging goes straight to its change. Both ways have to
        // end alike, with the damaged file kept aside and the new choice written.
        EXPECT_FALSE (favorites.load ({})) << c.description;
        favorites.set ("Bass", true);
        tagging.setTags ("Bass", { "Mine" });
        pumpMessages();

        EXPECT_EQ (bytesOf (favoritesCopy), c.keptAside ? c.damage : "an older unreadable copy") << c.description;
        EXPECT_EQ (taggingCopy.existsAsFile(), c.keptAside) << c.description;
        // Taking the file also forgets it, which is why the same call after the next save returns
        // an empty File.
        EXPECT_EQ (favorites.takeFileKeptAside(), c.keptAside ? favoritesCopy : juce::File()) << c.description;
        EXPECT_EQ (tagging.takeFileKeptAside(), c.keptAside ? taggingCopy : juce::File()) << c.description;

        // Told once; the next save finds a file it reads and keeps nothing.
        favorites.set ("Lead", true);
        tagging.setTags ("Lead", { "Bright" });
        pumpMessages();
        EXPECT_EQ (favorites.takeFileKeptAside(), juce::File()) << c.description;
        EXPECT_EQ (tagging.takeFileKeptAside(), juce::File()) << c.description;
        EXPECT_EQ (bytesOf (favoritesCopy), c.keptAside ? c.damage : "an older unreadable copy") << c.description;

        UserAttributes rereadFavorites (true, "favorites", favoritesFile);
        ASSERT_TRUE (rereadFavorites.load ({})) << c.description;
        EXPECT_EQ (rereadFavorites.getNames(), juce::StringArray ({ "Bass", "Lead" })) << c.description;
        UserTagging rereadTagging (true, taggingFile);
        ASSERT_TRUE (rereadTagging.load ({})) << c.description;
        EXPECT_EQ (rereadTagging.getItemNames(), juce::StringArray ({ "Bass", "Lead" })) << c.description;
    }
}

TEST_F (UserChoices, DisabledStoresReadAndWriteNothing)
{
    writeRaw (taggingFile, userTaggingFile);
    UserTagging tagging (false, taggingFile);
    EXPECT_FALSE (tagging.load ({}));
    EXPECT_TRUE (tagging.getTags ("Bass").isEmpty());
    tagging.setTags ("Pad", { "Soft" });
    pumpMessages();
    EXPECT_FALSE (tagging.save());
    EXPECT_EQ (bytesOf (taggingFile), userTaggingFile);

    UserAttributes favorites (false, "favorites", favoritesFile);
    EXPECT_FALSE (favorites.load ({}));
    EXPECT_FALSE (favorites.readXml (juce::ValueTree ("UserAttributes"), {}));
    // set() still changes the set in memory when the store is disabled, so "Bass" is found below.
    // rename() leaves the set alone, and nothing reaches the disk.
    favorites.set ("Bass", true);
    favorites.rename ("Bass", "Lead");
    EXPECT_TRUE (favorites.contains ("Bass")) << "disabled sets do not rename";
    pumpMessages();
    EXPECT_FALSE (favoritesFile.exists());
}

//==============================================================================
TEST_F (UserChoices, FavouringAndUnfavouringBeforeTheLoopRunsWritesOnceWithoutTheItem)
{
    UserAttributes favorites (true, "favorites", favoritesFile);
    ASSERT_TRUE (favorites.load ({}));
    int changes = 0;
    favorites.onChange = [&changes] { ++changes; };

    // Both calls come before the loop runs, so they share one write and one onChange call. The
    // second finds "Bass" in another letter case. The file is written even though the set ends up
    // as empty as it began.
    favorites.set ("Bass", true);
    favorites.set ("bass", false);
    EXPECT_FALSE (favoritesFile.exists()) << "written by the message loop";
    pumpMessages();
    EXPECT_EQ (bytesOf (favoritesFile),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<UserAttributes name=\"favorites\"/>\r\n");
    EXPECT_EQ (changes, 1);

    // With the file deleted, a second write still in the queue would show itself by creating the
    // file again.
    favoritesFile.deleteFile();
    pumpMessages();
    EXPECT_FALSE (favoritesFile.exists()) << "one write per burst";
}

TEST_F (UserChoices, FavouritesOfItemsThatAreGoneDropOutAtTheNextRefreshAndSave)
{
    writeRaw (favoritesFile, favoritesFileText);

    UserAttributes noItems (true, "favorites", favoritesFile);
    ASSERT_TRUE (noItems.load ({}));
    EXPECT_EQ (noItems.getNames(), juce::StringArray ({ "Bass", "Lead" })) << "an empty list drops nothing";

    UserAttributes favorites (true, "favorites", favoritesFile);
    ASSERT_TRUE (favorites.load ({ "bass", "Pad" }));
    EXPECT_TRUE (favorites.contains ("BASS"));
    EXPECT_FALSE (favorites.contains ("Lead"));
    // The load succeeded, so save() writes without any set() call before it, and that is how the
    // dropped name leaves the file.
    ASSERT_TRUE (favorites.save());
    EXPECT_EQ (juce::String (bytesOf (favoritesFile)).contains ("Lead"), false);
}

TEST_F (UserChoices, RenamingFollowsTheItemInAnyLetterCase)
{
    UserAttributes favorites (true, "favorites", favoritesFile);
    favorites.load ({});
    favorites.set ("Bass", true);

    favorites.rename ("bass", "Bass Deep");
    EXPECT_FALSE (favorites.contains ("Bass"));
    EXPECT_TRUE (favorites.contains ("Bass Deep"));

    // Both names mean the same item once letter case is ignored; the rename still has to put the
    // new spelling in place and leave neither two entries nor none.
    favorites.rename ("Bass Deep", "BASS DEEP");
    EXPECT_EQ (favorites.getNames(), juce::StringArray ({ "BASS DEEP" })) << "the new spelling is kept";

    favorites.rename ("Lead", "Pad");
    EXPECT_EQ (favorites.getNames(), juce::StringArray ({ "BASS DEEP" })) << "a name not in the set adds nothing";
    pumpMessages();
    EXPECT_TRUE (juce::String (bytesOf (favoritesFile)).contains ("name=\"BASS DEEP\""));
}

// Pins have no file: the browser keeps them in its state. They survive a
// refresh; names that are no longer items drop out when the state is
// restored.
TEST_F (UserChoices, PinsTravelInTheBrowsersStateOnly)
{
    // An empty File gives the store nowhere to save, so save() returns false, while onChange still
    // comes once for the two changes.
    UserAttributes pinned (true, "pinned", {});
    int changes = 0;
    pinned.onChange = [&changes] { ++changes; };
    pinned.set ("Bass", true);
    pinned.set ("Lead", true);
    pumpMessages();
    EXPECT_EQ (changes, 1);
    EXPECT_FALSE (pinned.save());
    EXPECT_EQ (settings.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    const auto state = pinned.createXml();
    EXPECT_EQ (state.getType().toString(), "UserAttributes");
    EXPECT_EQ (state["name"].toString(), "pinned");
    ASSERT_EQ (state.getNumChildren(), 2);
    EXPECT_EQ (state.getChild (0)["name"].toString(), "Bass");

    UserAttributes restored (true, "pinned", {});
    // Of Bass and Lead in the state only Lead matches the list. It keeps the state's spelling, and
    // Pad is not added because it was not pinned. Reading again without a list brings Bass back,
    // as readXml() replaces the set instead of narrowing it.
    ASSERT_TRUE (restored.readXml (state, { "lead", "Pad" }));
    EXPECT_EQ (restored.getNames(), juce::StringArray ({ "Lead" }));
    ASSERT_TRUE (restored.readXml (state, {}));
    EXPECT_EQ (restored.getNames(), juce::StringArray ({ "Bass", "Lead" }));

    // Another tree type counts as a state without pins: the call succeeds and empties the set.
    // That differs from the tree with too many items below, which is refused and leaves the set as
    // it was.
    ASSERT_TRUE (restored.readXml (juce::ValueTree ("ContentSource"), {}));
    EXPECT_TRUE (restored.getNames().isEmpty()) << "a tree of another type holds no pins";

    juce::ValueTree tooMany ("UserAttributes");
    // Again maximumItems + 1 entries. They carry no name, so the limit applies to the children as
    // they stand, usable or not.
    for (int i = 0; i <= UserChoiceFile::maximumItems; ++i)
        tooMany.appendChild (juce::ValueTree ("item"), nullptr);
    restored.set ("Kept", true);
    EXPECT_FALSE (restored.readXml (tooMany, {}));
    EXPECT_TRUE (restored.contains ("Kept"));
}

TEST_F (UserChoices, APendingSaveIsPerformedWhenTheStoreIsDestroyed)
{
    {
        // The message loop is not pumped in this test, so the files come from the destructors,
        // which carry out the save still waiting. Without that, a choice made just before the
        // store goes away would be lost.
        UserTagging tagging (true, taggingFile);
        tagging.load ({});
        tagging.setTags ("Bass", { "Mine" });
        UserAttributes favorites (true, "favorites", favoritesFile);
        favorites.load ({});
        favorites.set ("Bass", true);
        EXPECT_FALSE (taggingFile.exists());
    }

    EXPECT_TRUE (juce::String (bytesOf (taggingFile)).contains ("tags=\"Mine\""));
    EXPECT_TRUE (juce::String (bytesOf (favoritesFile)).contains ("name=\"Bass\""));
}

TEST_F (UserChoices, AMissingSettingsFolderFailsTheSaveAndMakesNoFolder)
{
    // Neither of these two folder levels exists. Loading succeeds even so, and the failure appears
    // only at save(), which does not create folders for its file.
    const auto missing = settings.getChildFile ("Synthesis Presets").getChildFile ("settings");
    UserTagging tagging (true, missing.getChildFile ("Factory.tagging"));
    ASSERT_TRUE (tagging.load ({})) << "a missing file is no refusal";
    tagging.setTags ("Bass", { "Mine" });
    EXPECT_FALSE (tagging.save());
    EXPECT_FALSE (missing.exists());
    EXPECT_EQ (tagging.getTags ("Bass"), juce::StringArray ({ "Mine" })) << "the choice lives on in memory";
}
} // namespace

} // namespace UserChoicesTest
