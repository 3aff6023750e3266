#include "plugin/BundleFixture.h"

#include "tools/hostkit/StateParameters.h"

#include <chrono>
#include <map>
#include <thread>

namespace BundleParametersTest
{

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

namespace
{
// The host parameters that hold one of a few values, with their number of
// values; every other host parameter is continuous.
const std::map<juce::String, int> discreteParameters {
    { "Waveform", 2 },
    { "Tuning Coarse", 25 },
    { "Resonance/Sweep Couple", 2 },
    { "EnvAcc/AccVolume Couple", 2 },
    { "BA662 Clicks", 2 },
    { "Distortion Active", 2 },
    { "Distortion Dynamics Ord", 2 },
    { "EQ Active", 2 },
    { "Delay Active", 2 },
    { "Delay FB Filter Type", 4 },
    { "Delay Sync", 2 },
    { "Delay L Scale", 3 },
    { "Delay L Rate Nominator", 32 },
    { "Delay L Rate Denominator", 32 },
    { "Delay R Scale", 3 },
    { "Delay R Rate Nominator", 32 },
    { "Delay R Rate Denominator", 32 },
    { "Reverb Active", 2 },
    { "Reverb Early Brightness", 101 },
    { "Reverb Late Brightness", 101 },
    { "Chorus Active", 2 },
    { "Limiter Active", 2 },
    { "Limiter Soft Clip", 2 },
};

/** The value a host stores for a write of `value`: the nearest of the steps it
    was told of, or the value itself for a continuous parameter. */
float hostStoredValue (const juce::AudioProcessorParameter& parameter, float value)
{
    if (! parameter.isDiscrete())
        return value;

    const auto lastStep = (float) (parameter.getNumSteps() - 1);
    return std::round (value * lastStep) / lastStep;
}
} // namespace

TEST (BundleParameters, ChoicesSwitchesAndIntegersDeclareTheirSteps)
{
    auto plugin = loadBuiltBundle();
    ASSERT_NE (plugin, nullptr);

    int discreteSeen = 0;
    for (auto& info : productParameters (*plugin))
    {
        auto* parameter = plugin->getInstance().getParameters()[info.index];
        const auto found = discreteParameters.find (info.name);

        if (found == discreteParameters.end())
        {
            EXPECT_FALSE (parameter->isDiscrete()) << info.name;
            EXPECT_EQ (info.numSteps, juce::AudioProcessor::getDefaultNumParameterSteps()) << info.name;
            continue;
        }

        ++discreteSeen;
        EXPECT_TRUE (parameter->isDiscrete()) << info.name;
        EXPECT_EQ (info.numSteps, found->second) << info.name;

        // Each step has its own text, and the default is one of the steps.
        juce::StringArray texts;
        for (int step = 0; step < found->second; ++step)
            texts.addIfNotAlreadyThere (parameter->getText ((float) step / (float) (found->second - 1), 1024));
        EXPECT_EQ (texts.size(), found->second) << info.name;
        EXPECT_FLOAT_EQ (hostStoredValue (*parameter, info.defaultValue), info.defaultValue) << info.name;
    }

    EXPECT_EQ (discreteSeen, (int) discreteParameters.size());
}

TEST (BundleParameters, AnInBetweenWriteRestoresAsTheStepTheHostStored)
{
    auto source = loadBuiltBundle();
    ASSERT_NE (source, nullptr);
    source->prepare (48000.0, 256, false);

    const std::vector<std::pair<juce::String, float>> writes {
        { "Waveform", 0.7f },
        { "EQ Active", 0.7f },
        { "Limiter Soft Clip", 0.49f },
        { "Delay FB Filter Type", 0.45f },
        { "Delay L Scale", 0.7f },
        { "Tuning Coarse", 0.51f },
        { "Delay L Rate Nominator", 0.33f },
        { "Reverb Late Brightness", 0.337f },
    };

    // The host keeps its own copy of each value, as it does in a project;
    // the plug-in keeps the step it landed on and restores that.
    std::map<juce::String, float> stored;
    for (const auto& [name, value] : writes)
    {
        auto* parameter = source->findParameter (name);
        ASSERT_NE (parameter, nullptr) << name;
        ASSERT_TRUE (source->setParameterNormalised (name, value).wasOk());
        stored[name] = hostStoredValue (*parameter, value);
        EXPECT_EQ (parameter->getText (value, 1024), parameter->getText (stored[name], 1024)) << name;
    }

    RenderSession session (*source);
    RenderOutput output;
    ASSERT_TRUE (session.render (512, output).wasOk());

    auto target = loadBuiltBundle();
    ASSERT_NE (target, nullptr);
    ASSERT_TRUE (target->setState (source->getState()).wasOk());

    for (const auto& [name, value] : writes)
        EXPECT_FLOAT_EQ (target->findParameter (name)->getValue(), stored[name]) << name << " written as " << value;
}

TEST (BundleParameters, TheTextOfAValueIsTheTextOfThatValue)
{
    auto plugin = loadBuiltBundle();
    ASSERT_NE (plugin, nullptr);

    // Texts for values other than the current ones, as a host labels
    // automation points and value menus; formats of every kind.
    const std::vector<std::tuple<juce::String, float, juce::String>> cases {
        { "Cutoff", 0.25f, "25.0%" },
        { "Cutoff", 1.0f, "100.0%" },
        { "Waveform", 0.0f, "Square" },
        { "EQ Active", 1.0f, "On" },
        { "Delay FB Filter Type", 1.0f, "HP" },
        { "Delay FB Filter Type", 1.0f / 3.0f, "LP" },
        { "Tuning Coarse", 0.0f, "-12 Semitones" },
        { "Tuning", 1.0f, "+12.00 Semitones" },
        { "Delay Time", 1.0f, "1.00s" },
        { "Delay FX", 0.3f, "70/30% (Dry/Wet)" },
        { "Limiter Knee", 0.0f, "100/0% (Soft/Hard)" },
        { "Delay Feedback", 0.755f, "75%" },
        { "TM3 Cutoff Tuning", 1.0f, "+500mV" },
        { "Output Volume", 0.0f, "-inf." },
        { "Delay L Rate Denominator", 1.0f, "32" },
    };

    std::map<juce::String, juce::String> before;
    for (auto& info : productParameters (*plugin))
        before[info.name] = info.currentText;

    for (const auto& [name, value, text] : cases)
    {
        auto* parameter = plugin->findParameter (name);
        ASSERT_NE (parameter, nullptr) << name;
        EXPECT_EQ (parameter->getText (value, 1024), text) << name << " at " << value;
    }

    // Asking changed nothing.
    for (auto& info : productParameters (*plugin))
        EXPECT_EQ (info.currentText, before[info.name]) << info.name;
}

TEST (BundleParameters, EveryShownTextTypedBackShowsTheSameText)
{
    auto plugin = loadBuiltBundle();
    ASSERT_NE (plugin, nullptr);

    // Start-up texts that the preset rule reads as another value.
    const std::vector<std::pair<juce::String, juce::String>> startUpTexts {
        { "C21/C22 DC Filter", "15.9 nF" },   { "C13 Accent Capacitor", "915 nF" },     { "EQ High Freq", "10kHz" },
        { "Delay FB Filter Cutoff", "8kHz" }, { "Limiter Knee", "0/100% (Soft/Hard)" },
    };
    for (const auto& [name, text] : startUpTexts)
    {
        auto* parameter = plugin->findParameter (name);
        ASSERT_NE (parameter, nullptr) << name;
        ASSERT_EQ (parameter->getCurrentValueAsText(), text) << name;
        ASSERT_TRUE (plugin->setParameterText (name, text).wasOk());
        EXPECT_EQ (parameter->getCurrentValueAsText(), text) << name;
    }

    // Every host parameter at a spread of values: the host writes a value,
    // shows its text, the user types that text back.
    std::vector<float> values;
    for (int i = 0; i <= 40; ++i)
        values.push_back ((float) i / 40.0f);
    for (const auto odd : { 0.013f, 0.3f, 0.7f, 0.987f, 0.4999f })
        values.push_back (odd);

    for (auto& info : productParameters (*plugin))
    {
        auto* parameter = plugin->getInstance().getParameters()[info.index];
        int failures = 0;

        for (const auto value : values)
        {
            ASSERT_TRUE (plugin->setParameterNormalised (info.name, value).wasOk());
            const auto shown = parameter->getCurrentValueAsText();
            ASSERT_TRUE (plugin->setParameterText (info.name, shown).wasOk());

            if (parameter->getCurrentValueAsText() != shown && ++failures <= 3)
                ADD_FAILURE() << info.name << ": \"" << shown << "\" (at " << value << ") typed back shows \""
                              << parameter->getCurrentValueAsText() << "\"";
        }
    }
}

TEST (BundleParameters, AnInstanceReleasedWhileItTellsTheHostOfAChangeEndsCleanly)
{
    // A restored pitch-bend range is a change the host cannot automate, so
    // the plug-in's own message thread tells the host of it, which visits
    // every parameter's info; the host may release the instance meanwhile.
    // Rounds end at staggered moments to meet that visit anywhere.
    for (int round = 0; round < 12; ++round)
    {
        auto plugin = loadBuiltBundle();
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (setParameterInState (*plugin, "Pitch Bend Range", juce::String (1 + round % 12)).wasOk());
        std::this_thread::sleep_for (std::chrono::milliseconds (round % 8));
    }
}

} // namespace BundleParametersTest
