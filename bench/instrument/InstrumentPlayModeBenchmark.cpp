#include "framework/host/PluginAudioProcessor.h"
#include "instrument/Velmora.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// The whole instrument (voice, effects off, the audio callback's routing)
// playing the same busy line for one second at 44100 Hz: from its own pattern
// in play mode Sequencer, and from host MIDI in play mode External. Real-time
// factor = seconds of audio per second of processor time; the difference is
// what the sequencer and its MIDI out cost over the voice.

namespace
{
constexpr double rateHz = 44100.0;
constexpr int blockSize = 512;
constexpr int stepSamples = 5513; // "1/16" at 120 BPM
constexpr int gateSamples = 3032; // step length 50 %

struct PlayingHost : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setIsPlaying (true);
        info.setPpqPosition ((double) sample * 2.0 / rateHz);
        return info;
    }

    int64_t sample = 0;
};

struct InstrumentBench
{
    explicit InstrumentBench (int playMode)
    {
        scratch.createDirectory();
        roots.userDataRoot = scratch.getChildFile ("user");
        roots.appDataRoot = scratch.getChildFile ("app");
        roots.temporaryRoot = scratch.getChildFile ("temp");
        processor =
            std::make_unique<PluginAudioProcessor> (Velmora::getBusesProperties(), std::make_unique<Velmora>(), &roots);
        auto& velmora = static_cast<Velmora&> (processor->getPlugin());
        velmora.getParameterManager().getParameter (ParamId::playMode)->setIntValue (playMode, true);

        // Every step a note, accents, slides and vibrato in turn.
        static constexpr int pitches[] = { 36, 48, 36, 43, 36, 46, 48, 39 };
        auto& pattern = *velmora.getContent().getSequencerBank().getPattern (0);
        for (int i = 0; i < Pattern::maxLength; ++i)
        {
            setStepPitch (pattern.getStep (i), pitches[i % 8]);
            setStepFlags (pattern.getStep (i), i % 7 & StepBits::flagMask, true);
        }

        processor->setPlayHead (&host);
        processor->prepareToPlay (rateHz, blockSize);
        buffer.setSize (2, blockSize);
        midi.ensureSize (4096);
    }

    ~InstrumentBench()
    {
        processor.reset();
        scratch.deleteRecursively();
    }

    /** One second; in External the same line arrives as host MIDI. */
    void playOneSecond (bool feedHostNotes)
    {
        for (int start = 0; start < (int) rateHz; start += blockSize)
        {
            midi.clear();
            if (feedHostNotes)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto inStep = (host.sample + i) % stepSamples;
                    if (inStep == 0)
                        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), i);
                    else if (inStep == gateSamples)
                        midi.addEvent (juce::MidiMessage::noteOff (1, 36), i);
                }

            processor->processBlock (buffer, midi);
            host.sample += blockSize;
        }
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File scratch { juce::File::createTempFile ("velmora-bench") };
    PluginFolderRoots roots;
    PlayingHost host;
    std::unique_ptr<PluginAudioProcessor> processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

void playMode (benchmark::State& state, int mode)
{
    InstrumentBench bench (mode);
    for (auto _ : state)
    {
        bench.playOneSecond (mode == 0);
        benchmark::DoNotOptimize (bench.buffer.getReadPointer (0)[0]);
    }
    state.counters["realTimeFactor"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}

void BM_InstrumentExternalHostNotes (benchmark::State& state)
{
    playMode (state, 0);
}

void BM_InstrumentSequencerBusyPattern (benchmark::State& state)
{
    playMode (state, 1);
}
} // namespace

BENCHMARK (BM_InstrumentExternalHostNotes)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_InstrumentSequencerBusyPattern)->Unit (benchmark::kMillisecond);
