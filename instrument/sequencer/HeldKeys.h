#pragma once

#include <array>
#include <cstddef>

/** The notes held on the keyboard for the arpeggiator: distinct MIDI notes
    0..127 in ascending order. The capacity is every MIDI note, so the list
    never fills and never allocates; notes outside 0..127 are ignored.

    Threads: audio thread only. */
class HeldKeys
{
public:
    static constexpr int capacity = 128;

    /** Inserts in order; a note already held is not added twice. */
    void add (int note) noexcept
    {
        if (note < 0 || note >= capacity || contains (note))
            return;

        auto position = count;

        while (position > 0 && notes[(std::size_t) (position - 1)] > note)
        {
            notes[(std::size_t) position] = notes[(std::size_t) (position - 1)];
            --position;
        }

        notes[(std::size_t) position] = note;
        ++count;
    }

    void remove (int note) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            if (notes[(std::size_t) i] == note)
            {
                for (int j = i + 1; j < count; ++j)
                    notes[(std::size_t) (j - 1)] = notes[(std::size_t) j];

                --count;
                return;
            }
        }
    }

    bool contains (int note) const noexcept
    {
        for (int i = 0; i < count; ++i)
            if (notes[(std::size_t) i] == note)
                return true;

        return false;
    }

    void clear() noexcept { count = 0; }
    bool isEmpty() const noexcept { return count == 0; }
    int size() const noexcept { return count; }

    /** The note at a position 0..size()-1, lowest first. */
    int operator[] (int position) const noexcept { return notes[(std::size_t) position]; }

private:
    std::array<int, capacity> notes {};
    int count = 0;
};
