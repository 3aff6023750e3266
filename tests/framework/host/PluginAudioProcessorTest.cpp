/*
 * Drives the audio processor the way a host does and checks what reaches the plug-in behind it and
 * what comes back. Parameter tables in XML feed a test plug-in, whose parameters marked for
 * automation become numbered host slots; values, texts, gestures and latency are then followed in
 * both directions through listeners. Other tests cover sample rates and block sizes that are
 * refused, the editor's lifetime, and when a changed state is reported to the host. The last ones
 * run host calls on a second thread, where it matters whether the message thread is running its
 * loop at that moment.
 */
#include "framework/host/ProcessSetupCheck.h"
#include "framework/threads/MessageRole.h"
#include "framework/threads/ThreadRole.h"
#include "gui/support/GuiTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"
#include "support/RecordingParameterListener.h"
#include "support/TestPlugin.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace PluginAudioProcessorTest
{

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

// Stands for the host and keeps each parameter notice as a pair of slot and value. An empty list
// after a write by the host proves that the write was not echoed.
struct ProcessorListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.add ({ index, value });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::Array<std::pair<int, float>> changes;
};

// The ranges have to be set before the plug-in is handed over, since the slots are there as soon
// as the processor is built. The processor gets the address of the folders' roots, so the folders
// must outlive it; the tests declare them first for that reason.
std::unique_ptr<PluginAudioProcessor> makeProcessor (const ScratchFolders& folders, juce::SparseSet<int> ranges,
                                                     const juce::String& table = definitions)
{
    auto plugin = std::make_unique<TestPlugin> (table);
    plugin->hostRanges = ranges;
    return std::make_unique<PluginAudioProcessor> (stereoOutputOnly(), std::move (plugin), &folders.roots);
}

// The end is not part of the range: 0 to 100 covers the indices 0 to 99.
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

    // Five of the seven parameters carry the auto flag. Slots are numbered without gaps, so "Delay
    // Active" with index 10 sits in slot 3 and "Delay Time" with index 11 in slot 4; a host index
    // is not a parameter index.
    const auto& parameters = processor->getParameters();
    ASSERT_EQ (parameters.size(), 5);

    const juce::StringArray expectedNames { "Waveform", "Cutoff", "Tuning", "Delay Active", "Delay Time" };
    for (int slot = 0; slot < parameters.size(); ++slot)
    {
        EXPECT_EQ (parameters[slot]->getName (100), expectedNames[slot]);
        EXPECT_EQ (parameters[slot]->getParameterIndex(), slot);
    }

    // "General Settings" has no parameter with the auto flag, so it gives no group, not even an
    // empty one.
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

    // No output is compared here; the test is that preparing and playing work with no slot at all.
    processor->prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
}

// Cutoff has index 1 and also sits in slot 1, so both sides can be compared under one number. A
// write through the slot must reach the parameter's listeners once and the host's not at all, or a
// host recording automation would hear its own writes as edits.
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

    // The listeners were declared after the processor and are destroyed before it, so they have to
    // be taken off first.
    cutoff->removeListener (&parameterSide);
    processor->removeListener (&hostSide);
}

TEST (PluginAudioProcessor, HostValuesOutsideTheUnitRangeAreClampedAndNonFiniteOnesIgnored)
{
    ScratchFolders folders;
    auto processor = makeProcessor (folders, rangeOf (0, 100));
    auto* cutoff = processor->getPlugin().getParameterManager().getParameter (1);
    auto* hostCutoff = processor->getParameters()[1];

    // Finite values go to the nearer end of the range. Infinity is not clamped to 1 but ignored as
    // NaN is, so the 0.5 written before them must still stand.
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

    // The text is the text of the value asked for, cut to the length asked.
    EXPECT_EQ (hostCutoff->getText (0.9f, 100), "90.0%");
    // The length counts characters: three of "90.0%" are "90.". A length of 0 means no limit for a
    // text, while for a name it gives an empty string.
    EXPECT_EQ (hostCutoff->getText (0.9f, 3), "90.");
    EXPECT_EQ (hostCutoff->getText (0.9f, 0), "90.0%");
    EXPECT_EQ (hostCutoff->getName (0), "");
    EXPECT_EQ (hostCutoff->getName (3), "Cut");
    // The default is normalised for the host: 25 on a scale from 0 to 100 is 0.25.
    EXPECT_FLOAT_EQ (hostCutoff->getDefaultValue(), 0.25f);

    // A typed text is read as the parameter reads its own texts.
    EXPECT_FLOAT_EQ (hostCutoff->getValueForText ("50"), 0.5f);
    EXPECT_FLOAT_EQ (hostCutoff->getValueForText ("75.0%"), 0.75f);
    // Slot 0 is the enum and slot 3 the on/off state, so their entries are typed by name, where
    // Cutoff takes a number with or without its unit.
    EXPECT_FLOAT_EQ (processor->getParameters()[0]->getValueForText ("Square"), 0.0f);
    EXPECT_FLOAT_EQ (processor->getParameters()[3]->getValueForText ("On"), 1.0f);
    EXPECT_FLOAT_EQ (hostCutoff->getValue(), 0.25f) << "reading a text must not change the parameter";
}

