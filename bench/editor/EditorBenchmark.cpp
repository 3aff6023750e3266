#include "editor/VelmoraEditor.h"
#include "framework/host/PluginAudioProcessor.h"
#include "framework/plugin/PluginFolderRoots.h"
#include "gui/skin/PackageSkin.h"
#include "support/BundleRoots.h"

#include <benchmark/benchmark.h>

// The two costs a user feels when the host opens the instrument's window:
// the whole opening (the host window adopting the editor, which builds the
// first skin at once) and, inside it, reading the 1180 skin and building
// its widget tree. Both run on the bundle's generated Light skin.

namespace
{
void openingTheWindow (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BundleRoots scratch;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto processor = std::make_unique<PluginAudioProcessor> (Velmora::getBusesProperties(),
                                                                 std::make_unique<VelmoraWithEditor>(), &scratch.roots);
        state.ResumeTiming();

        std::unique_ptr<juce::AudioProcessorEditor> window (processor->createEditor());
        benchmark::DoNotOptimize (window->getWidth());

        state.PauseTiming();
        window.reset();
        processor.reset();
        state.ResumeTiming();
    }
}

void buildingTheSkinTree (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BundleRoots scratch;
    auto processor = std::make_unique<PluginAudioProcessor> (Velmora::getBusesProperties(),
                                                             std::make_unique<VelmoraWithEditor>(), &scratch.roots);
    const auto file = BundleRoots::resources().getChildFile ("Skins/Light/1180.nvkskin");

    for (auto _ : state)
    {
        PackageSkin skin (file, processor->getPlugin());
        auto root = skin.createRootComponent();
        benchmark::DoNotOptimize (root.get());
    }
}
} // namespace

BENCHMARK (openingTheWindow)->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (buildingTheSkinTree)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
