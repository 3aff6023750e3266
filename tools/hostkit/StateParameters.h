#pragma once

#include "tools/hostkit/HostedPlugin.h"

#include <functional>

/** The XML of the plug-in's own state (the JUCE component state inside the
    VST3 state); null when the state cannot be read. Message thread. */
std::unique_ptr<juce::XmlElement> readStateXml (const HostedPlugin& plugin);

/** Edits the XML of the plug-in's own state (the JUCE component state inside
    the VST3 state) and restores the edited state, the way a host restores a
    project. The edit fails to refuse; then, or when the state cannot be read,
    nothing changes. Message thread. */
juce::Result editStateXml (HostedPlugin& plugin, const std::function<juce::Result (juce::XmlElement&)>& edit);

/** Sets a product parameter that the host cannot reach (not a host parameter,
    such as "Play Mode") by editing its value text in the state. Fails,
    changing nothing, when the state holds no parameter of that name. */
juce::Result setParameterInState (HostedPlugin& plugin, const juce::String& name, const juce::String& value);