TEST (PluginAudioProcessor, RefusesSampleRatesNoEngineCanRunAt)
{
    ScratchFolders folders;
    auto processor = makeProcessor (folders, rangeOf (0, 100));
    auto& plugin = processor->getPlugin();
    // Sets the good values that each refused call below must leave alone.
    processor->prepareToPlay (48000.0, 128);

    for (const double badRate :
         { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1.0e9 })
    {
        // The block size of 256 comes with a bad rate and must be dropped along with it: rate and
        // size change together or not at all.
        processor->prepareToPlay (badRate, 256);
        EXPECT_EQ (plugin.getHostSampleRate(), 48000.0) << badRate;
        EXPECT_EQ (plugin.getHostBlockSize(), 128) << badRate;
    }

    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
}

namespace
{
// Fills every output sample with 0.25 and sends a note of its own.
class SoundingPlugin : public TestPlugin
{
public:
    SoundingPlugin() : TestPlugin (definitions) {}

    // The note is added to the events that came in, which stay in the buffer. That is why a block
    // that plays ends with two events.
    void processBlock (ProcessContext& context) override
    {
        auto& buffer = *context.buffer;
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.25f, buffer.getNumSamples());
        context.midi->addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    }
};
} // namespace

TEST (PluginAudioProcessor, AtARefusedRateTheHostGetsSilenceUntilAPlayableOne)
{
    // A host that plays on after its set-up was refused gets neither sound
    // nor MIDI, not the plug-in as prepared for the rate before; a playable
    // rate afterwards sounds again. The VST3 wrapper refuses the set-up by
    // the same check.
    ScratchFolders folders;
    PluginAudioProcessor processor (stereoOutputOnly(), std::make_unique<SoundingPlugin>(), &folders.roots);
    // The set-up check is an interface of its own, which a wrapper can ask for by a cast without
    // knowing the processor's type.
    const auto* check = dynamic_cast<const ProcessSetupCheck*> (&processor);
    ASSERT_NE (check, nullptr);

    // The loudest output sample and the MIDI events out of one block whose
    // buffer the host left full of noise and whose MIDI holds a note.
    const auto playBlock = [&processor]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 1.0f, 64);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
        processor.processBlock (buffer, midi);
        return std::pair { buffer.getMagnitude (0, 64), midi.getNumEvents() };
    };
    // Sound means the plug-in's 0.25 and two events, the host's note and the plug-in's own.
    // Silence means that the processor cleared the samples the host had set to 1 and removed the
    // host's note as well.
    const auto sounding = std::pair { 0.25f, 2 };
    const auto silent = std::pair { 0.0f, 0 };

    processor.prepareToPlay (48000.0, 64);
    EXPECT_EQ (playBlock(), sounding);

    const auto infinity = std::numeric_limits<double>::infinity();
    // 999 and 768001 lie just outside the limits, and 1000 and 768000, accepted further down, lie
    // just on them. NaN needs care because every ordered comparison with it is false, so a test
    // for "too low or too high" alone would let it through.
    for (const double rate :
         { 999.0, 768001.0, 1.0e7, 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), infinity, -infinity })
    {
        EXPECT_FALSE (check->acceptsProcessSetup (rate, 64)) << rate;
        processor.prepareToPlay (rate, 64);
        EXPECT_EQ (playBlock(), silent) << rate;

        // Back to a good rate in each round, so that the next refusal is tested from a plug-in
        // that sounds and not from silence left by the one before.
        processor.prepareToPlay (48000.0, 64);
        EXPECT_EQ (playBlock(), sounding) << rate;
    }

    for (const double rate : { 1000.0, 44100.0, 768000.0 })
        EXPECT_TRUE (check->acceptsProcessSetup (rate, 64)) << rate;

    // A maximum block size of 0 or less is refused like a bad rate. The blocks played still hold
    // 64 samples, so the silence comes from the refusal and not from an empty buffer.
    for (const int maximumBlockSize : { 0, -1 })
    {
        EXPECT_FALSE (check->acceptsProcessSetup (48000.0, maximumBlockSize)) << maximumBlockSize;
        processor.prepareToPlay (48000.0, maximumBlockSize);
        EXPECT_EQ (playBlock(), silent) << maximumBlockSize;

        processor.prepareToPlay (48000.0, 64);
        EXPECT_EQ (playBlock(), sounding) << maximumBlockSize;
    }
}

