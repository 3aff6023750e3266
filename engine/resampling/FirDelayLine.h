#pragma once

#include "engine/blocks/CpuFeatures.h"

#include <cstddef>
#include <emmintrin.h>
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

    /** Sum over i = 0..n-1 of taps[i] times the i-th oldest of the last n samples.
        The products are summed in four interleaved partial sums (i mod 4), which
        are then added together, then the remaining taps in order: a fixed order,
        so results are the same on every run, and two SSE2 lanes do the work
        (four AVX2 lanes where the processor has them: the same partial sums,
        added in the same order, bit for bit). */
    double dot (const double* taps) const noexcept
    {
        if (cpu_features::hasAvx2())
            return dotAvx2 (buffer.data() + writePosition, taps, tapCount);
        return dotSse2 (taps);
    }

    /** dot on two SSE2 lanes whatever the processor, the form the AVX2 one
        follows (kept callable so that tests hold the two against each other). */
    double dotSse2 (const double* taps) const noexcept
    {
        const double* window = buffer.data() + writePosition;
        __m128d evenPairs = _mm_setzero_pd(), oddPairs = _mm_setzero_pd();
        int i = 0;

        for (; i + 4 <= tapCount; i += 4)
        {
            evenPairs = _mm_add_pd (evenPairs, _mm_mul_pd (_mm_loadu_pd (window + i), _mm_loadu_pd (taps + i)));
            oddPairs = _mm_add_pd (oddPairs, _mm_mul_pd (_mm_loadu_pd (window + i + 2), _mm_loadu_pd (taps + i + 2)));
        }

        double lanes[2];
        _mm_storeu_pd (lanes, _mm_add_pd (evenPairs, oddPairs));
        double sum = lanes[0] + lanes[1];

        for (; i < tapCount; ++i)
            sum += window[i] * taps[i];

        return sum;
    }

    /** The same sum with taps interpolated between two tap sets:
        lower[i] + weight (upper[i] - lower[i]), formed as it is used, in the
        order of dot. One pass over the samples where two dot products would
        make two. On AVX2 four lanes, bit for bit as dot's. */
    double dotBetween (const double* lower, const double* upper, double weight) const noexcept
    {
        if (cpu_features::hasAvx2())
            return dotBetweenAvx2 (buffer.data() + writePosition, lower, upper, weight, tapCount);
        return dotBetweenSse2 (lower, upper, weight);
    }

    /** dotBetween on two SSE2 lanes whatever the processor (see dotSse2). */
    double dotBetweenSse2 (const double* lower, const double* upper, double weight) const noexcept
    {
        const double* window = buffer.data() + writePosition;
        const __m128d weights = _mm_set1_pd (weight);
        const auto taps = [lower, upper, weights] (int at) noexcept
        {
            const __m128d below = _mm_loadu_pd (lower + at);
            return _mm_add_pd (below, _mm_mul_pd (weights, _mm_sub_pd (_mm_loadu_pd (upper + at), below)));
        };
        __m128d evenPairs = _mm_setzero_pd(), oddPairs = _mm_setzero_pd();
        int i = 0;

        for (; i + 4 <= tapCount; i += 4)
        {
            evenPairs = _mm_add_pd (evenPairs, _mm_mul_pd (_mm_loadu_pd (window + i), taps (i)));
            oddPairs = _mm_add_pd (oddPairs, _mm_mul_pd (_mm_loadu_pd (window + i + 2), taps (i + 2)));
        }

        double lanes[2];
        _mm_storeu_pd (lanes, _mm_add_pd (evenPairs, oddPairs));
        double sum = lanes[0] + lanes[1];

        for (; i < tapCount; ++i)
            sum += window[i] * (lower[i] + weight * (upper[i] - lower[i]));

        return sum;
    }

private:
    // The AVX2 forms (FirDelayLineAvx2.cpp) over the window of the last
    // tapCount samples; call only where cpu_features::hasAvx2().
    static double dotAvx2 (const double* window, const double* taps, int tapCount) noexcept;
    static double dotBetweenAvx2 (const double* window, const double* lower, const double* upper, double weight,
                                  int tapCount) noexcept;

    std::vector<double> buffer;
    int tapCount = 0;
    int writePosition = 0;
};
