#include "tools/hostkit/ProcessingQualityState.h"

#include "tools/hostkit/HostedPlugin.h"
#include "tools/hostkit/Vst3State.h"

#include <juce_audio_processors/juce_audio_processors.h>

juce::Result setProcessingQuality (HostedPlugin& plugin, const juce::String& qualityText)
{
    const auto refusal = juce::Result::fail ("the plug-in's state has no processing quality to set");
    auto parts = Vst3State::split (plugin.getState());

    if (! parts)
        return refusal;

    auto component = Vst3State::splitJuceTrailer (parts->component);

    if (! component)
        return refusal;

    auto xml =
        juce::AudioProcessor::getXmlFromBinary (component->pluginData.getData(), (int) component->pluginData.getSize());
    auto* quality = xml != nullptr ? xml->getChildByName ("ProcessingQuality") : nullptr;
    auto* values = quality != nullptr ? quality->getChildByName ("Preset") : nullptr;
    values = values != nullptr ? values->getChildByName ("Parameters") : nullptr;

    if (values == nullptr || values->getNumChildElements() == 0)
        return refusal;

    for (auto* parameter : values->getChildIterator())
        parameter->setAttribute ("value", qualityText);

    component->pluginData.reset();
    juce::AudioProcessor::copyXmlToBinary (*xml, component->pluginData);
    parts->component = Vst3State::joinJuceTrailer (*component);
    return plugin.setState (Vst3State::join (*parts));
}
