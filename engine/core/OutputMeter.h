#pragma once

#include "engine/blocks/DecibelTable.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>

/** The stereo output meter: eleven LED segments per channel from +6 dB down
    to -24 dB in 3 dB steps (segment 0 at the top), lit up to the decaying
    peak, with a peak-hold segment that stays one second and then sinks.

    process runs once per 44100 Hz sample on the audio thread and only follows
    the peak and the hold, publishing both in atomics; the editor's refresh
    reads them without a lock and lights the segments itself, so that the
    decibel lookup and the eleven comparisons cost the display's rate instead
    of the audio rate (a read may mix two frames, which only affects the
    display). */
class OutputMeter
{
public:
    static constexpr int numSegments = 11;

    OutputMeter();

    // Inline: it runs for every engine sample.
    void process (double leftSample, double rightSample) noexcept
    {
        processChannel (left, shownLeft, leftSample);
        processChannel (right, shownRight, rightSample);
    }

    /** process for a block of sample pairs, publishing the peak and the hold
        once, as they stand after the last pair: the same values as process
        pair by pair, which the display reads only between blocks anyway. */
    void processBlock (const double* leftSamples, const double* rightSamples, int numSamples) noexcept
    {
        if (numSamples <= 0)
            return;
        processChannelBlock (left, shownLeft, leftSamples, numSamples);
        processChannelBlock (right, shownRight, rightSamples, numSamples);
    }

    /** Once per render call: a non-finite peak or hold value (an infinite
        sample would light every segment for ever) clears the meter, hold
        values included; returns whether it did. */
    bool resetIfNotFinite() noexcept;

    /** Clears both LED rows, both peaks and both hold timers; hold values stay. */
    void clear() noexcept;

    // any thread, lock-free
    float getLedLeft (int segment) const noexcept { return readLed (shownLeft, segment); }
    float getLedRight (int segment) const noexcept { return readLed (shownRight, segment); }

private:
    struct Channel
    {
        double peak = 0.0, hold = 0.0, holdTimer = 0.0;
    };

    // What the segments show: the peak and the hold as they stood after the
    // last sample (both 0 once cleared, whatever hold the channel keeps).
    struct Shown
    {
        std::atomic<double> peak { 0.0 }, hold { 0.0 };
    };

    static constexpr double holdSamples = 44100.0; // one second at the engine's rate
    static constexpr double decayPerSample = 0.9999;

    static void processChannel (Channel& channel, Shown& shown, double sample) noexcept
    {
        follow (channel, sample);
        shown.peak.store (channel.peak, std::memory_order_relaxed);
        shown.hold.store (channel.hold, std::memory_order_relaxed);
    }

    // The channel's state in locals over the block (the samples could alias
    // it), published once.
    static void processChannelBlock (Channel& channel, Shown& shown, const double* samples, int numSamples) noexcept
    {
        Channel state = channel;
        for (int i = 0; i < numSamples; ++i)
            follow (state, samples[i]);
        channel = state;
        shown.peak.store (state.peak, std::memory_order_relaxed);
        shown.hold.store (state.hold, std::memory_order_relaxed);
    }

    // One sample's peak and hold.
    static void follow (Channel& channel, double sample) noexcept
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
    }
    float readLed (const Shown& shown, int segment) const noexcept;

    DecibelTable meterTable;
    std::array<double, numSegments> thresholdsDb {};
    Channel left, right;
    Shown shownLeft, shownRight;
};
