#pragma once

#include "plugin/barehost/BarePlugin.h"

namespace BareHost
{

/** One process call of a bare host's instance, with every buffer and list
    made when it is built: run() is then the plug-in's process alone, so that
    a test can count what the plug-in allocates or locks in it. The output
    lists have room made ahead (outputEventRoom events, outputParameterRoom
    parameters of as many points each), so that the plug-in's additions
    allocate nothing on the host's side either. run() advances the
    instance's transport; run it once, on any thread. The instance must
    outlive the call. */
class ProcessCall
{
public:
    static constexpr size_t outputEventRoom = 1024, outputParameterRoom = 256;

    ProcessCall (BarePlugin& plugin, const BlockInput& input);

    ProcessCall (const ProcessCall&) = delete;
    ProcessCall& operator= (const ProcessCall&) = delete;

    Steinberg::tresult run();
    BlockOutput output() const;

private:
    struct Bus
    {
        std::vector<std::vector<float>> channels;
        std::vector<float*> pointers;
    };

    std::vector<Bus> makeBuses (Steinberg::Vst::BusDirection direction, size_t numSamples) const;
    static std::vector<Steinberg::Vst::AudioBusBuffers> hostBuses (std::vector<Bus>& buses);

    BarePlugin& plugin;
    std::vector<Bus> inputBuses, outputBuses;
    std::vector<Steinberg::Vst::AudioBusBuffers> inputs, outputs;
    EventList inputEvents, outputEvents;
    ParameterChanges inputChanges, outputChanges;
    Steinberg::Vst::ProcessContext context;
    Steinberg::Vst::ProcessData data;
    Steinberg::tresult result = Steinberg::kResultFalse;
};

} // namespace BareHost
