#include "engine/resampling/Resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <complex>
#include <numeric>
#include <ostream>
#include <random>
#include <vector>

namespace ResamplerTest
{

namespace
{
constexpr double pi = 3.14159265358979323846;

// Peak approximation error of a Blackman-windowed sinc (-74 dB): the largest
// deviation from 1 in its passband and from 0 in its stopband.
const double designError = std::pow (10.0, -74.0 / 20.0);

// Half the Blackman main-lobe width, 12 pi / 64 rad per input sample: the
// distance from the cutoff at which the design error holds, in input rate units.
constexpr double halfTransition = 3.0 / 64.0;

// Tone and probe frequencies are multiples of this, so that every analysis
// window holds whole periods of the tone and of all its images.
constexpr long long gridHz = 300;

struct RatePair
{
    int inputRateHz;
    int outputRateHz;
    // A tone and the output frequency at which only a component that the
    // filter must reject (an image of the tone, or the tone folded by a lower
    // output rate) can appear. See the table for each row's reasoning.
    long long rejectionToneHz;
    long long rejectionProbeHz;
};

// The host rates against the engine's 44100 Hz, both directions.
const RatePair ratePairs[] = {
    // 44100 Hz up: the image of 18000 Hz at 26100 Hz lies 4050 Hz above the
    // 22050 Hz cutoff (stopband from 24117 Hz); 48000 Hz folds it to 21900 Hz.
    { 44100, 48000, 18000, 21900 },
    { 44100, 88200, 18000, 26100 },
    { 44100, 96000, 18000, 26100 },
    { 44100, 192000, 18000, 26100 },
    // 48000 Hz down: the image of 18000 Hz at 30000 Hz (stopband from 24300 Hz)
    // folds to 44100 - 30000 Hz; no tone below 24000 Hz lies in that stopband.
    { 48000, 44100, 18000, 14100 },
    // Down from higher rates: the tone itself lies in the stopband (from 26184,
    // 26550 and 31050 Hz) and would fold to 44100 Hz minus its frequency.
    { 88200, 44100, 30000, 14100 },
    { 96000, 44100, 30000, 14100 },
    { 192000, 44100, 34800, 9300 },
};

std::string describe (const RatePair& pair)
{
    return std::to_string (pair.inputRateHz) + " Hz to " + std::to_string (pair.outputRateHz) + " Hz";
}

void PrintTo (const RatePair& pair, std::ostream* stream)
{
    *stream << describe (pair);
}

Resampler::Holder makeConverter (int inputRateHz, int outputRateHz)
{
    Resampler::Holder converter;
    EXPECT_TRUE (Resampler::createResampler (converter, inputRateHz, outputRateHz));
    return converter;
}

double passbandEdgeHz (const RatePair& pair)
{
    return std::min (pair.inputRateHz, pair.outputRateHz) / 2.0 - halfTransition * pair.inputRateHz;
}

/** Output samples from the first one whose 65 taps all lie on real input, then
    enough for a window of whole periods of every multiple of gridHz. */
struct SteadyOutput
{
    std::vector<double> samples;
    long long firstIndex = 0; // index of samples[0] in the whole output
    int rateHz = 0;
};

SteadyOutput renderTone (const RatePair& pair, long long toneHz, double amplitude)
{
    const int divisor = std::gcd (pair.inputRateHz, pair.outputRateHz);
    const int phaseCount = pair.outputRateHz / divisor;
    // The window must span a whole number of cycles of the rate pair (L outputs)
    // and a whole number of periods of gridHz.
    const int cycles = divisor / std::gcd (divisor, static_cast<int> (gridHz));
    const int unit = phaseCount * cycles;
    const int length = unit * ((16384 + unit - 1) / unit);

    // Output k stands for input time k M / L - 32: all taps lie on input from k >= 64 L / M.
    const auto first = static_cast<long long> (std::ceil (64.0 * pair.outputRateHz / pair.inputRateHz)) + 1;

    auto converter = makeConverter (pair.inputRateHz, pair.outputRateHz);
    std::vector<double> output;
    output.reserve (static_cast<size_t> (first + length + 64));
    std::vector<double> scratch (static_cast<size_t> (converter->getMaximumOutputsPerInput()));
    for (long long n = 0; static_cast<long long> (output.size()) < first + length; ++n)
    {
        // Phase reduced in integers, so that it stays exact however long the render.
        const double input =
            amplitude * std::sin (2.0 * pi * static_cast<double> ((toneHz * n) % pair.inputRateHz) / pair.inputRateHz);
        const int count = converter->process (scratch.data(), input);
        output.insert (output.end(), scratch.begin(), scratch.begin() + count);
    }

    SteadyOutput steady;
    steady.samples.assign (output.begin() + first, output.begin() + first + length);
    steady.firstIndex = first;
    steady.rateHz = pair.outputRateHz;
    return steady;
}

/** Complex amplitude at frequencyHz against cos (2 pi f k / rate), k the absolute
    output index: a sine A sin (2 pi f (t - D)) gives A exp (-j (2 pi f D + pi / 2)). */
std::complex<double> measure (const SteadyOutput& output, long long frequencyHz)
{
    std::complex<double> sum;
    for (size_t i = 0; i < output.samples.size(); ++i)
    {
        const long long k = output.firstIndex + static_cast<long long> (i);
        const double angle = 2.0 * pi * static_cast<double> ((frequencyHz * k) % output.rateHz) / output.rateHz;
        sum += output.samples[i] * std::polar (1.0, -angle);
    }
    return sum * (2.0 / static_cast<double> (output.samples.size()));
}

double toDecibels (double gain)
{
    return 20.0 * std::log10 (gain);
}

std::vector<double> renderSamples (Resampler::ResamplerCore& converter, const std::vector<double>& input)
{
    std::vector<double> output;
    std::vector<double> scratch (static_cast<size_t> (converter.getMaximumOutputsPerInput()));
    for (const double sample : input)
    {
        const int count = converter.process (scratch.data(), sample);
        output.insert (output.end(), scratch.begin(), scratch.begin() + count);
    }
    return output;
}

std::vector<double> noise (size_t length, double peak, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> distribution (-peak, peak);
    std::vector<double> values (length);
    for (auto& value : values)
        value = distribution (generator);
    return values;
}

class ResamplerRatePair : public ::testing::TestWithParam<RatePair>
{
};
} // namespace

INSTANTIATE_TEST_SUITE_P (HostRates, ResamplerRatePair, ::testing::ValuesIn (ratePairs),
                          [] (const auto& paramInfo)
                          {
                              return "From" + std::to_string (paramInfo.param.inputRateHz) + "To"
                                     + std::to_string (paramInfo.param.outputRateHz);
                          });

TEST_P (ResamplerRatePair, PassbandIsFlat)
{
    // Within the passband the gain is within designError of 1; at most one
    // image, itself below designError, folds onto the tone's own frequency.
    const double tolerance = toDecibels (1.0 + 2.0 * designError);
    const auto& pair = GetParam();
    const long long topHz = static_cast<long long> (passbandEdgeHz (pair)) / gridHz * gridHz;
    for (const long long toneHz : { gridHz, 3000LL, 9000LL, topHz })
    {
        SCOPED_TRACE (describe (pair) + ", tone " + std::to_string (toneHz) + " Hz");
        constexpr double amplitude = 0.5;
        const double levelDb =
            toDecibels (std::abs (measure (renderTone (pair, toneHz, amplitude), toneHz)) / amplitude);
        EXPECT_NEAR (levelDb, 0.0, tolerance);
    }
}

TEST_P (ResamplerRatePair, RejectsWhatWouldFoldIntoTheBand)
{
    // Each component in the stopband is below designError; with integer
    // ratios two images can land on one frequency.
    const double limitDb = toDecibels (2.0 * designError);
    const auto& pair = GetParam();
    SCOPED_TRACE (describe (pair));
    const auto output = renderTone (pair, pair.rejectionToneHz, 1.0);
    EXPECT_LT (toDecibels (std::abs (measure (output, pair.rejectionProbeHz))), limitDb);
}

TEST_P (ResamplerRatePair, LatencyIsThirtyTwoInputSamples)
{
    // The kernel is even, so a passband tone comes out delayed by exactly 32
    // input samples; an image folding onto the tone (below designError of its
    // level) can turn its phase by at most about 2 designError radians. A tone
    // of 300 Hz has a period longer than any plausible latency.
    const auto& pair = GetParam();
    constexpr long long toneHz = gridHz;
    const auto amplitude = measure (renderTone (pair, toneHz, 1.0), toneHz);

    const double expectedDelaySeconds = static_cast<double> (Resampler::latencyInInputSamples) / pair.inputRateHz;
    const double expectedPhase = -2.0 * pi * toneHz * expectedDelaySeconds - pi / 2.0;
    const double phaseError = std::remainder (std::arg (amplitude) - expectedPhase, 2.0 * pi);
    const double delayErrorInInputSamples = -phaseError / (2.0 * pi * toneHz) * pair.inputRateHz;
    const double tolerance = 2.0 * designError / (2.0 * pi * toneHz) * pair.inputRateHz;
    EXPECT_NEAR (delayErrorInInputSamples, 0.0, tolerance) << describe (pair);
}

TEST_P (ResamplerRatePair, AdvanceCountsMatchProcessAndTheRateRatio)
{
    const auto& pair = GetParam();
    auto clock = makeConverter (pair.inputRateHz, pair.outputRateHz);
    auto converter = makeConverter (pair.inputRateHz, pair.outputRateHz);
    const int phaseCount = clock->getPhaseCount();
    const int inputsPerCycle = clock->getInputsPerCycle();
    EXPECT_EQ (phaseCount * static_cast<long long> (pair.inputRateHz),
               inputsPerCycle * static_cast<long long> (pair.outputRateHz));

    std::vector<double> scratch (static_cast<size_t> (converter->getMaximumOutputsPerInput()));
    const int fewest = phaseCount / inputsPerCycle;
    const int most = (phaseCount + inputsPerCycle - 1) / inputsPerCycle;
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        int total = 0;
        for (int n = 0; n < inputsPerCycle; ++n)
        {
            const int count = clock->advance();
            EXPECT_EQ (count, converter->process (scratch.data(), 1.0));
            EXPECT_GE (count, fewest);
            EXPECT_LE (count, most);
            EXPECT_LE (count, converter->getMaximumOutputsPerInput()); // the room process may fill
            total += count;
        }
        EXPECT_EQ (total, phaseCount) << describe (pair) << ", cycle " << cycle;
    }
}

