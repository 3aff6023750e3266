#pragma once

#include "engine/core/VelmoraCore.h"

#include <cmath>
#include <vector>

/** A core as the plug-in leaves it after start-up: 0 dB output volume and the
    given host rate. */
inline void prepareCore (VelmoraCore& core, double hostRateHz, int blockSize = 512)
{
    core.setParameter (99, EngineParameterValue::fromPlain (0.0, 0.5)); // 4 n^2 = 1 at the middle
    core.prepare (hostRateHz, blockSize, true, true);
}

struct StereoRender
{
    std::vector<float> left, right;
};

/** Renders numSamples host samples in blocks of blockSize. */
inline StereoRender renderCore (VelmoraCore& core, int numSamples, int blockSize = 512, bool bypassed = false)
{
    StereoRender out { std::vector<float> ((size_t) numSamples), std::vector<float> ((size_t) numSamples) };
    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto count = std::min (blockSize, numSamples - start);
        core.render (out.left.data() + start, out.right.data() + start, count, bypassed);
    }
    return out;
}

/** The fundamental frequency from the positive-going zero crossings between
    two sample positions, each crossing placed by linear interpolation. */
inline double measureFrequencyHz (const std::vector<float>& signal, int from, int to, double rateHz)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;

    for (int i = from + 1; i < to; ++i)
    {
        const auto a = signal[(size_t) i - 1], b = signal[(size_t) i];
        if (a < 0.0f && b >= 0.0f)
        {
            const auto position = (i - 1) + (double) (-a) / (double) (b - a);
            if (first < 0.0)
                first = position;
            last = position;
            ++crossings;
        }
    }

    return crossings > 1 ? (crossings - 1) * rateHz / (last - first) : 0.0;
}

inline float peakOf (const std::vector<float>& signal, int from = 0, int to = -1)
{
    if (to < 0)
        to = (int) signal.size();
    float peak = 0.0f;
    for (int i = from; i < to; ++i)
        peak = std::max (peak, std::abs (signal[(size_t) i]));
    return peak;
}
