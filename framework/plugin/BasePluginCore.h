#pragma once

#include "framework/plugin/ContentTypeId.h"

#include <juce_core/juce_core.h>

class Parameter;
class ParameterManager;

/** A synthesis core as the framework sees it.

    Every call into a core, by the framework or by the product, runs under the
    plug-in's core lock; the core itself takes no lock. All operations have
    neutral defaults so that a core implements only what it needs. */
class BasePluginCore
{
public:
    explicit BasePluginCore (ParameterManager& manager) : parameterManager (manager) {}
    virtual ~BasePluginCore() = default;

    virtual void prepare (bool sampleRateChanged, bool blockSizeChanged) {}
    virtual void parameterChanged (Parameter* parameter) {}
    virtual void suspend (ContentTypeId contentType) {}
    virtual void resume (ContentTypeId contentType) {}
    virtual void beginParameterUpdate() {}
    virtual void endParameterUpdate() {}

    /** The parameter indices this core listens to, as sorted ranges.
        Empty means every parameter of the manager. */
    virtual juce::SparseSet<int> getParameterRanges() const { return {}; }

    /** Hands the core every parameter's value, in index order of its ranges,
        between one begin and one end of a parameter update. Takes no lock: it
        runs during start-up, before audio starts. */
    void updateAllParameters();

    ParameterManager& getParameterManager() const noexcept { return parameterManager; }

private:
    ParameterManager& parameterManager;
};
