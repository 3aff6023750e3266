#include "support/RecordingParameterListener.h"
#include "support/TestPlugin.h"

#include <gtest/gtest.h>

namespace
{
// Four groups; the auto flags decide which parameters reach the host.
const char* definitions = R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginParameters application="TestProduct">
  <group name="Synthesis">
    <param name="Waveform" index="0" type="enum" enum="Square;Sawtooth" value="Sawtooth" auto="1"/>
    <param name="Cutoff" index="1" type="float" min="0" max="100" value="25" format="decimal_nosign.1" unit="%" auto="1"/>
    <param name="Hidden" index="2" type="float" min="0" max="1" value="0"/>
    <param name="Tuning" index="3" type="float" min="-12" max="12" value="0" format="decimal.2" unit=" Semitones" auto="1" meta="1"/>
  </group>
  <group name="Delay">
    <param name="Delay Active" index="10" type="state" value="Off" auto="1"/>
    <param name="Delay Time" index="11" type="float" min="0.01" max="1" value="0.2" format="decimal_nosign.2" unit="s" auto="1"/>
  </group>
  <group name="General Settings">
    <param name="Processing Quality" index="20" type="enum" enum="Draft;Normal;High;Ultra" value="Normal"/>
  </group>
</PluginParameters>
)";

struct ProcessorListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.add ({ index, value });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::Array<std::pair<int, float>> changes;
};

std::unique_ptr<PluginAudioProcessor> makeProcessor (const ScratchFolders& folders, juce::SparseSet<int> ranges,
                                                     const juce::String& table = definitions)
{
    auto plugin = std::make_unique<TestPlugin> (table);
    plugin->hostRanges = ranges;
    return std::make_unique<PluginAudioProcessor> (stereoOutputOnly(), std::move (plugin), &folders.roots);
}

juce::SparseSet<int> rangeOf (int start, int end)
{
    juce::SparseSet<int> set;
    set.addRange ({ start, end });
    return set;
}
} // namespace

TEST (PluginAudioProcessor, ExposesAutoParametersOfTheHostRangesInGroupsAndSlotOrder)
{
    ScratchFolders folders;
    auto processor = makeProcessor (folders, rangeOf (0, 100));

    const auto& parameters = processor->getParameters();
    ASSERT_EQ (parameters.size(), 5);

    const juce::StringArray expectedNames { "Waveform", "Cutoff", "Tuning", "Delay Active", "Delay Time" };
    for (int slot = 0; slot < parameters.size(); ++slot)
    {
        EXPECT_EQ (parameters[slot]->getName (100), expectedNames[slot]);
        EXPECT_EQ (parameters[slot]->getParameterIndex(), slot);
    }

    const auto groups = processor->getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 2);
    EXPECT_EQ (groups[0]->getID(), "g0");
    EXPECT_EQ (groups[0]->getName(), "Synthesis");
    EXPECT_EQ (groups[1]->getID(), "g1");
    EXPECT_EQ (groups[1]->getName(), "Delay");

    EXPECT_TRUE (parameters[2]->isMetaParameter());
    EXPECT_FALSE (parameters[1]->isMetaParameter());
    EXPECT_EQ (processor->getName(), "Test Product");
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getProgramName (0), "Default");
}

TEST (PluginAudioProcessor, WithoutHostRangesExposesNothingAndStillProcesses)
{
    ScratchFolders folders;
    auto processor = makeProcessor (folders, {});
    EXPECT_TRUE (processor->getParameters().isEmpty());

    processor->prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
}

TEST (PluginAudioProcessor, HostWriteReachesParameterOnceWithoutEchoButEditorChangeReachesHost)
{
    ScratchFolders folders;
    auto processor = makeProcessor (folders, rangeOf (0, 100));
    auto& plugin = processor->getPlugin();
    auto* cutoff = plugin.getParameterManager().getParameter (1);

    ProcessorListener hostSide;
    RecordingParameterListener parameterSide;
    processor->addListener (&hostSide);
    cutoff->addListener (&parameterSide);

    processor->getParameters()[1]->setValue (0.4f);
    EXPECT_FLOAT_EQ (cutoff->getNormalisedValue(), 0.4f);
    EXPECT_EQ (parameterSide.getNumChanges(), 1);
    EXPECT_TRUE (hostSide.changes.isEmpty());

    cutoff->setNormalisedValue (0.75f, true);
    ASSERT_EQ (hostSide.changes.size(), 1);
    EXPECT_EQ (hostSide.changes[0].first, 1);
    EXPECT_FLOAT_EQ (hostSide.changes[0].second, 0.75f);

    cutoff->removeListener (&parameterSide);
    processor->removeListener (&hostSide);
}

