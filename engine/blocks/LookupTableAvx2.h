#pragma once

// The four-lane forms of the table's lookup (BasicLookupTable::lookupBlock),
// compiled for AVX2 alone; call them only after cpu_features::hasAvx2().
namespace lookup_avx2
{
/** Looks up the first numValues / 4 x 4 values of x in place in the table of
    count entries over [min, max) with 1 / step = invStep, lane for lane as
    BasicLookupTable<double>::lookup; returns how many it did (0 off x86-64). */
int lookupFourAtATime (const double* table, int count, double min, double max, double invStep, double* x,
                       int numValues) noexcept;

/** The same for the single-precision table, lane for lane as
    BasicLookupTable<float>::lookup: positions in double, the difference of
    neighbouring entries in single precision. */
int lookupFloatFourAtATime (const float* table, int count, double min, double max, double invStep, float* x,
                            int numValues) noexcept;
} // namespace lookup_avx2
