#include "browser/ContentBrowser.h"
#include "editor/VelmoraEditor.h"
#include "framework/host/PluginAudioProcessor.h"
#include "framework/plugin/PluginFolderRoots.h"
#include "support/BenchContent.h"
#include "support/BundleRoots.h"

#include <benchmark/benchmark.h>

// What the browsers add to every instance's start-up, long before a window
// opens: one browser over the bundle's factory package of synthesis presets,
// and a whole instance (instrument and editor with its twelve browsers)
// against the instrument alone. And what a user feels in an open window over
// 5,000 items: a keystroke in the search field, and select all.

namespace
{
void buildingOneBrowser (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BundleRoots scratch;
    auto processor = std::make_unique<PluginAudioProcessor> (Velmora::getBusesProperties(),
                                                             std::make_unique<VelmoraWithEditor>(), &scratch.roots);
    auto& editor = *dynamic_cast<BasePluginEditor*> (processor->getPlugin().getEditorComponent());

    for (auto _ : state)
    {
        ContentBrowser browser (editor.getPlugin(), ContentKind::synthesis, { "synthesis", "preset", "presets" });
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
/** The product's synthesis browser over a user folder of 5,000 presets and
    the factory package, 1100 x 500, one item selected. */
struct WindowOver5000Items
{
    WindowOver5000Items()
    {
        processor = std::make_unique<PluginAudioProcessor> (Velmora::getBusesProperties(),
                                                            std::make_unique<VelmoraWithEditor>(), &scratch.roots);
        auto& plugin = processor->getPlugin();
        auto* user = plugin.getContentTypes().getUserSource (ContentKind::synthesis);
        user->saveItem ("Preset 0");
        const auto first =
            plugin.getContentTypes()
                .getUserFolder (ContentKind::synthesis)
                .getChildFile ("Preset 0" + plugin.getContentTypes().getExtension (ContentKind::synthesis));

        for (int i = 1; i < 5000; ++i)
            first.copyFileTo (first.getSiblingFile ("Preset " + juce::String (i) + first.getFileExtension()));

        user->refresh (true);
        auto& editor = *dynamic_cast<BasePluginEditor*> (plugin.getEditorComponent());
        browser = editor.getContentBrowser (ContentKind::synthesis);
        browser->setBounds (0, 0, 1100, 500);
        browser->setVisible (true);
        browser->updateResults();
        browser->getResultsList().selectItem (user->findItem ("Preset 1234"), true, false);
    }

    /** One keystroke: the search text, the window's refilter (find, sort,
        the selection found again, layout) and painting the window. */
    void type (const juce::String& searchText)
    {
        browser->getSearchInput().setText (searchText, false);
        browser->updateResults();
        juce::Graphics g (view);
        browser->paintEntireComponent (g, false);
    }

    BundleRoots scratch;
    std::unique_ptr<PluginAudioProcessor> processor;
    ContentBrowser* browser = nullptr;
    juce::Image view { juce::Image::ARGB, 1100, 500, true };
};

// Typing "Preset 1" one character at a time, then deleting it again.
void aKeystrokeInTheWindowOver5000Items (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    WindowOver5000Items fixture;
    const juce::String typed ("Preset 1");
    const auto steps = typingSteps (typed);

    int step = 0;
    for (auto _ : state)
        fixture.type (steps[step++ % steps.size()]);

    state.counters["listed"] = fixture.browser->getResultsList().getNumShown();
}

void selectAllInTheWindowOver5000Items (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    WindowOver5000Items fixture;
    auto& list = fixture.browser->getResultsList();

    for (auto _ : state)
    {
        list.selectAll();
        list.selectItem (nullptr, true, false);
    }
}
} // namespace

BENCHMARK (aKeystrokeInTheWindowOver5000Items)->Unit (benchmark::kMillisecond);
BENCHMARK (selectAllInTheWindowOver5000Items)->Unit (benchmark::kMillisecond);
BENCHMARK (buildingOneBrowser)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (startingAnInstance, instrumentAlone, false)->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK_CAPTURE (startingAnInstance, withEditorAndTwelveBrowsers, true)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (10);
