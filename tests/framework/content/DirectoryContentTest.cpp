/*
 * Checks a folder-backed preset source against real files: what it lists, and what saving,
 * renaming, loading, tagging, importing, exporting, deleting and resaving do to the files, the
 * records and the running plug-in. The tests start their own plug-in in scratch folders and write
 * files after start-up, so they call refresh before looking up items. Results are read back from
 * disk as well as from the source, since a record and its file could disagree. Distinct Cutoff
 * values show which file, or the live parameter, a number came from.
 */
#include "ContentTestKit.h"
#include "support/HostileFiles.h"

#include <gtest/gtest.h>

namespace DirectoryContentTest
{

using namespace ContentTestKit;

namespace
{
juce::String readFile (const juce::File& file)
{
    return file.loadFileAsString();
}

// Reads parameter 0 from the file without touching the plug-in, so a test can compare what was
// stored with the live value. The load result is not checked here, so the file has to be a
// readable preset.
float cutoffIn (const juce::File& file, const ParameterManager& manager)
{
    Preset preset;
    preset.loadFromFile (file, manager, false);
    return preset.findValue (0).text.getFloatValue();
}

/** Files that no source may list, load or change. */
struct BadFile
{
    const char* name;
    juce::String text;
};

// The texts fail in different ways: nothing at all, a valid document cut at half its length, no
// XML, and well-formed XML with another root element.
std::vector<BadFile> badFiles (const ParameterManager& manager)
{
    const auto whole = presetText ({ "Whole", 42.0f }, manager);
    return { { "Empty", "" },
             { "Truncated", whole.substring (0, whole.length() / 2) },
             { "Plain Text", "not a preset at all" },
             { "Other Xml", "<Patterns><p/></Patterns>" } };
}
} // namespace

TEST (DirectoryContent, ListsOnlyItemFilesThatReadAsPresetsDirectlyInItsFolderOncePerNameInAnyCase)
{
    Started started;
    const auto folder = started.userFolder();
    writePreset (folder, { "Bass" }, started.manager());
    writePreset (folder, { "bASS" }, started.manager()); // the same item in other letters
    writePreset (folder.getChildFile ("More"), { "Deep" }, started.manager());
    folder.getChildFile ("bass.txt").replaceWithText ("text");
    // The content is a valid preset, so the capital letters of the extension alone keep it out of
    // the list.
    folder.getChildFile ("Lead.TSTPRESET").replaceWithText (presetText ({ "Lead" }, started.manager()));

    for (const auto& bad : badFiles (started.manager()))
        folder.getChildFile (juce::String (bad.name) + extension).replaceWithText (bad.text);

    // Taken once all the files are in place, so the comparison at the end shows that neither the
    // scan nor the refused calls added, removed or renamed one.
    const auto before = fileNamesIn (folder);
    auto& source = started.user();
    source.refresh (true);

    EXPECT_EQ (source.getItemNames(), juce::StringArray ("Bass"));
    // Comparing pointers shows that both spellings reach the same record, not two equal ones.
    EXPECT_EQ (source.findItem ("bass"), source.findItem ("Bass"));
    EXPECT_EQ (source.findItem (""), nullptr);

    for (const auto& bad : badFiles (started.manager()))
    {
        SCOPED_TRACE (bad.name);
        // A name that was not listed must also be refused when asked for directly, and a refused
        // tag edit must leave the text as it was.
        EXPECT_FALSE (source.loadItemByName (bad.name));
        EXPECT_FALSE (source.setItemTags (bad.name, { "Mine" }));
        EXPECT_EQ (readFile (folder.getChildFile (juce::String (bad.name) + extension)), bad.text);
    }

    EXPECT_EQ (fileNamesIn (folder), before);
}

TEST (DirectoryContent, SavingOverTheSameNameInOtherLettersReplacesThatItemAndDeletesNothingElse)
{
    Started started;
    const auto folder = started.userFolder();
    writePreset (folder, { "bass", 10.0f }, started.manager());
    writePreset (folder, { "Lead", 20.0f }, started.manager());
    // A damaged file of the new spelling in yet other letters is not an item
    // and must survive.
    folder.getChildFile ("BASS" + extension).replaceWithText ("damaged");

    auto& source = started.user();
    source.refresh (true);
    auto* bass = source.findItem ("bass");
    ASSERT_NE (bass, nullptr);
    bass->setPinned (true);
    bass->setFavorite (true);
    int changes = 0;
    source.onChanged = [&changes] { ++changes; };
    // Pinning and marking as favourite may leave notifications pending. They are delivered here
    // and the counter is cleared, so that the later count belongs to the save alone.
    settle();
    changes = 0;

    started.setCutoff (77.0f);
    ASSERT_TRUE (source.saveItem ("Bass"));
    settle();

    // The file "bass" gave way to "Bass", while the damaged "BASS" stayed. Having both side by
    // side needs a file system that tells letter case apart.
    EXPECT_EQ (fileNamesIn (folder), juce::StringArray ("BASS" + extension, "Bass" + extension, "Lead" + extension));
    EXPECT_FLOAT_EQ (cutoffIn (folder.getChildFile ("Bass" + extension), started.manager()), 77.0f);
    EXPECT_FLOAT_EQ (cutoffIn (folder.getChildFile ("Lead" + extension), started.manager()), 20.0f);
    EXPECT_EQ (readFile (folder.getChildFile ("BASS" + extension)), "damaged");
    // Capitals sort before small letters, so the scan had listed Lead, bass. The save respells the
    // second record without sorting again, which gives Lead, Bass until the next refresh.
    EXPECT_EQ (source.getItemNames(), juce::StringArray ({ "Lead", "Bass" })); // the record kept its place
    EXPECT_EQ (changes, 1);
    ASSERT_NE (source.findItem ("Bass"), nullptr);
    EXPECT_TRUE (source.findItem ("Bass")->pinned);
    EXPECT_TRUE (source.findItem ("Bass")->favorite);
    // The favourites must follow the respelled name, or the mark would be lost at the next lookup.
    EXPECT_EQ (source.getFavorites().getNames(), juce::StringArray ("Bass"));

    // And after a fresh listing the item keeps the new spelling.
    source.refresh (true);
    EXPECT_EQ (source.getItemNames(), juce::StringArray ({ "Bass", "Lead" }));
}

// The damaged file is not an item, so looking at the records alone would find the name free. The
// save has to check the folder too, ignoring letter case.
TEST (DirectoryContent, NoNewItemIsWrittenOverAFileOfItsNameInAnyLetterCase)
{
    Started started;
    const auto folder = started.userFolder();
    folder.createDirectory();
    folder.getChildFile ("Pad" + extension).replaceWithText ("damaged");
    auto& source = started.user();
    source.refresh (true);

    for (const auto* name : { "Pad", "pad", "PAD" })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (source.saveItem (name));
    }