TEST_P (ResamplerRatePair, ConstantInputSettlesAtUnity)
{
    // A constant sees the gain at 0 Hz (within designError of 1) plus the
    // stopband gains at whole multiples of the input rate, one each side.
    const auto& pair = GetParam();
    auto converter = makeConverter (pair.inputRateHz, pair.outputRateHz);
    const auto output = renderSamples (*converter, std::vector<double> (4096, 1.0));
    const auto settled = static_cast<size_t> (std::ceil (64.0 * pair.outputRateHz / pair.inputRateHz)) + 1;
    ASSERT_GT (output.size(), settled);
    for (size_t k = settled; k < output.size(); ++k)
        ASSERT_NEAR (output[k], 1.0, 3.0 * designError) << describe (pair) << ", output " << k;
}

TEST_P (ResamplerRatePair, SilentAndLoudInputStayFiniteAndBounded)
{
    // |tap| <= min (1, 1 / (pi |i - 32 - offset|)), so no output exceeds the
    // input peak times 2 + (2 / pi) (1 + 1/2 + ... + 1/32).
    double harmonic = 0.0;
    for (int k = 1; k <= 32; ++k)
        harmonic += 1.0 / k;
    const double gainBound = 2.0 + 2.0 / pi * harmonic;

    const auto& pair = GetParam();
    auto converter = makeConverter (pair.inputRateHz, pair.outputRateHz);
    for (const double output : renderSamples (*converter, std::vector<double> (2000, 0.0)))
        ASSERT_EQ (output, 0.0);

    constexpr double peak = 1.0e6;
    std::vector<double> loud = noise (4000, peak, 7);
    for (size_t n = 0; n < loud.size(); n += 3)
        loud[n] = (n / 3) % 2 == 0 ? peak : -peak; // full-scale alternation on top of noise
    for (const double output : renderSamples (*converter, loud))
    {
        ASSERT_TRUE (std::isfinite (output));
        ASSERT_LE (std::abs (output), peak * gainBound);
    }
}

