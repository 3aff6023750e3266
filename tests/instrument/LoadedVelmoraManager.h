#pragma once

#include "instrument/VelmoraParameterManager.h"

#include <VelmoraResources.h>

#include <memory>

// The product's manager built from the embedded definition table, loaded the
// way the plug-in base loads it, without a plug-in around it (no owner).
inline std::unique_ptr<VelmoraParameterManager> makeLoadedVelmoraManager()
{
    auto manager = std::make_unique<VelmoraParameterManager> (nullptr, VelmoraResources::PluginParameters_xml,
                                                              VelmoraResources::PluginParameters_xmlSize);
    manager->loadDefinitions();
    return manager;
}
