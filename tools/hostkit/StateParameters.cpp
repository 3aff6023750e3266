#include "tools/hostkit/StateParameters.h"

#include "tools/hostkit/Vst3State.h"

juce::Result setParameterInState (HostedPlugin& plugin, const juce::String& name, const juce::String& value)
{
    auto parts = Vst3State::split (plugin.getState());
    const auto component = parts ? Vst3State::splitJuceTrailer (parts->component) : std::nullopt;
    if (! component)
        return juce::Result::fail ("the plug-in's state cannot be read");

    auto xml =
        juce::AudioProcessor::getXmlFromBinary (component->pluginData.getData(), (int) component->pluginData.getSize());
    if (xml == nullptr)
        return juce::Result::fail ("the plug-in's state holds no XML");

    bool found = false;
    for (auto* section : xml->getChildIterator())
        if (auto* preset = section->getChildByName ("Preset"))
            if (auto* parameters = preset->getChildByName ("Parameters"))
                for (auto* param : parameters->getChildIterator())
                    if (param->getStringAttribute ("name") == name)
                    {
                        param->setAttribute ("value", value);
                        found = true;
                    }

    if (! found)
        return juce::Result::fail ("the plug-in's state holds no parameter \"" + name + "\"");

    juce::MemoryBlock pluginData;
    juce::AudioProcessor::copyXmlToBinary (*xml, pluginData);
    parts->component = Vst3State::joinJuceTrailer ({ pluginData, component->privateData });
    return plugin.setState (Vst3State::join (*parts));
}
