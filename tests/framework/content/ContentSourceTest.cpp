/*
 * Exercises content sources over real files: presets in a user folder, a package opened as a
 * factory source, and the favourites and tagging files in the settings folder. The tests write the
 * files, refresh the sources so that items can be found by name, change items, then compare query
 * results or the stored text. Saving is part of what is tested, so the order of refresh, edit,
 * settle() and the end of a source or plug-in decides what each expectation means.
 */
#include "ContentTestKit.h"
#include "framework/files/UnreadableFiles.h"

#include <gtest/gtest.h>

namespace ContentSourceTest
{

using namespace ContentTestKit;

namespace
{
/** A user folder of four tagged presets. */
struct TaggedItems
{
    // The files are written first and the refresh comes last, so the source lists all four presets
    // before a test looks one up by name. Together they cover both tags, each tag alone and no
    // tag.
    TaggedItems()
    {
        const auto folder = started.userFolder();
        writePreset (folder, { "Both", 1.0f, { "Dark", "Soft" } }, started.manager());
        writePreset (folder, { "Dark Only", 2.0f, { "Dark" } }, started.manager());
        writePreset (folder, { "Soft Only", 3.0f, { "Soft" } }, started.manager());
        writePreset (folder, { "Plain", 4.0f }, started.manager());
        source().refresh (true);
    }

    DirectoryContent& source() { return started.user(); }

    // Keeps the order of the items, so comparing with an expected list checks the sorting as well
    // as the selection.
    juce::StringArray namesOf (const juce::Array<ContentItem*>& items)
    {
        juce::StringArray names;
        for (const auto* item : items)
            names.add (item->name);
        return names;
    }

    Started started;
};

// Returns the text unparsed, so a rewrite that kept the same XML content but changed its layout
// would still show up as a difference.
juce::String contentOf (const juce::File& file)
{
    return file.loadFileAsString();
}
} // namespace

TEST (ContentSource, FindItemsFiltersByTagGroupsSearchFavouritesAndPins)
{
    TaggedItems fixture;
    auto& source = fixture.source();
    source.findItem ("Dark Only")->setFavorite (true);
    source.findItem ("Soft Only")->setPinned (true);

    struct Case
    {
        const char* label;
        juce::Array<TagGroup> groups;
        juce::String search;
        bool favoritesOnly, pinnedOnly;
        juce::StringArray expected;
    };

    // The leading number picks the rule within a group: with 1 an item needs both tags, which
    // leaves just "Both"; with 0 one of them is enough, which adds "Dark Only" and "Soft Only". A
    // group without tags filters nothing out.
    const TagGroup all { 1, "Mood", { "Dark", "Soft" } };
    const TagGroup any { 0, "Mood", { "Dark", "Soft" } };
    const TagGroup empty { 1, "Mood", {} };
    // Tags compare exactly, and the unassigned group counts like any other.
    const TagGroup otherCase { 0, "Mood", { "dark" } };
    const TagGroup unassigned { 0, {}, { "Soft" } };
    // Groups combine with "and". In "two groups" the first passes Both, Dark Only and Soft Only,
    // and the second, asking for Dark, then drops Soft Only. The text search ignores case. "pins
    // and all of" comes out empty because the one pinned item, Soft Only, lacks Dark.
    const Case cases[] = {
        { "nothing", {}, {}, false, false, { "Both", "Dark Only", "Plain", "Soft Only" } },
        { "all of", { all }, {}, false, false, { "Both" } },
        { "any of", { any }, {}, false, false, { "Both", "Dark Only", "Soft Only" } },
        { "empty group", { empty }, {}, false, false, { "Both", "Dark Only", "Plain", "Soft Only" } },
        { "two groups", { any, TagGroup { 0, "Style", { "Dark" } } }, {}, false, false, { "Both", "Dark Only" } },
        { "other case", { otherCase }, {}, false, false, {} },
        { "unassigned", { TagGroup { 0, "Style", { "Dark" } }, unassigned }, {}, false, false, { "Both" } },
        { "search", {}, "ONLY", false, false, { "Dark Only", "Soft Only" } },
        { "favourites", {}, {}, true, false, { "Dark Only" } },
        { "pins", {}, {}, false, true, { "Soft Only" } },
        { "pins and all of", { all }, {}, false, true, {} },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.label);
        const FilterDesign design { "State", test.groups };
        EXPECT_EQ (fixture.namesOf (source.findItems (design, test.search, test.favoritesOnly, test.pinnedOnly)),
                   test.expected);
    }

