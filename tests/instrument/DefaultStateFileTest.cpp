#include "content/ContentSourcesTestKit.h"
#include "framework/xml/SafeXml.h"
#include "instrument/VelmoraContentTypes.h"
#include "instrument/content/SceneSources.h"

#include <gtest/gtest.h>

// The default state the instrument starts from (resources/DefaultState.xml),
// read part by part through the instrument's own readers: a complete
// "PluginState" whose every value is the definition table's default, with
// the factory scene's musical banks and randomizer preset.

using namespace ContentSourcesTestKit;

namespace
{
const juce::File defaultStateFile (VELMORA_DEFAULT_STATE_FILE);

struct DefaultState : ::testing::Test
{
    void SetUp() override
    {
        juce::Result refusal = juce::Result::ok();
        state = SafeXml::parseFile (defaultStateFile, &refusal);
        ASSERT_NE (state, nullptr) << defaultStateFile.getFullPathName() << ": " << refusal.getErrorMessage();
    }

    /** The "Preset" inside a section, read with its values. */
    std::unique_ptr<Preset> readSection (const char* section,
                                         std::unique_ptr<Preset> preset = std::make_unique<Preset>())
    {
        const auto* element = state->getChildByName (section);
        EXPECT_NE (element, nullptr) << "no " << section;
        EXPECT_TRUE (
            preset->readXml (element != nullptr ? element->getChildByName ("Preset") : nullptr, manager(), false))
            << section;
        return preset;
    }

    const ParameterManager& manager() const { return plugin.getParameterManager(); }

    /** Every value is the default text of its parameter, and the values
        cover exactly the indices given. */
    void expectDefaultsCovering (const Preset& preset, const juce::SparseSet<int>& indices, const char* section)
    {
        SCOPED_TRACE (section);
        EXPECT_EQ (preset.getCoveredIndices(), indices);
        EXPECT_EQ (preset.getValues().size(), indices.size()) << "a value given twice";

        for (const auto* value : preset.getValues())
        {
            // The seed starts from the clock; its table default is 0.
            const auto expected =
                value->index == ParamId::randomizerSeed ? juce::String ("0") : manager().getValueText (value->index);
            EXPECT_EQ (value->text, expected) << manager().getParameterName (value->index);
        }
    }

    ContentPlugin plugin; // the product's parameters at their table defaults
    std::unique_ptr<juce::XmlElement> state;
};

juce::SparseSet<int> indexSet (std::initializer_list<juce::Range<int>> ranges)
{
    juce::SparseSet<int> set;
    for (const auto& range : ranges)
        set.addRange (range);
    return set;
}
} // namespace

TEST_F (DefaultState, IsAPluginStateOfTheInstrumentWithItsPartsInOrder)
{
    EXPECT_TRUE (state->hasTagName ("PluginState"));
    EXPECT_EQ (state->getStringAttribute ("application"), juce::String ("Velmora 2"));

    juce::StringArray parts;
    for (const auto* child : state->getChildIterator())
        parts.add (child->getTagName());
    EXPECT_EQ (parts, juce::StringArray ({ "ProcessingQuality", "ParametersState", "NotPresetableParams",
                                           "MidiControlMap", "Editor" }));

    const auto* controllerMap = state->getChildByName ("MidiControlMap");
    ASSERT_NE (controllerMap, nullptr);
    EXPECT_EQ (controllerMap->getNumChildElements(), 0) << "a controller is mapped";
}

TEST_F (DefaultState, EveryValueOfEverySectionIsTheTablesDefault)
{
    expectDefaultsCovering (*readSection ("ProcessingQuality"), indexSet ({ { 100009, 100011 } }), "ProcessingQuality");
    expectDefaultsCovering (*readSection ("NotPresetableParams"), VelmoraContentTypes::notPresetableRanges(),
                            "NotPresetableParams");

    // The scene holds the synthesis values, its synthesis preset's name and
    // the play mode.
    auto scene = indexSet ({ { 0, 100 } });
    scene.addRange ({ ParamId::synthesisPreset, ParamId::synthesisPreset + 1 });
    scene.addRange ({ ParamId::playMode, ParamId::playMode + 1 });
    expectDefaultsCovering (*readSection ("ParametersState", std::make_unique<ScenePreset>()), scene,
                            "ParametersState");

    const auto* editor = state->getChildByName ("Editor");
    ASSERT_NE (editor, nullptr);
    Preset editorValues;
    ASSERT_TRUE (editorValues.readXml (editor->getChildByName ("Preset"), manager(), false));
    expectDefaultsCovering (editorValues, VelmoraContentTypes::editorRanges(), "Editor");
    EXPECT_EQ (editor->getDoubleAttribute ("systemScale", 0.0), 1.0);
    const auto* skin = editor->getChildByName ("Skin");
    ASSERT_NE (skin, nullptr);
    EXPECT_EQ (skin->getStringAttribute ("name"), juce::String ("1180"));
}

TEST_F (DefaultState, TheSceneIsTheFactorySceneWithItsBanksAndRandomizerPreset)
{
    ScenePreset scene;
    const auto* section = state->getChildByName ("ParametersState");
    ASSERT_NE (section, nullptr);
    ASSERT_TRUE (scene.readXml (section->getChildByName ("Preset"), manager(), false));

    EXPECT_EQ (scene.getName(), juce::String ("Best Served with Beat"));
    EXPECT_EQ (scene.getVersion(), juce::String ("2.0.0"));
    EXPECT_EQ (scene.getPlayMode(), 1) << "the default play mode is Sequencer";
    EXPECT_FALSE (scene.getSequencerBank().getPattern (0)->isEmpty()) << "nothing to play at the first slot";
    EXPECT_FALSE (scene.getArpeggiatorBank().getPattern (0)->isEmpty());

    // The same banks and randomizer settings as the factory scene of that
    // name, and the randomizer preset the table names.
    ScenePackageContent factory (plugin, "Factory",
                                 juce::File (VELMORA_FACTORY_PACKAGES).getChildFile ("Scene Presets.nvkpkg"));
    const auto factoryScene = factory.getScenePreset (scene.getName());

    for (int slot = 0; slot < PatternBank::numPatterns; ++slot)
    {
        EXPECT_TRUE (scene.getSequencerBank().getPattern (slot)->playsSameAs (
            *factoryScene->getSequencerBank().getPattern (slot)))
            << "sequencer slot " << slot;
        EXPECT_TRUE (scene.getArpeggiatorBank().getPattern (slot)->playsSameAs (
            *factoryScene->getArpeggiatorBank().getPattern (slot)))
            << "arpeggiator slot " << slot;
    }

    const auto& randomizer = scene.getRandomizerPreset();
    EXPECT_EQ (randomizer.name, manager().getValueText (ParamId::randomizerPreset));
    EXPECT_EQ (randomizer.allowedNotes, factoryScene->getRandomizerPreset().allowedNotes);
    EXPECT_EQ (randomizer.allowedOctaves, factoryScene->getRandomizerPreset().allowedOctaves);
}
