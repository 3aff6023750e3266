#include "instrument/sequencer/LiveOverride.h"

#include "framework/threads/ThreadRole.h"

LiveOverride::LiveOverride (ParameterManager& manager)
{
    ThreadRole::assertMessageThread();

    for (int i = 0; i < numSwitches; ++i)
    {
        auto* parameter = manager.getParameter (switchRange.at (i));
        switches[(size_t) i] = parameter;

        if (parameter != nullptr)
            parameter->addListener (this);
    }
}

LiveOverride::~LiveOverride()
{
    for (auto* parameter : switches)
        if (parameter != nullptr)
            parameter->removeListener (this);
}

void LiveOverride::parameterChanged (Parameter* parameter)
{
    if (parameter == nullptr)
        return;

    if (! switchRange.containsIndex (parameter->getIndex()))
        return;

    const auto position = switchRange.offsetOf (paramIdAt (parameter->getIndex()));

    auto& value = values[(size_t) (position / 2)];

    if (! parameter->getBoolValue())
    {
        value.store (0, std::memory_order_relaxed);
        return;
    }

    // Turning the partner off reports back here synchronously and zeroes the
    // lane, so the lane's own value is written after it. The cached pointer
    // saves the manager's lookup lock on the audio thread.
    if (auto* partner = switches[(size_t) (position ^ 1)])
        partner->setBoolValue (false, true);

    const auto isSetSwitch = position % 2 == 0;
    value.store (isSetSwitch ? 1 : -1, std::memory_order_relaxed);
}
