/*
 * Fills the table with decibel values at construction; the threshold keeps zero and negative gains
 * out of the logarithm.
 */
#include "engine/blocks/DecibelTable.h"

#include <cmath>

DecibelTable::DecibelTable (double minGain, double maxGain, double step)
    : table (LookupTable::makeFromFunction (minGain, maxGain, step,
                                            [] (double gain)
                                            { return gain > smallestGain ? 20.0 * std::log10 (gain) : floorDecibels; }))
{
}
