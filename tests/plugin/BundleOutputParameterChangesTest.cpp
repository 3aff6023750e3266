#include "plugin/BundleFixture.h"
#include "plugin/Vst3Component.h"
#include "tools/hostkit/StateParameters.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <vector>

namespace BundleOutputParameterChangesTest
{

// A value the plug-in sets itself while it plays (here a mapped controller
// moving "Cutoff" on the audio thread) reaches the host in the output
// parameter changes of the process call that set it. The wrapper looks for
// changed parameters only when one was set since its last call, so this
// calls the component's process directly, as a host does, and reads what
// each call reports.

namespace
{
constexpr int blockSize = 256;
constexpr int mappedController = 74;

/** One legacy controller event at sample 0, or none. */
struct ControllerEvents final : Steinberg::Vst::IEventList
{
    std::vector<Steinberg::Vst::Event> events;

    void setController (int value)
    {
        Steinberg::Vst::Event event {};
        event.type = Steinberg::Vst::Event::kLegacyMIDICCOutEvent;
        event.midiCCOut.channel = 0;
        event.midiCCOut.controlNumber = (Steinberg::uint8) mappedController;
        event.midiCCOut.value = (Steinberg::int8) value;
        events = { event };
    }

    Steinberg::int32 PLUGIN_API getEventCount() override { return (Steinberg::int32) events.size(); }
    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32 index, Steinberg::Vst::Event& e) override
    {
        if (index < 0 || index >= getEventCount())
            return Steinberg::kResultFalse;
        e = events[(size_t) index];
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addEvent (Steinberg::Vst::Event&) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

/** The last value of each parameter a process call reported. */
struct ReportedChanges final : Steinberg::Vst::IParameterChanges
{
    struct Queue final : Steinberg::Vst::IParamValueQueue
    {
        Steinberg::Vst::ParamID id = 0;
        double lastValue = -1.0;

        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        Steinberg::int32 PLUGIN_API getPointCount() override { return lastValue < 0.0 ? 0 : 1; }
        Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32, Steinberg::int32& offset,
                                                Steinberg::Vst::ParamValue& value) override
        {
            offset = 0;
            value = lastValue;
            return Steinberg::kResultOk;
        }
        Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32, Steinberg::Vst::ParamValue value,
                                                Steinberg::int32& index) override
        {
            lastValue = value;
            index = 0;
            return Steinberg::kResultOk;
        }
        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override
        {
            *object = nullptr;
            return Steinberg::kNoInterface;
        }
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }
    };

    // Room for every parameter, so that no queue moves while the plug-in
    // holds it.
    std::vector<Queue> queues = std::vector<Queue> (4096);
    int used = 0;

    Steinberg::int32 PLUGIN_API getParameterCount() override { return used; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
    {
        return index >= 0 && index < used ? &queues[(size_t) index] : nullptr;
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id,
                                                                   Steinberg::int32& index) override
    {
        for (index = 0; index < used; ++index)
            if (queues[(size_t) index].id == id)
                return &queues[(size_t) index];
        if (used == (int) queues.size())
            return nullptr;
        queues[(size_t) used] = Queue {};
        queues[(size_t) used].id = id;
        index = used;
        return &queues[(size_t) used++];
    }
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

/** What one process call of blockSize samples reported, with the controller
    sent at its first sample when there is one. */
std::vector<double> reportedValues (Steinberg::Vst::IAudioProcessor& processor, std::optional<int> controllerValue)
{
    std::vector<float> left (blockSize), right (blockSize);
    float* channels[] = { left.data(), right.data() };
    Steinberg::Vst::AudioBusBuffers output {};
    output.numChannels = 2;
    output.channelBuffers32 = channels;

    ControllerEvents input;
    if (controllerValue)
        input.setController (*controllerValue);
    ReportedChanges reported;

    Steinberg::Vst::ProcessData data;
    data.processMode = Steinberg::Vst::kRealtime;
    data.symbolicSampleSize = Steinberg::Vst::kSample32;
    data.numSamples = blockSize;
    data.numInputs = 0;
    data.numOutputs = 1;
    data.outputs = &output;
    data.inputEvents = &input;
    data.outputParameterChanges = &reported;

    EXPECT_EQ (processor.process (data), Steinberg::kResultTrue);

    std::vector<double> values;
    for (int i = 0; i < reported.used; ++i)
        values.push_back (reported.queues[(size_t) i].lastValue);
    return values;
}
} // namespace

TEST (BundleOutputParameterChanges, AValueThePluginSetsReachesTheHostWithThatCallAndOnlyThen)
{
    auto plugin = loadBuiltBundle (48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (48000.0, blockSize, false);
    ASSERT_TRUE (editStateXml (*plugin,
                               [] (juce::XmlElement& state)
                               {
                                   auto* map = state.getChildByName ("MidiControlMap");
                                   if (map == nullptr)
                                       return juce::Result::fail ("the state holds no controller map");
                                   auto* assign = map->createNewChildElement ("assign");
                                   assign->setAttribute ("CC", mappedController);
                                   assign->setAttribute ("param", "Cutoff");
                                   return juce::Result::ok();
                               })
                     .wasOk());

    auto* component = findComponent (plugin->getInstance());
    ASSERT_NE (component, nullptr);
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor),
               Steinberg::kResultOk);
    ASSERT_NE (processor, nullptr);

    // Whatever loading the state left to report goes first.
    reportedValues (*processor, std::nullopt);

    // Cutoff starts at 0; every value below differs from the one before.
    for (const int value : { 127, 0, 64, 127 })
    {
        const auto label = "controller value " + std::to_string (value);
        const auto reported = reportedValues (*processor, value);
        ASSERT_EQ (reported.size(), 1u) << label;
        EXPECT_NEAR (reported.front(), value / 127.0, 1.0e-6) << label;

        for (int quiet = 0; quiet < 3; ++quiet)
            EXPECT_TRUE (reportedValues (*processor, std::nullopt).empty()) << label << ", quiet call " << quiet;
    }
    processor->release();
}

} // namespace BundleOutputParameterChangesTest
