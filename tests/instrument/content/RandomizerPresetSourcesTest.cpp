/*
 * Checks how randomizer presets move between the plugin's live preset, .vl2rnd files and a
 * package. Presets are built from a seed, so a test can rebuild the expected one instead of
 * keeping a copy. The user source saves whatever the live preset holds, so a test sets that first
 * and then loads, edits or imports by item name. An item's name comes from its file, not from the
 * stored text, and refused input must be neither applied nor listed.
 */
#include "instrument/content/RandomizerPresetSources.h"
#include "ContentSourcesTestKit.h"

#include <gtest/gtest.h>

namespace RandomizerPresetSourcesTest
{

using namespace ContentSourcesTestKit;

namespace
{
// The seed spreads over the fields so that two presets differ visibly: seed 4 gives notes 4, 7,
// 11, octaves 1 and 5, accent on and vibrato off. The first octave stays within 1 to 4, so it
// never repeats the 5.
RandomizerPreset makePreset (const juce::String& name, int seed)
{
    RandomizerPreset preset;
    preset.name = name;
    preset.details = { { "Goa", "Tag " + juce::String (seed) }, "Author " + juce::String (seed), "Notes" };
    preset.allowedNotes = { seed % 12, (seed + 3) % 12, (seed + 7) % 12 };
    preset.allowedOctaves = { 1 + seed % 4, 5 };
    preset.accentEnabled = seed % 2 == 0;
    preset.slideEnabled = true;
    preset.vibratoEnabled = seed % 3 == 0;
    return preset;
}

// The preset as the file holds it: the name is the file's.
bool sameSettings (const RandomizerPreset& a, const RandomizerPreset& b)
{
    // Giving the copy b's name takes the name out of the comparison, while operator== still covers
    // the remaining settings.
    auto renamed = a;
    renamed.name = b.name;
    return renamed == b;
}

struct UserFixture
{
    UserFixture() : source (plugin, plugin.instrument) {}

    juce::File folder() const { return plugin.getContentTypes().getUserFolder (ContentKind::randomizer); }

    // Goes through the live preset, which still holds the saved one afterwards. A failed assertion
    // leaves only this function, not the calling test.
    void save (const RandomizerPreset& preset)
    {
        plugin.instrument.preset = preset;
        ASSERT_TRUE (source.saveItem (preset.name));
    }

