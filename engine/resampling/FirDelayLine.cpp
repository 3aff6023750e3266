/*
 * Sizes the doubled buffer and zeroes it, so a fresh or cleared line reads as silence.
 */
#include "engine/resampling/FirDelayLine.h"

#include <algorithm>

void FirDelayLine::init (int newTapCount)
{
    tapCount = std::max (1, newTapCount);
    buffer.assign (static_cast<std::size_t> (2 * tapCount), 0.0);
    writePosition = 0;
}

void FirDelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0);
    writePosition = 0;
}