    EXPECT_EQ (fileNamesIn (folder), juce::StringArray ("Pad" + extension));
    EXPECT_EQ (readFile (folder.getChildFile ("Pad" + extension)), "damaged");
    EXPECT_EQ (source.getNumItems(), 0);
}

TEST (DirectoryContent, RenamesFollowTheNameRulesAndStayInTheFolder)
{
    struct Case
    {
        const char* from;
        const char* to;
        const char* nameAfter; // empty: refused
        juce::StringArray filesAfter;
    };

    const juce::String x = extension;
    // Renaming to another letter case is allowed, but the unchanged name and another item's name
    // in any case are refused. Path characters are dropped before the name is used: "../Escaped"
    // becomes "Escaped" and "a/b" becomes "ab", while " / " leaves nothing usable and is refused.
    // The second row looks the item up as "bass" although its file is "Bass". Expected files are
    // in case-sensitive order, so "Lead" comes before "bass" and "ab".
    const Case cases[] = {
        { "Bass", "bass", "bass", { "Lead" + x, "bass" + x } },
        { "bass", "Deep", "Deep", { "Deep" + x, "Lead" + x } },
        { "Bass", "Lead", "", { "Bass" + x, "Lead" + x } },
        { "Bass", "LEAD", "", { "Bass" + x, "Lead" + x } },
        { "Bass", "Bass", "", { "Bass" + x, "Lead" + x } },
        { "Bass", "../Escaped", "Escaped", { "Escaped" + x, "Lead" + x } },
        { "Bass", "a/b", "ab", { "Lead" + x, "ab" + x } },
        { "Bass", " / ", "", { "Bass" + x, "Lead" + x } },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (juce::String (test.from) + " -> " + test.to);
        // A fresh plug-in and folder for each case, so that a rename cannot affect the next one.
        Started started;
        const auto folder = started.userFolder();
        writePreset (folder, { "Bass", 11.0f }, started.manager());
        writePreset (folder, { "Lead", 22.0f }, started.manager());
        auto& source = started.user();
        source.refresh (true);
        auto* item = source.findItem (test.from);
        ASSERT_NE (item, nullptr);
        item->setPinned (true);
        item->setFavorite (true);
        const auto expectRenamed = juce::String (test.nameAfter).isNotEmpty();

        EXPECT_EQ (item->rename (test.to), expectRenamed);

        EXPECT_EQ (fileNamesIn (folder), test.filesAfter);
        // No file may appear one level up, which is where "../Escaped" would land if it were taken
        // as a path.
        EXPECT_EQ (fileNamesIn (folder.getParentDirectory()), juce::StringArray());
        EXPECT_EQ (source.getNumItems(), 2);
        // The pointer was fetched before the rename and is still used here: renaming changes the
        // record in place instead of replacing it.
        EXPECT_EQ (item->name, expectRenamed ? juce::String (test.nameAfter) : juce::String ("Bass"));
        EXPECT_EQ (source.getPinned().getNames(), juce::StringArray (item->name));
        EXPECT_EQ (source.getFavorites().getNames(), juce::StringArray (item->name));
        EXPECT_TRUE (source.loadItemByName (item->name));
        // 11 is the value written for Bass, neither Lead's 22 nor the default 25, so the renamed
        // file kept its own content.
        EXPECT_FLOAT_EQ (started.cutoff(), 11.0f);
    }

    Started started;
    EXPECT_FALSE (started.user().renameItem ("Missing", "Other"));
}

