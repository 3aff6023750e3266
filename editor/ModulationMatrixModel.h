#pragma once

#include <juce_events/juce_events.h>

#include <array>
#include <map>
#include <memory>

/** The entries of a modulation matrix: each routes one of nine MIDI or
    arpeggiator sources to a destination with a bipolar amount. The model
    keeps the entries in order, indexes them by source and by destination
    (continuous and note-time sources apart), holds each source's current
    value and tells its listeners about added, removed and changed entries.

    Invariant: after an entry is added or removed, or its source or
    destination changes, the indexes hold exactly the entries whose source is
    0..8 and whose destination is 0 or more. Moving an entry keeps the
    indexes as they were: they refer to entries, not positions.

    Which destinations exist, who fills the source values and who triggers
    the two broadcasters is the owner's business: nothing in this program
    creates a model, so the matrix widget edits its own rows until an owner
    attaches one.

    Threads: every public operation holds the model's lock, so an owner may
    read it from another thread. Entries are handed out as copies, never as
    references that could outlive the lock. Listeners are called while the
    lock is held: a listener must not wait for another thread that uses the
    model, or both stop for good. */
class ModulationMatrixModel
{
public:
    static constexpr int numSources = 9;
    static constexpr int velocitySource = 3;
    static constexpr int pitchSource = 4;

    struct Item
    {
        int source = -1; // -1: none
        int destination = -1; // -1: none
        float amount = 0.0f; // -1..1

        bool operator== (const Item& other) const noexcept
        {
            return source == other.source && destination == other.destination && amount == other.amount;
        }
        bool operator!= (const Item& other) const noexcept { return ! operator== (other); }
    };

    /** Sources applied once per note (velocity, pitch) or all the time. */
    enum class Timing
    {
        continuous,
        noteTime
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void itemAdded (ModulationMatrixModel& model, const Item& item) = 0;
        virtual void itemRemoved (ModulationMatrixModel& model, const Item& item) = 0;
        virtual void itemChanged (ModulationMatrixModel& model, const Item& oldItem, const Item& newItem) = 0;
    };

    ModulationMatrixModel();
    ~ModulationMatrixModel();

    /** "Modulation", "Expression", "Pitch Bend", "Velocity", "Pitch",
        "Channel Pressure", "Sustain", "Arpe Gate", "Arpe Tie"; empty for any
        other id. Needs no lock. */
    static juce::String getSourceName (int source);
    /** True for velocity and pitch. */
    static bool isNoteTimeSource (int source) noexcept;
    /** (-1, -1, 0): what an out-of-range position reads. */
    static const Item& getDefaultItem() noexcept;

    int getNumItems() const;
    /** A copy of the entry, or the default item outside 0..count-1. */
    Item getItem (int index) const;

    /** Inserts a copy at the position, or appends it for -1 or any position
        outside the list; listeners hear of it only when notify is set. */
    void addItem (const Item& item, int index, bool notify);
    /** Out of range: nothing. */
    void removeItem (int index);
    /** A target past the end means the last position; a source position out
        of range does nothing. Nobody is told, and the indexes stay. */
    void moveItem (int fromIndex, int toIndex);
    /** Out of range or equal to the stored entry: nothing. The indexes are
        rebuilt only when the source or the destination changed. */
    void setItem (int index, const Item& item);

    /** 0 for ids outside 0..8. */
    float getSourceValue (int source) const;
    /** For the owner, before it sends sourceValuesChanged; ignores ids
        outside 0..8. */
    void setSourceValue (int source, float value);

    //==============================================================================
    // The indexes, as positions of the entries in the list (in index order)
    // and destination numbers. Empty for a source outside 0..8.
    juce::Array<int> getItemPositionsOfSource (int source) const;
    juce::Array<int> getDestinationsOfSource (int source) const;
    juce::Array<int> getDestinations (Timing timing) const;
    juce::Array<int> getItemPositionsForDestination (Timing timing, int destination) const;

    /** Null and duplicates are ignored. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Held by every operation; an owner may hold it across several reads. */
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    /** For the owner to trigger: after it wrote source values, and after it
        replaced the entries. */
    juce::ChangeBroadcaster sourceValuesChanged;
    juce::ChangeBroadcaster itemsChanged;

private:
    struct Index
    {
        juce::Array<int> destinations;
        std::map<int, juce::Array<const Item*>> itemsByDestination;
    };

    void rebuildIndexes();
    void clearIndexes();
    juce::Array<int> positionsOf (const juce::Array<const Item*>& indexed) const;
    const Index& indexOf (Timing timing) const noexcept;

    template<typename Call>
    void callListeners (Call call);

    juce::Array<Listener*> listeners;
    juce::OwnedArray<Item> items;
    std::array<juce::Array<const Item*>, numSources> itemsOfSource;
    std::array<juce::Array<int>, numSources> destinationsOfSource;
    Index continuousIndex, noteTimeIndex;
    std::array<float, numSources> sourceValues {};
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationMatrixModel)
};