    // A disabled source returns nothing even when no filter is set, where the "nothing" case above
    // returned all four items.
    source.setEnabled (false);
    EXPECT_TRUE (source.findItems ({}, {}, false, false).isEmpty());
}

TEST (ContentSource, BrowserOrderIsNaturalIgnoringCaseWithReadOnlyItemsFirst)
{
    Started started;
    const auto package = writePackage (started.folders.root.getChildFile ("F.nvkpkg"),
                                       { { "Bass" + extension, presetText ({ "Bass" }, started.manager()) } });
    PresetsPackageContent<Preset> factory (*started.plugin, "Factory", package, ContentTypes::mainType, extension, true,
                                           true, PackageTestKit::ownKeys().publicKey);
    auto& user = started.user();
    // Both items hold the address of their source, and their names differ only in case, so the
    // sign of the comparison below comes from the sources alone.
    const ContentItem factoryBass (&factory, "Bass", {});
    const ContentItem userBass (&user, "bass", {});

    // Plain text order would put "bass 10" first, since '1' sorts before '2'; natural order
    // compares 2 with 10 as numbers.
    EXPECT_LT (ContentItem::compare ({ &user, "Bass 2", {} }, { &user, "bass 10", {} }), 0);
    EXPECT_LT (ContentItem::compare (factoryBass, userBass), 0);
    EXPECT_GT (ContentItem::compare (userBass, factoryBass), 0);
    // Equality ignores case in the name but needs the same source, so equally named factory and
    // user items stay distinct.
    EXPECT_TRUE (userBass == ContentItem (&user, "BASS", {}));
    EXPECT_FALSE (userBass == factoryBass);
}

TEST (ContentSource, PinsTravelInTheBrowserStateAndSurviveARescan)
{
    TaggedItems fixture;
    auto& source = fixture.source();
    source.findItem ("Plain")->setPinned (true);
    // The state is taken while Plain is pinned. Unpinning it afterwards means a later true can
    // come only from restoring the state.
    const auto state = source.createStateXml();
    source.findItem ("Plain")->setPinned (false);

    source.refresh (true);
    EXPECT_FALSE (source.findItem ("Plain")->pinned);

    // A ValueTree is a reference to shared data, so the ghost entry goes into a deep copy; `state`
    // itself is used again further down. The ghost names an item that does not exist, and
    // restoring must pass over it while still pinning Plain.
    auto withGhost = state.createCopy();
    juce::ValueTree ghost ("item");
    ghost.setProperty ("name", "Gone", nullptr);
    withGhost.getChild (0).appendChild (ghost, nullptr);
    source.restoreStateXml (withGhost);

    EXPECT_TRUE (source.findItem ("Plain")->pinned);
    EXPECT_EQ (source.getPinned().getNames(), juce::StringArray ("Plain"));

    source.refresh (true);
    EXPECT_TRUE (source.findItem ("Plain")->pinned);

    // A state carrying another source's name must be ignored. Plain is unpinned first, because a
    // pin left over from the earlier restore would hide the difference.
    auto otherSource = state.createCopy();
    otherSource.setProperty ("name", "Factory", nullptr);
    source.findItem ("Plain")->setPinned (false);
    source.restoreStateXml (otherSource);
    EXPECT_FALSE (source.findItem ("Plain")->pinned);
}

TEST (ContentSource, ABurstOfEditsRefreshesOnceAndARefreshNeverUndoesAnUnsavedChoice)
{
    TaggedItems fixture;
    auto& source = fixture.source();
    int refreshes = 0;
    source.onChanged = [&refreshes] { ++refreshes; };

    // None of these three edits may call onChanged on the spot: the direct refresh accounts for
    // the first count, and settle() must bring just one more for all the edits together.
    source.findItem ("Plain")->setFavorite (true);
    source.findItem ("Both")->toggleFavorite();
    source.findItem ("Both")->togglePinned();
    // Reading the favourites file now, before its save, would lose both.
    source.refresh (false);
    EXPECT_EQ (refreshes, 1);
    settle();
    EXPECT_EQ (refreshes, 2);

    EXPECT_TRUE (source.findItem ("Plain")->favorite);
    EXPECT_TRUE (source.findItem ("Both")->favorite);
    EXPECT_TRUE (source.findItem ("Both")->pinned);
    auto stored = SafeXml::parseFile (fixture.started.settingsFolder().getChildFile ("User.favorites"));
    ASSERT_NE (stored, nullptr);
    // Two entries, Plain and Both: pinning Both adds none to the favourites file.
    EXPECT_EQ (stored->getNumChildElements(), 2);
}

