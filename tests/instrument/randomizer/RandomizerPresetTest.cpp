/*
 * Checks how a randomizer preset survives the trip to XML and back, through text, a value tree and
 * a file. The fixture preset is compared as a whole after each trip, and again after input that
 * must be refused, so a field lost or half overwritten shows up. The name travels apart from the
 * rest: it comes from the tree, the caller or the file name.
 */
#include "instrument/randomizer/RandomizerPreset.h"

#include "framework/files/AtomicFileWrite.h"

#include <gtest/gtest.h>

#include <string>

namespace RandomizerPresetTest
{

namespace
{
RandomizerPreset recognisable()
{
    RandomizerPreset preset;
    preset.name = "Keep Me";
    preset.details = { { "Acid" }, "Ann Example", "Minor" };
    preset.allowedNotes = { 0, 3, 7 };
    preset.allowedOctaves = { 1, 2 };
    preset.slideEnabled = false;
    return preset;
}

RandomizerPreset read (const juce::String& text)
{
    RandomizerPreset preset;
    EXPECT_TRUE (preset.loadFromText (text, {})) << text;
    return preset;
}
} // namespace

TEST (RandomizerPreset, WrittenTextAndRoundTrip)
{
    // The attributes list holds accent, slide and vibrato in that order, so switching slide off
    // gives 1|0|1.
    const auto preset = recognisable();
    const auto xml = preset.toXmlString();
    for (auto* attribute : { R"(notes="0|3|7")", R"(octaves="1|2")", R"(attributes="1|0|1")", R"(tags="Acid")" })
        EXPECT_TRUE (xml.contains (attribute)) << xml;

    EXPECT_FALSE (xml.contains ("Keep Me"));
    EXPECT_EQ (preset.toTree (true)["name"].toString(), juce::String ("Keep Me"));

    RandomizerPreset copy;
    ASSERT_TRUE (copy.fromTree (preset.toTree (true)));
    EXPECT_EQ (copy, preset);
}

TEST (RandomizerPreset, ReadingListsAndSwitches)
{
    // Lists keep their order and their duplicates. Entries are clamped, notes to 0..11 and octaves
    // to 0..10, and text that is no number reads as 0, so "-4|30|x" becomes 0, 11, 0. A switch
    // left out at the end of its list is off, while "TRUE" and "2" both count as on.
    struct Case
    {
        const char* attributes;
        juce::Array<int> notes, octaves;
        bool accent, slide, vibrato;
    };

    const auto defaultOctaves = RandomizerPreset().allowedOctaves;
    const Case cases[] = {
        { R"(notes="7|0|7" octaves="4|2" attributes="1")", { 7, 0, 7 }, { 4, 2 }, true, false, false },
        { R"(octaves="3" attributes="TRUE|0|2")", {}, { 3 }, true, false, true },
        { R"(notes="-4|30|x" octaves="99" attributes="")", { 0, 11, 0 }, { 10 }, false, false, false },
        // No octaves, or none at all, would put every note in one octave.
        { R"(notes="1" attributes="0|1|0")", { 1 }, defaultOctaves, false, true, false },
        { R"(notes="1" octaves="")", { 1 }, defaultOctaves, false, false, false },
    };

    for (const auto& c : cases)
    {
        // The root tag is in lower case here and in mixed case elsewhere, so its name has to match
        // regardless of case.
        const auto preset = read (juce::String ("<randomizerpreset ") + c.attributes + "/>");
        EXPECT_EQ (preset.allowedNotes, c.notes) << c.attributes;
        EXPECT_EQ (preset.allowedOctaves, c.octaves) << c.attributes;
        EXPECT_EQ (preset.accentEnabled, c.accent) << c.attributes;
        EXPECT_EQ (preset.slideEnabled, c.slide) << c.attributes;
        EXPECT_EQ (preset.vibratoEnabled, c.vibrato) << c.attributes;
    }
}

TEST (RandomizerPreset, RefusedInputChangesNothing)
{
    // The repeated part already fills the list to its maximum, and the closing "1" makes it one
    // entry too long.
    const auto longList = juce::String::repeatedString ("1|", RandomizerPreset::maximumListEntries) + "1";
    const juce::String texts[] = {
        "",
        "<Pattern notes=\"1\"/>",
        "<RandomizerPreset notes=\"1\"",
        "<RandomizerPreset notes=\"" + longList + "\"/>",
        "<RandomizerPreset octaves=\"" + longList + "\"/>",
        "<RandomizerPreset desc=\"" + juce::String::repeatedString ("x", (int) RandomizerPreset::maximumFileBytes)
            + "\"/>",
    };

    for (const auto& text : texts)
    {
        // Loading into a preset with known contents reveals a reader that writes some fields
        // before it finds the fault.
        auto preset = recognisable();
        EXPECT_FALSE (preset.loadFromText (text, "Name")) << text.substring (0, 40);
        EXPECT_EQ (preset, recognisable()) << text.substring (0, 40);
    }

    auto preset = recognisable();
    EXPECT_FALSE (preset.fromTree (juce::ValueTree ("Other")));
    EXPECT_EQ (preset, recognisable());
}

TEST (RandomizerPreset, Files)
{
    const auto folder = juce::File::createTempFile ("velmora-randomizer");
    // createTempFile only picks an unused name, so the folder has to be made before anything is
    // saved in it.
    folder.createDirectory();

    const auto file = folder.getChildFile ("Classic.vl2rnd");
    ASSERT_TRUE (recognisable().saveToFile (file));
    EXPECT_TRUE (file.loadFileAsString().contains ("\r\n"));

    const RandomizerPreset loaded (file);
    auto expected = recognisable();
    expected.name = "Classic";
    EXPECT_EQ (loaded, expected);

    const auto damaged = folder.getChildFile ("Damaged.vl2rnd");
    ASSERT_TRUE (AtomicFileWrite::replaceWithText (damaged, "<RandomizerPreset notes=\"1|").wasOk());
    auto preset = recognisable();
    EXPECT_FALSE (preset.loadFromFile (damaged));
    EXPECT_FALSE (preset.loadFromFile (folder.getChildFile ("Missing.vl2rnd")));
    EXPECT_EQ (preset, recognisable());
    // The constructor cannot report failure, so an unreadable file leaves a default preset.
    EXPECT_EQ (RandomizerPreset (damaged), RandomizerPreset());

    folder.deleteRecursively();
}

} // namespace RandomizerPresetTest
