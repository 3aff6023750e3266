#pragma once

#include "framework/parameters/Parameter.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class ParameterManager;

/** The host's view of the parameters: which parameter sits at each of at most
    256 slots (a slot is the parameter's position in the host's list), the last
    value the host wrote to each slot, and whether a host write is being applied
    to a slot at this moment.

    Invariants: a slot below getCount() holds at most one parameter, a parameter
    sits in at most one slot, only parameters flagged auto are bound, and the
    parameter-to-slot map holds exactly the bound pairs.

    Slots are opened and bound while the plug-in starts, which then freezes the
    table: from there on the set of parameters that may hold a slot is fixed,
    and every read is a plain atomic load, never a lock, so the audio thread may
    look slots up. Nothing in this system rebinds a slot later, so the host's
    list stays fixed for the plug-in's life; a later bind or unbind stays safe
    all the same (the bound parameter of each slot and the slot of each
    bindable parameter are atomics), and the bound parameters and the
    parameter-to-slot map keep their own locks, which only bind and unbind
    take, one at a time, to keep writers in order. The host values and
    host-write flags are atomics.

    Threads: addSlot, bind, unbind and freeze on the message thread; every
    read, and setValue, on any thread, lock-free once frozen (before that,
    findSlot takes the map's lock). Nothing allocates after freeze but the
    change messages and the texts. */
class HostSlotTable
{
public:
    static constexpr int maxSlots = 256;

    /** Every slot empty; the manager's parameters are bound later. */
    explicit HostSlotTable (ParameterManager& parameters);

    /** Opens the next slot and returns it; -1 once all maxSlots are open. */
    int addSlot() noexcept;
    int getCount() const noexcept { return count.load (std::memory_order_acquire); }

    /** Binds the parameter to the slot, first unbinding it from any other slot
        it holds. Refused (false, nothing more changes) for a parameter not
        flagged auto, a slot that is not open and, once frozen, a parameter the
        manager did not hold when the table froze; false too when the slot
        holds the parameter already. True when the binding changed; the caller
        tells the host and the listeners then. */
    bool bind (int slot, Parameter& parameter);

    /** Empties an open slot that holds a parameter and sends a change message;
        nothing otherwise. */
    void unbind (int slot);

    /** Ends start-up: remembers every parameter of the manager flagged auto,
        in index order, with its slot, so that findSlot reads without a lock
        from here on. Later calls change nothing. */
    void freeze();
    bool isFrozen() const noexcept { return frozen.load (std::memory_order_acquire); }

    /** The bound parameter; null when none or out of range. Lock-free. */
    Parameter* getParameter (int slot) const noexcept;
    /** The slot of the parameter with this index; -1 when it has none.
        Lock-free once frozen. */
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
        "Parameter " and slot + 1 when unbound. Allocates: never on the audio
        thread, nor is getText. */
    juce::String getName (int slot) const;
    /** Empty for a slot that is not open; the bound parameter's display text;
        the last host value with 8 decimals when unbound. */
    juce::String getText (int slot) const;
    /** The bound parameter's meta flag; false when not open or unbound. */
    bool isMeta (int slot) const;

    /** Sends a change message whenever a binding changes. */
    juce::ChangeBroadcaster& getChangeBroadcaster() noexcept { return changeBroadcaster; }

private:
    bool isOpen (int slot) const noexcept { return slot >= 0 && slot < getCount(); }
    /** The position of a bindable parameter in the frozen lists; -1 when the
        index is not among them. */
    int findFrozenPosition (int parameterIndex) const noexcept;
    void setSlotOfParameter (int parameterIndex, int slot);
    void removeSlotOfParameter (int parameterIndex);

    ParameterManager& parameters;
    juce::CriticalSection slotLock, mapLock;
    std::array<std::atomic<Parameter*>, maxSlots> slots {};
    std::array<std::atomic<float>, maxSlots> hostValues {};
    std::array<std::atomic<int>, maxSlots> hostSetFlags {};
    std::atomic<int> count { 0 };

    // The parameter-to-slot map: a hash map under the map's lock until the
    // table freezes, then the sorted indices of every bindable parameter,
    // fixed from then on, each with its slot (-1 for none) in an atomic.
    juce::HashMap<int, int> slotOfParameter { 101 };
    std::vector<int> frozenIndices;
    std::unique_ptr<std::atomic<int>[]> frozenSlots;
    std::atomic<bool> frozen { false };

    juce::ChangeBroadcaster changeBroadcaster;

    JUCE_DECLARE_NON_COPYABLE (HostSlotTable)
};
