#pragma once

#include "rates/SampleRateCoefficients.h"

#include <cstddef>
#include <vector>

// Prewarped analog frequencies per whole hertz for StereoBiquadFilter:
// entry i = tan (pi i period) x twiceRate with period = 1 / (rate x factor) and
// twiceRate = 2 x rate x factor, for (rate / 2) x factor entries (22050 x factor
// at 44100 Hz). Single precision; one table is shared by all the sections of
// an owner that run at the same rate.
//
// build() allocates: call it on the message thread or in the owner's
// constructor/prepare. Reads are noexcept and allocation-free.
class PrewarpTable
{
public:
    void build (const SampleRateCoefficients& rates, double oversamplingFactor);

    // Whole hertz, truncated; negative (and NaN) values read entry 0, values
    // beyond the table its last entry. Requires a built table.
    float lookup (float frequencyHz) const noexcept
    {
        const auto size = (int) entries.size();
        if (! (frequencyHz >= 0.0f))
            return entries[0];
        if (frequencyHz >= (float) size)
            return entries[(std::size_t) size - 1];
        return entries[(std::size_t) frequencyHz];
    }

    int getNumEntries() const noexcept { return (int) entries.size(); }
    float getEntry (int index) const noexcept { return entries[(std::size_t) index]; }

private:
    std::vector<float> entries;
};
