#pragma once

#include "engine/core/VelmoraCore.h"
#include "framework/plugin/BasePluginCore.h"
#include "instrument/VelmoraParameterManager.h"

class BasePlugin;

/** The engine as the framework sees it: parameter changes arrive as parameter
    objects and leave as plain values, the tuning parameters as one combined
    tuning, and prepare reads the host rate from the plug-in.

    Every call runs under the plug-in's core lock, like the engine's own. */
class VelmoraCoreAdapter : public BasePluginCore, public VelmoraParameterManager::DelayBufferSource
{
public:
    VelmoraCoreAdapter (BasePlugin& plugin, VelmoraParameterManager& manager);

    void prepare (bool sampleRateChanged, bool blockSizeChanged) override;
    void parameterChanged (Parameter* parameter) override;
    void suspend (ContentTypeId) override { core.suspend(); }
    void resume (ContentTypeId type) override { core.resume (contentKindOf (type.number())); }

    VelmoraCore& getEngine() noexcept { return core; }

    // Read by the editor without the lock; the delay keeps them as atomics.
    bool isLeftDelayBufferExceeded() const noexcept override { return core.getDelay().isLeftDelayBufferExceeded(); }
    bool isRightDelayBufferExceeded() const noexcept override { return core.getDelay().isRightDelayBufferExceeded(); }

private:
    BasePlugin& plugin;
    VelmoraParameterManager& productManager;
    VelmoraCore core;
};