TEST (PluginAudioProcessor, OnlyTheFirst256AutoParametersGetSlots)
{
    // 300 parameters, all marked for automation and all inside the host range, so that only the
    // limit on the number of slots can hold any of them back.
    juce::String table ("<PluginParameters application=\"TestProduct\"><group name=\"Many\">");
    for (int i = 0; i < 300; ++i)
        table << "<param name=\"P" << i << "\" index=\"" << i << "\" type=\"float\" auto=\"1\"/>";
    table << "</group></PluginParameters>";

    ScratchFolders folders;
    auto processor = makeProcessor (folders, rangeOf (0, 300), table);
    auto& plugin = processor->getPlugin();

    // The parameters with index 0 to 255 take the slots of the same number. Index 256 is the first
    // without one, and looking it up gives -1.
    EXPECT_EQ (plugin.getHostSlots().getCount(), 256);
    ASSERT_EQ (processor->getParameters().size(), 256);
    EXPECT_EQ (processor->getParameters()[255]->getName (100), "P255");
    EXPECT_EQ (plugin.getHostSlots().findSlot (256), -1);
}

// The component belongs to the plug-in and the host's editor is only a wrapper around it. Opening
// a view three times must show the same object each time, and closing a view must hide it without
// deleting it.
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
        // Deletes the wrapper with the component still inside. The component has to be detached
        // and hidden by then, as the pointer is used again right below.
        editor.reset();
        EXPECT_FALSE (component->isVisible());
        EXPECT_EQ (processor->getPlugin().getEditorComponent(), component);
    }
}

TEST (PluginAudioProcessor, EditorWrapperTakesTheScaledSize)
{
    ScratchFolders folders;
    auto processor = makeProcessor (folders, rangeOf (0, 100));
    auto* component = dynamic_cast<TestEditor*> (processor->getPlugin().getEditorComponent());
    // At a scale of 2 the component's own size is twice that of the wrapper, so the host is told
    // half the width and half the height.
    component->setDisplayScale (2.0f);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    EXPECT_EQ (editor->getWidth(), component->getWidth() / 2);
    EXPECT_EQ (editor->getHeight(), component->getHeight() / 2);
}

namespace
{
// One parameter of each kind a host tells apart; "Latency" sets the latency.
const char* kindsTable = R"xml(<PluginParameters application="TestProduct">
  <group name="Kinds">
    <param name="Waveform" index="0" type="enum" enum="Square;Sawtooth;Triangle" value="Sawtooth" auto="1"/>
    <param name="Active" index="1" type="state" value="Off" auto="1"/>
    <param name="Rate" index="2" type="int" min="1" max="32" value="3" auto="1"/>
    <param name="Cutoff" index="3" type="float" min="0" max="100" value="25" format="decimal_nosign.1" unit="%" auto="1"/>
    <param name="Seed" index="4" type="int" auto="1"/>
    <param name="Latency" index="5" type="float" min="0" max="512" value="0" format="integer" affectLatency="1" auto="1"/>
    <param name="Delay FX" index="6" type="float" min="0" max="100" value="50" format="crossfade" unit="% (Dry/Wet)" auto="1"/>
  </group>
</PluginParameters>)xml";

// The latency is read from parameter 5 at each query and not stored here, so any write to that
// parameter changes what the next query gives.
class LatencyPlugin : public TestPlugin
{
public:
    LatencyPlugin() : TestPlugin (kindsTable) { hostRanges.addRange ({ 0, 10 }); }
    int getLatencySamples() const override { return getParameterManager().getParameter (5)->getIntValue(); }
};

