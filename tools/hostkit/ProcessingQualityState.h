#pragma once

#include <juce_core/juce_core.h>

class HostedPlugin;

/** Sets a plug-in's real-time and offline processing quality, which no host
    parameter exposes, by rewriting the "ProcessingQuality" part of the state
    it saves (the JUCE component state's XML) and restoring that state. Fails,
    leaving the plug-in as it was, when the state has no such part or the
    plug-in does not take the quality (a name it does not know).

    Message thread, like every HostedPlugin call. */
juce::Result setProcessingQuality (HostedPlugin& plugin, const juce::String& qualityText);
