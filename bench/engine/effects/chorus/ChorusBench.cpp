#include "engine/core/BlockLimits.h"
#include "engine/effects/chorus/ChorusEffect.h"
#include "engine/effects/chorus/LFO.h"
#include "rates/SampleRateCoefficients.h"
#include "support/FlushDenormals.h"
#include "support/StereoBlocks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

// The chorus processing one second of stereo noise at the engine's 44100 Hz,
// fully wet with both voices, one call per sample (first argument the mix in
// percent; second 0), or in blocks of 32 pairs as the insert chain runs it
// (second argument 1), there with the LFOs ticked one by one instead of in
// lanes (second argument 2). Reported as the real-time factor: seconds of
// audio per second of CPU. The LFO alone is timed per tick.
namespace
{
constexpr int secondSamples = 44100;

void chorusOneSecond (benchmark::State& state)
{
    const FlushDenormals flushDenormals;

    SampleRateCoefficients rates;
    rates.init (44100.0);
    ChorusEffect chorus { BlockLimits::chorus };
    chorus.prepare (rates, 0);
    chorus.setOffsetA (0.6666f * 0.3);
    chorus.setOffsetB (0.3);
    chorus.setDepthA (0.6666f * 0.5);
    chorus.setDepthB (0.5);
    chorus.setRateA (0.9 * 0.2);
    chorus.setRateB (0.2);
    chorus.setStereoSpatial (0.5);
    chorus.setFatness (1.0);
    chorus.setHighPass (0.1);
    chorus.setOutputGain (0.0);
    chorus.setMix ((double) state.range (0) / 100.0);
    chorus.prepare (rates, 0);
    chorus.allowLfoLanes (state.range (1) != 2);

    std::mt19937 random (1);
    std::uniform_real_distribution<float> value (-0.5f, 0.5f);
    std::vector<float> left (secondSamples), right (secondSamples);
    for (int n = 0; n < secondSamples; ++n)
    {
        left[(size_t) n] = value (random);
        right[(size_t) n] = value (random);
    }

    const bool inBlocks = state.range (1) != 0;
    constexpr int blockSize = 32;
    std::vector<float> blockLeft (blockSize), blockRight (blockSize);
    for (auto _ : state)
    {
        if (inBlocks)
        {
            processInBlocks (chorus, left, right, blockSize, blockLeft, blockRight);
            continue;
        }
        for (int n = 0; n < secondSamples; ++n)
        {
            float l = left[(size_t) n], r = right[(size_t) n];
            chorus.process (l, r);
            benchmark::DoNotOptimize (l);
            benchmark::DoNotOptimize (r);
        }
    }

    state.counters["realtime_factor"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}

void lfoTick (benchmark::State& state)
{
    SampleRateCoefficients rates;
    rates.init (44100.0);
    LFO lfo (0);
    lfo.prepare (rates);
    lfo.setWaveform ((int) state.range (0));
    lfo.setOutputTime (0.01);
    lfo.setFreeRate (3.0);
    lfo.reset();

    for (auto _ : state)
        benchmark::DoNotOptimize (lfo.tick());

    state.SetItemsProcessed ((int64_t) state.iterations());
}
} // namespace

BENCHMARK (chorusOneSecond)
    ->Args ({ 100, 0 })
    ->Args ({ 50, 0 })
    ->Args ({ 100, 1 })
    ->Args ({ 100, 2 })
    ->Unit (benchmark::kMillisecond);
BENCHMARK (lfoTick)->Arg (LFO::sine)->Arg (LFO::curvedTriangle)->Arg (LFO::randomHold);
