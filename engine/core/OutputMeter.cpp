/*
 * Supplies the display side of the meter: the constructor fixes the segment thresholds, the
 * follower in the header publishes peak and hold, and readLed turns them into lit segments on
 * demand.
 */
#include "engine/core/OutputMeter.h"

#include <cmath>

namespace
{
constexpr double segmentHeadroomDb = 1.5; // a segment lights half a step early
} // namespace

OutputMeter::OutputMeter() : meterTable (0.0446683592150963, 1.9952623149688795, 0.01) // -27 dB to +6 dB
{
    for (int k = 0; k < numSegments; ++k)
        thresholdsDb[(std::size_t) k] = 6.0 - 3.0 * k;

    clear();
}

void OutputMeter::clear() noexcept
{
    for (auto* shown : { &shownLeft, &shownRight })
    {
        shown->peak.store (0.0, std::memory_order_relaxed);
        shown->hold.store (0.0, std::memory_order_relaxed);
    }

    for (auto* channel : { &left, &right })
    {
        channel->peak = 0.0;
        channel->holdTimer = 0.0;
    }
}

bool OutputMeter::resetIfNotFinite() noexcept
{
    if (std::isfinite (left.peak + left.hold + left.holdTimer + right.peak + right.hold + right.holdTimer))
        return false;
    clear();
    // clear leaves the holds alone, and an infinite one would stay infinite however long it
    // decayed.
    left.hold = right.hold = 0.0;
    return true;
}

float OutputMeter::readLed (const Shown& shown, int segment) const noexcept
{
    if (segment < 0 || segment >= numSegments)
        return 0.0f;

    const auto peakDb = meterTable.lookup (shown.peak.load (std::memory_order_relaxed)) + segmentHeadroomDb;
    const auto holdDb = meterTable.lookup (shown.hold.load (std::memory_order_relaxed)) + segmentHeadroomDb;
    const auto threshold = thresholdsDb[(std::size_t) segment];
    // The peak lights the segments up to its level, the hold just a 3 dB band: a hold of 0 dB
    // becomes 1.5, which lights the 0 dB segment but neither +3 nor -3.
    const bool lit = peakDb >= threshold || (holdDb >= threshold && holdDb <= threshold + 3.0);
    return lit ? 1.0f : 0.0f;
}
