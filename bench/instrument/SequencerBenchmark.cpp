#include "instrument/sequencer/Sequencer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

// Real-time factor = seconds of audio sequenced per second of processor time;
// each iteration ticks one second at the host's rate. At 44100 Hz it compares
// directly with the voice benchmark, which renders one second at the core's
// 44100 Hz; the sequencer ticks at the host's rate, so 96000 Hz costs it more.

namespace
{
constexpr int blockSize = 512;

std::int32_t stepWord (int pitch, int flags)
{
    StepWord word { StepBits::emptyStep };
    setStepPitch (word, pitch);
    setStepFlags (word, flags, true);
    return word.load();
}

// Every step a note, accents, slides and vibrato in turn, shuffled: a message
// list on every step start and end.
void fillBusyPattern (Pattern& pattern, int rateCode, int modifier)
{
    static constexpr int pitches[] = { 36, 48, 36, 43, 36, 46, 48, 39 };
    pattern.setLength (16);
    pattern.setRate (rateCode);
    pattern.setModifier (modifier);
    pattern.setShuffle (0.5f);
    pattern.setStepLength (0.6f);

    for (int i = 0; i < 16; ++i)
        pattern.getStep (i).store (stepWord (pitches[i % 8], i % 7));
}

struct SequencerBench
{
    ParameterManager manager { nullptr, 0 };
    LiveOverride liveOverride { manager };
    PatternBank bank { "Sequencer" };
    Sequencer sequencer { liveOverride };
    int hostRate;
    double hostPpq = 0.0;

    SequencerBench (int rateCode, int modifier, bool hostLink, int hostRateHz) : hostRate (hostRateHz)
    {
        fillBusyPattern (*bank.getPattern (0), rateCode, modifier);
        sequencer.setPatternBank (&bank);
        sequencer.setHostLink (hostLink);
        sequencer.getClock().setSampleRate ((double) hostRate);
        sequencer.setHostPlaying (true, 0.0);
    }

    // One second the way the audio callback drives it: the host's tempo and
    // position at each block start, then a tick per sample whose messages are
    // read out.
    void tickOneSecond (std::int64_t& sink)
    {
        for (int start = 0; start < hostRate; start += blockSize)
        {
            sequencer.getClock().setTempo (120.0);
            sequencer.syncToHostPosition (hostPpq);

            for (int i = 0; i < blockSize; ++i)
                if (sequencer.tick())
                    for (int m = 0; m < sequencer.getNumGeneratedMessages(); ++m)
                        sink += sequencer.getGeneratedMessage (m).bytes[1];

            hostPpq += blockSize * 120.0 / (60.0 * hostRate);
        }
    }
};

void sequencerOneSecond (benchmark::State& state)
{
    const auto rateCode = (int) state.range (0);
    const auto hostLink = state.range (1) != 0;
    const auto hostRate = (int) state.range (2);
    auto bench = std::make_unique<SequencerBench> (rateCode, NoteDivision::triplet, hostLink, hostRate);
    std::int64_t sink = 0;

    for (auto _ : state)
    {
        bench->tickOneSecond (sink);
        benchmark::DoNotOptimize (sink);
    }

    state.counters["realTimeFactor"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    state.SetLabel (std::string (rateCode == 0 ? "1/64 triplet" : "1/16 triplet") + (hostLink ? ", host link" : "")
                    + ", " + std::to_string (hostRate) + " Hz");
}
} // namespace

// Rate code 2 ("1/16") triplet is a busy bass line, a step every 3675 samples;
// code 0 ("1/64") triplet is the densest a pattern plays, one every 919.
BENCHMARK (sequencerOneSecond)->ArgsProduct ({ { 2, 0 }, { 0, 1 }, { 44100, 96000 } })->Unit (benchmark::kMicrosecond);
