#include "tools/hostkit/DirectProcessCall.h"
#include "tools/hostkit/StateParameters.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <iostream>

// What the built bundle costs per process call beyond its samples: one second
// at 44100 Hz of the default patch in play mode External, a note every 250 ms,
// in calls of 32 and of 2048 samples made straight on its component (no
// hosting layer around them). Per call beyond the samples =
// (time of 32 - time of 2048) / (calls of 32 - calls of 2048).

namespace
{
constexpr double rateHz = 44100.0;
constexpr int samplesPerNote = 11025;

void processCallsOneSecond (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto blockSize = (int) state.range (0);
    juce::String error;
    auto plugin = HostedPlugin::load (juce::File (VELMORA_BENCH_BUNDLE), rateHz, blockSize, error);
    if (plugin == nullptr)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }
    plugin->prepare (rateHz, blockSize, false);
    if (setParameterInState (*plugin, "Play Mode", "External").failed())
    {
        state.SkipWithError ("play mode External could not be set");
        return;
    }
    auto calls = DirectProcessCall::create (*plugin, blockSize);
    if (calls == nullptr)
    {
        state.SkipWithError ("the bundle's component takes no process calls");
        return;
    }

    const auto callsPerSecond = ((int) rateHz + blockSize - 1) / blockSize;
    int64_t sample = 0;
    for (auto _ : state)
        for (int call = 0; call < callsPerSecond; ++call, sample += blockSize)
        {
            // A new note whenever a call starts past the next quarter second.
            const bool noteDue = sample % samplesPerNote < blockSize;
            calls->process (noteDue ? std::optional (juce::MidiMessage::noteOn (
                                1, 36 + (int) (sample / samplesPerNote % 12), (juce::uint8) 100))
                                    : std::nullopt);
        }

    state.counters["calls"] =
        benchmark::Counter ((double) state.iterations() * callsPerSecond, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (processCallsOneSecond)->ArgName ("block")->Arg (32)->Arg (2048)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
