#include "editor/VelmoraEditor.h"
#include "framework/host/PluginAudioProcessor.h"
#include "support/BundleRoots.h"

#include <benchmark/benchmark.h>

#include <VelmoraParameterIds.h>

// The editor base's two per-use costs: building the settings menu each
// time the user opens it, and its reaction to one parameter change, which
// runs for every change of every parameter the editor listens to. Both in
// the product's editor on the bundle's generated skins, with the window's
// first skin built.

namespace
{
struct OpenEditor
{
    OpenEditor()
    {
        processor = std::make_unique<PluginAudioProcessor> (Velmora::getBusesProperties(),
                                                            std::make_unique<VelmoraWithEditor>(), &scratch.roots);
        window.reset (processor->createEditor());
    }

    ~OpenEditor()
    {
        window.reset();
        processor.reset();
    }

    BasePluginEditor& editor()
    {
        return *dynamic_cast<BasePluginEditor*> (processor->getPlugin().getEditorComponent());
    }

    BundleRoots scratch;
    std::unique_ptr<PluginAudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> window;
};

void buildingTheSettingsMenu (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    OpenEditor open;
    auto& editor = open.editor();

    for (auto _ : state)
    {
        auto menu = editor.createSettingsMenu();
        benchmark::DoNotOptimize (menu.getNumItems());
    }
}

/** The editor's reaction to one change: an automatable sound parameter
    (nothing to do), an editor parameter (the host is told), the real-time
    quality (the host is told). */
void oneParameterReaction (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    OpenEditor open;
    auto& editor = open.editor();
    auto& parameter = *open.processor->getPlugin().getParameterManager().getParameter ((int) state.range (0));
    auto& listener = static_cast<Parameter::Listener&> (editor);

    for (auto _ : state)
        listener.parameterChanged (&parameter);
}
} // namespace

BENCHMARK (buildingTheSettingsMenu)->Unit (benchmark::kMicrosecond);
BENCHMARK (oneParameterReaction)
    ->Arg (parameterIndexOf (ParamId::envmod))
    ->Arg (parameterIndexOf (ParamId::seqView))
    ->Arg (BasePlugin::realtimeQualityIndex)
    ->Unit (benchmark::kNanosecond);
