#pragma once

#include "engine/core/VelmoraCore.h"
#include "support/SignalAnalysis.h"

#include <VelmoraParameterIds.h>

#include <cmath>
#include <vector>

/** A core as the plug-in leaves it after start-up: 0 dB output volume and the
    given host rate. */
inline void prepareCore (VelmoraCore& core, double hostRateHz, int blockSize = 512)
{
    core.setParameter (ParamId::outputVolume, EngineParameterValue::fromPlain (0.0, 0.5)); // 4 n^2 = 1 at the middle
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

/** The fundamental frequency between two sample positions, from the zero
    crossings (which a decaying envelope does not move). */
inline double measureFrequencyHz (const std::vector<float>& signal, int from, int to, double rateHz)
{
    return signal_analysis::crossingFrequency ({ signal.begin() + from, signal.begin() + to }, rateHz, 0.0);
}

/** How far from its nominal frequency a held note may sound at any host rate:
    the oscillator's phase steps and every rate converter keep the pitch to
    about 2 microhertz (note 69 measures 440.0000017 Hz at every rate). */
constexpr double pitchToleranceHz = 1.0e-5;

/** The fundamental frequency of a held tone between two sample positions, to
    a few microhertz (see signal_analysis::heldTonePitchHz). Measure where the
    timbre has settled: a filter that is still sweeping turns the
    fundamental's phase. */
inline double measurePitchHz (const std::vector<float>& signal, int from, int to, double rateHz)
{
    return signal_analysis::heldTonePitchHz ({ signal.begin() + from, signal.begin() + to }, rateHz);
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
