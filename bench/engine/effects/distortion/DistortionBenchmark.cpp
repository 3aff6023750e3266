#include "engine/core/BlockLimits.h"
#include "engine/effects/distortion/ExtendedDistortion.h"
#include "support/FlushDenormals.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

// The distortion unit rendering one second of the core's 44100 Hz time, that
// is 88200 samples of the voice's audio path. Real-time factor = seconds of
// audio per second of processor time; each iteration renders one second, so
// the iteration rate is the factor.

namespace
{
constexpr int unitSamplesPerSecond = 88200;

// A 55 Hz sawtooth with a decaying level per sixteenth note, as the voice
// hands it over.
std::vector<double> bassLine()
{
    std::vector<double> x ((std::size_t) unitSamplesPerSecond);
    const int sixteenth = unitSamplesPerSecond / 8;
    for (int i = 0; i < unitSamplesPerSecond; ++i)
    {
        const double phase = std::fmod (55.0 * i / unitSamplesPerSecond, 1.0);
        const double level = 0.6 * std::exp (-3.0 * (i % sixteenth) / (double) sixteenth);
        x[(std::size_t) i] = level * (2.0 * phase - 1.0);
    }
    return x;
}

// range (0): clipper mode 0..2; range (1): quality 0..3; range (2): 1 with
// tilt, pre EQ and the compressor (after the clipper) switched on as well.
void distortionOneSecond (benchmark::State& state)
{
    const FlushDenormals flush;
    auto unit = std::make_unique<ExtendedDistortion> (BlockLimits::distortion);
    unit->setClipperMode ((int) state.range (0));
    unit->setQuality ((int) state.range (1));
    unit->setDrive (0.6);
    unit->setColour (0.8);
    if (state.range (2) != 0)
    {
        unit->setTiltActive (true);
        unit->setTiltAmount (0.5);
        unit->setPreEqActive (true);
        unit->setPreEqGain (6.0);
        unit->setDynamics (0.5);
        unit->setDynamicsOrder (1);
    }
    unit->reset();

    const auto input = bassLine();
    double sink = 0.0;
    for (auto _ : state)
    {
        for (const double v : input)
        {
            double x = v;
            unit->process (x);
            sink += x;
        }
        benchmark::DoNotOptimize (sink);
    }
    state.counters["realTimeFactor"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    static const char* const modes[] = { "Diode", "RAT", "Overdrive" };
    static const char* const qualities[] = { "1x", "4x", "8x", "16x" };
    state.SetLabel (std::string (modes[state.range (0)]) + " " + qualities[state.range (1)]
                    + (state.range (2) != 0 ? " all stages" : ""));
}
} // namespace

BENCHMARK (distortionOneSecond)
    ->ArgsProduct ({ { 0, 1, 2 }, { 0, 1, 2, 3 }, { 0 } })
    ->Args ({ 0, 3, 1 })
    ->Args ({ 1, 3, 1 })
    ->Args ({ 2, 3, 1 })
    ->Unit (benchmark::kMillisecond);
