#include "editor/VelmoraEditor.h"
#include "framework/host/PluginAudioProcessor.h"
#include "framework/plugin/PluginFolderRoots.h"
#include "gui/skin/PackageSkin.h"

#include <benchmark/benchmark.h>

// The two costs a user feels when the host opens the instrument's window:
// the whole opening (the host window adopting the editor, which builds the
// first skin at once) and, inside it, reading the 1180 skin and building
// its widget tree. Both run on the bundle's generated Light skin.

namespace
{
juce::File bundleResources()
{
    return juce::File (VELMORA_BENCH_BUNDLE).getChildFile ("Contents/Resources");
}

struct ScratchRoots
{
    ScratchRoots() : root (juce::File::createTempFile ("velmora-bench"))
    {
        root.createDirectory();
        roots.userDataRoot = root.getChildFile ("user");
        roots.appDataRoot = bundleResources();
        roots.temporaryRoot = root.getChildFile ("temp");
        roots.appDataIsBundleResources = true;
    }

    ~ScratchRoots() { root.deleteRecursively(); }

    juce::File root;
    PluginFolderRoots roots;
};

void openingTheWindow (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    ScratchRoots scratch;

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
    ScratchRoots scratch;
    auto processor = std::make_unique<PluginAudioProcessor> (Velmora::getBusesProperties(),
                                                             std::make_unique<VelmoraWithEditor>(), &scratch.roots);
    const auto file = bundleResources().getChildFile ("Skins/Light/1180.nvkskin");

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
