#pragma once

// What the processor running us offers beyond the SSE2 that every x86-64
// build assumes. The build never turns on a wider instruction set globally:
// a function compiled for AVX2 (a target attribute on it) is only called
// after asking here, so the same binary runs on any x86-64 processor.
namespace cpu_features
{
/** True when the processor and the operating system support AVX2 (256-bit
    registers saved across context switches). Asked once per process;
    afterwards a plain read, lock-free on any thread. False off x86-64. */
bool hasAvx2() noexcept;
} // namespace cpu_features
