/*
 * Passes the host's settings and parameter changes on to the engine. The engine takes a single
 * tuning, so a change to one of its parts makes the manager work out the whole afresh.
 */
#include "instrument/VelmoraCoreAdapter.h"

#include "framework/plugin/BasePlugin.h"
#include "instrument/VelmoraParameterManager.h"

namespace
{
// The parameters that make up the one tuning the engine takes.
constexpr ParamRange tuningParameters { ParamId::tuningExtended, ParamId::tuningFine };
} // namespace

VelmoraCoreAdapter::VelmoraCoreAdapter (BasePlugin& owner, VelmoraParameterManager& manager)
    : BasePluginCore (manager), plugin (owner), productManager (manager)
{
}

void VelmoraCoreAdapter::prepare (bool sampleRateChanged, bool blockSizeChanged)
{
    core.prepare (plugin.getHostSampleRate(), plugin.getHostBlockSize(), sampleRateChanged, blockSizeChanged);
}

void VelmoraCoreAdapter::parameterChanged (Parameter* parameter)
{
    const auto id = paramIdAt (parameter->getIndex());

    if (tuningParameters.contains (id))
    {
        // The changed parameter's own value is not read: in extended mode coarse 3 and fine 25
        // give 3.25, otherwise the plain tuning goes out.
        core.setTuningSemitones (productManager.getTuningSemitones());
        return;
    }

    core.setParameter (id, { parameter->getNormalisedValue(), parameter->getValue(), parameter->getIntValue(),
                             parameter->getBoolValue() });
}
