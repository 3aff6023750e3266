#include "engine/effects/delay/DelayEffect.h"
#include "rates/SampleRateCoefficients.h"
#include "support/FlushDenormals.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

// Real-time factor = seconds of audio processed per second of processor time;
// each iteration processes one second at 44100 Hz, so the iteration rate is
// the factor.
namespace
{
constexpr int coreRate = 44100;

// 0: filter off, free time; 1: resonant low-pass in the loop with spread;
// 2: synchronised times with a band-pass, the time gliding after a change.
// The second argument: 0 one sample a call, 1 processBlock over blocks of
// 512, as the core runs it.
void delayOneSecond (benchmark::State& state)
{
    const FlushDenormals flush;
    SampleRateCoefficients rates;
    rates.init (coreRate);
    auto effect = std::make_unique<DelayEffect>();
    effect->prepare (rates, 0);

    const auto variant = state.range (0);
    effect->setFeedback (0.7);
    effect->setMix (0.5);
    effect->setTime (0.3);
    effect->setSpread (variant == 0 ? 0.0 : 0.6);
    effect->setFeedbackFilterType (variant == 0 ? 0 : (variant == 1 ? 1 : 2));
    effect->setFeedbackCutoff (0.4);
    effect->setFeedbackResonance (0.6);
    if (variant == 2)
    {
        effect->setSync (true);
        effect->setTempo (128.0);
        effect->setLeftNominator (3);
        effect->setLeftDenominator (16);
        effect->setRightNominator (1);
        effect->setRightDenominator (4);
    }
    effect->reset();

    std::vector<float> input (coreRate);
    std::mt19937 random (1);
    std::uniform_real_distribution<float> value (-0.5f, 0.5f);
    for (auto& x : input)
        x = value (random);

    const bool blocked = state.range (1) != 0;
    constexpr int blockSize = 512;
    std::vector<float> left (blockSize), right (blockSize);
    float sink = 0.0f;
    bool toggle = false;
    for (auto _ : state)
    {
        if (variant == 2)
        {
            toggle = ! toggle;
            effect->setTempo (toggle ? 120.0 : 128.0);
        }
        if (blocked)
        {
            for (int start = 0; start < coreRate; start += blockSize)
            {
                const int count = std::min (blockSize, coreRate - start);
                for (int i = 0; i < count; ++i)
                {
                    left[(std::size_t) i] = input[(std::size_t) (start + i)];
                    right[(std::size_t) i] = -left[(std::size_t) i];
                }
                effect->processBlock (left.data(), right.data(), count);
                sink += left[0] + right[0];
            }
        }
        else
        {
            for (int n = 0; n < coreRate; ++n)
            {
                float l = input[(std::size_t) n], r = -l;
                effect->process (l, r);
                sink += l + r;
            }
        }
        benchmark::DoNotOptimize (sink);
    }
    state.counters["realTimeFactor"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    state.SetLabel (variant == 0 ? "filter off" : (variant == 1 ? "low-pass, spread" : "synced, band-pass, gliding"));
}
} // namespace

BENCHMARK (delayOneSecond)->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 } })->Unit (benchmark::kMillisecond);
