#pragma once

#include "plugin/barehost/BarePlugin.h"
#include "tools/hostkit/StateParameters.h"
#include "tools/hostkit/Vst3State.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** The XML of a bare host's instance's state, as the plug-in wrote it; null
    when it cannot be read. */
inline std::unique_ptr<juce::XmlElement> readBareStateXml (BareHost::BarePlugin& plugin)
{
    const auto state = plugin.getState();
    const auto parts = Vst3State::splitJuceTrailer (juce::MemoryBlock (state.data(), state.size()));
    return parts
               ? juce::AudioProcessor::getXmlFromBinary (parts->pluginData.getData(), (int) parts->pluginData.getSize())
               : nullptr;
}

/** The value a product parameter has in a bare host's instance's state;
    nothing when the state holds no such parameter. */
inline std::optional<juce::String> parameterInBareState (BareHost::BarePlugin& plugin, const juce::String& name)
{
    if (const auto xml = readBareStateXml (plugin))
        for (auto* section : xml->getChildIterator())
            if (auto* preset = section->getChildByName ("Preset"))
                if (auto* parameters = preset->getChildByName ("Parameters"))
                    for (auto* param : parameters->getChildIterator())
                        if (param->getStringAttribute ("name") == name)
                            return param->getStringAttribute ("value");
    return std::nullopt;
}

/** Sets a product parameter in a bare host's instance through its state, for
    parameters the host cannot reach (the play mode, for one): the component's
    state is read, the value changed in its XML and the state restored. False
    when the state could not be read or holds no such parameter. */
inline bool setParameterInBareState (BareHost::BarePlugin& plugin, const juce::String& name, const juce::String& value)
{
    const auto state = plugin.getState();
    auto parts = Vst3State::splitJuceTrailer (juce::MemoryBlock (state.data(), state.size()));
    if (! parts)
        return false;

    auto xml = juce::AudioProcessor::getXmlFromBinary (parts->pluginData.getData(), (int) parts->pluginData.getSize());
    if (xml == nullptr)
        return false;

    if (! setParameterValueInStateXml (*xml, name, value))
        return false;

    parts->pluginData.reset();
    juce::AudioProcessor::copyXmlToBinary (*xml, parts->pluginData);
    const auto edited = Vst3State::joinJuceTrailer (*parts);
    const auto* bytes = static_cast<const char*> (edited.getData());
    return plugin.setState (std::vector<char> (bytes, bytes + edited.getSize())) == Steinberg::kResultOk;
}
