#pragma once

#include "framework/host/PluginAudioProcessor.h"

// Supplied by the product; the host adapter calls both from its constructor.

/** The bus layout the instrument offers the host. */
PluginAudioProcessor::BusesProperties createBusesProperties();

/** A new instance of the product's plug-in class (caller owns). */
BasePlugin* createPluginInstance();
