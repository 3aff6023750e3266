/*
 * Prepares one block for the plug-in's process, runs it and copies out what came back. The sample
 * vectors are owned by the Bus entries, the SDK's bus structs point at their pointer arrays, and
 * data points at those structs and at the lists. None of these vectors may be resized after
 * construction, or the chain of pointers breaks.
 */
#include "plugin/barehost/ProcessCall.h"

#include <algorithm>

namespace BareHost
{

ProcessCall::ProcessCall (BarePlugin& pluginToCall, const BlockInput& input)
    : plugin (pluginToCall),
      inputEvents (input.events),
      outputEvents (EventList::withRoom (outputEventRoom)),
      inputChanges (input.parameterChanges),
      outputChanges (ParameterChanges::withRoom (outputParameterRoom, outputParameterRoom)),
      context (plugin.processContext())
{
    using namespace Steinberg::Vst;
    // A negative count gives empty buffers, while data.numSamples below still passes the number on
    // as it was given.
    const auto numSamples = static_cast<size_t> (std::max<Steinberg::int32> (0, input.numSamples));

    // Every bus gets buffers, the inputs silent.
    inputBuses = makeBuses (kInput, numSamples);
    outputBuses = makeBuses (kOutput, numSamples);
    inputs = hostBuses (inputBuses);
    outputs = hostBuses (outputBuses);

    data.processMode = plugin.setup().processMode;
    // Matches channelBuffers32, the one kind of buffer that hostBuses() fills in.
    data.symbolicSampleSize = kSample32;
    data.numSamples = input.numSamples;
    data.numInputs = static_cast<Steinberg::int32> (inputs.size());
    data.numOutputs = static_cast<Steinberg::int32> (outputs.size());
    // An empty vector's data() need not be null, so a missing direction is made an explicit null.
    data.inputs = inputs.empty() ? nullptr : inputs.data();
    data.outputs = outputs.empty() ? nullptr : outputs.data();
    data.inputParameterChanges = &inputChanges;
    data.outputParameterChanges = &outputChanges;
    data.inputEvents = &inputEvents;
    data.outputEvents = &outputEvents;
    // The context is a member of this object, so its address holds for as long as the call does.
    data.processContext = input.withContext ? &context : nullptr;
}

std::vector<ProcessCall::Bus> ProcessCall::makeBuses (Steinberg::Vst::BusDirection direction, size_t numSamples) const
{
    using namespace Steinberg::Vst;
    auto& component = plugin.component();
    std::vector<Bus> buses (static_cast<size_t> (component.getBusCount (kAudio, direction)));
    for (size_t i = 0; i < buses.size(); ++i)
    {
        BusInfo info {};
        component.getBusInfo (kAudio, direction, static_cast<Steinberg::int32> (i), info);
        // Pointers are taken after the channels have their final size. A stereo bus of 512 samples
        // gets two vectors of 512 zeros and two pointers; moving the Bus list later leaves those
        // samples where they are.
        buses[i].channels.assign (static_cast<size_t> (info.channelCount), std::vector<float> (numSamples, 0.0f));
        for (auto& channel : buses[i].channels)
            buses[i].pointers.push_back (channel.data());
    }
    return buses;
}

// The result points into buses, which must therefore stay alive and unchanged while it is used.
std::vector<Steinberg::Vst::AudioBusBuffers> ProcessCall::hostBuses (std::vector<Bus>& buses)
{
    std::vector<Steinberg::Vst::AudioBusBuffers> host (buses.size());
    for (size_t i = 0; i < buses.size(); ++i)
    {
        host[i].numChannels = static_cast<Steinberg::int32> (buses[i].pointers.size());
        host[i].channelBuffers32 = buses[i].pointers.data();
    }
    return host;
}

Steinberg::tresult ProcessCall::run()
{
    result = plugin.processor().process (data);
    // The transport moves on whatever process returned; the result is kept for output().
    plugin.advance (data.numSamples);
    return result;
}

BlockOutput ProcessCall::output() const
{
    BlockOutput output;
    output.result = result;
    // The first output bus alone is reported. Before run(), result is still kResultFalse and the
    // channels are silent.
    if (! outputBuses.empty())
        output.channels = outputBuses.front().channels;
    output.events = outputEvents.all();
    output.parameterChanges = outputChanges.allPoints();
    return output;
}

} // namespace BareHost
