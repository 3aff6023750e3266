/*
 * Keeps the entries in an ordered list, with lookups beside it that hold pointers to the same
 * entries, grouped by source and, for each timing, by destination. Adding, removing or changing an
 * entry updates the list, then the lookups where they are affected, and calls the listeners last,
 * so that they see a consistent model. Queries turn the pointers back into list positions and
 * return copies. The lock is re-entrant, so these methods can call one another, and a listener can
 * query the model from within its call.
 */
#include "editor/ModulationMatrixModel.h"

namespace
{
bool isSource (int source) noexcept
{
    return source >= 0 && source < ModulationMatrixModel::numSources;
}
} // namespace

ModulationMatrixModel::ModulationMatrixModel() = default;
ModulationMatrixModel::~ModulationMatrixModel() = default;

juce::String ModulationMatrixModel::getSourceName (int source)
{
    static const char* const names[numSources] = { "Modulation",       "Expression", "Pitch Bend", "Velocity", "Pitch",
                                                   "Channel Pressure", "Sustain",    "Arpe Gate",  "Arpe Tie" };
    return isSource (source) ? juce::String (names[source]) : juce::String();
}

bool ModulationMatrixModel::isNoteTimeSource (int source) noexcept
{
    return source == velocitySource || source == pitchSource;
}

const ModulationMatrixModel::Item& ModulationMatrixModel::getDefaultItem() noexcept
{
    static const Item defaultItem;
    return defaultItem;
}

int ModulationMatrixModel::getNumItems() const
{
    const juce::ScopedLock held (lock);
    return items.size();
}

ModulationMatrixModel::Item ModulationMatrixModel::getItem (int index) const
{
    const juce::ScopedLock held (lock);
    // OwnedArray's operator[] gives null for a position outside the list, so no separate range
    // check is needed.
    const auto* item = items[index];
    return item != nullptr ? *item : getDefaultItem();
}

void ModulationMatrixModel::addItem (const Item& item, int index, bool notify)
{
    const juce::ScopedLock held (lock);
    // OwnedArray::insert appends for any position outside the list.
    items.insert (index, new Item (item));
    // Comes before the listeners are called, so that a query from itemAdded already finds the new
    // entry.
    rebuildIndexes();

    if (notify)
        callListeners ([this, &item] (Listener& listener) { listener.itemAdded (*this, item); });
}

void ModulationMatrixModel::removeItem (int index)
{
    const juce::ScopedLock held (lock);

    if (! juce::isPositiveAndBelow (index, items.size()))
        return;

    // Removing deletes the entry, so the listeners are given this copy.
    const auto removed = *items[index];
    items.remove (index);
    // Until this has run, the lookups still hold a pointer to the deleted entry.
    rebuildIndexes();
    callListeners ([this, &removed] (Listener& listener) { listener.itemRemoved (*this, removed); });
}

void ModulationMatrixModel::moveItem (int fromIndex, int toIndex)
{
    const juce::ScopedLock held (lock);

    if (fromIndex == toIndex || ! juce::isPositiveAndBelow (fromIndex, items.size()))
        return;

    // OwnedArray::move takes any target outside the list as the last place.
    items.move (fromIndex, toIndex);
}

void ModulationMatrixModel::setItem (int index, const Item& item)
{
    const juce::ScopedLock held (lock);
    auto* stored = items[index];

    if (stored == nullptr || *stored == item)
        return;

    // Kept before the overwrite, both for the comparison below and for the listeners.
    const auto oldItem = *stored;
    *stored = item;

    // A change of the amount alone is written into the same object, which the lookups already
    // point to.
    if (oldItem.source != item.source || oldItem.destination != item.destination)
        rebuildIndexes();

    callListeners ([this, &oldItem, &item] (Listener& listener) { listener.itemChanged (*this, oldItem, item); });
}

float ModulationMatrixModel::getSourceValue (int source) const
{
    const juce::ScopedLock held (lock);
    return isSource (source) ? sourceValues[(size_t) source] : 0.0f;
}