TEST (DirectoryContent, CreatingAndOverwritingNeedTheFileToBeAbsentOrPresent)
{
    Started started;
    const auto folder = started.userFolder();
    writePreset (folder, { "Bass", 11.0f }, started.manager());
    auto& source = started.user();
    source.refresh (true);

    // 33 differs from the 11 in the Bass file, so the values read back below show that both
    // accepted calls stored the current state.
    started.setCutoff (33.0f);
    // The refused calls come first, while Bass exists and Lead does not. Swapping the names then
    // makes both calls succeed.
    EXPECT_FALSE (source.createItem ("Bass"));
    EXPECT_FALSE (source.overwriteItem ("Lead"));
    EXPECT_TRUE (source.createItem ("Lead"));
    EXPECT_TRUE (source.overwriteItem ("Bass"));

    EXPECT_EQ (source.getItemNames(), juce::StringArray ({ "Bass", "Lead" }));
    EXPECT_FLOAT_EQ (cutoffIn (folder.getChildFile ("Lead" + extension), started.manager()), 33.0f);
    EXPECT_FLOAT_EQ (cutoffIn (folder.getChildFile ("Bass" + extension), started.manager()), 33.0f);
    EXPECT_EQ (fileNamesIn (folder), juce::StringArray ("Bass" + extension, "Lead" + extension));
}

