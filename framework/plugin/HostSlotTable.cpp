/*
 * Maps a fixed array of host automation slots to parameters, in both directions. slots leads from
 * a slot to its parameter through atomics; slotOfParameter leads back under mapLock, until freeze
 * builds a sorted copy that findSlot reads without a lock. bind and unbind run on the message
 * thread and update both directions, while host values pass through setValue and getValue. A slot
 * with no parameter still keeps the last value the host sent.
 */
#include "framework/plugin/HostSlotTable.h"

#include "framework/parameters/ParameterManager.h"
#include "framework/threads/ThreadRole.h"

#include <algorithm>
#include <cmath>

HostSlotTable::HostSlotTable (ParameterManager& manager) : parameters (manager)
{
}

int HostSlotTable::addSlot() noexcept
{
    ThreadRole::assertMessageThread();

    // The separate load and store are enough because slots are added on the message thread only.
    // With a count of 3 the new slot is 3 and the count becomes 4; a full table answers -1.
    const auto slot = count.load();
    if (slot >= maxSlots)
        return -1;

    count.store (slot + 1, std::memory_order_release);
    return slot;
}

void HostSlotTable::freeze()
{
    ThreadRole::assertMessageThread();

    if (isFrozen())
        return;

    const juce::ScopedLock lock (mapLock);

    // Only automatable parameters get a place, so an index missing from the frozen list can never
    // be found in a slot later.
    for (int position = 0; position < parameters.getNumParameters(); ++position)
        if (auto* parameter = parameters.getParameterAt (position); parameter != nullptr && parameter->isAuto())
            frozenIndices.push_back (parameter->getIndex());

    // Sorted for the binary search in findFrozenPosition. frozenSlots runs parallel to this list,
    // so neither may be reordered or resized once frozen is set.
    std::sort (frozenIndices.begin(), frozenIndices.end());
    frozenSlots = std::make_unique<std::atomic<int>[]> (frozenIndices.size());

    for (size_t position = 0; position < frozenIndices.size(); ++position)
    {
        const auto index = frozenIndices[position];
        // -1 stands for "no slot", because 0 is a slot number itself.
        frozenSlots[position].store (slotOfParameter.contains (index) ? slotOfParameter[index] : -1);
    }

    // Stored last, with release order, so that a thread that sees the flag also sees the finished
    // arrays.
    frozen.store (true, std::memory_order_release);
}

int HostSlotTable::findFrozenPosition (int parameterIndex) const noexcept
{
    // lower_bound gives the first index not below the wanted one, so equality must still be
    // tested. With indices 4, 9 and 12, looking for 9 gives position 1, while 10 lands on 12 and
    // gives -1.
    const auto found = std::lower_bound (frozenIndices.begin(), frozenIndices.end(), parameterIndex);
    return (found != frozenIndices.end() && *found == parameterIndex) ? (int) (found - frozenIndices.begin()) : -1;
}

void HostSlotTable::setSlotOfParameter (int parameterIndex, int slot)
{
    const juce::ScopedLock lock (mapLock);
    // The locked map is kept current after the freeze too, alongside the atomic copy that findSlot
    // then reads.
    slotOfParameter.set (parameterIndex, slot);

    if (isFrozen())
        if (const auto position = findFrozenPosition (parameterIndex); position >= 0)
            frozenSlots[(size_t) position].store (slot, std::memory_order_release);
}

void HostSlotTable::removeSlotOfParameter (int parameterIndex)
{
    const juce::ScopedLock lock (mapLock);
    slotOfParameter.remove (parameterIndex);

    if (isFrozen())
        if (const auto position = findFrozenPosition (parameterIndex); position >= 0)
            frozenSlots[(size_t) position].store (-1, std::memory_order_release);
}

bool HostSlotTable::bind (int slot, Parameter& parameter)
{
    ThreadRole::assertMessageThread();

    // A parameter added to the manager after the table froze has no place in
    // the lock-free map, so it cannot be found in a slot and may not hold one.
    if (isFrozen() && findFrozenPosition (parameter.getIndex()) < 0)
        return false;

    // A parameter holds one slot at most. Moving A from slot 2 to slot 5, where B sits, first
    // empties slot 2, then puts A in slot 5 and removes B's map entry, which leaves B without a
    // slot.
    const auto previousSlot = findSlot (parameter.getIndex());
    if (previousSlot >= 0 && previousSlot != slot)
        unbind (previousSlot);

    if (! parameter.isAuto() || ! isOpen (slot))
        return false;

    Parameter* displaced = nullptr;
    {
        // slotLock covers only the exchange of the pointer and is released before the map is
        // updated under mapLock, so the two locks are not nested. In between, the two directions
        // can briefly disagree.
        const juce::ScopedLock lock (slotLock);
        displaced = slots[(size_t) slot].load();
        if (displaced == &parameter)
            return false;

        slots[(size_t) slot].store (&parameter, std::memory_order_release);
    }

    if (displaced != nullptr)
        removeSlotOfParameter (displaced->getIndex());
    setSlotOfParameter (parameter.getIndex(), slot);

    return true;
}

void HostSlotTable::unbind (int slot)
{
    ThreadRole::assertMessageThread();

    if (! isOpen (slot))
        return;

    Parameter* parameter = nullptr;
    {
        const juce::ScopedLock lock (slotLock);
        parameter = slots[(size_t) slot].load();
        // An already empty slot returns here, before any change message is sent.
        if (parameter == nullptr)
            return;
        slots[(size_t) slot].store (nullptr, std::memory_order_release);
    }

    removeSlotOfParameter (parameter->getIndex());
    changeBroadcaster.sendChangeMessage();
}

Parameter* HostSlotTable::getParameter (int slot) const noexcept
{
    // Tests the array bounds rather than isOpen; a slot that was never opened holds null, since
    // bind refuses it.
    if (slot < 0 || slot >= maxSlots)
        return nullptr;

    return slots[(size_t) slot].load (std::memory_order_acquire);
}

int HostSlotTable::findSlot (int parameterIndex) const
{
    if (isFrozen())
    {
        const auto position = findFrozenPosition (parameterIndex);
        return position >= 0 ? frozenSlots[(size_t) position].load (std::memory_order_acquire) : -1;
    }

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

    // Stored before the parameter is looked up, so that an unbound slot can report it back through
    // getValue and getText.
    hostValues[(size_t) slot].store (value);

    auto* parameter = getParameter (slot);
    if (parameter == nullptr)
        return;

    // The flag is up exactly for the duration of the call below, so code that runs inside it can
    // ask isBeingSetByHost and tell a host change from another one.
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

    // A bound slot reports the parameter's live value, which may have moved since the host last
    // wrote to the slot.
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
    ThreadRole::assertNotAudioThread();

    if (! isOpen (slot))
        return {};

    if (auto* parameter = getParameter (slot))
        return parameters.getParameterName (parameter->getIndex());

    // Slots count from 0 but are shown from 1: slot 0 is "Parameter 1".
    return "Parameter " + juce::String (slot + 1);
}

juce::String HostSlotTable::getText (int slot) const
{
    ThreadRole::assertNotAudioThread();

    if (! isOpen (slot))
        return {};

    if (auto* parameter = getParameter (slot))
        return parameter->getDisplayText();

    // Eight decimals, so a stored 0.5 reads "0.50000000".
    return juce::String (hostValues[(size_t) slot].load(), 8);
}

bool HostSlotTable::isMeta (int slot) const
{
    if (! isOpen (slot))
        return false;

    // An open slot without a parameter is not meta.
    auto* parameter = getParameter (slot);
    return parameter != nullptr && parameter->isMeta();
}
