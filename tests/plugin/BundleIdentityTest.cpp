#include "plugin/BundleFixture.h"

// What a host learns of the instrument from its factory and its component.

TEST (Bundle, FactoryDescribesTheInstrument)
{
    juce::String error;
    const auto descriptions = HostedPlugin::findDescriptions (builtBundle(), error);
    ASSERT_EQ (descriptions.size(), 1u) << error;

    const auto& description = descriptions.front();
    EXPECT_EQ (description.name, "Velmora 2");
    EXPECT_EQ (description.manufacturerName, "Norvik");
    EXPECT_EQ (description.version, "2.1.0");
    EXPECT_EQ (description.category, "Instrument|Synth");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.pluginFormatName, "VST3");
}

TEST (Bundle, HasOneStereoOutputBusNoInputAndMidiBothWays)
{
    auto plugin = loadBuiltBundle();
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();

    EXPECT_EQ (instance.getBusCount (true), 0);
    ASSERT_EQ (instance.getBusCount (false), 1);
    EXPECT_EQ (instance.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (instance.acceptsMidi());
    EXPECT_TRUE (instance.producesMidi());
}

TEST (Bundle, ListsNoMoreThanOneProgramAndNoneWithoutAName)
{
    // The single program lives in the VST3 program list; JUCE's hosting side
    // only lists programs that a program parameter can select, so it may see none.
    auto plugin = loadBuiltBundle();
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();

    EXPECT_LE (instance.getNumPrograms(), 1);
    for (int program = 0; program < instance.getNumPrograms(); ++program)
        EXPECT_TRUE (instance.getProgramName (program).isNotEmpty());
}
