#include "tools/hostkit/ProcessingQualityState.h"

#include "tools/hostkit/StateParameters.h"

namespace
{
/** The values of the state's "ProcessingQuality" part; null without one. */
juce::XmlElement* qualityValues (juce::XmlElement& state)
{
    auto* quality = state.getChildByName ("ProcessingQuality");
    auto* values = quality != nullptr ? quality->getChildByName ("Preset") : nullptr;
    return values != nullptr ? values->getChildByName ("Parameters") : nullptr;
}

/** Whether every quality of the plug-in's saved state reads as the text. */
bool takesQuality (const HostedPlugin& plugin, const juce::String& qualityText)
{
    const auto state = readStateXml (plugin);
    auto* values = state != nullptr ? qualityValues (*state) : nullptr;
    if (values == nullptr || values->getNumChildElements() == 0)
        return false;

    for (const auto* parameter : values->getChildIterator())
        if (! parameter->getStringAttribute ("value").equalsIgnoreCase (qualityText.trim()))
            return false;

    return true;
}
} // namespace

juce::Result setProcessingQuality (HostedPlugin& plugin, const juce::String& qualityText)
{
    const auto previous = plugin.getState();
    const auto edited = editStateXml (plugin,
                                      [&] (juce::XmlElement& xml)
                                      {
                                          const auto refusal = juce::Result::fail (
                                              "the plug-in's state has no processing quality to set");
                                          auto* values = qualityValues (xml);

                                          if (values == nullptr || values->getNumChildElements() == 0)
                                              return refusal;

                                          for (auto* parameter : values->getChildIterator())
                                              parameter->setAttribute ("value", qualityText);

                                          return juce::Result::ok();
                                      });

    if (edited.failed())
        return edited;

    // A plug-in reads a quality it does not know as one it does: that is no
    // success, and the plug-in goes back to the state it had.
    if (takesQuality (plugin, qualityText))
        return juce::Result::ok();

    plugin.setState (previous);
    return juce::Result::fail ("the plug-in has no processing quality \"" + qualityText + "\"");
}
