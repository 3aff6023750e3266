#include "engine/core/VelmoraCore.h"

#include <benchmark/benchmark.h>

#include <vector>
#include <xmmintrin.h>

// Everything on: the voice, the distortion at a processing quality and all
// five inserts, rendering one second of a busy bass line at a host rate.
// Reported as the real-time factor (seconds of audio per second of CPU).

namespace
{
void setPlain (VelmoraCore& core, int index, double plain, double normalised)
{
    core.setParameter (index, EngineParameterValue::fromPlain (plain, normalised));
}

void renderWholeChain (benchmark::State& state)
{
    _mm_setcsr (_mm_getcsr() | 0x8040); // denormals flushed, as on the audio thread

    const auto hostRate = (double) state.range (0);
    const auto quality = (int) state.range (1);
    constexpr int blockSize = 512;

    VelmoraCore core;
    setPlain (core, 99, 0.0, 0.5);
    setPlain (core, 102, quality, quality / 3.0);
    setPlain (core, 29, 1, 1.0);     // distortion
    setPlain (core, 33, 60, 0.6);
    for (const int active : { 35, 49, 65, 78, 88 })
        setPlain (core, active, 1, 1.0);
    setPlain (core, 37, 6.0, 0.625); // equalizer low band +6 dB
    setPlain (core, 96, 1, 1.0);     // soft clipper after the limiter
    core.prepare (hostRate, blockSize, true, true);

    std::vector<float> left (blockSize), right (blockSize);
    const int stepSamples = (int) (hostRate * 0.125);
    const int notes[] = { 36, 36, 48, 36, 39, 36, 43, 41 };
    const auto secondSamples = (int) hostRate;

    for (auto _ : state)
    {
        int step = 0;
        for (int start = 0; start < secondSamples; start += blockSize)
        {
            if (start / stepSamples >= step)
            {
                core.queueNoteOff (notes[(step + 7) % 8]);
                core.queueNoteOn (notes[step % 8], step % 2 == 0 ? 120 : 60);
                ++step;
            }

            std::fill (left.begin(), left.end(), 0.0f);
            std::fill (right.begin(), right.end(), 0.0f);
            core.render (left.data(), right.data(), std::min (blockSize, secondSamples - start), false);
            benchmark::DoNotOptimize (left.data());
        }
    }

    state.counters["realtime_factor"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (renderWholeChain)
    ->ArgNames ({ "hostRate", "quality" })
    ->ArgsProduct ({ { 44100, 96000 }, { 0, 1, 2, 3 } })
    ->Unit (benchmark::kMillisecond);
