#pragma once

#include <array>
#include <cstddef>

/** The keys held down, in the order they were pressed; duplicates allowed, the
    last entry sounds. Fixed capacity so that pressing keys never allocates on
    the audio thread: when it is full the oldest key is forgotten. */
class HeldNotes
{
public:
    static constexpr int capacity = 256;

    bool isEmpty() const noexcept { return count == 0; }
    int size() const noexcept { return count; }
    int last() const noexcept { return notes[(std::size_t) (count - 1)]; }
    int operator[] (int position) const noexcept { return notes[(std::size_t) position]; }

    void append (int note) noexcept
    {
        if (count == capacity)
            removeAt (0);
        notes[(std::size_t) count++] = note;
    }

    /** Removes the oldest entry equal to note; false when there is none. */
    bool removeFirst (int note) noexcept
    {
        for (int i = 0; i < count; ++i)
            if (notes[(std::size_t) i] == note)
            {
                removeAt (i);
                return true;
            }
        return false;
    }

    void clear() noexcept { count = 0; }

private:
    void removeAt (int position) noexcept
    {
        for (int i = position; i < count - 1; ++i)
            notes[(std::size_t) i] = notes[(std::size_t) i + 1];
        --count;
    }

    std::array<int, capacity> notes {};
    int count = 0;
};