void ModulationMatrixModel::setSourceValue (int source, float value)
{
    const juce::ScopedLock held (lock);

    if (isSource (source))
        sourceValues[(size_t) source] = value;
}

//==============================================================================
juce::Array<int> ModulationMatrixModel::getItemPositionsOfSource (int source) const
{
    const juce::ScopedLock held (lock);
    return isSource (source) ? positionsOf (itemsOfSource[(size_t) source]) : juce::Array<int>();
}

juce::Array<int> ModulationMatrixModel::getDestinationsOfSource (int source) const
{
    const juce::ScopedLock held (lock);
    return isSource (source) ? destinationsOfSource[(size_t) source] : juce::Array<int>();
}

juce::Array<int> ModulationMatrixModel::getDestinations (Timing timing) const
{
    const juce::ScopedLock held (lock);
    return indexOf (timing).destinations;
}

juce::Array<int> ModulationMatrixModel::getItemPositionsForDestination (Timing timing, int destination) const
{
    const juce::ScopedLock held (lock);
    const auto& byDestination = indexOf (timing).itemsByDestination;
    // Uses find because operator[] would insert an empty list for an unknown destination, and does
    // not exist for a const map.
    const auto found = byDestination.find (destination);
    return found != byDestination.end() ? positionsOf (found->second) : juce::Array<int>();
}

juce::Array<int> ModulationMatrixModel::positionsOf (const juce::Array<const Item*>& indexed) const
{
    juce::Array<int> positions;

    // Positions come in lookup order, which need not be ascending: if entries 0 and 1 share a
    // source and moveItem (0, 1) swaps them, the result is 1, 0.
    for (const auto* item : indexed)
        positions.add (items.indexOf (item));

    return positions;
}

const ModulationMatrixModel::Index& ModulationMatrixModel::indexOf (Timing timing) const noexcept
{
    return timing == Timing::noteTime ? noteTimeIndex : continuousIndex;
}

//==============================================================================
void ModulationMatrixModel::addListener (Listener* listener)
{
    const juce::ScopedLock held (lock);

    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void ModulationMatrixModel::removeListener (Listener* listener)
{
    const juce::ScopedLock held (lock);
    listeners.removeFirstMatchingValue (listener);
}

// The caller must hold the lock. With listeners 0..2, if 1 removes itself, the one from place 2
// slides down to 1 but has already been told, and 0 comes next. If several go at once, the index
// can lie past the end; the array then returns null, which is skipped.
template<typename Call>
void ModulationMatrixModel::callListeners (Call call)
{
    // Last registered first; a listener may remove itself while it is told.
    for (auto i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners[i])
            call (*listener);
}

//==============================================================================
void ModulationMatrixModel::clearIndexes()
{
    // clearQuick keeps the allocated memory for the refill that follows.
    for (auto& list : itemsOfSource)
        list.clearQuick();

    for (auto& list : destinationsOfSource)
        list.clearQuick();

    for (auto* index : { &continuousIndex, &noteTimeIndex })
    {
        index->destinations.clearQuick();
        index->itemsByDestination.clear();
    }
}

void ModulationMatrixModel::rebuildIndexes()
{
    const juce::ScopedLock held (lock);
    clearIndexes();

    for (const auto* item : items)
    {
        // An entry without a source or destination, such as a newly added default one, stays in
        // the list but enters no lookup.
        if (item->destination < 0 || ! isSource (item->source))
            continue;

        itemsOfSource[(size_t) item->source].add (item);
        // Two entries from source 2 to destination 7 are both kept as items, but 7 is listed once.
        destinationsOfSource[(size_t) item->source].addIfNotAlreadyThere (item->destination);

        // Sources 3 and 4 go to the note-time lookup, the others to the continuous one; a
        // destination fed by both kinds appears in both.
        auto& index = isNoteTimeSource (item->source) ? noteTimeIndex : continuousIndex;
        index.destinations.addIfNotAlreadyThere (item->destination);
        index.itemsByDestination[item->destination].add (item);
    }
}
