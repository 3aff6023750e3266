#include "framework/plugin/HostSlotTable.h"

#include "framework/parameters/ParameterManager.h"

#include <cmath>

HostSlotTable::HostSlotTable (ParameterManager& manager) : parameters (manager)
{
}

int HostSlotTable::addSlot() noexcept
{
    return count < maxSlots ? count++ : -1;
}

bool HostSlotTable::bind (int slot, Parameter& parameter)
{
    const auto previousSlot = findSlot (parameter.getIndex());
    if (previousSlot >= 0 && previousSlot != slot)
        unbind (previousSlot);

    if (! parameter.isAuto() || ! isOpen (slot))
        return false;

    Parameter* displaced = nullptr;
    {
        const juce::ScopedLock lock (slotLock);
        if (slots[(size_t) slot] == &parameter)
            return false;

        displaced = slots[(size_t) slot];
        slots[(size_t) slot] = &parameter;
    }

    {
        const juce::ScopedLock lock (mapLock);
        if (displaced != nullptr)
            slotOfParameter.remove (displaced->getIndex());
        slotOfParameter.set (parameter.getIndex(), slot);
    }

    return true;
}

void HostSlotTable::unbind (int slot)
{
    if (! isOpen (slot))
        return;

    Parameter* parameter = nullptr;
    {
        const juce::ScopedLock lock (slotLock);
        parameter = slots[(size_t) slot];
        if (parameter == nullptr)
            return;
        slots[(size_t) slot] = nullptr;
    }

    {
        const juce::ScopedLock lock (mapLock);
        slotOfParameter.remove (parameter->getIndex());
    }

    changeBroadcaster.sendChangeMessage();
}

Parameter* HostSlotTable::getParameter (int slot) const
{
    if (slot < 0 || slot >= maxSlots)
        return nullptr;

    const juce::ScopedLock lock (slotLock);
    return slots[(size_t) slot];
}

int HostSlotTable::findSlot (int parameterIndex) const
{
    const juce::ScopedLock lock (mapLock);
    return slotOfParameter.contains (parameterIndex) ? slotOfParameter[parameterIndex] : -1;
}

void HostSlotTable::setValue (int slot, float value)
{
    if (! isOpen (slot))
        return;

    // Hosts may send anything; a parameter only ever sees a position in 0..1.
    if (! std::isfinite (value))
        return;
    value = juce::jlimit (0.0f, 1.0f, value);

    hostValues[(size_t) slot].store (value);

    auto* parameter = getParameter (slot);
    if (parameter == nullptr)
        return;

    hostSetFlags[(size_t) slot].exchange (1);
    parameter->setNormalisedValue (value, true);
    hostSetFlags[(size_t) slot].store (0);
}

bool HostSlotTable::isBeingSetByHost (int slot) const noexcept
{
    return slot >= 0 && slot < maxSlots && hostSetFlags[(size_t) slot].load() != 0;
}

float HostSlotTable::getValue (int slot) const
{
    if (! isOpen (slot))
        return 0.0f;

    if (auto* parameter = getParameter (slot))
        return parameter->getNormalisedValue();

    return hostValues[(size_t) slot].load();
}

float HostSlotTable::getDefaultValue (int slot) const
{
    if (! isOpen (slot))
        return 0.0f;

    if (auto* parameter = getParameter (slot))
        return parameters.getDefaultValue (parameter->getIndex());

    return 0.0f;
}

juce::String HostSlotTable::getName (int slot) const
{
    if (! isOpen (slot))
        return {};

    if (auto* parameter = getParameter (slot))
        return parameters.getParameterName (parameter->getIndex());

    return "Parameter " + juce::String (slot + 1);
}

juce::String HostSlotTable::getText (int slot) const
{
    if (! isOpen (slot))
        return {};

    if (auto* parameter = getParameter (slot))
        return parameter->getDisplayText();

    return juce::String (hostValues[(size_t) slot].load(), 8);
}

bool HostSlotTable::isMeta (int slot) const
{
    if (! isOpen (slot))
        return false;

    auto* parameter = getParameter (slot);
    return parameter != nullptr && parameter->isMeta();
}
