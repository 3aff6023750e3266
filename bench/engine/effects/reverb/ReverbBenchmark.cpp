#include "engine/effects/reverb/ReverbDelayUnit.h"
#include "engine/effects/reverb/ReverbEffect.h"
#include "support/FlushDenormals.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

// The reverb processing one second at 44100 Hz, sample by sample as the core
// calls it. Reported as the real-time factor: seconds of audio per second of
// CPU. Cases: 0 noise at the default settings, 1 noise with every parameter
// at its top (longest lines, deepest modulation, most feedback), 2 silence
// (the reverb asleep).

namespace
{
void reverbOneSecond (benchmark::State& state)
{
    const FlushDenormals flushDenormals;

    const auto scenario = state.range (0);
    constexpr int rateHz = 44100;

    const SampleRateCoefficients rates;
    ReverbEffect reverb;
    reverb.setFx (0.5);
    if (scenario == 1)
    {
        reverb.setPreDelay (1.0);
        reverb.setEarlySize (1.0);
        reverb.setEarlyDiffusion (1.0);
        reverb.setLateSize (1.0);
        reverb.setLateDiffusion (1.0);
        reverb.setLateFeedback (1.0);
        reverb.setTailModulation (1.0);
    }
    reverb.prepare (rates, 0);

    std::vector<float> left (rateHz, 0.0f), right (rateHz, 0.0f);
    if (scenario != 2)
    {
        std::mt19937 random (1);
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
        for (int n = 0; n < rateHz; ++n)
        {
            left[(std::size_t) n] = noise (random);
            right[(std::size_t) n] = noise (random);
        }
    }

    for (auto _ : state)
    {
        for (std::size_t n = 0; n < left.size(); ++n)
        {
            float l = left[n], r = right[n];
            reverb.process (l, r);
            benchmark::DoNotOptimize (l);
            benchmark::DoNotOptimize (r);
        }
    }

    state.counters["realtime_factor"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}

// Two of the reverb's plain delays, one second of noise in blocks of 32 as
// the reverb runs them (its pre-delays at their default length, about 3960
// samples, or its shortest, 1 sample), through processDelayPair.
void reverbDelayPairOneSecond (benchmark::State& state)
{
    const FlushDenormals flushDenormals;
    constexpr int rateHz = 44100, blockSize = ReverbEffect::blockSize;
    const float length = state.range (0) == 0 ? 3960.0f : 1.0f;

    ReverbDelayUnit first (length, 0.0f, 0.0f, 12345u, 12346u), second (length, 0.0f, 0.0f, 12347u, 12348u);
    first.prepare ((float) rateHz);
    second.prepare ((float) rateHz);

    std::vector<float> left (rateHz), right (rateHz);
    std::mt19937 random (1);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    for (int n = 0; n < rateHz; ++n)
    {
        left[(std::size_t) n] = noise (random);
        right[(std::size_t) n] = noise (random);
    }

    std::vector<float> leftBlock (blockSize), rightBlock (blockSize);
    for (auto _ : state)
    {
        for (int start = 0; start + blockSize <= rateHz; start += blockSize)
        {
            std::copy_n (left.begin() + start, blockSize, leftBlock.begin());
            std::copy_n (right.begin() + start, blockSize, rightBlock.begin());
            ReverbDelayUnit::processDelayPair (first, leftBlock.data(), leftBlock.data(), second, rightBlock.data(),
                                               rightBlock.data(), blockSize);
            benchmark::DoNotOptimize (leftBlock.data());
            benchmark::DoNotOptimize (rightBlock.data());
        }
    }

    state.counters["realtime_factor"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (reverbOneSecond)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (reverbDelayPairOneSecond)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
