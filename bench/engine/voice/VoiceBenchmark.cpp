#include "engine/core/BlockLimits.h"
#include "engine/oscillator/MirelOscillator.h"
#include "engine/voice/Voice.h"
#include "engine/voice/VoiceDistortionInsert.h"
#include "support/FlushDenormals.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

// Real-time factor = seconds of audio rendered per second of processor time; each
// iteration renders one second, so the iteration rate is the factor.

namespace
{
constexpr int coreRate = 44100;

// One second of a bass line at 120 BPM: sixteenth notes (5512 samples), every third
// accented, every fourth sliding into the next, the default patch otherwise.
// render (frames) renders the next frames of the voice.
template<typename Render>
void playOneSecond (Voice& voice, Render&& render)
{
    static constexpr int pattern[] = { 36, 48, 36, 43, 36, 46, 48, 39 };
    const int sixteenth = coreRate / 8;
    for (int step = 0; step < 8; ++step)
    {
        const bool legato = step % 4 == 3;
        voice.startNote (pattern[step], legato, step % 3 == 0);
        render (sixteenth * 3 / 4);
        if (! legato)
            voice.release();
        render (sixteenth - sixteenth * 3 / 4);
    }
    render (coreRate - 8 * sixteenth);
}

void setRealTimeFactor (benchmark::State& state)
{
    state.counters["realTimeFactor"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}

// Each iteration plays one second, renderFrames (voice, frames, sink) adding
// the frames it renders to sink.
template<typename RenderFrames>
void playSeconds (benchmark::State& state, Voice& voice, RenderFrames renderFrames)
{
    double sink = 0.0;
    for (auto _ : state)
    {
        playOneSecond (voice, [&] (int frames) { renderFrames (voice, frames, sink); });
        benchmark::DoNotOptimize (sink);
    }
    setRealTimeFactor (state);
}

// A sample at a time, as a host's single-sample path does.
void renderSampleBySample (Voice& voice, int frames, double& sink)
{
    for (int i = 0; i < frames; ++i)
    {
        voice.advanceSmoothedValues();
        if (voice.isActive())
            sink += voice.process();
    }
}

// As the core renders, in blocks of 32 frames.
void renderInBlocks (Voice& voice, int frames, double& sink)
{
    constexpr int blockFrames = 32;
    double block[blockFrames];
    for (int done = 0; done < frames; done += blockFrames)
    {
        const int voiced = voice.renderFrames (block, std::min (blockFrames, frames - done), false);
        for (int i = 0; i < voiced; ++i)
            sink += block[i];
    }
}

// The bass line on the default patch with a moving filter, the waveform
// of the argument (0 sawtooth, 1 square), rendered by renderFrames.
template<typename RenderFrames>
void playWaveform (benchmark::State& state, RenderFrames renderFrames)
{
    const FlushDenormals flush;
    auto voice = std::make_unique<Voice> (BlockLimits::voice);
    voice->setWaveform (state.range (0) == 0 ? Voice::Waveform::sawtooth : Voice::Waveform::square);
    voice->setCutoff (0.4);
    voice->setEnvmod (0.6);
    voice->setDecay (0.5);
    voice->setModWheel (0.5);
    voice->snapSmoothedValues();
    playSeconds (state, *voice, renderFrames);
    state.SetLabel (state.range (0) == 0 ? "sawtooth" : "square");
}

void voiceOneSecond (benchmark::State& state)
{
    playWaveform (state, renderSampleBySample);
}

// The same bass line as the core renders it, in blocks of 32 frames.
void voiceInBlocksOneSecond (benchmark::State& state)
{
    playWaveform (state, renderInBlocks);
}

// The same bass line through the distortion unit (drive 0.7, the diode at the
// quality of the argument: 0 Draft .. 3 Ultra).
void voiceWithDistortionOneSecond (benchmark::State& state)
{
    const FlushDenormals flush;
    auto voice = std::make_unique<Voice> (BlockLimits::voice);
    voice->setCutoff (0.4);
    voice->setEnvmod (0.6);
    voice->setDecay (0.5);
    voice->getDistortionInsert().getUnit().setQuality ((int) state.range (0));
    voice->getDistortionInsert().getUnit().setDrive (0.7);
    voice->setDistortionActive (true);
    voice->putDistortionRampAtRest();
    voice->snapSmoothedValues();
    playSeconds (state, *voice, renderInBlocks);
}

void oscillatorOneSecond (benchmark::State& state)
{
    const FlushDenormals flush;
    SampleRateCoefficients rates;
    rates.init (coreRate);
    auto oscillator = std::make_unique<MirelOscillator>();
    oscillator->prepare (rates);
    oscillator->setInternalRate (coreRate * 32.0, 2.0);
    oscillator->setSquare (state.range (0) != 0);
    oscillator->setPitch (45.0);
    double sink = 0.0;
    for (auto _ : state)
    {
        for (int i = 0; i < 2 * coreRate; ++i) // the output rate is twice the core's
            sink += oscillator->tick (0.0);
        benchmark::DoNotOptimize (sink);
    }
    setRealTimeFactor (state);
    state.SetLabel (state.range (0) == 0 ? "sawtooth" : "square");
}
} // namespace

BENCHMARK (voiceOneSecond)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (voiceInBlocksOneSecond)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (voiceWithDistortionOneSecond)->ArgName ("quality")->DenseRange (0, 3)->Unit (benchmark::kMillisecond);
BENCHMARK (oscillatorOneSecond)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
