#include "instrument/Velmora.h"

#include "framework/host/PluginFactoryFunctions.h"
#include "instrument/VelmoraParameterManager.h"

#include <VelmoraResources.h>

Velmora::Velmora()
    : BasePlugin (std::make_unique<VelmoraParameterManager> (this, VelmoraResources::PluginParameters_xml,
                                                             VelmoraResources::PluginParameters_xmlSize))
{
    // Until scene presets exist, the state's parameter section holds every
    // product parameter, so that a host's saved project restores all of them.
    juce::SparseSet<int> everything;
    everything.addRange ({ 0, numProductParameters });
    defineContentType (everything, -1, 0, "2.0.0");
}

juce::SparseSet<int> Velmora::getHostParameterRanges() const
{
    juce::SparseSet<int> ranges;
    ranges.addRange ({ 0, 100 });
    return ranges;
}

bool Velmora::isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layout) const
{
    return layout.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void Velmora::processBlock (ProcessContext& context)
{
    // Controllers drive their mapped parameters; the raw bytes are read so
    // that no MidiMessage is built on the audio thread.
    for (const auto event : *context.midi)
        if (event.numBytes == 3 && (event.data[0] & 0xf0) == 0xb0)
            getMidiControlMap().handleControllerMessage (event.data[1], event.data[2]);

    context.buffer->clear();
    context.midi->clear();
}

PluginAudioProcessor::BusesProperties Velmora::getBusesProperties()
{
    return PluginAudioProcessor::BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

//==============================================================================
PluginAudioProcessor::BusesProperties createBusesProperties()
{
    return Velmora::getBusesProperties();
}

BasePlugin* createPluginInstance()
{
    return new Velmora();
}