// All seven parameters of the table are marked for automation and numbered from 0 without gaps, so
// slot and index agree: host (3) and parameter (3) are two sides of the same Cutoff. The folders
// must stay declared before the processor, which keeps using them until it is destroyed.
struct KindsFixture
{
    KindsFixture() : processor (stereoOutputOnly(), std::make_unique<LatencyPlugin>(), &folders.roots) {}

    juce::AudioProcessorParameter& host (int slot) { return *processor.getParameters()[slot]; }
    Parameter& parameter (int index) { return *processor.getPlugin().getParameterManager().getParameter (index); }

    ScratchFolders folders;
    PluginAudioProcessor processor;
};

// Listens both to the processor and to single parameters and writes the gestures of both into one
// log, so that their order can be checked. Latency notices are counted, and those that arrive on a
// thread without the message manager's lock are counted a second time apart.
struct HostSideListener : juce::AudioProcessorListener, juce::AudioProcessorParameter::Listener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
        {
            ++latencyChanges;
            latencyChangesOutsideTheMessageThreadsLock +=
                juce::MessageManager::existsAndIsLockedByCurrentThread() ? 0 : 1;
        }
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        log.add ("processor begin " + juce::String (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        log.add ("processor end " + juce::String (index));
    }
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int index, bool starting) override
    {
        log.add ("parameter " + juce::String (starting ? "begin " : "end ") + juce::String (index));
    }

    int latencyChanges = 0;
    int latencyChangesOutsideTheMessageThreadsLock = 0;
    juce::StringArray log;
};
} // namespace

TEST (PluginAudioProcessor, DiscreteSlotsDeclareTheirValuesToTheHost)
{
    KindsFixture fixture;
    // JUCE's default number of steps, which stands for a parameter without steps.
    const auto continuous = juce::AudioProcessor::getDefaultNumParameterSteps();

    struct Case
    {
        int slot;
        int steps;
        bool discrete, boolean;
        juce::StringArray texts;
    };
    // An integer from 1 to 32 has 32 values, both ends included, and the host gets a text for each
    // of them.
    juce::StringArray rates;
    for (int rate = 1; rate <= 32; ++rate)
        rates.add (juce::String (rate));

    const Case cases[] = {
        { 0, 3, true, false, { "Square", "Sawtooth", "Triangle" } },
        { 1, 2, true, true, { "Off", "On" } },
        { 2, 32, true, false, rates },
        { 3, continuous, false, false, {} },
        { 4, continuous, false, false, {} }, // an integer without bounds is a number to type
    };

    for (const auto& c : cases)
    {
        auto& host = fixture.host (c.slot);
        EXPECT_EQ (host.getNumSteps(), c.steps) << c.slot;
        EXPECT_EQ (host.isDiscrete(), c.discrete) << c.slot;
        EXPECT_EQ (host.isBoolean(), c.boolean) << c.slot;
        EXPECT_EQ (host.getAllValueStrings(), c.texts) << c.slot;
    }
}

TEST (PluginAudioProcessor, AnInBetweenHostValueLandsOnTheNearestStep)
{
    KindsFixture fixture;

    // The step of a host value is the nearest one; the host reads it back.
    const std::tuple<int, float, float, juce::String> cases[] = {
        { 0, 0.7f, 0.5f, "Sawtooth" }, { 0, 0.8f, 1.0f, "Triangle" },    { 1, 0.7f, 1.0f, "On" },
        { 1, 0.3f, 0.0f, "Off" },      { 2, 0.5f, 16.0f / 31.0f, "17" },
    };

    for (const auto& [slot, written, stepValue, text] : cases)
    {
        auto& host = fixture.host (slot);
        // The text is asked for before the write, so it must already name the step on which the
        // value will land.
        EXPECT_EQ (host.getText (written, 100), text) << slot << " " << written;
        host.setValue (written);
        EXPECT_FLOAT_EQ (host.getValue(), stepValue) << slot << " " << written;
        EXPECT_EQ (host.getCurrentValueAsText(), text) << slot << " " << written;
    }
}