TEST (DirectoryContent, LoadingAnItemAppliesItsValuesAndNameAndAFileDamagedSinceListingChangesNothing)
{
    Started started;
    const auto folder = started.userFolder();
    writePreset (folder, { "Bass", 64.0f, { "Dark" }, "Ann" }, started.manager());
    const auto lead = writePreset (folder, { "Lead", 12.0f }, started.manager());
    auto& source = started.user();
    source.refresh (true);

    ASSERT_TRUE (source.loadItemByName ("BASS"));
    EXPECT_FLOAT_EQ (started.cutoff(), 64.0f);
    // The lookup ignores case, but the current name takes the spelling of the item, not the one
    // that was asked for.
    EXPECT_EQ (started.currentName(), "Bass");
    EXPECT_EQ (started.plugin->getContentTypes().getCurrentItemDetails (ContentTypes::mainType).author, "Ann");

    // Damaged without a new refresh, so Lead still has a record. Loading has to read the file
    // again and fail before it changes a parameter or the current name.
    lead.replaceWithText ("<Preset");
    EXPECT_FALSE (source.loadItemByName ("Lead"));
    EXPECT_FLOAT_EQ (started.cutoff(), 64.0f);
    EXPECT_EQ (started.currentName(), "Bass");
}

// A FIFO blocks whoever opens it until a writer comes, and a link to a
// device never ends: under an item's name either is neither listed nor read,
// whether it was there at the scan or took a listed file's place since.
TEST (DirectoryContent, AFifoOrADeviceUnderAnItemsNameIsNeitherListedNorReadAndNeverWaitedFor)
{
    for (const auto kind : HostileFiles::allKinds)
    {
        SCOPED_TRACE (HostileFiles::describe (kind));
        Started started;
        const auto folder = started.userFolder();
        writePreset (folder, { "Bass", 64.0f }, started.manager());
        const auto lead = writePreset (folder, { "Lead", 12.0f }, started.manager());
        // This one is there before the scan; the one made under Lead's name further down replaces
        // a file that has already been listed.
        ASSERT_TRUE (HostileFiles::make (folder.getChildFile ("Pipe" + extension), kind));
        auto& source = started.user();
        // A separate folder for the import source and the export target, so neither adds to what
        // the scan sees.
        ScratchFolders outside;
        const auto dropped = outside.root.getChildFile ("Dropped" + extension);
        ASSERT_TRUE (HostileFiles::make (dropped, kind));

        // Run under a time limit because opening such a file could block for good, which would
        // hang the test instead of failing it.
        ASSERT_TRUE (HostileFiles::finishesWithin (10.0, folder, [&] { source.refresh (true); }));
        EXPECT_EQ (source.getItemNames(), juce::StringArray ({ "Bass", "Lead" }));
        ASSERT_TRUE (source.loadItemByName ("Bass"));

        ASSERT_TRUE (HostileFiles::make (lead, kind));
        // The starting values differ from the expected refusals, so a call that never ran cannot
        // pass as one that was refused.
        auto loaded = true;
        juce::String text = "unread";
        auto exported = juce::File ("/unread");
        juce::String imported = "unread";

        EXPECT_TRUE (HostileFiles::finishesWithin (10.0, folder,
                                                   [&]
                                                   {
                                                       loaded = source.loadItemByName ("Lead");
                                                       text = source.getItemText ("Lead");
                                                       exported = source.exportItem ("Lead", outside.root);
                                                   }));
        EXPECT_TRUE (
            HostileFiles::finishesWithin (10.0, outside.root, [&] { imported = source.importFile (dropped); }));
        EXPECT_FALSE (loaded);
        EXPECT_EQ (text, "");
        EXPECT_EQ (exported, juce::File());
        EXPECT_EQ (imported, "");
        // Bass was loaded before the swap, so its 64 and its name must survive the failed load of
        // Lead.
        EXPECT_FLOAT_EQ (started.cutoff(), 64.0f);
        EXPECT_EQ (started.currentName(), "Bass");
    }
}