TEST (ContentSource, ASourceThatNeverReadTheUsersFilesNeverWritesOverThem)
{
    // Each case starts a plug-in over files that hold the user's choices,
    // does something short of reading them, and ends the plug-in: the files
    // must come through byte for byte.
    struct Case
    {
        const char* label;
        juce::String favorites;
        std::function<void (Started&, const juce::File& package)> act;
    };

    // The CRLF endings match what File::replaceWithText writes by default, so the text read back
    // can be compared with this string as a whole.
    const auto validFavorites = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                              "<UserAttributes name=\"favorites\">\r\n"
                                              "  <item name=\"Bass\"/>\r\n</UserAttributes>\r\n");
    const auto validTagging = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                            "<UserTagging>\r\n  <item name=\"Bass\" tags=\"Mine\"/>\r\n"
                                            "</UserTagging>\r\n");
    // Returns the source by unique_ptr, so a caller that drops the result destroys the source at
    // the end of that statement. The first case thus opens and closes a factory without a refresh,
    // and the second refreshes it once before it goes.
    const auto openFactory = [] (Started& started, const juce::File& package)
    {
        return std::make_unique<PresetsPackageContent<Preset>> (*started.plugin, "Factory", package,
                                                                ContentTypes::mainType, extension, true, true,
                                                                PackageTestKit::ownKeys().publicKey);
    };

    const Case cases[] = {
        { "never refreshed", validFavorites, [&] (Started& s, const juce::File& p) { openFactory (s, p); } },
        { "damaged favourites, refreshed", "<UserAttributes name=\"favorites\"><item name=",
          [&] (Started& s, const juce::File& p)
          {
              openFactory (s, p)->refresh (true);
              s.user().refresh (true);
          } },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.label);
        {
            Started started;
            const auto settings = started.settingsFolder();
            writePreset (started.userFolder(), { "Bass" }, started.manager());
            const auto package = writePackage (started.folders.root.getChildFile ("F.nvkpkg"),
                                               { { "Bass" + extension, presetText ({ "Bass" }, started.manager()) } });
            for (const auto* name : { "User.favorites", "Factory.favorites" })
                settings.getChildFile (name).replaceWithText (test.favorites);
            // The tagging file is valid in both cases. In the damaged case the factory is
            // refreshed over it and changes nothing, so its text must stay the same there too.
            settings.getChildFile ("Factory.tagging").replaceWithText (validTagging);

            test.act (started, package);
            // Stopping comes before the comparisons so that anything written while the plug-in
            // shuts down is caught as well.
            started.stop();

            EXPECT_EQ (contentOf (settings.getChildFile ("User.favorites")), test.favorites);
            EXPECT_EQ (contentOf (settings.getChildFile ("Factory.favorites")), test.favorites);
            EXPECT_EQ (contentOf (settings.getChildFile ("Factory.tagging")), validTagging);
        }
    }
}

