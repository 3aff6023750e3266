#pragma once

#include "tools/hostkit/HostedPlugin.h"

/** Sets a product parameter that the host cannot reach (not a host parameter,
    such as "Play Mode") the way a host restores a project: by editing the
    value text in the plug-in's own state and restoring that state. Fails,
    changing nothing, when the state cannot be read or holds no parameter of
    that name. Message thread. */
juce::Result setParameterInState (HostedPlugin& plugin, const juce::String& name, const juce::String& value);
