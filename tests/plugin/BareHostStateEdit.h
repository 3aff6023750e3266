#pragma once

#include "plugin/barehost/BarePlugin.h"
#include "tools/hostkit/StateParameters.h"
#include "tools/hostkit/Vst3State.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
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
    const auto xml = readBareStateXml (plugin);
    return xml != nullptr ? parameterValueInStateXml (*xml, name) : std::nullopt;
}

/** Edits the XML of a bare host's instance's state and restores the edited
    state, as a host restores a project. False, changing nothing, when the
    state could not be read or the edit refuses. */
inline bool editBareStateXml (BareHost::BarePlugin& plugin, const std::function<bool (juce::XmlElement&)>& edit)
{
    const auto state = plugin.getState();
    auto parts = Vst3State::splitJuceTrailer (juce::MemoryBlock (state.data(), state.size()));
    if (! parts)
        return false;

    auto xml = juce::AudioProcessor::getXmlFromBinary (parts->pluginData.getData(), (int) parts->pluginData.getSize());
    if (xml == nullptr || ! edit (*xml))
        return false;

    parts->pluginData.reset();
    juce::AudioProcessor::copyXmlToBinary (*xml, parts->pluginData);
    const auto edited = Vst3State::joinJuceTrailer (*parts);
    const auto* bytes = static_cast<const char*> (edited.getData());
    return plugin.setState (std::vector<char> (bytes, bytes + edited.getSize())) == Steinberg::kResultOk;
}

/** Sets a product parameter in a bare host's instance through its state, for
    parameters the host cannot reach (the play mode, for one). False when the
    state could not be read or holds no such parameter. */
inline bool setParameterInBareState (BareHost::BarePlugin& plugin, const juce::String& name, const juce::String& value)
{
    return editBareStateXml (plugin, [&] (juce::XmlElement& xml) { return setParameterValueInStateXml (xml, name, value); });
}
