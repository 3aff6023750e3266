#include "tools/hostkit/HostedPlugin.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// What a host waits for when it saves a project with the instrument in it
// (the state of the default scene, as a fresh instance has it) and when it
// opens one (that state restored). A restore also takes the digest that
// tells later edits from the project as opened, which builds the state once
// more.
//
// Instructions per call, independent of the machine's load:
//   valgrind --tool=callgrind --toggle-collect='*PluginStateCodec::getStateInformation*' \
//       --toggle-collect='*PluginStateCodec::takeHostsCopy*' \
//       bench/velmora_bundle_bench --benchmark_filter=state --benchmark_min_time=0.05
// then each function's inclusive cost over its number of calls
// (callgrind_annotate --inclusive=yes --tree=caller).

namespace
{
constexpr double rateHz = 44100.0;
constexpr int blockSize = 512;

std::unique_ptr<HostedPlugin> loadPrepared (benchmark::State& state)
{
    juce::String error;
    auto plugin = HostedPlugin::load (juce::File (VELMORA_BENCH_BUNDLE), rateHz, blockSize, error);

    if (plugin == nullptr)
        state.SkipWithError (error.toRawUTF8());
    else
        plugin->prepare (rateHz, blockSize, false);

    return plugin;
}

void stateSave (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto plugin = loadPrepared (state);
    if (plugin == nullptr)
        return;

    for (auto _ : state)
        benchmark::DoNotOptimize (plugin->getState());
}

void stateRestore (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto plugin = loadPrepared (state);
    if (plugin == nullptr)
        return;

    const auto saved = plugin->getState();
    state.counters["bytes"] = (double) saved.getSize();

    for (auto _ : state)
        if (plugin->setState (saved).failed())
            state.SkipWithError ("the saved state was refused");
}
} // namespace

BENCHMARK (stateSave)->Unit (benchmark::kMillisecond);
BENCHMARK (stateRestore)->Unit (benchmark::kMillisecond);
