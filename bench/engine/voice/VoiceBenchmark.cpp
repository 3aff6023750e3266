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
void renderOneSecond (Voice& voice, double& sink)
{
    static constexpr int pattern[] = { 36, 48, 36, 43, 36, 46, 48, 39 };
    const int sixteenth = coreRate / 8;
    for (int step = 0; step < 8; ++step)
    {
        const bool legato = step % 4 == 3;
        voice.startNote (pattern[step], legato, step % 3 == 0);
        for (int i = 0; i < sixteenth; ++i)
        {
            if (i == sixteenth * 3 / 4 && ! legato)
                voice.release();
            voice.advanceSmoothedValues();
            if (voice.isActive())
                sink += voice.process();
        }
    }
    for (int i = 8 * sixteenth; i < coreRate; ++i)
    {
        voice.advanceSmoothedValues();
        if (voice.isActive())
            sink += voice.process();
    }
}

void voiceOneSecond (benchmark::State& state)
{
    const FlushDenormals flush;
    auto voice = std::make_unique<Voice>();
    voice->setWaveform (state.range (0) == 0 ? Voice::Waveform::sawtooth : Voice::Waveform::square);
    voice->setCutoff (0.4);
    voice->setEnvmod (0.6);
    voice->setDecay (0.5);
    voice->setModWheel (0.5);
    voice->snapSmoothedValues();
    double sink = 0.0;
    for (auto _ : state)
    {
        renderOneSecond (*voice, sink);
        benchmark::DoNotOptimize (sink);
    }
    state.counters["realTimeFactor"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    state.SetLabel (state.range (0) == 0 ? "sawtooth" : "square");
}

// The same bass line through the distortion unit (drive 0.7, the diode at the
// quality of the argument: 0 Draft .. 3 Ultra), rendered as the core does, in
// blocks of 32 frames.
void renderOneSecondInBlocks (Voice& voice, double& sink)
{
    static constexpr int pattern[] = { 36, 48, 36, 43, 36, 46, 48, 39 };
    constexpr int blockFrames = 32;
    const int sixteenth = coreRate / 8;
    double block[blockFrames];
    const auto render = [&] (int frames)
    {
        for (int done = 0; done < frames; done += blockFrames)
        {
            const int voiced = voice.renderFrames (block, std::min (blockFrames, frames - done), false);
            for (int i = 0; i < voiced; ++i)
                sink += block[i];
        }
    };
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

void voiceWithDistortionOneSecond (benchmark::State& state)
{
    const FlushDenormals flush;
    auto voice = std::make_unique<Voice>();
    voice->setCutoff (0.4);
    voice->setEnvmod (0.6);
    voice->setDecay (0.5);
    voice->getDistortionInsert().getUnit().setQuality ((int) state.range (0));
    voice->getDistortionInsert().getUnit().setDrive (0.7);
    voice->setDistortionActive (true);
    voice->putDistortionRampAtRest();
    voice->snapSmoothedValues();
    double sink = 0.0;
    for (auto _ : state)
    {
        renderOneSecondInBlocks (*voice, sink);
        benchmark::DoNotOptimize (sink);
    }
    state.counters["realTimeFactor"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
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
    state.counters["realTimeFactor"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    state.SetLabel (state.range (0) == 0 ? "sawtooth" : "square");
}
} // namespace

BENCHMARK (voiceOneSecond)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (voiceWithDistortionOneSecond)->ArgName ("quality")->DenseRange (0, 3)->Unit (benchmark::kMillisecond);
BENCHMARK (oscillatorOneSecond)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
