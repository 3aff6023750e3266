#pragma once

#include "engine/blocks/LookupTable.h"

// Gain (linear amplitude) to decibels, sampled over [minGain, maxGain) with
// count = ceil ((maxGain - minGain) / step) entries: entry i = 20 log10 (x)
// with x = minGain + i (maxGain - minGain) / count, or -320 dB where x is not
// above 1e-16. Lookup as in LookupTable: linear interpolation, positions from
// the requested step, clamped to the first and last entries.
//
// The constructor allocates (message thread / owner's constructor);
// lookup() is noexcept and allocation-free.
class DecibelTable
{
public:
    static constexpr double floorDecibels = -320.0;
    static constexpr double smallestGain = 1.0e-16;

    DecibelTable (double minGain, double maxGain, double step);

    double lookup (double gain) const noexcept { return table.lookup (gain); }

    int getNumEntries() const noexcept { return table.getNumEntries(); }
    double getEntry (int index) const noexcept { return table.getEntry (index); }

private:
    LookupTable table;
};
