#include "engine/blocks/SharedTables.h"
#include "engine/core/BlockLimits.h"
#include "engine/effects/distortion/ExtendedDistortion.h"
#include "engine/effects/distortion/OversampledTanh.h"
#include "support/FlushDenormals.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

// The diode model's block path as the voice runs it at Ultra: the tanh table
// over a block, the 16x oversampled tanh over a block, and the whole unit's
// processBlock. items_per_second counts the values or samples handed in.
namespace
{
// The voice's 88200 Hz path in the core's blocks of 512.
constexpr int unitBlock = 1024;

std::vector<double> noise (int length, double level)
{
    std::mt19937 random (1);
    std::uniform_real_distribution<double> value (-level, level);
    std::vector<double> samples ((std::size_t) length);
    for (auto& s : samples)
        s = value (random);
    return samples;
}

// Values across the table's range and past its ends, as a driven signal
// reaches it.
void tanhTableLookupBlock (benchmark::State& state)
{
    const auto& table = SharedTables::tanh<double>();
    const auto input = noise (16 * unitBlock, 8.0);
    std::vector<double> values (input.size());
    for (auto _ : state)
    {
        values = input;
        table.lookupBlock (values.data(), (int) values.size());
        benchmark::DoNotOptimize (values.data());
    }
    state.SetItemsProcessed (state.iterations() * (int64_t) input.size());
}

void oversampledTanh16xBlock (benchmark::State& state)
{
    const FlushDenormals flush;
    ExtendedDistortion::Overdrive16x shaper (SharedTables::tanh<double>());
    const auto input = noise (unitBlock, 4.0);
    std::vector<double> samples (input.size());
    for (auto _ : state)
    {
        samples = input;
        shaper.processMonoBlock (samples.data(), (int) samples.size());
        benchmark::DoNotOptimize (samples.data());
    }
    state.SetItemsProcessed (state.iterations() * (int64_t) input.size());
}

// range (0): quality 0..3, the diode at full drive.
void diodeProcessBlock (benchmark::State& state)
{
    const FlushDenormals flush;
    auto unit = std::make_unique<ExtendedDistortion> (BlockLimits::distortion);
    unit->setClipperMode (ExtendedDistortion::diodeMode);
    unit->setQuality ((int) state.range (0));
    unit->setDrive (1.0);
    unit->reset();
    const auto input = noise (unitBlock, 0.5);
    std::vector<double> samples (input.size());
    for (auto _ : state)
    {
        samples = input;
        unit->processBlock (samples.data(), (int) samples.size());
        benchmark::DoNotOptimize (samples.data());
    }
    state.SetItemsProcessed (state.iterations() * (int64_t) input.size());
}
} // namespace

BENCHMARK (tanhTableLookupBlock)->Name ("TanhTable/lookupBlock");
BENCHMARK (oversampledTanh16xBlock)->Name ("OversampledTanh/x16/processMonoBlock");
BENCHMARK (diodeProcessBlock)->Name ("ExtendedDistortion/diode/processBlock")->Arg (3)->Arg (0);
