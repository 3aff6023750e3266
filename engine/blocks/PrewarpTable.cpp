/*
 * Fills the table that lookup reads with one tangent per whole hertz.
 */
#include "engine/blocks/PrewarpTable.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

void PrewarpTable::build (const SampleRateCoefficients& rates, double oversamplingFactor)
{
    const double sampleRateHz = rates.rate;
    const double pi = 3.14159265358979323846;
    const double period = 1.0 / (sampleRateHz * oversamplingFactor);
    const double twiceRate = 2.0 * sampleRateHz * oversamplingFactor;
    // At least one entry, because lookup reads entries[0] without checking the size.
    const int count = std::max (1, (int) (0.5 * sampleRateHz * oversamplingFactor));

    entries.resize ((std::size_t) count);
    // i stays below half the oversampled rate, so the tangent's argument stays under pi / 2.
    for (int i = 0; i < count; ++i)
        entries[(std::size_t) i] = (float) (std::tan (pi * i * period) * twiceRate);
}
