#include "editor/VelmoraEditor.h"
#include "framework/host/PluginAudioProcessor.h"
#include "support/BundleRoots.h"

#include <benchmark/benchmark.h>

#include <VelmoraParameterIds.h>

// One refresh tick of the product's editor (every 25 ms while its window is
// open) with the sequencer running in the Keyboard view: the sequencer's
// notifications handed to the editor (the playing step in the pattern
// editor and on the keypad) and the periodic refresh (the randomizer's
// knobs, 22 meter LEDs of a sounding instrument, the tempo flag). Between
// ticks the audio callback renders the 25 ms, outside the timing.

namespace
{
class TickingEditor : public VelmoraEditor
{
public:
    using VelmoraEditor::refreshDisplays;
    using VelmoraEditor::VelmoraEditor;
};

class TickingVelmora : public Velmora
{
public:
    PluginEditorInterface* createEditor() override { return new TickingEditor (*this); }
};

void aRefreshTickWithTheSequencerRunning (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BundleRoots scratch;
    auto processor = std::make_unique<PluginAudioProcessor> (Velmora::getBusesProperties(),
                                                             std::make_unique<TickingVelmora>(), &scratch.roots);
    std::unique_ptr<juce::AudioProcessorEditor> window (processor->createEditor());
    auto& velmora = static_cast<Velmora&> (processor->getPlugin());
    auto& editor = *dynamic_cast<TickingEditor*> (processor->getPlugin().getEditorComponent());
    auto& parameters = velmora.getParameterManager();

    parameters.setIntValue (ParamId::playMode, 1);
    parameters.setIntValue (ParamId::seqView, 1);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    constexpr int blockSize = 512;
    processor->prepareToPlay (44100.0, blockSize);
    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    parameters.setBoolValue (ParamId::sequencerStartStop, true);
    processor->processBlock (audio, midi);
    parameters.setBoolValue (ParamId::sequencerStartStop, false);

    for (auto _ : state)
    {
        state.PauseTiming();

        // 25 ms of audio: about two blocks.
        for (int block = 0; block < 2; ++block)
            processor->processBlock (audio, midi);

        state.ResumeTiming();
        velmora.getProcessor().getSequencer().dispatchPendingNotifications();
        editor.refreshDisplays (true);
    }

    state.counters["running"] = velmora.getProcessor().getSequencer().isRunning() ? 1.0 : 0.0;
    window.reset();
    processor.reset();
}
} // namespace

BENCHMARK (aRefreshTickWithTheSequencerRunning)->Unit (benchmark::kMicrosecond);