TEST (PluginAudioProcessor, TextsAreTheTextsOfTheValuesAskedFor)
{
    KindsFixture fixture;

    // The crossfade format shows the dry part first: 0.3 is 30 wet, so the text is "70/30", and
    // 1.0 becomes "0/100".
    const std::tuple<int, float, juce::String> cases[] = {
        { 0, 0.0f, "Square" },
        { 0, 1.0f, "Triangle" },
        { 1, 1.0f, "On" },
        { 1, 0.0f, "Off" },
        { 2, 0.0f, "1" },
        { 2, 1.0f, "32" },
        { 3, 0.333f, "33.3%" },
        { 3, 1.0f, "100.0%" },
        { 6, 0.3f, "70/30% (Dry/Wet)" },
        { 6, 1.0f, "0/100% (Dry/Wet)" },
    };

    for (const auto& [slot, value, text] : cases)
        EXPECT_EQ (fixture.host (slot).getText (value, 1024), text) << slot << " " << value;

    // Asking for texts leaves every value as it was.
    EXPECT_EQ (fixture.host (0).getCurrentValueAsText(), "Sawtooth");
    EXPECT_EQ (fixture.host (3).getCurrentValueAsText(), "25.0%");
    EXPECT_EQ (fixture.host (6).getCurrentValueAsText(), "50/50% (Dry/Wet)");
}

TEST (PluginAudioProcessor, TypedTextsAreReadWithTheDisplayFormat)
{
    KindsFixture fixture;

    // The preset rule would read "70/30" as 70 % wet.
    EXPECT_FLOAT_EQ (fixture.host (6).getValueForText ("70/30% (Dry/Wet)"), 0.3f);
    EXPECT_FLOAT_EQ (fixture.host (3).getValueForText ("42.5%"), 0.425f);
    EXPECT_FLOAT_EQ (fixture.host (0).getValueForText ("Triangle"), 1.0f);
    // The way back from a text: 17 is 16 steps above the minimum of 1, out of 31.
    EXPECT_FLOAT_EQ (fixture.host (2).getValueForText ("17"), 16.0f / 31.0f);
}

// A gesture is begun on the plug-in's own parameter. The host's parameter listener must hear of it
// before the processor's listener does, at the start and at the end alike. The value change in
// between is not logged; it is checked through the slot's value.
TEST (PluginAudioProcessor, GesturesOfThePluginReachTheHost)
{
    KindsFixture fixture;
    HostSideListener hostSide;
    fixture.processor.addListener (&hostSide);
    fixture.host (3).addListener (&hostSide);

    auto& cutoff = fixture.parameter (3);
    cutoff.beginGesture();
    cutoff.setNormalisedValue (0.5f, true);
    cutoff.endGesture();

    EXPECT_EQ (hostSide.log,
               juce::StringArray ({ "parameter begin 3", "processor begin 3", "parameter end 3", "processor end 3" }));
    EXPECT_FLOAT_EQ (fixture.host (3).getValue(), 0.5f);

    fixture.host (3).removeListener (&hostSide);
    fixture.processor.removeListener (&hostSide);
}

TEST (PluginAudioProcessor, TheHostSeesLatencyChangesOfLatencyParameters)
{
    KindsFixture fixture;
    HostSideListener hostSide;
    fixture.processor.addListener (&hostSide);
    EXPECT_EQ (fixture.processor.getLatencySamples(), 0);

    // A change from the plug-in's side, then a write by the host.
    fixture.parameter (5).setValue (64.0f, true);
    EXPECT_EQ (fixture.processor.getLatencySamples(), 64);
    EXPECT_EQ (hostSide.latencyChanges, 1);

    // 0.5 of the range from 0 to 512 is 256 samples. A write by the host is not echoed as a
    // parameter change, yet the latency that follows from it has to be announced.
    fixture.host (5).setValue (0.5f);
    EXPECT_EQ (fixture.processor.getLatencySamples(), 256);
    EXPECT_EQ (hostSide.latencyChanges, 2);

    // Other parameters leave it alone; so does preparing at the same latency.
    fixture.host (3).setValue (0.9f);
    // Preparing looks at the latency again but finds the same 256, so the count of notices must
    // stay at 2.
    fixture.processor.prepareToPlay (48000.0, 256);
    EXPECT_EQ (fixture.processor.getLatencySamples(), 256);
    EXPECT_EQ (hostSide.latencyChanges, 2);

    fixture.processor.removeListener (&hostSide);
}

namespace
{
/** Counts the notices that mark the host's project changed (JUCE's VST3
    wrapper turns each into IComponentHandler2::setDirty). */
struct ProjectChangeListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        marks += details.nonParameterStateChanged ? 1 : 0;
    }

    int marks = 0;
};
} // namespace

