#pragma once

#include "framework/parameters/Parameter.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>

class ParameterManager;

/** The host's view of the parameters: which parameter sits at each of at most
    256 slots (a slot is the parameter's position in the host's list), the last
    value the host wrote to each slot, and whether a host write is being applied
    to a slot at this moment.

    Invariants: a slot below getCount() holds at most one parameter, a parameter
    sits in at most one slot, only parameters flagged auto are bound, and the
    parameter-to-slot map holds exactly the bound pairs.

    Slots are opened and bound once while the plug-in starts; nothing in this
    system rebinds them later, so the host's list stays fixed for the plug-in's
    life. The bound parameters and the parameter-to-slot map each have their
    own lock, taken for single accesses only, never while another lock of the
    table is held; the host values and host-write flags are atomics.

    Threads: addSlot, bind and unbind on the message thread, while the plug-in
    starts; every read, and setValue, on any thread. Nothing allocates after
    construction but the change messages and the texts. */
class HostSlotTable
{
public:
    static constexpr int maxSlots = 256;

    /** Every slot empty; the manager's parameters are bound later. */
    explicit HostSlotTable (ParameterManager& parameters);

    /** Opens the next slot and returns it; -1 once all maxSlots are open. */
    int addSlot() noexcept;
    int getCount() const noexcept { return count; }

    /** Binds the parameter to the slot, first unbinding it from any other slot
        it holds. Refused (false, nothing more changes) for a parameter not
        flagged auto or a slot that is not open; false too when the slot holds
        the parameter already. True when the binding changed; the caller tells
        the host and the listeners then. */
    bool bind (int slot, Parameter& parameter);

    /** Empties an open slot that holds a parameter and sends a change message;
        nothing otherwise. */
    void unbind (int slot);

    /** The bound parameter; null when none or out of range. */
    Parameter* getParameter (int slot) const;
    /** The slot of the parameter with this index; -1 when it has none. */
    int findSlot (int parameterIndex) const;

    /** The host's write: a finite value is limited to 0..1 and stored; a bound
        parameter then takes it with notification while the slot's host-write
        flag is raised. Nothing for a slot that is not open or a value that is
        not finite. */
    void setValue (int slot, float value);
    /** True only while setValue applies a host write to the slot's parameter,
        so that the change is not sent straight back to the host. */
    bool isBeingSetByHost (int slot) const noexcept;

    /** 0 for a slot that is not open; the bound parameter's normalised value;
        the last host value when unbound. */
    float getValue (int slot) const;
    /** 0 for a slot that is not open or unbound; else the normalised value the
        parameter had when the start-up values were remembered. */
    float getDefaultValue (int slot) const;
    /** Empty for a slot that is not open; the bound parameter's name;
        "Parameter " and slot + 1 when unbound. */
    juce::String getName (int slot) const;
    /** Empty for a slot that is not open; the bound parameter's display text;
        the last host value with 8 decimals when unbound. */
    juce::String getText (int slot) const;
    /** The bound parameter's meta flag; false when not open or unbound. */
    bool isMeta (int slot) const;

    /** Sends a change message whenever a binding changes. */
    juce::ChangeBroadcaster& getChangeBroadcaster() noexcept { return changeBroadcaster; }

private:
    bool isOpen (int slot) const noexcept { return slot >= 0 && slot < count; }

    ParameterManager& parameters;
    juce::CriticalSection slotLock, mapLock;
    std::array<Parameter*, maxSlots> slots {};
    juce::HashMap<int, int> slotOfParameter { 101 };
    std::array<std::atomic<float>, maxSlots> hostValues {};
    std::array<std::atomic<int>, maxSlots> hostSetFlags {};
    int count = 0;
    juce::ChangeBroadcaster changeBroadcaster;

    JUCE_DECLARE_NON_COPYABLE (HostSlotTable)
};
