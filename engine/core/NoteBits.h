#pragma once

#include <cstdint>

/** A set of MIDI notes 0..127 as 128 bits, visited in ascending order: the
    core's note queues mark their waiting notes here so that a render call
    looks at those alone rather than at every note. No allocation; for one
    thread at a time (under the core lock). */
class NoteBits
{
public:
    void set (int note) noexcept { words[note >> 6] |= std::uint64_t { 1 } << (note & 63); }
    void clear() noexcept { words[0] = words[1] = 0; }
    bool isEmpty() const noexcept { return (words[0] | words[1]) == 0; }

    /** Calls visit (note) for each note in the set, lowest first, and empties
        the set; visit must not add notes to it. */
    template<typename Visit>
    void takeEach (Visit&& visit) noexcept
    {
        for (int word = 0; word < 2; ++word)
        {
            while (words[word] != 0)
            {
                const int bit = __builtin_ctzll (words[word]);
                words[word] &= words[word] - 1;
                visit (word * 64 + bit);
            }
        }
    }

private:
    std::uint64_t words[2] {};
};
