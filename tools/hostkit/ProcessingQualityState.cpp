#include "tools/hostkit/ProcessingQualityState.h"

#include "tools/hostkit/StateParameters.h"

juce::Result setProcessingQuality (HostedPlugin& plugin, const juce::String& qualityText)
{
    return editStateXml (plugin,
                         [&] (juce::XmlElement& xml)
                         {
                             const auto refusal =
                                 juce::Result::fail ("the plug-in's state has no processing quality to set");
                             auto* quality = xml.getChildByName ("ProcessingQuality");
                             auto* values = quality != nullptr ? quality->getChildByName ("Preset") : nullptr;
                             values = values != nullptr ? values->getChildByName ("Parameters") : nullptr;

                             if (values == nullptr || values->getNumChildElements() == 0)
                                 return refusal;

                             for (auto* parameter : values->getChildIterator())
                                 parameter->setAttribute ("value", qualityText);

                             return juce::Result::ok();
                         });
}