TEST (PluginAudioProcessor, AChangedStateMarksTheProjectOnceABurstUntilTheHostReadsOrRestoresIt)
{
    // A learned controller changes the state and no parameter.
    KindsFixture fixture;
    auto& plugin = fixture.processor.getPlugin();
    ProjectChangeListener host;
    fixture.processor.addListener (&host);
    // The state before any edit, kept for the restore further down. Reading it also makes it the
    // state that the host is known to have.
    juce::MemoryBlock project;
    fixture.processor.getStateInformation (project);
    // Sends five notices in a row and then runs the message loop, where they have to merge into
    // one mark. It returns the total so far and not the marks of this burst, so an unchanged
    // number means that no mark was added.
    const auto noticeBurst = [&]
    {
        for (int i = 0; i < 5; ++i)
            plugin.notifyHostOfChanges();
        pumpMessages();
        return host.marks;
    };

    EXPECT_EQ (noticeBurst(), 0) << "nothing changed since the plug-in started";

    // Assigning a controller sends no notice that could add a mark here by itself: the count goes
    // from 0 to 1 with the burst that follows.
    plugin.getMidiControlMap().assign (&fixture.parameter (3), 7);
    EXPECT_EQ (noticeBurst(), 1);
    EXPECT_EQ (noticeBurst(), 2) << "changed still: every burst marks";

    // The host reading the state (saving its project, say) has the change:
    // a notice that changes nothing stored marks nothing, a further edit does.
    juce::MemoryBlock saved;
    fixture.processor.getStateInformation (saved);
    EXPECT_EQ (noticeBurst(), 2) << "the host has just read this state";
    plugin.getMidiControlMap().assign (&fixture.parameter (3), 9);
    EXPECT_EQ (noticeBurst(), 3);

    // Restoring the project the host has is no change either.
    fixture.processor.setStateInformation (project.getData(), (int) project.getSize());
    // The project was read before any controller was assigned, so restoring it must remove the
    // assignment; -1 stands for none.
    EXPECT_EQ (plugin.getMidiControlMap().getControllerFor (&fixture.parameter (3)), -1);
    EXPECT_EQ (noticeBurst(), 3) << "the restored project is as the host has it";

    // A block that restores nothing leaves the change a change.
    plugin.getMidiControlMap().assign (&fixture.parameter (3), 7);
    fixture.processor.setStateInformation ("not a state", 11);
    EXPECT_EQ (noticeBurst(), 4);

    fixture.processor.removeListener (&host);
}