    // Must stay above source: members are built in declaration order, and source is constructed
    // from the plugin.
    ContentPlugin plugin;
    Randomizer::UserPresets source;
};
} // namespace

TEST (RandomizerUserPresets, SavesAndLoadsTheRandomizersPreset)
{
    UserFixture user;
    const auto saved = makePreset ("Classic", 4);
    user.save (saved);
    EXPECT_EQ (user.source.getName(), juce::String ("User"));
    ASSERT_TRUE (user.folder().getChildFile ("Classic.vl2rnd").existsAsFile());
    EXPECT_EQ (user.source.findItem ("classic")->details, saved.details);

    // Resets the live preset, so the comparison below can only pass if the load brought the
    // settings back.
    user.plugin.instrument.preset = RandomizerPreset();
    ASSERT_TRUE (user.source.loadItemByName ("Classic"));
    EXPECT_EQ (user.plugin.instrument.preset, saved);

    // Text carries no name: the preset keeps the default one.
    ASSERT_TRUE (user.source.loadItemFromText (makePreset ("Ignored", 5).toXmlString()));
    EXPECT_TRUE (sameSettings (makePreset ("Ignored", 5), user.plugin.instrument.preset));
    EXPECT_EQ (user.plugin.instrument.preset.name, juce::String (RandomizerPreset::defaultName));

    // Counting applications shows that cut-off XML is refused before anything reaches the
    // randomizer, even a default preset.
    const auto applied = user.plugin.instrument.presetsApplied;
    EXPECT_FALSE (user.source.loadItemFromText ("<RandomizerPreset notes=\"1\""));
    EXPECT_EQ (user.plugin.instrument.presetsApplied, applied);
}

// Editing an item's details rewrites that item's file; the randomizer's
// preset takes them only when it is that item, edited or not.
TEST (RandomizerUserPresets, DetailEditsReachTheCurrentPresetOnlyWhenItIsTheEditedItem)
{
    struct Case
    {
        const char* currentName;
        bool currentFollows;
    };

    // The third name differs by a leading asterisk and by case, and must still count as the edited
    // item.
    for (const auto& c : { Case { "Other", false }, Case { "Edited", true }, Case { "*EDITED", true } })
    {
        UserFixture user;
        user.save (makePreset ("Edited", 1));
        user.save (makePreset ("Other", 2));
        const auto current = makePreset (c.currentName, 3);
        // Has to follow both saves, since each of them replaces the live preset.
        user.plugin.instrument.preset = current;

        ASSERT_TRUE (user.source.setItemTags ("Edited", { "Fresh" }));
        ASSERT_TRUE (user.source.setItemAuthor ("Edited", "New Author"));
        ASSERT_TRUE (user.source.setItemDescription ("Edited", "New words"));

        // Reads the file directly, so the edits are proven to be on disk and not just in the
        // source's list.
        const RandomizerPreset file (user.folder().getChildFile ("Edited.vl2rnd"));
        const ContentItemDetails expected { { "Fresh" }, "New Author", "New words" };
        EXPECT_EQ (file.details, expected);
        auto unchanged = makePreset ("Edited", 1);
        unchanged.details = expected;
        EXPECT_EQ (file, unchanged);
        EXPECT_EQ (user.plugin.instrument.preset.details, c.currentFollows ? expected : current.details)
            << c.currentName;
        // With the details levelled, any difference left would be a setting that leaked from the
        // file, such as notes 1, 4, 8 replacing 3, 6, 10.
        auto withDetails = current;
        withDetails.details = user.plugin.instrument.preset.details;
        EXPECT_EQ (withDetails, user.plugin.instrument.preset) << "only the details follow";
    }
}

TEST (RandomizerUserPresets, ImportsAPresetFileAsItsOwn)
{
    UserFixture user;
    const auto outside = user.plugin.root.getChildFile ("From Friend.vl2rnd");
    ASSERT_TRUE (makePreset ("x", 6).saveToFile (outside));
    EXPECT_EQ (user.source.importFile (outside), juce::String ("From Friend"));
    const RandomizerPreset imported (user.folder().getChildFile ("From Friend.vl2rnd"));
    EXPECT_TRUE (sameSettings (makePreset ("x", 6), imported));

    const auto broken = user.plugin.root.getChildFile ("Broken.vl2rnd");
    broken.replaceWithText ("<Pattern/>");
    EXPECT_EQ (user.source.importFile (broken), juce::String());
    EXPECT_FALSE (user.folder().getChildFile ("Broken.vl2rnd").exists());
}

TEST (RandomizerFactoryPresets, ListsAndLoadsThePackagesPresets)
{
    ContentPlugin plugin;
    // One good entry among three to leave out: cut-off XML, a list of 201 notes, and a pattern
    // file of another kind.
    const auto package = writePackage (
        plugin.root.getChildFile ("Randomizer Presets.nvkpkg"),
        { { "Classic GOA.vl2rnd", makePreset ("ignored", 8).toXmlString() },
          { "Broken.vl2rnd", "<RandomizerPreset notes=\"" },
          { "Long.vl2rnd", "<RandomizerPreset notes=\"" + juce::String::repeatedString ("1|", 200) + "1\"/>" },
          { "Pattern.vl2seq", "<Pattern steps=\"308\"/>" } });
    Randomizer::FactoryPresets factory (plugin, plugin.instrument, package, PackageTestKit::ownKeys().publicKey);

    EXPECT_EQ (factory.getName(), juce::String ("Factory"));
    EXPECT_EQ (factory.getItemNames(), juce::StringArray ("Classic GOA"));
    ASSERT_TRUE (factory.loadItemByName ("Classic GOA"));
    auto expected = makePreset ("Classic GOA", 8);
    EXPECT_EQ (plugin.instrument.preset, expected);
}

} // namespace RandomizerPresetSourcesTest
