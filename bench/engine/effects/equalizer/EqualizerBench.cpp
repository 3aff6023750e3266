#include "engine/core/BlockLimits.h"
#include "engine/effects/equalizer/Equalizer.h"
#include "support/FlushDenormals.h"
#include "support/StereoBlocks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

// The equalizer processing one second at 44100 Hz, awake throughout (a loud
// sweep keeps every band busy and the coefficients are renewed per sample).
// Reported as the real-time factor: seconds of audio per second of CPU.
namespace
{
// Four bands cut and boosted, at rest on their gains.
void prepareBands (Equalizer& eq, const SampleRateCoefficients& rates)
{
    eq.prepare (rates, 0);
    const float gains[] = { 9.0f, -6.0f, 4.5f, -12.0f };
    for (int band = 0; band < Equalizer::numBands; ++band)
        eq.setBandGainDb (band, gains[band]);
    eq.reset();
}

// One second of a loud sweep.
std::vector<float> sweep (int length)
{
    std::vector<float> input ((size_t) length);
    for (int n = 0; n < length; ++n)
        input[(size_t) n] = 0.5f * (float) std::sin (0.0001 * n * n);
    return input;
}

void equalizerOneSecond (benchmark::State& state)
{
    const FlushDenormals flushDenormals;

    SampleRateCoefficients rates;
    Equalizer eq { BlockLimits::equalizer };
    prepareBands (eq, rates);
    constexpr int length = 44100;
    const auto input = sweep (length);

    for (auto _ : state)
    {
        for (int n = 0; n < length; ++n)
        {
            float left = input[(size_t) n], right = -input[(size_t) n];
            eq.process (left, right);
            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
        }
    }

    state.counters["realtime_factor"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}

// The same second in blocks of 512, as the core runs it.
void equalizerOneSecondInBlocks (benchmark::State& state)
{
    const FlushDenormals flushDenormals;

    SampleRateCoefficients rates;
    Equalizer eq { BlockLimits::equalizer };
    prepareBands (eq, rates);
    constexpr int length = 44100, blockSize = 512;
    const auto input = sweep (length);
    std::vector<float> inputRight (input);
    for (auto& sample : inputRight)
        sample = -sample;
    std::vector<float> left (blockSize), right (blockSize);

    for (auto _ : state)
        processInBlocks (eq, input, inputRight, blockSize, left, right);

    state.counters["realtime_factor"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (equalizerOneSecond)->Unit (benchmark::kMillisecond);
BENCHMARK (equalizerOneSecondInBlocks)->Unit (benchmark::kMillisecond);