TEST (DirectoryContent, RetaggingRewritesTheFileWithItsValuesAndOnlyTheCurrentItemsDetailsFollow)
{
    Started started;
    const auto folder = started.userFolder();
    writePreset (folder, { "Bass", 64.0f, { "Dark" }, "Ann" }, started.manager());
    const auto lead = writePreset (folder, { "Lead", 12.0f, { "Bright" }, "Bo" }, started.manager());
    auto& source = started.user();
    source.refresh (true);
    ASSERT_TRUE (source.loadItemByName ("Bass"));

    // Two edits in a row on one file: the author change must keep the tags just written, and both
    // must keep the parameter values.
    ASSERT_TRUE (source.findItem ("Lead")->setTags ({ "Bright", "Mine" }));
    ASSERT_TRUE (source.findItem ("Lead")->setAuthor ("Cy"));

    Preset rewritten;
    ASSERT_TRUE (rewritten.loadFromFile (lead, started.manager(), false));
    EXPECT_EQ (rewritten.getTags(), juce::StringArray ({ "Bright", "Mine" }));
    EXPECT_EQ (rewritten.getAuthor(), "Cy");
    EXPECT_EQ (rewritten.getValues().size(), 2);
    // Lead's own 12 and not the 64 that Bass put into the live parameter: a retag keeps the values
    // of the file and does not save the current state.
    EXPECT_FLOAT_EQ (rewritten.findValue (0).text.getFloatValue(), 12.0f);
    // Bass is the loaded item, so the edits to Lead must not show in the current details.
    EXPECT_EQ (started.plugin->getContentTypes().getCurrentItemDetails (ContentTypes::mainType).tags,
               juce::StringArray ("Dark"));
    EXPECT_EQ (started.plugin->getContentTypes().getCurrentItemDetails (ContentTypes::mainType).author, "Ann");

    // Now the edited item is the loaded one, so its description shows at once, and the author
    // beside it stays.
    ASSERT_TRUE (source.findItem ("bass")->setDescription ("Round"));
    EXPECT_EQ (started.plugin->getContentTypes().getCurrentItemDetails (ContentTypes::mainType).description, "Round");
    EXPECT_EQ (started.plugin->getContentTypes().getCurrentItemDetails (ContentTypes::mainType).author, "Ann");
}

TEST (DirectoryContent, ImportsNumberTakenNamesAndRefuseFilesThatDoNotReadAsPresets)
{
    Started started;
    const auto folder = started.userFolder();
    writePreset (folder, { "Lead" }, started.manager());
    writePreset (folder, { "Lead (1)" }, started.manager());
    auto& source = started.user();
    source.refresh (true);
    ScratchFolders outside;
    outside.root.getChildFile ("a").createDirectory();
    const auto sameName = writePreset (outside.root, { "Lead", 99.0f, { "Imported" } }, started.manager());
    // Kept in a subfolder so that "Lead" and "lead" can both exist on a file system that ignores
    // letter case.
    const auto otherCase = writePreset (outside.root.getChildFile ("a"), { "lead", 98.0f }, started.manager());
    const auto damaged = outside.root.getChildFile ("Broken" + extension);
    damaged.replaceWithText ("<Preset name=");

    // "Lead" and "Lead (1)" are taken, so 2 is the first free number.
    EXPECT_EQ (source.importFile (sameName), "Lead (2)");
    // Taken names count in any letter case, now including the "Lead (2)" just imported, so the
    // next number is 3. The imported file keeps its own small l.
    EXPECT_EQ (source.importFile (otherCase), "lead (3)");
    EXPECT_EQ (source.importFile (damaged), "");
    EXPECT_EQ (source.importFile (outside.root.getChildFile ("Missing" + extension)), "");

    // A space sorts before a dot, so the numbered names come before plain "Lead", and the small l
    // comes last.
    EXPECT_EQ (fileNamesIn (folder), juce::StringArray ("Lead (1)" + extension, "Lead (2)" + extension,
                                                        "Lead" + extension, "lead (3)" + extension));
    Preset imported;
    ASSERT_TRUE (imported.loadFromFile (folder.getChildFile ("Lead (2)" + extension), started.manager(), false));
    // The spec sets no version; 1.2 is the one PresetPlugin gives to its content settings.
    EXPECT_EQ (imported.getVersion(), "1.2");
    EXPECT_EQ (imported.getTags(), juce::StringArray ("Imported"));
    EXPECT_EQ (source.findItem ("Lead (2)")->details.tags, juce::StringArray ("Imported"));
}

