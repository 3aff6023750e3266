#include "instrument/Velmora.h"

#include "framework/host/PluginFactoryFunctions.h"

#include <VelmoraResources.h>

Velmora::Velmora()
    : BasePlugin (std::make_unique<ParameterManager> (VelmoraResources::PluginParameters_xml,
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
