/*
 * Checks that whole scenes pass between the plugin's live state and two sources, a user folder and
 * a package. The live banks, randomizer and play mode are filled from a seed, stored, then
 * overwritten with another seed so that a load has something to restore. Reading a scene by name
 * returns it without applying it, whereas loading an item changes the live state. An unknown name
 * still gives a scene, one with default parts.
 */
#include "instrument/content/SceneSources.h"
#include "ContentSourcesTestKit.h"

#include <gtest/gtest.h>

namespace SceneSourcesTest
{

using namespace ContentSourcesTestKit;

namespace
{
// The seed changes only what the patterns play: pattern 0 gets seed 3 in the sequencer and 53 in
// the arpeggiator for a seed of 3. Names, randomizer settings and play mode are the same for every
// seed.
void fillLiveState (ContentPlugin& plugin, int seed)
{
    for (int i = 0; i < PatternBank::numPatterns; ++i)
    {
        *plugin.sequencerBank.getPattern (i) = makePattern ("Seq " + juce::String (i), seed + i);
        *plugin.arpeggiatorBank.getPattern (i) = makePattern ("Arp " + juce::String (i), seed + 50 + i);
    }

    plugin.instrument.preset.name = "Scene Randomizer";
    plugin.instrument.preset.allowedNotes = { 1, 2 };
    plugin.getParameterManager().setValueFromText (ParamId::playMode, "Arpeggio");
}

bool sameBank (const PatternBank& a, const PatternBank& b)
{
    for (int i = 0; i < PatternBank::numPatterns; ++i)
        if (! a.getPattern (i)->playsSameAs (*b.getPattern (i))
            || a.getPattern (i)->getName() != b.getPattern (i)->getName())
            return false;

    return true;
}
} // namespace

TEST (SceneDirectoryContent, SavesLoadsAndReadsWholeScenes)
{
    ContentPlugin plugin;
    SceneDirectoryContent user (plugin, "User");
    fillLiveState (plugin, 3);
    ASSERT_TRUE (user.saveItem ("Best Served"));
    ASSERT_TRUE (
        plugin.getContentTypes().getUserFolder (ContentKind::scene).getChildFile ("Best Served.vl2scn").existsAsFile());

    const auto scene = user.getScenePreset ("best served");
    EXPECT_TRUE (sameBank (scene->getSequencerBank(), plugin.sequencerBank));
    EXPECT_TRUE (sameBank (scene->getArpeggiatorBank(), plugin.arpeggiatorBank));
    EXPECT_EQ (scene->getRandomizerPreset(), plugin.instrument.preset);
    EXPECT_EQ (scene->getPlayMode(), 2);

    // Rebuilds pattern 0 as first filled, seed 3 + 0, because the next line overwrites the live
    // one.
    const auto savedSequencer = makePattern ("Seq 0", 3);
    fillLiveState (plugin, 40);
    // Must follow fillLiveState(), which sets "Arpeggio" itself; otherwise the play mode check
    // below would pass without a load.
    plugin.getParameterManager().setValueFromText (ParamId::playMode, "External");
    ASSERT_TRUE (user.loadItemByName ("Best Served"));
    // Exactly one: getScenePreset() above read the scene without applying it.
    EXPECT_EQ (plugin.scenesApplied, 1);
    EXPECT_TRUE (plugin.sequencerBank.getPattern (0)->playsSameAs (savedSequencer));
    EXPECT_EQ (plugin.getParameterManager().getValueText (ParamId::playMode), juce::String ("Arpeggio"));

    // A name of no item, or one that is no file name, reads the defaults.
    for (const auto* name : { "Missing", "../Best Served", "" })
    {
        const auto none = user.getScenePreset (name);
        EXPECT_EQ (none->getPlayMode(), 0) << name;
        EXPECT_TRUE (none->getSequencerBank().getPattern (0)->isEmpty()) << name;
    }
}

TEST (ScenePackageContent, ReadsWholeScenesOfItsEntries)
{
    ContentPlugin plugin;
    fillLiveState (plugin, 9);
    ScenePreset stored;
    // Takes the scene from the live state, so the live banks can serve as the expected values
    // below.
    plugin.getContentTypes().storeStateToPreset (&stored, ContentKind::scene);
    const auto package =
        writePackage (plugin.root.getChildFile ("Scene Presets.nvkpkg"),
                      { { "Demo/Best Served with Beat.vl2scn", Preset::toText (stored, plugin.getParameterManager()) },
                        { "Broken.vl2scn", "<Preset><ExtraData>" } });
    ScenePackageContent factory (plugin, "Factory", package, PackageTestKit::ownKeys().publicKey);

    EXPECT_EQ (factory.getItemNames(), juce::StringArray ("Best Served with Beat"));
    const auto scene = factory.getScenePreset ("Best Served with Beat");
    EXPECT_TRUE (sameBank (scene->getSequencerBank(), plugin.sequencerBank));
    EXPECT_TRUE (sameBank (scene->getArpeggiatorBank(), plugin.arpeggiatorBank));
    EXPECT_EQ (scene->getPlayMode(), 2);

    // An entry that cannot be parsed is missing from the list, and asking for it by name gives the
    // defaults.
    const auto missing = factory.getScenePreset ("Broken");
    EXPECT_EQ (missing->getPlayMode(), 0);
    EXPECT_TRUE (missing->getArpeggiatorBank().getPattern (0)->isEmpty());

    // Replaces the banks stored with seed 9, which leaves the scene read earlier as the reference
    // for the load.
    fillLiveState (plugin, 30);
    ASSERT_TRUE (factory.loadItemByName ("Best Served with Beat"));
    EXPECT_TRUE (sameBank (plugin.sequencerBank, scene->getSequencerBank()));
}

} // namespace SceneSourcesTest