TEST (DirectoryContent, ExportsGoToTheSourcesSubfolderAndReplaceAnEarlierCopy)
{
    Started started;
    const auto folder = started.userFolder();
    writePreset (folder, { "Bass", 10.0f }, started.manager());
    auto& source = started.user();
    source.refresh (true);
    ScratchFolders target;

    const auto first = source.findItem ("bass")->exportTo (target.root);
    // The copy goes into a subfolder "User" of the target and takes the item's spelling, although
    // the lookup used "bass".
    ASSERT_EQ (first, target.root.getChildFile ("User").getChildFile ("Bass" + extension));
    EXPECT_EQ (readFile (first), readFile (folder.getChildFile ("Bass" + extension)));

    started.setCutoff (70.0f);
    ASSERT_TRUE (source.saveItem ("Bass"));
    // Unlike an import, a repeated export is not numbered: it returns the same path, and the file
    // there now holds the newly saved 70.
    EXPECT_EQ (source.exportItem ("Bass", target.root), first);
    EXPECT_FLOAT_EQ (cutoffIn (first, started.manager()), 70.0f);
    EXPECT_EQ (fileNamesIn (first.getParentDirectory()), juce::StringArray ("Bass" + extension));
    EXPECT_EQ (source.exportItem ("Missing", target.root), juce::File());
}

TEST (DirectoryContent, DeletingRemovesTheFileTheRecordAndItsPinAndFavouriteOnly)
{
    Started started;
    const auto folder = started.userFolder();
    writePreset (folder, { "Bass" }, started.manager());
    writePreset (folder, { "Lead" }, started.manager());
    auto& source = started.user();
    source.refresh (true);
    // Both items are favourites, so the check afterwards can tell removing Bass's mark from
    // clearing the whole list.
    source.findItem ("Bass")->setFavorite (true);
    source.findItem ("Lead")->setFavorite (true);
    source.findItem ("Bass")->setPinned (true);

    EXPECT_FALSE (source.deleteItem ("Missing"));
    // This removes the record the call was made through, so the pointer must not be used
    // afterwards.
    ASSERT_TRUE (source.findItem ("bass")->remove());
    settle();

    EXPECT_EQ (fileNamesIn (folder), juce::StringArray ("Lead" + extension));
    EXPECT_EQ (source.getItemNames(), juce::StringArray ("Lead"));
    EXPECT_EQ (source.getFavorites().getNames(), juce::StringArray ("Lead"));
    EXPECT_EQ (source.getPinned().getNames(), juce::StringArray());
}

TEST (DirectoryContent, ResavingEveryItemRewritesThemAndLeavesTheStateAsItWas)
{
    Started started;
    const auto folder = started.userFolder();
    const auto bass = writePreset (folder, { "Bass", 10.0f }, started.manager());
    const auto lead = writePreset (folder, { "Lead", 20.0f }, started.manager());
    // Written by an older version: no version attribute.
    auto& source = started.user();
    source.refresh (true);
    // 55 is in neither file. If resaving stored the live value, or left a loaded item's values
    // behind, one of the checks below would read the wrong number.
    started.setCutoff (55.0f);

    source.resaveAllItems();

    EXPECT_FLOAT_EQ (started.cutoff(), 55.0f);
    for (const auto& file : { bass, lead })
    {
        Preset preset;
        ASSERT_TRUE (preset.loadFromFile (file, started.manager(), false));
        // The presets were written without setting a version, so 1.2 here shows that the files
        // were rewritten, while their values stay 10 and 20.
        EXPECT_EQ (preset.getVersion(), "1.2");
    }
    EXPECT_FLOAT_EQ (cutoffIn (bass, started.manager()), 10.0f);
    EXPECT_FLOAT_EQ (cutoffIn (lead, started.manager()), 20.0f);
}

} // namespace DirectoryContentTest
