#include "instrument/VelmoraCoreAdapter.h"

#include "framework/plugin/BasePlugin.h"
#include "instrument/VelmoraParameterManager.h"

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
    const auto index = parameter->getIndex();

    if (index >= ParamId::tuningExtended && index <= ParamId::tuningFine)
    {
        core.setTuningSemitones (productManager.getTuningSemitones());
        return;
    }

    core.setParameter (index, { parameter->getNormalisedValue(), parameter->getValue(), parameter->getIntValue(),
                                parameter->getBoolValue() });
}
