#include "framework/host/PluginAudioProcessor.h"
#include "framework/host/PluginFactoryFunctions.h"

// The plug-in's entry, compiled into the bundle itself: it ties the framework's
// adapter to the product's factory functions.

PluginAudioProcessor::PluginAudioProcessor()
    : PluginAudioProcessor (createBusesProperties(),
                            PluginFactory ([] { return std::unique_ptr<BasePlugin> (createPluginInstance()); }))
{
}

/** Called by JUCE's plug-in wrapper once per instance. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginAudioProcessor();
}
