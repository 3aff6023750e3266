#pragma once

#include <cstddef>
#include <vector>

/** The last n samples of a signal, for an n-tap FIR filter.

    Every sample is stored twice, n entries apart, so that the n most recent
    samples always form one contiguous run and a dot product never wraps.
    After a push, the run starts with the oldest sample: taps[0] weighs the
    oldest and taps[n - 1] the newest.

    init allocates (2n doubles); push, dot and clear never allocate and run on
    the audio thread. Call init before anything else. */
class FirDelayLine
{
public:
    /** Sizes the line for tapCount (at least 1) taps and fills it with zeros. */
    void init (int tapCount);

    /** Zeros every sample and rewinds the write position; keeps the memory. */
    void clear() noexcept;

    void push (double sample) noexcept
    {
        buffer[static_cast<std::size_t> (writePosition + tapCount)] = sample;
        buffer[static_cast<std::size_t> (writePosition)] = sample;
        if (++writePosition == tapCount)
            writePosition = 0;
    }

    /** Sum over i = 0..n-1 of taps[i] times the i-th oldest of the last n samples,
        accumulated from i = 0 upwards. taps must hold n values. */
    double dot (const double* taps) const noexcept
    {
        const double* window = buffer.data() + writePosition;
        double sum = 0.0;
        for (int i = 0; i < tapCount; ++i)
            sum += window[i] * taps[i];
        return sum;
    }

    int getTapCount() const noexcept { return tapCount; }

private:
    std::vector<double> buffer;
    int tapCount = 0;
    int writePosition = 0;
};
