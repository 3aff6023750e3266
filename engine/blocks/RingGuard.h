#pragma once

#include "engine/blocks/LineSizing.h"
#include "engine/blocks/RingClearing.h"
#include "engine/blocks/ZeroedBuffer.h"

#include <algorithm>
#include <cstddef>

/*  A ring read through a window of consecutive slots (an interpolator's
    taps) keeps, just in front of its slot 0, copies of its last guardSlots
    slots: a window that runs over the ring's end is read from the copies on
    to slot 0 instead of wrapping, and the ring costs guardSlots samples more
    than its length instead of a second copy of everything.

    The copies are refreshed each time the write position wraps to 0 (see
    refreshGuard). Until then they are what a window reaching past the end
    wants: such a window holds slot 0 and the slots before it in age, and the
    last slots hold last lap's samples until the write position reaches
    them, which is after every window that reads them through the copies. */

/** Where a window of windowSlots slots that starts at position (counted
    from slot 0, 0 <= position <= 2 x length - windowSlots) starts in a ring
    of length slots with windowSlots - 1 copies in front: the same position
    when the window fits before the end, else one lap back (negative for a
    window read partly from the copies). */
constexpr int windowStartIn (int position, int length, int windowSlots) noexcept
{
    return position + windowSlots > length ? position - length : position;
}

/** Copies the ring's last guardSlots slots in front of slot 0; call it when
    the write position wraps to 0. */
template<typename T>
void refreshGuard (T* ring, int length, int guardSlots) noexcept
{
    std::copy (ring + length - guardSlots, ring + length, ring - guardSlots);
}

/** Whether a ring's memory follows its length down as well as up. */
enum class RingMemory
{
    exactLength, // a shorter length gives the memory back
    keptWhenShorter // only a longer length allocates again
};

/** The memory of a ring of length slots with guardSlots copies in front of
    slot 0 (for a ring without them, 0): it starts as zeros, and it is
    zeroed again either at once or a slice at a time while its owner keeps
    running (see RingClearing). It remembers whether the owner wrote to it
    since it was last all zeros, so that memory of zeros is never zeroed
    twice: a line that a host only prepares costs one pass, not two.

    setLength and allocate allocate (preparing thread); everything else is
    noexcept and allocation-free, for the one thread that renders. The owner
    reads and writes the slots itself and tells the ring when it wrote
    (noteWritten) and, while a clearing is pending, how many samples
    (getClearing().wrote). */
template<typename T, int guardSlots, RingMemory memory>
class GuardedRing
{
public:
    /** The ring's length from now on, with nothing left to clear. Memory
        that holds that length already is zeroed when it was written;
        missing memory is allocated as zeros with LineSizing::now, or when
        memory for another length exists (it follows the rate); deferred, a
        ring without memory waits for allocate. */
    void setLength (int slots, LineSizing sizing)
    {
        length = slots;
        if (hasMemory())
        {
            if (written)
                clear();
        }
        else if (sizing == LineSizing::now || ! buffer.empty())
        {
            allocate();
        }
        // Without memory there is nothing to clear: the clearing never
        // becomes pending until allocate gives it the length.
        clearing.setLength (hasMemory() ? length : 0);
    }

    /** Memory for the length, as zeros, unless it is there already. */
    void allocate()
    {
        if (hasMemory())
            return;
        buffer.allocateZeroed ((std::size_t) length + guardSlots);
        written = false;
        clearing.setLength (length);
    }

    bool hasMemory() const noexcept
    {
        const auto needed = (std::size_t) length + guardSlots;
        if constexpr (memory == RingMemory::exactLength)
            return ! buffer.empty() && buffer.size() == needed;
        else
            return ! buffer.empty() && buffer.size() >= needed;
    }

    std::size_t getBytes() const noexcept { return buffer.size() * sizeof (T); }
    /** Slot 0; the copies lie just before it. */
    T* slots() noexcept { return buffer.data() + guardSlots; }
    const T* slots() const noexcept { return buffer.data() + guardSlots; }
    /** All the memory, copies included (for scans in tests and diagnostics). */
    const ZeroedBuffer<T>& getMemory() const noexcept { return buffer; }

    void noteWritten() noexcept { written = true; }

    /** Zeroes all the memory at once. */
    void clear() noexcept
    {
        buffer.clear();
        clearedSamples += buffer.size();
        clearing.finish();
        written = false;
    }

    /** From now on every slot reads as zero (see RingClearing), unless
        nothing was written since the memory was last all zeros. */
    void beginClear() noexcept
    {
        if (written)
            clearing.begin();
    }

    /** Zeroes up to maxSamples of the slots a clearing left, with their
        copies, for a ring whose next write goes to writePosition; returns
        how many. */
    std::size_t clearSlice (int writePosition, std::size_t maxSamples) noexcept
    {
        // Without memory there are no slots to point at.
        if (buffer.empty())
            return 0;

        const auto maxSlots = (int) std::min (maxSamples, (std::size_t) length);
        const auto cleared = (std::size_t) clearing.clearSlice (slots(), writePosition, maxSlots, guardSlots);
        clearedSamples += cleared;
        return cleared;
    }

    RingClearing& getClearing() noexcept { return clearing; }
    const RingClearing& getClearing() const noexcept { return clearing; }
    /** Samples zeroed since construction, at once or in slices. */
    std::size_t getClearedSampleCount() const noexcept { return clearedSamples; }

private:
    ZeroedBuffer<T> buffer;
    RingClearing clearing;
    int length = 0;
    std::size_t clearedSamples = 0;
    bool written = false;
};
