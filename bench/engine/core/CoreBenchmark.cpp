#include "engine/core/VelmoraCore.h"

#include <benchmark/benchmark.h>

#include <vector>
#include <xmmintrin.h>

// The whole core rendering one second of a busy bass line (a sixteenth note
// every 125 ms, every other one accented, with slides), at a host rate.
// Reported as the real-time factor: seconds of audio per second of CPU.

namespace
{
void renderBusyBassLine (benchmark::State& state)
{
    // Denormals are flushed on the audio thread, so they are here too.
    _mm_setcsr (_mm_getcsr() | 0x8040);

    const auto hostRate = (double) state.range (0);
    constexpr int blockSize = 512;

    VelmoraCore core;
    core.setParameter (99, EngineParameterValue::fromPlain (0.0, 0.5));
    core.setParameter (5, EngineParameterValue::fromPlain (40.0, 0.4));
    core.setParameter (7, EngineParameterValue::fromPlain (60.0, 0.6));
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
                const auto note = notes[step % 8];
                if (step % 3 != 2)
                    core.queueNoteOff (notes[(step + 7) % 8]);
                core.queueNoteOn (note, step % 2 == 0 ? 120 : 60);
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

BENCHMARK (renderBusyBassLine)->Arg (44100)->Arg (96000)->Unit (benchmark::kMillisecond);
