/*
 * Times chains of halfband resamplers and single filter sections on fixed-seed noise. Input,
 * buffers and filters are set up before each timed loop, so only processing is measured, and
 * filter memory runs on from one iteration to the next. The cascade is driven sample by sample
 * through recursion and block by block through two alternating buffers, with the same polynomial
 * at the top rate in both, so the two forms can be compared. A separate decimation chain is
 * clocked by the bits of a step counter.
 */
#include "engine/blocks/BiquadFilter.h"
#include "engine/blocks/HalfbandDecimator.h"
#include "engine/blocks/HalfbandInterpolator.h"
#include "engine/blocks/ReferenceRates.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

// Throughput of the halfband stages and the filter sections. items_per_second
// counts samples at the outer (lowest) rate, i.e. samples the owner feeds in.
namespace
{
constexpr int blockLength = 4096;

template<typename T>
std::vector<T> noise (int length)
{
    // The constant seed gives every run and every variant the same input. Values are drawn as
    // double and then cast, so float and double variants get the same sequence apart from
    // rounding.
    std::mt19937 random (1);
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    std::vector<T> samples ((size_t) length);
    for (auto& s : samples)
        s = (T) value (random);
    return samples;
}

//==============================================================================
// The distortion unit's oversampled shaper at 16x, per sample and recursive as
// its owner runs it: every stage k interpolates, recurses twice, decimates.
template<typename T, int stages>
struct RecursiveCascade
{
    std::array<BasicHalfbandInterpolator<T>, stages> interpolators;
    std::array<BasicHalfbandDecimator<T>, stages> decimators;

