#include "engine/effects/limiter/Limiter.h"
#include "engine/effects/limiter/SoftClip.h"
#include "support/FlushDenormals.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// The limiter slot processing one second at 44100 Hz: the limiter alone, and
// the limiter with the make-up gain and the soft clipper at each quality
// (argument: -1 soft clip off, 0 none, 1 4x, 2 8x, 3 16x). Reported as the
// real-time factor: seconds of audio per second of CPU.
namespace
{
void limiterSlotOneSecond (benchmark::State& state)
{
    const FlushDenormals flushDenormals;

    const auto quality = (int) state.range (0);
    SampleRateCoefficients rates;
    Limiter limiter;
    limiter.setKnee (0.5f);
    limiter.setRatio (8.0f);
    limiter.setAttackMs (1.0f);
    limiter.setReleaseMs (100.0f);
    limiter.setThresholdDb (-18.0f);
    limiter.prepare (rates, 512);
    SoftClip<float> clipper;
    clipper.setQuality (quality);
    constexpr float makeUp = 3.98f;

    constexpr int length = 44100;
    std::vector<float> input (length);
    for (int n = 0; n < length; ++n)
        input[(size_t) n] = (0.2f + 0.8f * (float) ((n / 5512) % 2)) * (float) std::sin (0.05 * n);

    for (auto _ : state)
    {
        for (int n = 0; n < length; ++n)
        {
            float left = input[(size_t) n], right = 0.7f * input[(size_t) n];
            limiter.process (left, right);
            if (quality >= 0)
            {
                left *= makeUp;
                right *= makeUp;
                clipper.process (left, right);
            }
            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
        }
    }

    state.counters["realtime_factor"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (limiterSlotOneSecond)->Arg (-1)->Arg (0)->Arg (1)->Arg (2)->Arg (3)->Unit (benchmark::kMillisecond);
