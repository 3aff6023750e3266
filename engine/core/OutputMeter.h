#pragma once

#include "engine/blocks/DecibelTable.h"

#include <array>
#include <atomic>
#include <cstddef>

/** The stereo output meter: eleven LED segments per channel from +6 dB down
    to -24 dB in 3 dB steps (segment 0 at the top), lit up to the decaying
    peak, with a peak-hold segment that stays one second and then sinks.

    process runs once per 44100 Hz sample on the audio thread; the LED reads
    come from the editor's refresh without a lock, so they are atomics (a read
    may mix two frames, which only affects the display). */
class OutputMeter
{
public:
    static constexpr int numSegments = 11;

    OutputMeter();

    void process (double left, double right) noexcept;

    /** Once per render call: a non-finite peak or hold value (an infinite
        sample would light every segment for ever) clears the meter, hold
        values included; returns whether it did. */
    bool resetIfNotFinite() noexcept;

    /** Clears both LED rows, both peaks and both hold timers; hold values stay. */
    void clear() noexcept;

    float getLedLeft (int segment) const noexcept { return readLed (ledLeft, segment); }
    float getLedRight (int segment) const noexcept { return readLed (ledRight, segment); }

private:
    struct Channel
    {
        double peak = 0.0, hold = 0.0, holdTimer = 0.0;
    };

    using LedRow = std::array<std::atomic<bool>, numSegments>;

    void processChannel (Channel& channel, LedRow& leds, double sample) noexcept;
    static float readLed (const LedRow& leds, int segment) noexcept;

    DecibelTable meterTable;
    std::array<double, numSegments> thresholdsDb {};
    Channel left, right;
    LedRow ledLeft {}, ledRight {};
};
