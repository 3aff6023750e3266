#include "engine/core/BlockLimits.h"
#include "engine/effects/limiter/Limiter.h"
#include "engine/effects/limiter/SoftClip.h"
#include "support/FlushDenormals.h"
#include "support/StereoBlocks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

// The limiter slot processing one second at 44100 Hz: the limiter alone, and
// the limiter with the make-up gain and the soft clipper at each quality
// (argument: -1 soft clip off, 0 none, 1 4x, 2 8x, 3 16x). Reported as the
// real-time factor: seconds of audio per second of CPU.
namespace
{
void prepareLimiter (Limiter& limiter, const SampleRateCoefficients& rates)
{
    limiter.setKnee (0.5f);
    limiter.setRatio (8.0f);
    limiter.setAttackMs (1.0f);
    limiter.setReleaseMs (100.0f);
    limiter.setThresholdDb (-18.0f);
    limiter.prepare (rates, 512);
}

// Loud and soft in turns of an eighth of a second.
std::vector<float> loudAndSoftSine (int length)
{
    std::vector<float> input ((size_t) length);
    for (int n = 0; n < length; ++n)
        input[(size_t) n] = (0.2f + 0.8f * (float) ((n / 5512) % 2)) * (float) std::sin (0.05 * n);
    return input;
}

void limiterSlotOneSecond (benchmark::State& state)
{
    const FlushDenormals flushDenormals;

    const auto quality = (int) state.range (0);
    SampleRateCoefficients rates;
    Limiter limiter;
    prepareLimiter (limiter, rates);
    SoftClip<float> clipper { BlockLimits::initialQuality };
    clipper.setQuality (quality);
    constexpr float makeUp = 3.98f;

    constexpr int length = 44100;
    const auto input = loudAndSoftSine (length);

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

// The limiter alone over the same second in blocks of 32 pairs, as the core
// runs it.
namespace
{
void limiterInBlocksOneSecond (benchmark::State& state)
{
    const FlushDenormals flushDenormals;

    SampleRateCoefficients rates;
    Limiter limiter;
    prepareLimiter (limiter, rates);

    constexpr int length = 44100, blockSize = 32;
    const auto input = loudAndSoftSine (length);

    std::vector<float> inputRight (input);
    for (auto& sample : inputRight)
        sample *= 0.7f;
    std::vector<float> left (blockSize), right (blockSize);
    for (auto _ : state)
        processInBlocks (limiter, input, inputRight, blockSize, left, right);

    state.counters["realtime_factor"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (limiterInBlocksOneSecond)->Unit (benchmark::kMillisecond);

// The soft clipper alone over one second of loud stereo at 44100 Hz, one
// pair at a time (second argument 0) or in blocks of 32 pairs as the core
// calls it (1); first argument the quality.
namespace
{
void softClipOneSecond (benchmark::State& state)
{
    const FlushDenormals flushDenormals;

    SoftClip<float> clipper { BlockLimits::initialQuality };
    clipper.setQuality ((int) state.range (0));
    const bool inBlocks = state.range (1) != 0;

    constexpr int length = 44100;
    std::vector<float> sourceLeft (length), sourceRight (length);
    for (int n = 0; n < length; ++n)
    {
        sourceLeft[(size_t) n] = 1.5f * (float) std::sin (0.05 * n);
        sourceRight[(size_t) n] = 1.2f * (float) std::sin (0.031 * n);
    }
    std::vector<float> left (length), right (length);

    for (auto _ : state)
    {
        left = sourceLeft;
        right = sourceRight;
        if (inBlocks)
        {
            for (int start = 0; start < length; start += 32)
                clipper.processBlock (left.data() + start, right.data() + start, std::min (32, length - start));
        }
        else
        {
            for (int n = 0; n < length; ++n)
                clipper.process (left[(size_t) n], right[(size_t) n]);
        }
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    state.counters["realtime_factor"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (softClipOneSecond)->ArgsProduct ({ { 1, 3 }, { 0, 1 } })->Unit (benchmark::kMillisecond);
