#pragma once

#include "tools/hostkit/HostedPlugin.h"

#include <functional>
#include <optional>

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

/** The same edit of the plug-in's own state XML, for hosts of other kinds:
    sets the value text of the product parameter of that name wherever the
    state's sections hold it; false when none does. */
bool setParameterValueInStateXml (juce::XmlElement& state, const juce::String& name, const juce::String& value);

/** The value text of the product parameter of that name in the plug-in's own
    state XML (the first section that holds it); nothing when none does. */
std::optional<juce::String> parameterValueInStateXml (const juce::XmlElement& state, const juce::String& name);

/** Maps a MIDI controller (0..127) to a product parameter in the state's
    controller map, as a project saved after learning it would hold it. Fails,
    changing nothing, when the state holds no controller map. */
juce::Result mapControllerInState (HostedPlugin& plugin, int controller, const juce::String& parameterName);

/** The same edit of the plug-in's own state XML, for hosts of other kinds. */
juce::Result mapControllerInStateXml (juce::XmlElement& state, int controller, const juce::String& parameterName);

/** Lays a preset file's "Preset" element over the state's parameter section
    ("ParametersState"), as loading that preset over the current sound does:
    each of its values replaces the section's value of the same name or joins
    the section, and its "ExtraData" (a scene's banks and randomizer
    settings), when it has one, replaces the section's. Values the section's
    kind does not hold are dropped by the plug-in when it restores the state.
    Fails, changing nothing, for an element that is not a "Preset" or a state
    without a parameter section. */
juce::Result applyPresetInState (HostedPlugin& plugin, const juce::XmlElement& preset);
