/*
 * Checks that a scene survives being written and read back, as a file and as text: both pattern
 * banks, the randomizer settings and the play mode. Scenes are filled with values unlike the
 * defaults, so a part that was not read shows up as a default. Damaged or incomplete input is then
 * compared part by part with either the written scene or a fresh one. The play mode is stored as a
 * text among the parameter values, apart from the extra data that holds the banks and the
 * randomizer.
 */
#include "ContentSourcesTestKit.h"

#include <gtest/gtest.h>

namespace ScenePresetTest
{

using namespace ContentSourcesTestKit;

namespace
{
// Every pattern of both banks different, and randomizer settings and a play
// mode unlike the defaults.
void fillScene (ScenePreset& scene, const juce::String& playMode)
{
    // Stored as text; getPlayMode() turns it into a number when asked, so "Arpeggio" is later
    // expected as 2.
    scene.addValue (ParamId::playMode, playMode);
    scene.setAuthor ("Scene Author");

    for (int i = 0; i < PatternBank::numPatterns; ++i)
    {
        *scene.getSequencerBank().getPattern (i) = makePattern ("Seq " + juce::String (i), i);
        *scene.getArpeggiatorBank().getPattern (i) = makePattern ("Arp " + juce::String (i), 100 + i);
    }

    scene.getRandomizerPreset().name = "Classic GOA";
    scene.getRandomizerPreset().allowedNotes = { 0, 3, 7 };
    scene.getRandomizerPreset().allowedOctaves = { 2 };
    scene.getRandomizerPreset().slideEnabled = false;
}

// Reports each differing pattern instead of stopping at the first. Names and details are compared
// separately from what the pattern plays, so a loss in either is told apart from wrong steps.
void expectSameBanks (const ScenePreset& read, const ScenePreset& written)
{
    const std::pair<const PatternBank*, const PatternBank*> banks[] = {
        { &read.getSequencerBank(), &written.getSequencerBank() },
        { &read.getArpeggiatorBank(), &written.getArpeggiatorBank() },
    };

    for (const auto& [readBank, writtenBank] : banks)
        for (int i = 0; i < PatternBank::numPatterns; ++i)
        {
            const auto& a = *readBank->getPattern (i);
            const auto& b = *writtenBank->getPattern (i);
            EXPECT_TRUE (a.playsSameAs (b)) << readBank->getName() << " " << i;
            EXPECT_EQ (a.getName(), b.getName()) << i;
            EXPECT_EQ (a.getDetails(), b.getDetails()) << i;
        }
}

// Returns a bool so that callers can add their own message. It does not look at the play mode or
// the stored values; callers check those themselves.
bool hasDefaultParts (const ScenePreset& scene)
{
    const ScenePreset fresh;

    for (int i = 0; i < PatternBank::numPatterns; ++i)
        if (! scene.getSequencerBank().getPattern (i)->playsSameAs (*fresh.getSequencerBank().getPattern (i))
            || ! scene.getArpeggiatorBank().getPattern (i)->playsSameAs (*fresh.getArpeggiatorBank().getPattern (i))
            || scene.getSequencerBank().getPattern (i)->getName() != juce::String (Pattern::defaultName))
            return false;

    return scene.getRandomizerPreset() == fresh.getRandomizerPreset();
}
} // namespace

TEST (ScenePreset, AFileKeepsAllNinetySixPatternsTheRandomizerAndThePlayMode)
{
    ContentPlugin plugin;
    const auto& manager = plugin.getParameterManager();
    ScenePreset written;
    fillScene (written, "Arpeggio");
    const auto file = plugin.root.getChildFile ("Whole.vl2scn");
    ASSERT_TRUE (written.saveToFile (file, manager));

    // The last argument chooses how much is read: false takes the whole scene, true stops at the
    // metadata. The name "Whole" was never set on the written scene, so it can only come from the
    // file name.
    const auto read = ScenePreset::createFromFile (file, manager, false);
    EXPECT_EQ (read->getName(), juce::String ("Whole"));
    EXPECT_EQ (read->getAuthor(), juce::String ("Scene Author"));
    expectSameBanks (*read, written);
    EXPECT_EQ (read->getRandomizerPreset(), written.getRandomizerPreset());
    EXPECT_EQ (read->getPlayMode(), 2);

    // Listing reads the metadata alone: no banks, settings or play mode.
    const auto listed = ScenePreset::createFromFile (file, manager, true);
    EXPECT_EQ (listed->getAuthor(), juce::String ("Scene Author"));
    EXPECT_TRUE (hasDefaultParts (*listed));
    EXPECT_EQ (listed->getPlayMode(), 0);
}

TEST (ScenePreset, PlayModeComesFromTheStoredValueText)
{
    ContentPlugin plugin;
    // The texts match exactly, case included: "arpeggio" and the unknown "Drums" both fall back to
    // 0, the same mode as "External".
    const std::pair<juce::String, int> cases[] = {
        { "External", 0 }, { "Sequencer", 1 }, { "Arpeggio", 2 }, { "arpeggio", 0 }, { "Drums", 0 }
    };

    for (const auto& [text, mode] : cases)
    {
        ScenePreset written;
        written.addValue (ParamId::playMode, text);
        // Text has no file name to take a name from, so the last argument supplies it.
        const auto read = ScenePreset::createFromText (Preset::toText (written, plugin.getParameterManager()),
                                                       plugin.getParameterManager(), false, "Named");
        EXPECT_EQ (read->getPlayMode(), mode) << text;
        EXPECT_EQ (read->getName(), juce::String ("Named"));
    }

    // Without a stored play mode, or read by a manager of another product,
    // the scene stays external.
    EXPECT_EQ (ScenePreset::createFromText ("<Preset/>", plugin.getParameterManager(), false, {})->getPlayMode(), 0);
}

// Each part of the extra data reads on its own: a missing or damaged part
// stays at its default, the others and the values still read.
TEST (ScenePreset, MissingOrDamagedPartsKeepTheirDefaults)
{
    ContentPlugin plugin;
    const auto& manager = plugin.getParameterManager();
    ScenePreset written;
    fillScene (written, "Sequencer");
    // The variants below each parse this text anew, so removing a part from one leaves the others
    // intact.
    const auto whole = Preset::toText (written, manager);

    // Each flag tells whether that part is expected from the written scene (true) or from a fresh
    // one (false).
    struct Case
    {
        const char* what;
        juce::String text;
        bool sequencerRead, arpeggiatorRead, randomizerRead;
    };

    const auto withoutElement = [&] (const juce::String& tag)
    {
        auto xml = juce::parseXML (whole);
        auto* extra = xml->getChildByName ("ExtraData");
        // The true makes the parent delete the removed element as well, so nothing is left to
        // free.
        extra->removeChildElement (extra->getChildByName (tag), true);
        return xml->toString();
    };

    const auto withoutExtraData = [&]
    {
        auto xml = juce::parseXML (whole);
        xml->removeChildElement (xml->getChildByName ("ExtraData"), true);
        return xml->toString();
    };

    // Damages only the pattern at index 5, the sixth. The intact ones before it must not be kept
    // either: a bank is taken whole or not at all, so all its patterns are compared with the
    // defaults.
    const auto damagedSequencer = [&]
    {
        auto xml = juce::parseXML (whole);
        // A pattern without steps makes the whole bank refused.
        xml->getChildByName ("ExtraData")
            ->getChildByName ("Sequencer")
            ->getChildByName ("Patterns")
            ->getChildElement (5)
            ->removeAttribute ("steps");
        return xml->toString();
    };

    const Case cases[] = {
        { "whole", whole, true, true, true },
        { "no sequencer bank", withoutElement ("Sequencer"), false, true, true },
        { "no arpeggiator bank", withoutElement ("Arpeggiator"), true, false, true },
        { "no randomizer", withoutElement ("RandomizerPreset"), true, true, false },
        { "damaged sequencer bank", damagedSequencer(), false, true, true },
        { "no extra data", withoutExtraData(), false, false, false },
    };

    for (const auto& c : cases)
    {
        const auto read = ScenePreset::createFromText (c.text, manager, false, {});
        const ScenePreset fresh;
        // Holds for every case, even without extra data, because the play mode is read from the
        // values. "Sequencer" gives mode 1.
        EXPECT_EQ (read->findValue (ParamId::playMode).text, juce::String ("Sequencer")) << c.what;
        EXPECT_EQ (read->getPlayMode(), 1) << c.what;
        // Chosen for each bank separately: with "no sequencer bank" the sequencer is compared with
        // the fresh scene and the arpeggiator with the written one.
        const auto& expectedSequencer = c.sequencerRead ? written : fresh;
        const auto& expectedArpeggiator = c.arpeggiatorRead ? written : fresh;

        for (int i = 0; i < PatternBank::numPatterns; ++i)
        {
            EXPECT_TRUE (read->getSequencerBank().getPattern (i)->playsSameAs (
                *expectedSequencer.getSequencerBank().getPattern (i)))
                << c.what << " " << i;
            EXPECT_TRUE (read->getArpeggiatorBank().getPattern (i)->playsSameAs (
                *expectedArpeggiator.getArpeggiatorBank().getPattern (i)))
                << c.what << " " << i;
        }

        EXPECT_EQ (read->getRandomizerPreset(),
                   c.randomizerRead ? written.getRandomizerPreset() : fresh.getRandomizerPreset())
            << c.what;
    }
}

TEST (ScenePreset, TextThatIsNoSceneGivesTheDefaults)
{
    ContentPlugin plugin;

    // Covers nothing at all, text that is not XML, XML that breaks off inside a bank, and
    // well-formed XML with another root element.
    for (const juce::String text : { "", "not xml", "<Preset><ExtraData><Sequencer>", "<Pattern steps=\"308\"/>" })
    {
        // A new scene for each text, so a value left by one refused parse cannot hide in the next.
        ScenePreset scene;
        EXPECT_FALSE (scene.parseText (text, plugin.getParameterManager(), false)) << text;
        EXPECT_TRUE (hasDefaultParts (scene)) << text;
        EXPECT_EQ (scene.getPlayMode(), 0);
        EXPECT_TRUE (scene.getValues().isEmpty());
    }
}

} // namespace ScenePresetTest