TEST_P (ResamplerRatePair, OneBlockEqualsRandomBlocks)
{
    const auto& pair = GetParam();
    const auto input = noise (6000, 1.0, 11);
    auto whole = makeConverter (pair.inputRateHz, pair.outputRateHz);
    const auto expected = renderSamples (*whole, input);

    auto split = makeConverter (pair.inputRateHz, pair.outputRateHz);
    std::mt19937 generator (13);
    std::uniform_int_distribution<size_t> blockSize (1, 700);
    std::vector<double> actual;
    for (size_t start = 0; start < input.size();)
    {
        const size_t end = std::min (input.size(), start + blockSize (generator));
        const auto block = renderSamples (*split, std::vector<double> (input.begin() + static_cast<long> (start),
                                                                       input.begin() + static_cast<long> (end)));
        actual.insert (actual.end(), block.begin(), block.end());
        start = end;
    }
    EXPECT_EQ (actual, expected) << describe (pair);
}

TEST_P (ResamplerRatePair, ResetThenRenderEqualsAFreshInstance)
{
    const auto& pair = GetParam();
    auto used = makeConverter (pair.inputRateHz, pair.outputRateHz);
    renderSamples (*used, noise (1237, 1.0, 17)); // leaves a mid-cycle phase and a full delay line
    used->reset();

    auto fresh = makeConverter (pair.inputRateHz, pair.outputRateHz);
    const auto input = noise (3000, 1.0, 19);
    EXPECT_EQ (renderSamples (*used, input), renderSamples (*fresh, input)) << describe (pair);
}

