#include "editor/VelmoraEditor.h"
#include "framework/host/PluginAudioProcessor.h"
#include "framework/plugin/PluginFolderRoots.h"
#include "gui/skin/PackageSkin.h"
#include "support/BundleRoots.h"

#include <benchmark/benchmark.h>

// The costs a user feels when the host opens the instrument's window: the
// whole opening (the host window adopting the editor, which builds the
// first skin at once and binds its elements) and, inside it, reading the
// 1180 skin and building its widget tree; then a change of theme, as the
// user waits for it (the loader's thread and its overlay's ticks included)
// and as the work alone. All on the bundle's generated skins.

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
/** The product's editor in its host window, off the desktop. */
struct OpenEditor
{
    OpenEditor()
        : processor (std::make_unique<PluginAudioProcessor> (Velmora::getBusesProperties(),
                                                             std::make_unique<VelmoraWithEditor>(), &scratch.roots)),
          window (processor->createEditor()),
          editor (*dynamic_cast<VelmoraEditor*> (processor->getPlugin().getEditorComponent()))
    {
    }

    BundleRoots scratch;
    std::unique_ptr<PluginAudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> window;
    VelmoraEditor& editor;
};

void changingTheThemeAsTheUserWaits (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    OpenEditor open;
    auto dark = true;

    for (auto _ : state)
    {
        open.editor.requestSkin ({ dark ? "Dark" : "Light", "1180" }, false, false, false);
        dark = ! dark;

        do
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        while (open.editor.isLoadingSkin() || open.editor.isUpdatePending());
    }
}

void changingTheThemeWorkAlone (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    OpenEditor open;
    auto dark = true;

    for (auto _ : state)
    {
        open.editor.requestSkin ({ dark ? "Dark" : "Light", "1180" }, false, false, false);
        open.editor.cancelPendingUpdate();
        open.editor.applySkin (false);
        dark = ! dark;
        benchmark::DoNotOptimize (open.editor.getRootComponent());
    }
}
} // namespace

BENCHMARK (changingTheThemeAsTheUserWaits)->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (changingTheThemeWorkAlone)->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (openingTheWindow)->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (buildingTheSkinTree)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
