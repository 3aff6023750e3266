#include "tools/hostkit/DirectProcessCall.h"

// The SDK's headers shadow a member in a constructor of their own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#pragma GCC diagnostic pop

namespace
{
// Interfaces handed to the plug-in for the length of a call only: they are
// not reference counted and answer no query.
template<typename Interface>
struct NotCounted : Interface
{
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

/** At most one event, at sample 0. */
struct OneEvent final : NotCounted<Steinberg::Vst::IEventList>
{
    Steinberg::Vst::Event event {};
    bool present = false;

    Steinberg::int32 PLUGIN_API getEventCount() override { return present ? 1 : 0; }
    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32 index, Steinberg::Vst::Event& e) override
    {
        if (! present || index != 0)
            return Steinberg::kResultFalse;
        e = event;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addEvent (Steinberg::Vst::Event&) override { return Steinberg::kResultFalse; }
};

/** The last value the plug-in gave one parameter. */
struct ReportedQueue final : NotCounted<Steinberg::Vst::IParamValueQueue>
{
    Steinberg::Vst::ParamID id = 0;
    double lastValue = 0.0;
    bool hasValue = false;

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return hasValue ? 1 : 0; }
    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& offset,
                                            Steinberg::Vst::ParamValue& value) override
    {
        if (! hasValue || index != 0)
            return Steinberg::kResultFalse;
        offset = 0;
        value = lastValue;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32, Steinberg::Vst::ParamValue value,
                                            Steinberg::int32& index) override
    {
        lastValue = value;
        hasValue = true;
        index = 0;
        return Steinberg::kResultOk;
    }
};

/** The parameters one call reported, in a fixed number of queues. */
struct ReportedChanges final : NotCounted<Steinberg::Vst::IParameterChanges>
{
    explicit ReportedChanges (size_t capacity) : queues (capacity) {}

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
        if (used == (Steinberg::int32) queues.size())
            return nullptr;
        queues[(size_t) used] = ReportedQueue {};
        queues[(size_t) used].id = id;
        index = used;
        return &queues[(size_t) used++];
    }

    std::vector<ReportedQueue> queues;
    Steinberg::int32 used = 0;
};
} // namespace

struct DirectProcessCall::Call
{
    Call (Steinberg::Vst::IAudioProcessor& audioProcessor, int blockSize, size_t numParameters)
        : processor (audioProcessor), left ((size_t) blockSize), right ((size_t) blockSize), reported (numParameters)
    {
        channels[0] = left.data();
        channels[1] = right.data();
        output.numChannels = 2;
        output.channelBuffers32 = channels;

        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numSamples = blockSize;
        data.numInputs = 0;
        data.numOutputs = 1;
        data.outputs = &output;
        data.inputEvents = &events;
        data.outputParameterChanges = &reported;
    }

    ~Call() { processor.release(); }

    Steinberg::Vst::IAudioProcessor& processor;
    std::vector<float> left, right;
    float* channels[2] {};
    Steinberg::Vst::AudioBusBuffers output {};
    OneEvent events;
    ReportedChanges reported;
    Steinberg::Vst::ProcessData data;
};

std::unique_ptr<DirectProcessCall> DirectProcessCall::create (HostedPlugin& plugin, int blockSize)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            component = static_cast<Steinberg::Vst::IComponent*> (client.getIComponentPtr());
        }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    plugin.getInstance().getExtensions (visitor);

    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    if (visitor.component == nullptr
        || visitor.component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor)
               != Steinberg::kResultOk
        || processor == nullptr)
        return nullptr;

    // Room for as many parameters as the plug-in could report.
    return std::unique_ptr<DirectProcessCall> (
        new DirectProcessCall (std::make_unique<Call> (*processor, blockSize, 8192)));
}

DirectProcessCall::DirectProcessCall (std::unique_ptr<Call> newCall) : call (std::move (newCall))
{
}

DirectProcessCall::~DirectProcessCall() = default;

bool DirectProcessCall::process (const std::optional<juce::MidiMessage>& event)
{
    auto& events = call->events;
    events.present = event.has_value();
    if (event)
    {
        auto& e = events.event;
        e = {};
        if (event->isNoteOn())
        {
            e.type = Steinberg::Vst::Event::kNoteOnEvent;
            e.noteOn.channel = (Steinberg::int16) (event->getChannel() - 1);
            e.noteOn.pitch = (Steinberg::int16) event->getNoteNumber();
            e.noteOn.velocity = event->getFloatVelocity();
            e.noteOn.noteId = -1;
        }
        else if (event->isNoteOff())
        {
            e.type = Steinberg::Vst::Event::kNoteOffEvent;
            e.noteOff.channel = (Steinberg::int16) (event->getChannel() - 1);
            e.noteOff.pitch = (Steinberg::int16) event->getNoteNumber();
            e.noteOff.noteId = -1;
        }
        else if (event->isController())
        {
            e.type = Steinberg::Vst::Event::kLegacyMIDICCOutEvent;
            e.midiCCOut.channel = (Steinberg::int8) (event->getChannel() - 1);
            e.midiCCOut.controlNumber = (Steinberg::uint8) event->getControllerNumber();
            e.midiCCOut.value = (Steinberg::int8) event->getControllerValue();
        }
        else
        {
            return false;
        }
    }
    call->reported.used = 0;
    return call->processor.process (call->data) == Steinberg::kResultTrue;
}

std::vector<std::pair<std::uint32_t, double>> DirectProcessCall::getReportedChanges() const
{
    std::vector<std::pair<std::uint32_t, double>> changes;
    for (Steinberg::int32 i = 0; i < call->reported.used; ++i)
        changes.emplace_back (call->reported.queues[(size_t) i].id, call->reported.queues[(size_t) i].lastValue);
    return changes;
}

float DirectProcessCall::getOutputPeak() const
{
    float peak = 0.0f;
    for (const auto* side : { &call->left, &call->right })
        for (const auto sample : *side)
            peak = std::max (peak, std::abs (sample));
    return peak;
}