TEST (Resampler, EqualRatesAreBitTransparentInSinglePrecision)
{
    // Between equal rates the single phase is the centre tap alone: every other
    // sinc tap is an exact zero, and the window's centre value in double
    // arithmetic is 1 - 2^-53, which rounding to single precision undoes.
    auto converter = makeConverter (44100, 44100);
    std::vector<double> input;
    for (const double value : noise (5000, 1.0, 23))
        input.push_back (static_cast<float> (value));
    for (const double tiny : { 1.0e-30, -3.0e-12, 1.0e-38 })
        input.push_back (static_cast<float> (tiny)); // small values next to full-scale ones
    input.push_back (1.0f);
    input.insert (input.end(), Resampler::latencyInInputSamples, 0.0);

    const auto output = renderSamples (*converter, input);
    ASSERT_EQ (output.size(), input.size());
    for (size_t n = 0; n < output.size(); ++n)
    {
        const double expected =
            n < Resampler::latencyInInputSamples ? 0.0 : input[n - Resampler::latencyInInputSamples];
        ASSERT_EQ (static_cast<float> (output[n]), static_cast<float> (expected)) << "sample " << n;
    }
}

TEST (Resampler, DownsamplerAnswersTheFirstInputAfterReset)
{
    auto converter = makeConverter (48000, 44100);
    std::vector<double> scratch (1);
    renderSamples (*converter, noise (500, 1.0, 29));
    converter->reset();
    EXPECT_EQ (converter->process (scratch.data(), 0.25), 1);
    converter->reset();
    EXPECT_EQ (converter->advance(), 1);
}

TEST (Resampler, RefusesRatesThatCannotBeRealAndKeepsThePreviousConverter)
{
    auto holder = makeConverter (44100, 48000);
    const auto* previous = holder.get();
    struct BadPair
    {
        int inputRateHz, outputRateHz;
    };
    for (const auto& bad :
         { BadPair { 0, 44100 }, BadPair { -48000, 44100 }, BadPair { 44100, 0 }, BadPair { 44100, -1 },
           BadPair { INT_MIN, 44100 }, BadPair { 44100, INT_MAX }, BadPair { 7999, 44100 }, BadPair { 44100, 768001 },
           BadPair { 44099, 44100 } }) // needs 44100 phases
    {
        SCOPED_TRACE (std::to_string (bad.inputRateHz) + " -> " + std::to_string (bad.outputRateHz));
        EXPECT_FALSE (Resampler::isSupportedRatePair (bad.inputRateHz, bad.outputRateHz));
        EXPECT_FALSE (Resampler::createResampler (holder, bad.inputRateHz, bad.outputRateHz));
        EXPECT_EQ (holder.get(), previous);
    }
    EXPECT_EQ (holder->getPhaseCount(), 160);
    EXPECT_EQ (holder->getInputsPerCycle(), 147);

    // The extremes that are accepted: every standard rate fits the phase limit.
    for (const int rateHz : { 8000, 11025, 22050, 32000, 64000, 352800, 384000, 705600, 768000 })
    {
        EXPECT_TRUE (Resampler::isSupportedRatePair (rateHz, 44100)) << rateHz;
        EXPECT_TRUE (Resampler::isSupportedRatePair (44100, rateHz)) << rateHz;
    }
}

} // namespace ResamplerTest
