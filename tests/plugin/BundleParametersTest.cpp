#include "plugin/BundleFixture.h"

// The automatable parameters as a host lists them: slots in groups, names,
// default texts, writes by value and by text.

namespace
{
std::vector<HostedParameterInfo> productParameters (const HostedPlugin& plugin)
{
    std::vector<HostedParameterInfo> result;
    for (auto& info : plugin.listParameters())
        if (info.groupId.isNotEmpty())
            result.push_back (info);
    return result;
}
} // namespace

TEST (BundleParameters, NinetyParametersInNineGroups)
{
    auto plugin = loadBuiltBundle();
    ASSERT_NE (plugin, nullptr);
    const auto parameters = productParameters (*plugin);
    ASSERT_EQ (parameters.size(), 90u);

    // VST3 shows each group as a unit: its name survives, its id is the unit's number.
    const std::vector<std::pair<juce::String, int>> expectedGroups {
        { "Synthesis", 18 }, { "Calibration", 9 }, { "Distortion", 5 }, { "EQ", 13 },    { "Delay", 15 },
        { "Reverb", 12 },    { "Chorus", 9 },      { "Limiter", 8 },    { "Master", 1 },
    };

    std::vector<std::pair<juce::String, int>> groupsInOrder;
    for (auto& info : parameters)
    {
        if (groupsInOrder.empty() || groupsInOrder.back().first != info.groupName)
            groupsInOrder.push_back ({ info.groupName, 0 });
        ++groupsInOrder.back().second;
    }
    EXPECT_EQ (groupsInOrder, expectedGroups);

    // Slot order is index order, and the positions are the host's ids.
    EXPECT_EQ (parameters.front().name, "Waveform");
    EXPECT_EQ (parameters[1].name, "Tuning");
    EXPECT_EQ (parameters.back().name, "Output Volume");
    for (size_t i = 0; i < parameters.size(); ++i)
        EXPECT_EQ (parameters[i].index, (int) i);
}

TEST (BundleParameters, NamesAndDisplayTextsAtStartUp)
{
    auto plugin = loadBuiltBundle();
    ASSERT_NE (plugin, nullptr);

    const std::vector<std::pair<juce::String, juce::String>> expected {
        { "Waveform", "Sawtooth" },
        { "Tuning", "0 Semitones" },
        { "Cutoff", "0.0%" },
        { "Resonance", "100.0%" },
        { "Resonance/Sweep Couple", "On" },
        { "C21/C22 DC Filter", "15.9 nF" },
        { "TM5 Octave Width", "1.000 oct./V" },
        { "EQ Low Freq", "100Hz" },
        { "EQ High Freq", "10kHz" },
        { "Delay FX", "50/50% (Dry/Wet)" },
        { "Limiter Ratio", "40.0:1" },
        { "Output Volume", "0dB" },
    };

    for (auto& [name, text] : expected)
    {
        auto* parameter = plugin->findParameter (name);
        ASSERT_NE (parameter, nullptr) << name;
        EXPECT_EQ (parameter->getCurrentValueAsText(), text) << name;
    }

    for (auto* hidden : { "Tuning Extended", "FX Chain Order", "Pitch Bend Range", "Bypass FX", "Play Mode" })
        EXPECT_EQ (plugin->findParameter (hidden), nullptr) << hidden;
}

TEST (BundleParameters, HostWritesByValueAndByText)
{
    auto plugin = loadBuiltBundle();
    ASSERT_NE (plugin, nullptr);

    ASSERT_TRUE (plugin->setParameterNormalised ("Cutoff", 0.5f).wasOk());
    EXPECT_EQ (plugin->findParameter ("Cutoff")->getCurrentValueAsText(), "50.0%");

    ASSERT_TRUE (plugin->setParameterText ("Waveform", "Square").wasOk());
    EXPECT_EQ (plugin->findParameter ("Waveform")->getCurrentValueAsText(), "Square");

    ASSERT_TRUE (plugin->setParameterText ("Delay Time", "0.5").wasOk());
    EXPECT_EQ (plugin->findParameter ("Delay Time")->getCurrentValueAsText(), "0.50s");

    EXPECT_FALSE (plugin->setParameterNormalised ("No Such Parameter", 0.5f).wasOk());
}

TEST (BundleParameters, AHostWriteIsNotEchoedBackToTheHost)
{
    auto plugin = loadBuiltBundle();
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (48000.0, 256, false);

    struct EchoCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override {}
        std::atomic<int> changes { 0 };
    } echoes;

    auto* cutoff = plugin->findParameter ("Cutoff");
    ASSERT_NE (cutoff, nullptr);
    cutoff->addListener (&echoes);

    // Automation as a host writes it: the value, then a block that carries it.
    cutoff->setValue (0.6f);
    RenderSession session (*plugin);
    RenderOutput output;
    ASSERT_TRUE (session.render (1024, output).wasOk());
    HostedPlugin::pumpMessages (100);

    EXPECT_EQ (echoes.changes.load(), 0);
    EXPECT_EQ (cutoff->getCurrentValueAsText(), "60.0%");
    cutoff->removeListener (&echoes);
}
