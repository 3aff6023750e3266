#include "editor/VelmoraEditor.h"
#include "framework/host/PluginAudioProcessor.h"
#include "support/BundleRoots.h"

#include <benchmark/benchmark.h>

#include <VelmoraParameterIds.h>

// One refresh tick of the product's editor (every 25 ms while its window is
// open) in the Keyboard view: the sequencer's notifications handed to the
// editor (the playing step in the pattern editor and on the keypad) and the
// periodic refresh (the randomizer's knobs, 22 meter LEDs, the tempo flag).
// Two loads:
// - the sequencer running: between ticks the audio callback renders a
//   sixteenth at 120 BPM (outside the timing), so every tick timed finds
//   the playing step moved and the meter of a sounding instrument changed;
// - idle: the sequencer stands and nothing renders, so every tick finds
//   nothing changed; this is the editor's own cost while a user looks.
// Painting is not timed: the window is not on the desktop. The paint area
// of a tick is checked in the editor's refresh tests.
//
// Instructions per tick, independent of the machine's load:
//   valgrind --tool=callgrind --toggle-collect='*refreshTick*' \
//       bench/velmora_editor_bench --benchmark_filter='aRefreshTick'
// then the inclusive cost of refreshTick over its number of calls
// (callgrind_annotate --inclusive=yes --tree=caller).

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

/** What the editor's timers run in one tick. Not inlined, so that an
    instruction count can be taken of it alone. */
[[gnu::noinline]] void refreshTick (Sequencer& sequencer, TickingEditor& editor)
{
    sequencer.dispatchPendingNotifications();
    editor.refreshDisplays (true);
}

enum class Load
{
    sequencerRunning,
    idle
};

void runTicks (benchmark::State& state, Load load)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BundleRoots scratch;
    auto processor = std::make_unique<PluginAudioProcessor> (Velmora::getBusesProperties(),
                                                             std::make_unique<TickingVelmora>(), &scratch.roots);
    std::unique_ptr<juce::AudioProcessorEditor> window (processor->createEditor());
    auto& velmora = static_cast<Velmora&> (processor->getPlugin());
    auto& editor = *dynamic_cast<TickingEditor*> (processor->getPlugin().getEditorComponent());
    auto& parameters = velmora.getParameterManager();
    auto& sequencer = velmora.getProcessor().getSequencer();

    parameters.setIntValue (ParamId::playMode, 1);
    parameters.setIntValue (ParamId::seqView, 1);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    constexpr int blockSize = 512;
    processor->prepareToPlay (44100.0, blockSize);
    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    // A host hands each block its own input: the sequencer's notes sent
    // out (its all-notes-off among them) never come back in.
    const auto renderBlock = [&]
    {
        midi.clear();
        processor->processBlock (audio, midi);
    };

    if (load == Load::sequencerRunning)
    {
        // The button's press reaches the instrument on the message thread,
        // then starts the sequencer in the next block.
        parameters.setBoolValue (ParamId::sequencerStartStop, true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        renderBlock();
        parameters.setBoolValue (ParamId::sequencerStartStop, false);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        if (! sequencer.isRunning())
        {
            state.SkipWithError ("the sequencer did not start");
            return;
        }
    }

    // A sixteenth at 120 BPM: 125 ms, eleven blocks.
    constexpr int blocksPerStep = 11;
    const auto& keypad = editor.getKeySelectors();
    refreshTick (sequencer, editor);
    std::int64_t stepMoves = 0;

    if (load == Load::idle)
    {
        for (auto _ : state)
            refreshTick (sequencer, editor);
    }
    else
    {
        auto stepBefore = keypad.getPlayStep();

        for (auto _ : state)
        {
            state.PauseTiming();
            // The step the previous tick found, before this tick's audio.
            stepMoves += keypad.getPlayStep() != stepBefore ? 1 : 0;

            for (int block = 0; block < blocksPerStep; ++block)
                renderBlock();

            stepBefore = keypad.getPlayStep();
            state.ResumeTiming();

            refreshTick (sequencer, editor);
        }

        stepMoves += keypad.getPlayStep() != stepBefore ? 1 : 0;
    }

    state.counters["running"] = sequencer.isRunning() ? 1.0 : 0.0;
    state.counters["stepMovesPerTick"] =
        state.iterations() > 0 ? (double) stepMoves / (double) state.iterations() : 0.0;
    window.reset();
    processor.reset();
}

void aRefreshTickWithTheSequencerRunning (benchmark::State& state)
{
    runTicks (state, Load::sequencerRunning);
}

void aRefreshTickIdle (benchmark::State& state)
{
    runTicks (state, Load::idle);
}
} // namespace

BENCHMARK (aRefreshTickWithTheSequencerRunning)->Unit (benchmark::kMicrosecond);
BENCHMARK (aRefreshTickIdle)->Unit (benchmark::kMicrosecond);
