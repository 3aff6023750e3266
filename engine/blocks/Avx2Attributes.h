#pragma once

// Attributes that compile one function for AVX2 (never a build-wide flag:
// callers ask cpu_features::hasAvx2() first).
#define VELMORA_AVX2 __attribute__ ((target ("avx2")))

// A lambda inside such a function needs the attribute of its own. GCC takes
// a lambda's attributes after noexcept and Clang before it, so this one
// stands for both.
#if defined(__clang__)
 #define VELMORA_AVX2_LAMBDA __attribute__ ((target ("avx2"), always_inline)) noexcept
#else
 #define VELMORA_AVX2_LAMBDA noexcept __attribute__ ((target ("avx2"), always_inline))
#endif
