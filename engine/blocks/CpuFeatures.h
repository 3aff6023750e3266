#pragma once

// What the processor running us offers beyond the SSE2 that every x86-64
// build assumes. The build never turns on a wider instruction set globally:
// a function compiled for AVX2 (a target attribute on it) is only called
// after asking here, so the same binary runs on any x86-64 processor.
namespace cpu_features
{
namespace detail
{
extern const bool avx2;
}

/** True when the processor and the operating system support AVX2 (256-bit
    registers saved across context switches). Asked once per process (as the
    library starts); afterwards a plain read, lock-free on any thread. False
    off x86-64. */
inline bool hasAvx2() noexcept
{
    return detail::avx2;
}
} // namespace cpu_features
