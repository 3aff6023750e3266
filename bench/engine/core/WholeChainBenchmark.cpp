#include "engine/core/BusyBassLine.h"
#include "engine/core/VelmoraCore.h"
#include "support/FlushDenormals.h"

#include <VelmoraParameterIds.h>

#include <benchmark/benchmark.h>

// Everything on: the voice, the distortion at a processing quality and all
// five inserts, rendering one second of a busy bass line at a host rate.
// Reported as the real-time factor (seconds of audio per second of CPU).

namespace
{
void setPlain (VelmoraCore& core, ParamId index, double plain, double normalised)
{
    core.setParameter (index, EngineParameterValue::fromPlain (plain, normalised));
}

void renderWholeChain (benchmark::State& state)
{
    const FlushDenormals flushDenormals;

    const auto hostRate = (double) state.range (0);
    const auto quality = (int) state.range (1);
    constexpr int blockSize = 512;

    VelmoraCore core;
    setPlain (core, ParamId::outputVolume, 0.0, 0.5);
    setPlain (core, ParamId::processingQuality, quality, quality / 3.0);
    setPlain (core, ParamId::distortionActive, 1, 1.0); // distortion
    setPlain (core, ParamId::distortionDrive, 60, 0.6);
    for (const auto active : { ParamId::eqActive, ParamId::delayActive, ParamId::reverbActive, ParamId::chorusActive,
                               ParamId::limiterActive })
        setPlain (core, active, 1, 1.0);
    setPlain (core, ParamId::eqLowGain, 6.0, 0.625); // equalizer low band +6 dB
    setPlain (core, ParamId::limiterSoftClip, 1, 1.0); // soft clipper after the limiter
    core.prepare (hostRate, blockSize, true, true);

    BusyBassLine bassLine (hostRate, blockSize);
    for (auto _ : state)
    {
        bassLine.renderOneSecond (core);
        benchmark::DoNotOptimize (bassLine.getLastBlock());
    }

    state.counters["realtime_factor"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (renderWholeChain)
    ->ArgNames ({ "hostRate", "quality" })
    ->ArgsProduct ({ { 44100, 96000 }, { 0, 1, 2, 3 } })
    ->Unit (benchmark::kMillisecond);