TEST (PluginAudioProcessor, HostValuesOutsideTheUnitRangeAreClampedAndNonFiniteOnesIgnored)
{
    ScratchFolders folders;
    auto processor = makeProcessor (folders, rangeOf (0, 100));
    auto* cutoff = processor->getPlugin().getParameterManager().getParameter (1);
    auto* hostCutoff = processor->getParameters()[1];

    hostCutoff->setValue (7.0f);
    EXPECT_FLOAT_EQ (cutoff->getNormalisedValue(), 1.0f);
    hostCutoff->setValue (-3.0f);
    EXPECT_FLOAT_EQ (cutoff->getNormalisedValue(), 0.0f);
    hostCutoff->setValue (0.5f);
    hostCutoff->setValue (std::numeric_limits<float>::quiet_NaN());
    hostCutoff->setValue (std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ (cutoff->getNormalisedValue(), 0.5f);
}

TEST (PluginAudioProcessor, HostTextsNamesAndDefaults)
{
    ScratchFolders folders;
    auto processor = makeProcessor (folders, rangeOf (0, 100));
    auto* hostCutoff = processor->getParameters()[1];

    // The text is the parameter's current display text, whatever value is asked.
    EXPECT_EQ (hostCutoff->getText (0.9f, 100), "25.0%");
    EXPECT_EQ (hostCutoff->getText (0.9f, 3), "25.");
    EXPECT_EQ (hostCutoff->getText (0.9f, 0), "25.0%");
    EXPECT_EQ (hostCutoff->getName (0), "");
    EXPECT_EQ (hostCutoff->getName (3), "Cut");
    EXPECT_FLOAT_EQ (hostCutoff->getDefaultValue(), 0.25f);

    // A typed text is read as the parameter reads its own texts.
    EXPECT_FLOAT_EQ (hostCutoff->getValueForText ("50"), 0.5f);
    EXPECT_FLOAT_EQ (hostCutoff->getValueForText ("75.0%"), 0.75f);
    EXPECT_FLOAT_EQ (processor->getParameters()[0]->getValueForText ("Square"), 0.0f);
    EXPECT_FLOAT_EQ (processor->getParameters()[3]->getValueForText ("On"), 1.0f);
    EXPECT_FLOAT_EQ (hostCutoff->getValue(), 0.25f) << "reading a text must not change the parameter";
}

TEST (PluginAudioProcessor, RefusesSampleRatesNoEngineCanRunAt)
{
    ScratchFolders folders;
    auto processor = makeProcessor (folders, rangeOf (0, 100));
    auto& plugin = processor->getPlugin();
    processor->prepareToPlay (48000.0, 128);

    for (const double badRate :
         { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1.0e9 })
    {
        processor->prepareToPlay (badRate, 256);
        EXPECT_EQ (plugin.getHostSampleRate(), 48000.0) << badRate;
        EXPECT_EQ (plugin.getHostBlockSize(), 128) << badRate;
    }

    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
}

TEST (PluginAudioProcessor, OnlyTheFirst256AutoParametersGetSlots)
{
    juce::String table ("<PluginParameters application=\"TestProduct\"><group name=\"Many\">");
    for (int i = 0; i < 300; ++i)
        table << "<param name=\"P" << i << "\" index=\"" << i << "\" type=\"float\" auto=\"1\"/>";
    table << "</group></PluginParameters>";

    ScratchFolders folders;
    auto processor = makeProcessor (folders, rangeOf (0, 300), table);
    auto& plugin = processor->getPlugin();

    EXPECT_EQ (plugin.getHostSlotCount(), 256);
    ASSERT_EQ (processor->getParameters().size(), 256);
    EXPECT_EQ (processor->getParameters()[255]->getName (100), "P255");
    EXPECT_EQ (plugin.getHostSlotOfParameter (256), -1);
}

TEST (PluginAudioProcessor, EditorComponentLivesWithThePluginAcrossHostViews)
{
    ScratchFolders folders;
    auto processor = makeProcessor (folders, rangeOf (0, 100));
    auto* component = processor->getPlugin().getEditorComponent();
    ASSERT_NE (component, nullptr);
    EXPECT_TRUE (component->isRefreshTimerRunning());

    for (int view = 0; view < 3; ++view)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        EXPECT_EQ (editor->getNumChildComponents(), 1);
        EXPECT_EQ (editor->getChildComponent (0), component);
        EXPECT_EQ (editor->getWidth(), component->getWidth());
        EXPECT_TRUE (component->isVisible());
        editor.reset();
        EXPECT_FALSE (component->isVisible());
        EXPECT_EQ (processor->getPlugin().getEditorComponent(), component);
    }
}

TEST (PluginAudioProcessor, EditorWrapperTakesTheScaledSize)
{
    ScratchFolders folders;
    auto processor = makeProcessor (folders, rangeOf (0, 100));
    auto* component = processor->getPlugin().getEditorComponent();
    component->setDisplayScale (2.0f);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    EXPECT_EQ (editor->getWidth(), component->getWidth() / 2);
    EXPECT_EQ (editor->getHeight(), component->getHeight() / 2);
}
