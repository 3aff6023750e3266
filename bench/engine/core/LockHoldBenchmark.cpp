#include "engine/core/BusyBassLine.h"
#include "engine/core/VelmoraCore.h"
#include "support/FlushDenormals.h"

#include <VelmoraParameterIds.h>

#include <benchmark/benchmark.h>

#include <vector>

// How long one call holds the core lock where the engine clears its effects'
// memory: switching the delay or the reverb on, resuming after a content
// load, and the render call that follows such a switch (which carries the
// clearing the switch leaves behind). The owner holds its core lock for the
// whole of each call, so these times are the lock hold times; every other
// track waits that long at small host buffers. Before each timed call the
// caches are filled with other data, as a busy session leaves them.

namespace
{
/** Writes a buffer larger than the last-level cache, so the engine's memory
    is no longer cached. */
void evictCaches (benchmark::State& state)
{
    state.PauseTiming();
    static std::vector<char> other (64 << 20);
    for (auto& byte : other)
        byte = (char) (byte + 1);
    benchmark::DoNotOptimize (other.data());
    state.ResumeTiming();
}

void setPlain (VelmoraCore& core, ParamId index, double plain, double normalised)
{
    core.setParameter (index, EngineParameterValue::fromPlain (plain, normalised));
}

/** A prepared core whose delay and reverb have run (so their memory is in
    use, not freshly mapped), with the delay and reverb switched off. */
void prepareUsedCore (VelmoraCore& core)
{
    setPlain (core, ParamId::outputVolume, 0.0, 0.5);
    setPlain (core, ParamId::delayActive, 1, 1.0);
    setPlain (core, ParamId::reverbActive, 1, 1.0);
    core.prepare (44100.0, 512, true, true);
    BusyBassLine bassLine (44100.0, 512);
    bassLine.renderOneSecond (core);
    setPlain (core, ParamId::delayActive, 0, 0.0);
    setPlain (core, ParamId::reverbActive, 0, 0.0);
}

void switchDelayOn (benchmark::State& state)
{
    const FlushDenormals flushDenormals;
    VelmoraCore core;
    prepareUsedCore (core);

    for (auto _ : state)
    {
        evictCaches (state);
        setPlain (core, ParamId::delayActive, 1, 1.0);
        setPlain (core, ParamId::delayActive, 0, 0.0); // only arms the fade-out
    }
}

void switchReverbOn (benchmark::State& state)
{
    const FlushDenormals flushDenormals;
    VelmoraCore core;
    prepareUsedCore (core);

    for (auto _ : state)
    {
        evictCaches (state);
        setPlain (core, ParamId::reverbActive, 1, 1.0);
        setPlain (core, ParamId::reverbActive, 0, 0.0);
    }
}

void resumeAfterSceneLoad (benchmark::State& state)
{
    const FlushDenormals flushDenormals;
    VelmoraCore core;
    prepareUsedCore (core);

    for (auto _ : state)
    {
        evictCaches (state);
        core.suspend();
        core.resume (ContentKind::scene);
    }
}

/** One host block of 64 samples right after the delay and the reverb were
    switched on; the switches themselves are timed above and left out here. */
void renderAfterSwitchingOn (benchmark::State& state)
{
    const FlushDenormals flushDenormals;
    VelmoraCore core;
    prepareUsedCore (core);
    constexpr int blockSize = 64;
    std::vector<float> left (blockSize), right (blockSize);

    for (auto _ : state)
    {
        state.PauseTiming();
        setPlain (core, ParamId::delayActive, 1, 1.0);
        setPlain (core, ParamId::reverbActive, 1, 1.0);
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        state.ResumeTiming();
        evictCaches (state);

        core.render (left.data(), right.data(), blockSize, false);

        state.PauseTiming();
        setPlain (core, ParamId::delayActive, 0, 0.0);
        setPlain (core, ParamId::reverbActive, 0, 0.0);
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK (switchDelayOn)->Iterations (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (switchReverbOn)->Iterations (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (resumeAfterSceneLoad)->Iterations (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (renderAfterSwitchingOn)->Iterations (200)->Unit (benchmark::kMicrosecond);
