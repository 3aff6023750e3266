#include "engine/core/BusyBassLine.h"
#include "engine/core/VelmoraCore.h"
#include "support/FlushDenormals.h"

#include <VelmoraParameterIds.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

// The whole core rendering one second of a busy bass line (a sixteenth note
// every 125 ms, every other one accented, with slides), at a host rate.
// Reported as the real-time factor: seconds of audio per second of CPU.

namespace
{
void renderBusyBassLineAt (benchmark::State& state, double hostRate, int blockSize)
{
    const FlushDenormals flushDenormals;

    VelmoraCore core;
    core.setParameter (ParamId::outputVolume, EngineParameterValue::fromPlain (0.0, 0.5));
    core.setParameter (ParamId::cutoff, EngineParameterValue::fromPlain (40.0, 0.4));
    core.setParameter (ParamId::envmod, EngineParameterValue::fromPlain (60.0, 0.6));
    core.prepare (hostRate, blockSize, true, true);

    BusyBassLine bassLine (hostRate, blockSize);
    for (auto _ : state)
    {
        bassLine.renderOneSecond (core);
        benchmark::DoNotOptimize (bassLine.getLastBlock());
    }

    state.counters["realtime_factor"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}

void renderBusyBassLine (benchmark::State& state)
{
    renderBusyBassLineAt (state, (double) state.range (0), 512);
}

// The same line at 44100 Hz in calls of the argument's size: with the voice
// sounding, each call also checks its states (the idle core below skips the
// voice's), so the difference between small and large calls is what a
// playing call costs beyond its samples.
void renderBusyBassLineInCallsOf (benchmark::State& state)
{
    renderBusyBassLineAt (state, 44100.0, (int) state.range (0));
}

// What a render call costs beyond its samples (the housekeeping each call
// does before it renders): one second of an idle core in calls of the
// argument's size. The difference between small and large calls is the cost
// of the calls.
void renderIdleInCallsOf (benchmark::State& state)
{
    const FlushDenormals flushDenormals;
    const auto blockSize = (int) state.range (0);
    VelmoraCore core;
    core.setParameter (ParamId::outputVolume, EngineParameterValue::fromPlain (0.0, 0.5));
    core.prepare (44100.0, blockSize, true, true);
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    for (auto _ : state)
    {
        for (int start = 0; start < 44100; start += blockSize)
        {
            std::fill (left.begin(), left.end(), 0.0f);
            std::fill (right.begin(), right.end(), 0.0f);
            core.render (left.data(), right.data(), std::min (blockSize, 44100 - start), false);
        }
        benchmark::DoNotOptimize (left.data());
    }
    state.counters["calls"] = benchmark::Counter ((double) state.iterations() * ((44100 + blockSize - 1) / blockSize),
                                                  benchmark::Counter::kIsRate);
}
} // namespace

// 96001 Hz is served by the interpolating converters, 96000 Hz by the exact table.
BENCHMARK (renderBusyBassLine)->Arg (44100)->Arg (96000)->Arg (96001)->Unit (benchmark::kMillisecond);
BENCHMARK (renderBusyBassLineInCallsOf)->ArgName ("block")->Arg (32)->Arg (2048)->Unit (benchmark::kMillisecond);
BENCHMARK (renderIdleInCallsOf)->ArgName ("block")->Arg (32)->Arg (2048)->Unit (benchmark::kMillisecond);
