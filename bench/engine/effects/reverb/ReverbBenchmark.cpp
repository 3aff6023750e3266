#include "engine/effects/reverb/ReverbEffect.h"
#include "support/FlushDenormals.h"

#include <benchmark/benchmark.h>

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
} // namespace

BENCHMARK (reverbOneSecond)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
