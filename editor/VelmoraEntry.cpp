#include "editor/VelmoraEditor.h"
#include "framework/host/PluginFactoryFunctions.h"

// The product's factory functions, which the bundle's entry calls: the
// instrument with its editor.

PluginAudioProcessor::BusesProperties createBusesProperties()
{
    return Velmora::getBusesProperties();
}

BasePlugin* createPluginInstance()
{
    return new VelmoraWithEditor();
}