// A truncated "User.favorites" or "Factory.tagging" was overwritten by the
// first change, its entries lost. Damaged before the sources read it, the
// first change keeps it aside whole; damaged after they read it, it is left
// as it is when nothing changed.
TEST (ContentSource, ATruncatedFavouritesOrTaggingFileIsNeverWrittenOver)
{
    const auto favorites = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                         "<UserAttributes name=\"favorites\">\r\n"
                                         "  <item name=\"Bass\"/>\r\n  <item name=\"Lead\"/>\r\n</UserAttributes>\r\n");
    const auto tagging =
        juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<UserTagging>\r\n"
                      "  <item name=\"Bass\" tags=\"Mine\"/>\r\n  <item name=\"Lead\" tags=\"Night\"/>\r\n"
                      "</UserTagging>\r\n");
    // Thirty characters reach back into the last item: the favourites end in `<item name` and the
    // tagging in `<item name="Lead" ta`. The Bass entry is still whole, but the root element is
    // never closed, so neither text parses as XML.
    const auto truncatedFavorites = favorites.dropLastCharacters (30);
    const auto truncatedTagging = tagging.dropLastCharacters (30);

    for (const auto readBeforeTheDamage : { false, true })
    {
        SCOPED_TRACE (readBeforeTheDamage ? "damaged after a refresh" : "damaged before any refresh");
        Started started;
        const auto settings = started.settingsFolder();
        const auto favoritesFile = settings.getChildFile ("User.favorites");
        const auto taggingFile = settings.getChildFile ("Factory.tagging");
        writePreset (started.userFolder(), { "Bass" }, started.manager());
        writePreset (started.userFolder(), { "Lead" }, started.manager());
        const auto package = writePackage (started.folders.root.getChildFile ("F.nvkpkg"),
                                           { { "Bass" + extension, presetText ({ "Bass" }, started.manager()) },
                                             { "Lead" + extension, presetText ({ "Lead" }, started.manager()) } });
        favoritesFile.replaceWithText (readBeforeTheDamage ? favorites : truncatedFavorites);
        taggingFile.replaceWithText (readBeforeTheDamage ? tagging : truncatedTagging);
        {
            // The inner block ends the factory before the plug-in it was built on is stopped, and
            // both ends come before the files are checked.
            PresetsPackageContent<Preset> factory (*started.plugin, "Factory", package, ContentTypes::mainType,
                                                   extension, true, true, PackageTestKit::ownKeys().publicKey);
            auto& user = started.user();
            factory.refresh (true);
            user.refresh (true);

            if (readBeforeTheDamage)
            {
                // The sources have already read the intact files. Refreshing over the damaged ones
                // without any edit must neither write them nor set a copy aside.
                favoritesFile.replaceWithText (truncatedFavorites);
                taggingFile.replaceWithText (truncatedTagging);
                factory.refresh (true);
                user.refresh (true);
            }
            else
            {
                // Clearing a favourite and setting empty tags must still count as changes that
                // lead to a save: the checks below expect the damaged text in the copy and a file
                // that parses in its old place.
                user.findItem ("Lead")->setFavorite (false);
                factory.findItem ("Lead")->setTags ({});
                settle();
            }
        }
        started.stop();

        if (readBeforeTheDamage)
        {
            EXPECT_EQ (contentOf (favoritesFile), truncatedFavorites);
            EXPECT_EQ (contentOf (taggingFile), truncatedTagging);
            EXPECT_FALSE (UnreadableFiles::copyOf (favoritesFile).exists());
            EXPECT_FALSE (UnreadableFiles::copyOf (taggingFile).exists());
        }
        else
        {
            EXPECT_EQ (contentOf (UnreadableFiles::copyOf (favoritesFile)), truncatedFavorites);
            EXPECT_EQ (contentOf (UnreadableFiles::copyOf (taggingFile)), truncatedTagging);
            EXPECT_NE (SafeXml::parseFile (favoritesFile), nullptr);
            EXPECT_NE (SafeXml::parseFile (taggingFile), nullptr);
        }
    }
}

TEST (ContentSource, ARefreshedSourceSavesItsTaggingAndFavouritesWhenItGoes)
{
    Started started;
    const auto package = writePackage (started.folders.root.getChildFile ("F.nvkpkg"),
                                       { { "Bass" + extension, presetText ({ "Bass" }, started.manager()) } });
    const auto settings = started.settingsFolder();
    {
        PresetsPackageContent<Preset> factory (*started.plugin, "Factory", package, ContentTypes::mainType, extension,
                                               true, true, PackageTestKit::ownKeys().publicKey);
        factory.refresh (false);
        factory.findItem ("Bass")->setFavorite (true);
        // No settle() follows, so the save has to happen when the factory is destroyed at the end
        // of this block; the files are read only after that.
        factory.findItem ("Bass")->setTags ({ "Mine" });
    }

    const auto favorites = SafeXml::parseFile (settings.getChildFile ("Factory.favorites"));
    const auto tagging = SafeXml::parseFile (settings.getChildFile ("Factory.tagging"));
    ASSERT_NE (favorites, nullptr);
    ASSERT_NE (tagging, nullptr);
    EXPECT_EQ (favorites->getChildElement (0)->getStringAttribute ("name"), "Bass");
    EXPECT_EQ (tagging->getChildElement (0)->getStringAttribute ("tags"), "Mine");
}

} // namespace ContentSourceTest
