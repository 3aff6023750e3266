#include "browser/ContentBrowser.h"
#include "editor/VelmoraEditor.h"
#include "framework/host/PluginAudioProcessor.h"
#include "framework/plugin/PluginFolderRoots.h"

#include <benchmark/benchmark.h>

// What the browsers add to every instance's start-up, long before a window
// opens: one browser over the bundle's factory package of synthesis presets,
// and a whole instance (instrument and editor with its twelve browsers)
// against the instrument alone.

namespace
{
struct BundleRoots
{
    BundleRoots() : root (juce::File::createTempFile ("velmora-bench"))
    {
        root.createDirectory();
        roots.userDataRoot = root.getChildFile ("user");
        roots.appDataRoot = juce::File (VELMORA_BENCH_BUNDLE).getChildFile ("Contents/Resources");
        roots.temporaryRoot = root.getChildFile ("temp");
        roots.appDataIsBundleResources = true;
    }

    ~BundleRoots() { root.deleteRecursively(); }

    juce::File root;
    PluginFolderRoots roots;
};

void buildingOneBrowser (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BundleRoots scratch;
    auto processor = std::make_unique<PluginAudioProcessor> (Velmora::getBusesProperties(),
                                                             std::make_unique<VelmoraWithEditor>(), &scratch.roots);
    auto& editor = *dynamic_cast<BasePluginEditor*> (processor->getPlugin().getEditorComponent());

    for (auto _ : state)
    {
        ContentBrowser browser (editor, 1, { "synthesis", "preset", "presets" });
        benchmark::DoNotOptimize (browser.getResultsList().getNumShown());
    }
}

void startingAnInstance (benchmark::State& state, bool withEditor)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BundleRoots scratch;

    for (auto _ : state)
    {
        std::unique_ptr<Velmora> instrument;
        if (withEditor)
            instrument = std::make_unique<VelmoraWithEditor>();
        else
            instrument = std::make_unique<Velmora>();

        auto processor = std::make_unique<PluginAudioProcessor> (Velmora::getBusesProperties(), std::move (instrument),
                                                                 &scratch.roots);
        benchmark::DoNotOptimize (processor.get());

        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK (buildingOneBrowser)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (startingAnInstance, instrumentAlone, false)->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK_CAPTURE (startingAnInstance, withEditorAndTwelveBrowsers, true)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (10);
