#include "engine/blocks/ReferenceRates.h"
#include "engine/voice/VoiceFilter.h"
#include "support/FlushDenormals.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

// The voice filter as the voice runs it: a new cutoff every 44100 Hz sample
// (a filter envelope decaying from 4 kHz towards 200 Hz, restarted eight
// times a second) and two samples at 88200 Hz after each. Each iteration is
// one second; the iteration rate is the real-time factor.
namespace
{
void voiceFilterOneSecond (benchmark::State& state)
{
    const FlushDenormals flush;
    auto filter = std::make_unique<VoiceFilter>();
    filter->prepare (referenceRates());
    const double resonanceArgument = (double) state.range (0) / 100.0;
    double phase = 0.0, sink = 0.0, envelope = 1.0;
    for (auto _ : state)
    {
        for (int frame = 0; frame < 44100; ++frame)
        {
            envelope = frame % 5512 == 0 ? 1.0 : envelope * 0.9995;
            filter->setCutoff (200.0 + 3800.0 * envelope, resonanceArgument);
            for (int pass = 0; pass < 2; ++pass)
            {
                phase = phase < 1.0 ? phase + 0.0007 : phase - 2.0; // a 30 Hz ramp
                sink += filter->process (0.2 * phase);
            }
        }
        benchmark::DoNotOptimize (sink);
    }
    state.counters["realTimeFactor"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (voiceFilterOneSecond)->ArgName ("resonancePercent")->Arg (0)->Arg (80)->Unit (benchmark::kMillisecond);
