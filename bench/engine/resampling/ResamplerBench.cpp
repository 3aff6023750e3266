#include "engine/resampling/Resampler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int engineRateHz = 44100;
constexpr int inputsPerIteration = 4096;

// Converts inputsPerIteration samples of a 1 kHz tone per iteration through
// the owning pointer, as the core calls it. realtime_factor: seconds of audio
// converted per second of CPU time.
void runConversion (benchmark::State& state, Resampler::ResamplerCore& converter, double inputRateHz)
{
    std::vector<double> input (inputsPerIteration);
    for (int n = 0; n < inputsPerIteration; ++n)
        input[static_cast<size_t> (n)] = 0.5 * std::sin (2.0 * 3.141592653589793 * 1000.0 * n / inputRateHz);
    std::vector<double> output (static_cast<size_t> (converter.getMaximumOutputsPerInput()));

    for (auto _ : state)
    {
        for (const double sample : input)
        {
            const int count = converter.process (output.data(), sample);
            benchmark::DoNotOptimize (count);
            benchmark::DoNotOptimize (output.data());
        }
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * inputsPerIteration);
    state.counters["realtime_factor"] = benchmark::Counter (static_cast<double> (inputsPerIteration) / inputRateHz,
                                                            benchmark::Counter::kIsIterationInvariantRate);
}

// One channel of conversion with the exact table.
// range(0): host rate in Hz; range(1): 1 converts the engine's output up to the
// host rate, 0 converts the host rate down to 44100 Hz.
void convert (benchmark::State& state)
{
    const int hostRateHz = static_cast<int> (state.range (0));
    const bool towardsHost = state.range (1) != 0;
    const int inputRateHz = towardsHost ? engineRateHz : hostRateHz;
    const int outputRateHz = towardsHost ? hostRateHz : engineRateHz;

    Resampler::Holder converter;
    if (! Resampler::createResampler (converter, inputRateHz, outputRateHz))
    {
        state.SkipWithError ("rate pair refused");
        return;
    }
    runConversion (state, *converter, inputRateHz);
}

// The same with the interpolating converter that serves the rates the table
// refuses (two dot products per output), at the same arguments. Comparing
// host_hz 48000 here with convert's shows the cost of interpolating alone.
void convertInterpolating (benchmark::State& state)
{
    const double hostRateHz = static_cast<double> (state.range (0));
    const bool towardsHost = state.range (1) != 0;
    const double inputRateHz = towardsHost ? engineRateHz : hostRateHz;
    const double outputRateHz = towardsHost ? hostRateHz : engineRateHz;

    Resampler::Holder converter;
    if (! Resampler::createInterpolatingResampler (converter, inputRateHz, outputRateHz))
    {
        state.SkipWithError ("rate pair refused");
        return;
    }
    runConversion (state, *converter, inputRateHz);
}

// The host-to-44100 clock: advance only, once per host sample.
void clock (benchmark::State& state)
{
    const int hostRateHz = static_cast<int> (state.range (0));
    Resampler::Holder converter;
    if (! Resampler::createResampler (converter, hostRateHz, engineRateHz))
    {
        state.SkipWithError ("rate pair refused");
        return;
    }

    for (auto _ : state)
    {
        for (int n = 0; n < inputsPerIteration; ++n)
            benchmark::DoNotOptimize (converter->advance());
    }

    state.SetItemsProcessed (state.iterations() * inputsPerIteration);
    state.counters["realtime_factor"] = benchmark::Counter (static_cast<double> (inputsPerIteration) / hostRateHz,
                                                            benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

BENCHMARK (convert)
    ->ArgNames ({ "host_hz", "to_host" })
    ->Args ({ 48000, 1 })
    ->Args ({ 96000, 1 })
    ->Args ({ 768000, 1 })
    ->Args ({ 48000, 0 })
    ->Args ({ 96000, 0 });
BENCHMARK (convertInterpolating)
    ->ArgNames ({ "host_hz", "to_host" })
    ->Args ({ 48000, 1 })
    ->Args ({ 47999, 1 })
    ->Args ({ 96001, 1 })
    ->Args ({ 768000, 1 })
    ->Args ({ 767999, 1 })
    ->Args ({ 47999, 0 })
    ->Args ({ 96001, 0 });
BENCHMARK (clock)->ArgNames ({ "host_hz" })->Arg (48000)->Arg (96000);