    // Handles one sample at the rate of stage k and returns one at that rate. Each level calls the
    // next twice, so with four stages a single run<0> reaches the polynomial 2 * 2 * 2 * 2 = 16
    // times.
    template<int k>
    T run (T v) noexcept
    {
        T result {};
        for (int pass = 0; pass < 2; ++pass)
        {
            T u = interpolators[k].process (v);
            // The branch must be resolved at compile time: a plain if would still instantiate
            // run<k + 1> at the last stage, and the template recursion would never end.
            if constexpr (k + 1 < stages)
                u = run<k + 1> (u);
            else
                u = u * u * (T) 0.25 + u; // stands in for the table-driven shaper
            // The decimator has to see both passes, but only the value from the second one is
            // returned.
            result = decimators[k].process (u);
        }
        return result;
    }
};

template<typename T, int stages>
void halfbandCascadePerSample (benchmark::State& state)
{
    const auto input = noise<T> (blockLength);
    RecursiveCascade<T, stages> cascade;
    for (auto _ : state)
    {
        for (const T x : input)
            benchmark::DoNotOptimize (cascade.template run<0> (x));
    }
    state.SetItemsProcessed (state.iterations() * blockLength);
}
BENCHMARK_TEMPLATE (halfbandCascadePerSample, double, 4)->Name ("HalfbandCascade/x16/perSample/double");
BENCHMARK_TEMPLATE (halfbandCascadePerSample, float, 4)->Name ("HalfbandCascade/x16/perSample/float");
BENCHMARK_TEMPLATE (halfbandCascadePerSample, double, 1)->Name ("HalfbandCascade/x2/perSample/double");

// The same cascade block by block: all interpolators, the shaper, all
// decimators. range(0): 0 the per-call loops, 1 the block forms as
// dispatched (four lanes in double precision where the processor has AVX2),
// 2 the block forms on two lanes (SSE2) only.
template<typename T, int stages>
void halfbandCascadeBlocks (benchmark::State& state)
{
    // True for modes 1 and 2 alike, so the interpolator branch below has to test twoLanesOnly
    // first; otherwise mode 2 would run as mode 1.
    const bool vectorised = state.range (0) != 0;
    const bool twoLanesOnly = state.range (0) == 2;
    const auto input = noise<T> (blockLength);
    std::array<BasicHalfbandInterpolator<T>, stages> interpolators;
    std::array<BasicHalfbandDecimator<T>, stages> decimators;
    // Sized for the top rate: with four stages 4096 << 4 = 65536 samples.
    std::vector<T> a ((size_t) blockLength << stages), b ((size_t) blockLength << stages);

    for (auto _ : state)
    {
        const T* in = input.data();
        int length = blockLength;
        for (int k = 0; k < stages; ++k)
        {
            // Even stages write a and odd stages write b, so no stage overwrites what it is
            // reading. Stage 0 reads the noise itself, which stays unchanged for the next
            // iteration.
            T* out = (k % 2 == 0) ? a.data() : b.data();
            if (twoLanesOnly)
                interpolators[(size_t) k].template processBlockWith<halfband_lanes::Native<T>> (in, out, length);
            else if (vectorised)
                interpolators[(size_t) k].processBlock (in, out, length);
            else
                interpolators[(size_t) k].processBlockPlain (in, out, length);
            in = out;
            length *= 2;
        }
        // With at least one stage, in now points into a or b, which are not const, so casting
        // const away to shape in place is legal. With no stages it would still point at the const
        // noise.
        T* shaped = const_cast<T*> (in);
        for (int n = 0; n < length; ++n)
            shaped[n] = shaped[n] * shaped[n] * (T) 0.25 + shaped[n];
        // Runs in reverse so that each decimator works at the rate its interpolator of the same
        // index produced. The output buffer is chosen by where in points, because the stage count
        // decides which buffer the upsampling ended in.
        for (int k = stages - 1; k >= 0; --k)
        {
            T* out = (in == a.data()) ? b.data() : a.data();
            length = vectorised ? decimators[(size_t) k].processBlock (in, out, length)
                                : decimators[(size_t) k].processBlockPlain (in, out, length);
            in = out;
        }
        benchmark::DoNotOptimize (in[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockLength);
}
BENCHMARK_TEMPLATE (halfbandCascadeBlocks, double, 4)
    ->Name ("HalfbandCascade/x16/blocks/double")
    ->Arg (1)
    ->Arg (2)
    ->Arg (0);
BENCHMARK_TEMPLATE (halfbandCascadeBlocks, float, 4)->Name ("HalfbandCascade/x16/blocks/float")->Arg (1)->Arg (0);

// The oscillator's 32x decimation: five decimators clocked by a step counter.
void halfbandDecimation32x (benchmark::State& state)
{
    const auto input = noise<double> (32 * blockLength);
    std::array<HalfbandDecimator, 5> decimators;
    for (auto _ : state)
    {
        double last = 0.0;
        for (int step = 0; step < 32 * blockLength; ++step)
        {
            double v = decimators[0].process (input[(size_t) step]);
            // Decimator k runs only when the low k bits of step are all ones, that is when the
            // stage before it has completed a pair. At step 3 stages 1 and 2 run and stage 3 does
            // not, since 3 & 7 is not 7; at step 31 all of them run.
            for (int k = 1; k < 5 && (step & ((1 << k) - 1)) == (1 << k) - 1; ++k)
                v = decimators[(size_t) k].process (v);
            if ((step & 31) == 31)
                last = v;
        }
        benchmark::DoNotOptimize (last);
    }
    // Counts the 4096 output samples, not the 131072 that go in.
    state.SetItemsProcessed (state.iterations() * blockLength);
}
BENCHMARK (halfbandDecimation32x)->Name ("HalfbandCascade/decimate32/perSample/double");

//==============================================================================
// One section per sample: range(0) the type code, range(1) two stages.
void biquadFilter (benchmark::State& state)
{
    const auto source = noise<double> (blockLength);
    BiquadFilter filter;
    filter.prepare (referenceRates());
    // The code is cast unchecked, so renumbering BiquadType would silently change what the
    // registered rows measure.
    filter.setType (static_cast<BiquadType> (state.range (0)));
    filter.setTwoStage (state.range (1) != 0);
    filter.setGainDecibels (6.0);
    filter.setFrequency (1000.0, 0.7);
    for (auto _ : state)
    {
        // x is a copy, so whatever process writes to it leaves the noise intact for the next
        // iteration.
        for (double x : source)
        {
            filter.process (x);
            benchmark::DoNotOptimize (x);
        }
    }
    state.SetItemsProcessed (state.iterations() * blockLength);
}
BENCHMARK (biquadFilter)
    ->Name ("BiquadFilter/process")
    ->ArgNames ({ "type", "twoStage" })
    ->Args ({ 1, 0 })
    ->Args ({ 7, 0 })
    ->Args ({ 9, 0 })
    ->Args ({ 1, 1 });

void biquadFilterClamped (benchmark::State& state)
{
    const auto source = noise<double> (blockLength);
    BiquadFilter filter;
    filter.prepare (referenceRates());
    filter.setType (BiquadType::bandPass);
    filter.setQOffset (0.1);
    filter.setFrequency (1209.0, 0.9);
    for (auto _ : state)
    {
        for (double x : source)
        {
            filter.processClamped (x);
            benchmark::DoNotOptimize (x);
        }
    }
    state.SetItemsProcessed (state.iterations() * blockLength);
}
BENCHMARK (biquadFilterClamped)->Name ("BiquadFilter/processClamped/bandPass");

// Stereo frames per second.
void stereoBiquadFilter (benchmark::State& state)
{
    // Left and right are interleaved: frame n takes values 2n and 2n + 1, so the last frame, 4095,
    // reads 8190 and 8191.
    const auto source = noise<float> (2 * blockLength);
    // The table is built before prepare receives it and, being declared first, outlives the
    // filter.
    PrewarpTable table;
    table.build (referenceRates(), 1.0);
    StereoBiquadFilter filter;
    filter.prepare (referenceRates(), table);
    filter.setType (BiquadType::bell);
    filter.setQOffset (0.0);
    filter.setGainFactor (1.5f);
    filter.setBandwidth (1000.0f, 1.0f);
    for (auto _ : state)
    {
        for (int n = 0; n < blockLength; ++n)
        {
            float left = source[(size_t) (2 * n)], right = source[(size_t) (2 * n + 1)];
            filter.process (left, right);
            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
        }
    }
    state.SetItemsProcessed (state.iterations() * blockLength);
}
BENCHMARK (stereoBiquadFilter)->Name ("StereoBiquadFilter/process/bell");
} // namespace
