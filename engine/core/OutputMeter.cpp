#include "engine/core/OutputMeter.h"

#include <cmath>

namespace
{
constexpr double holdSamples = 44100.0; // one second at the engine's rate
constexpr double decayPerSample = 0.9999;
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
    for (auto* leds : { &ledLeft, &ledRight })
        for (auto& led : *leds)
            led.store (false, std::memory_order_relaxed);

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
    left.hold = right.hold = 0.0;
    return true;
}

void OutputMeter::process (double leftSample, double rightSample) noexcept
{
    processChannel (left, ledLeft, leftSample);
    processChannel (right, ledRight, rightSample);
}

void OutputMeter::processChannel (Channel& channel, LedRow& leds, double sample) noexcept
{
    channel.peak = std::max (channel.peak, std::abs (sample));

    if (channel.peak > channel.hold)
    {
        channel.hold = channel.peak;
        channel.holdTimer = holdSamples;
    }

    channel.peak *= decayPerSample;

    const auto timerBefore = channel.holdTimer;
    channel.holdTimer -= 1.0;
    if (timerBefore <= 0.0)
        channel.hold *= decayPerSample;

    const auto peakDb = meterTable.lookup (channel.peak) + segmentHeadroomDb;
    const auto holdDb = meterTable.lookup (channel.hold) + segmentHeadroomDb;

    for (int k = 0; k < numSegments; ++k)
    {
        const auto threshold = thresholdsDb[(std::size_t) k];
        const bool lit = peakDb >= threshold || (holdDb >= threshold && holdDb <= threshold + 3.0);
        leds[(std::size_t) k].store (lit, std::memory_order_relaxed);
    }
}

float OutputMeter::readLed (const LedRow& leds, int segment) noexcept
{
    if (segment < 0 || segment >= numSegments)
        return 0.0f;

    return leds[(std::size_t) segment].load (std::memory_order_relaxed) ? 1.0f : 0.0f;
}
