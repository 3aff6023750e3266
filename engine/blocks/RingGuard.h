#pragma once

#include <algorithm>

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