TEST (PluginAudioProcessor, APrepareWaitsForNoOtherThreadAndItsLatencyIsTheHostsWhenItReturns)
{
    // A host prepares on a thread of its own and reads the latency right
    // after (JUCE's VST3 wrapper asks getCurrentLatencySamples). Prepare must
    // not wait for the message thread, which may be inside a call to the
    // host that waits for the host's thread: here the message thread does
    // not run its loop while the host's thread prepares. The host's
    // listeners hear of the new latency afterwards, on the message thread.
    // Inside the audio callback prepare neither allocates nor locks.
    KindsFixture fixture;
    HostSideListener hostSide;
    fixture.processor.addListener (&hostSide);

    // Runs the call on a second thread while this one, the message thread, only sleeps and handles
    // no messages. It returns whether the call ended within those 400 turns of 5 ms, about two
    // seconds. A call that needs the message thread cannot end in that time and so gives false.
    const auto finishesWhileTheMessageThreadWaits = [] (auto&& call)
    {
        std::atomic<bool> done { false };
        std::thread thread (
            [&]
            {
                call();
                done = true;
            });

        for (int turn = 0; turn < 400 && ! done; ++turn)
            juce::Thread::sleep (5);

        // This has to be read before the loop below runs messages. After that loop the flag is
        // true in every case and would say nothing.
        const auto finished = done.load();

        // A prepare that waits for the message thread ends once it runs, so
        // that the test reports instead of hanging.
        while (! done)
            pumpMessages (10);

        thread.join();
        return finished;
    };

    // A plain int is enough, since the other thread is joined before the value is read. The -1
    // shows a call that never got as far as the latency.
    int latencyWhenPrepared = -1;
    EXPECT_TRUE (finishesWhileTheMessageThreadWaits (
        [&]
        {
            fixture.host (5).setValue (0.5f);
            fixture.processor.prepareToPlay (48000.0, 256);
            latencyWhenPrepared = fixture.processor.getCurrentLatencySamples();
        }));
    EXPECT_EQ (latencyWhenPrepared, 256);
    // No message has been handled so far, so a notice counted here can only have been sent
    // directly from the preparing thread.
    EXPECT_EQ (hostSide.latencyChanges, 0) << "the host's listeners were called on the host's thread";

    // From here on the message loop runs, and the notice held back until now may arrive.
    GuiTestSupport::pumpMessagesUntil ([&] { return hostSide.latencyChanges == 1; }, 5000);
    EXPECT_EQ (fixture.processor.getLatencySamples(), 256);
    EXPECT_EQ (hostSide.latencyChanges, 1);

    int latencyAfterTheCallback = -1;
    long long allocations = -1;
    LockCounter::Figures locks;
    EXPECT_TRUE (finishesWhileTheMessageThreadWaits (
        [&]
        {
            // Takes the audio thread's role for the rest of the lambda, which makes the calls
            // below count as made inside the audio callback.
            const ThreadRole::ScopedAudioThread audioThread;
            const auto allocationsBefore = AllocationCounter::onThisThread();
            // Both counters belong to the thread that runs, so they have to be set and read inside
            // this lambda. Only the write and the prepare stand between the two readings.
            LockCounter::resetThisThread();

            fixture.host (5).setValue (0.125f);
            // The sample rate changes too, so this is a real change of set-up and not a repeat.
            // The write before it asks for 0.125 * 512 = 64 samples.
            fixture.processor.prepareToPlay (96000.0, 256);

            allocations = AllocationCounter::onThisThread() - allocationsBefore;
            locks = LockCounter::onThisThread();
            latencyAfterTheCallback = fixture.processor.getCurrentLatencySamples();
        }));
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks.acquisitions, 0);
    EXPECT_EQ (latencyAfterTheCallback, 64);

    // The current latency was 64 as soon as prepare returned. The latency that JUCE stores and
    // announces to listeners follows only when the message thread has run, so the test has to wait
    // for it.
    GuiTestSupport::pumpMessagesUntil ([&] { return fixture.processor.getLatencySamples() == 64; }, 5000);
    EXPECT_EQ (fixture.processor.getLatencySamples(), 64);

    EXPECT_EQ (hostSide.latencyChanges, 2);
    // Both notices must have come under the message manager's lock, including the one caused
    // inside the audio callback.
    EXPECT_EQ (hostSide.latencyChangesOutsideTheMessageThreadsLock, 0);
    fixture.processor.removeListener (&hostSide);
}

TEST (PluginAudioProcessor, BuildsThePluginInTheMessageThreadsRole)
{
    // As a host on this platform does: construction on a thread of its own
    // while the message thread runs.
    ScratchFolders folders;
    // The -1 means that the factory never ran. It is set on the host's thread and read after the
    // join.
    std::atomic<int> lockedWhileBuilding { -1 };
    std::atomic<bool> done { false };

    std::thread hostThread (
        [&]
        {
            {
                // The processor is given a function that builds the plug-in and not a finished
                // one. Building can then happen inside the constructor, after it has taken the
                // message thread's role, so the code of the plug-in may rely on that role although
                // the thread is the host's.
                PluginAudioProcessor processor (
                    stereoOutputOnly(),
                    [&]
                    {
                        lockedWhileBuilding = MessageRole::isHeldByThisThread() ? 1 : 0;
                        auto plugin = std::make_unique<TestPlugin> (kindsTable);
                        plugin->hostRanges.addRange ({ 0, 10 });
                        return std::unique_ptr<BasePlugin> (std::move (plugin));
                    },
                    &folders.roots);
                // All seven parameters of the table lie in the range from 0 to 10, which the
                // function sets before it hands the plug-in over.
                EXPECT_EQ (processor.getParameters().size(), 7);
            }
            // Set after the inner block, when the processor is already destroyed. The message loop
            // below thus runs during the destruction as well as the construction, as either may
            // need it.
            done = true;
        });

    // The host's thread may have to wait for the message thread to lend its role, so messages must
    // be handled here before the join; joining at once could leave both threads waiting for each
    // other.
    for (int turn = 0; turn < 500 && ! done; ++turn)
        pumpMessages (10);

    hostThread.join();
    EXPECT_EQ (lockedWhileBuilding.load(), 1);
}

} // namespace PluginAudioProcessorTest
