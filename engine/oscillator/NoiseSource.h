#pragma once

#include <cstdint>

/*  Per-instance uniform integer source for the engine's noise (the audio thread must
    not call rand(), which locks). A 64-bit xorshift-multiply generator; next() gives
    31 uniformly distributed bits, 0..2147483647, like the C library's rand() range,
    so "next() mod 1024" and "next() & 2047" are uniform. Not thread safe; owned by
    one stage. reset() restores the construction seed so renders repeat exactly. */
class NoiseSource
{
public:
    explicit NoiseSource (std::uint64_t seedValue = 0x9E3779B97F4A7C15ull) noexcept
        : seed (seedValue == 0 ? 0x9E3779B97F4A7C15ull : seedValue), stateBits (seed)
    {
    }

    void reset() noexcept { stateBits = seed; }

    int next() noexcept
    {
        // xorshift64* (Vigna): full period 2^64 - 1, good low bits after the multiply.
        stateBits ^= stateBits >> 12;
        stateBits ^= stateBits << 25;
        stateBits ^= stateBits >> 27;
        return (int) ((stateBits * 0x2545F4914F6CDD1Dull) >> 33);
    }

private:
    std::uint64_t seed;
    std::uint64_t stateBits;
};
