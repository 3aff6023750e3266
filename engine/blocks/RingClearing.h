#pragma once

#include <algorithm>

// Clears the history of a ring buffer a slice at a time while its owner keeps
// running, so that no single call zeroes megabytes.
//
// Ages count back from the newest sample written: age 1 is the newest, age
// length the oldest. After begin(), every age counts as stale: the owner
// reads a stale sample as 0, exactly what a ring cleared at once would hold.
// Each sample written since begin() is clean, and each claim() hands the
// owner the next older ages to zero now; both move the boundary between the
// clean ages (1 .. cleanAges) and the stale ones further back. Once it
// reaches the length, everything is clean and the ring behaves as if it had
// been cleared at once at begin().
//
// The owner maps ages to its slots (the slot of age a lies a slots before
// its write position, modulo the length). Nothing allocates; all calls
// noexcept; owned by the one thread that renders (under the core lock).
class RingClearing
{
public:
    /** A ring of that many slots, fully clean (as after a clear at once). */
    void setLength (int slots) noexcept
    {
        length = std::max (0, slots);
        cleanAges = length;
    }

    /** Every age stale, from now on. */
    void begin() noexcept { cleanAges = 0; }

    /** Everything clean, with nothing left to zero (the owner cleared the
        ring at once). */
    void finish() noexcept { cleanAges = length; }

    bool isPending() const noexcept { return cleanAges < length; }
    int getCleanAges() const noexcept { return cleanAges; }
    int getLength() const noexcept { return length; }

    bool isStale (int age) const noexcept { return age > cleanAges; }

    /** The owner wrote count new samples. */
    void wrote (int count) noexcept { cleanAges = std::min (length, cleanAges + count); }

    /** Claims up to maxSlots of the stale ages next to the clean ones for the
        owner to zero: the ages first + 1 .. first + count, with first the
        clean count before the call. Returns count (0 when nothing is left). */
    int claim (int maxSlots, int& first) noexcept
    {
        first = cleanAges;
        const int count = std::max (0, std::min (maxSlots, length - cleanAges));
        cleanAges += count;
        return count;
    }

    /** Claims up to maxSlots ages and zeroes their slots in a ring of
        getLength() slots whose next write goes to writePosition. A ring that
        keeps copies of its last guardSlots slots in front of slot 0 (see
        RingGuard.h) passes that count, so the copies are zeroed with their
        slots (0 for a ring without them). Returns the number of slots
        claimed. */
    template<typename T>
    int clearSlice (T* slots, int writePosition, int maxSlots, int guardSlots) noexcept
    {
        int firstAge = 0;
        const int count = claim (maxSlots, firstAge);

        // Age a lies in slot writePosition - a, wrapping at the ring's start;
        // the claimed ages are one run of slots going back from there.
        int end = writePosition - firstAge; // one past the newest slot to zero
        if (end <= 0)
            end += length;
        const int firstCopied = length - guardSlots;
        for (int remaining = count; remaining > 0; end = length)
        {
            const int run = std::min (remaining, end);
            const int start = end - run;
            std::fill (slots + start, slots + end, T (0));
            if (end > firstCopied)
                std::fill (slots + std::max (start, firstCopied) - length, slots + end - length, T (0));
            remaining -= run;
        }
        return count;
    }

private:
    int length = 0;
    int cleanAges = 0;
};
