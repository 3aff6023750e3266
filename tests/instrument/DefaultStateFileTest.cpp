#include "content/ContentSourcesTestKit.h"
#include "framework/xml/SafeXml.h"
#include "instrument/VelmoraContentTypes.h"
#include "instrument/content/SceneSources.h"

#include <gtest/gtest.h>

namespace DefaultStateFileTest
{

// The default state's scene (resources/DefaultState.xml) is the factory scene
// of its name, with its musical banks and randomizer preset; its structure
// and values are checked where it is embedded.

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

    ContentPlugin plugin; // the product's parameters at their table defaults
    std::unique_ptr<juce::XmlElement> state;
};

} // namespace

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
    EXPECT_EQ (randomizer.details.description, factoryScene->getRandomizerPreset().details.description);
}

} // namespace DefaultStateFileTest
