#include "engine/resampling/Resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace InterpolatingResamplerTest
{

// The interpolating converters, which serve every pair of rates the exact
// table refuses, and the choice between the two kinds.

namespace
{
constexpr double pi = 3.14159265358979323846;

// Linear interpolation between kernel rows 1 / 1024 apart errs by at most
// (1 / 1024)^2 / 8 times the sum over the taps of their largest second
// derivative over the offset, below 17 (at cutoff 1), per unit of input peak.
const double interpolationError = 17.0 / (8.0 * Resampler::interpolationRowCount * Resampler::interpolationRowCount);

struct RatePair
{
    double inputRateHz;
    double outputRateHz;
};

void PrintTo (const RatePair& pair, std::ostream* stream)
{
    *stream << pair.inputRateHz << " Hz to " << pair.outputRateHz << " Hz";
}

std::string nameOf (double rateHz)
{
    const auto milliHz = std::llround (rateHz * 1000.0);
    auto name = std::to_string (milliHz / 1000);
    if (milliHz % 1000 != 0)
        name += "_" + std::to_string (milliHz % 1000);
    return name;
}

// Host rates the exact table refuses and fractional host rates, in both
// directions against the engine's 44100 Hz, and the two ends of the range.
const RatePair refusedPairs[] = {
    { 44100.0, 47999.0 },  { 47999.0, 44100.0 },  { 44100.0, 8009.0 },  { 8009.0, 44100.0 },
    { 44100.0, 767999.0 }, { 767999.0, 44100.0 }, { 44100.0, 44100.5 }, { 44100.5, 44100.0 },
    { 44100.0, 22050.25 }, { 44100.0, 500000.0 }, { 8000.0, 767999.0 },
};

Resampler::Holder makeInterpolating (const RatePair& pair)
{
    Resampler::Holder converter;
    EXPECT_TRUE (Resampler::createInterpolatingResampler (converter, pair.inputRateHz, pair.outputRateHz));
    return converter;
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

std::vector<double> noise (size_t length, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> distribution (-1.0, 1.0);
    std::vector<double> values (length);
    for (auto& value : values)
        value = distribution (generator);
    return values;
}

// Tap i of the 65-tap Blackman-windowed sinc at the given offset, as the
// formula reads.
double kernelTap (int i, double offset, double cutoff)
{
    const double distance = i - 32 - offset;
    const double sinc = distance == 0.0 ? cutoff : std::sin (pi * cutoff * distance) / (pi * distance);
    const double w = (i - offset) / 64.0;
    if (w < 0.0 || w > 1.0)
        return 0.0;
    return sinc * (0.42 - 0.5 * std::cos (2.0 * pi * w) + 0.08 * std::cos (4.0 * pi * w));
}

// Output k is the input at time k M / L - 32, reconstructed from the 65
// inputs up to input floor (k M / L); the ratio in lowest terms from the
// rates in thousandths of a hertz.
std::vector<double> referenceOutputs (const RatePair& pair, const std::vector<double>& input)
{
    const auto inputSteps = std::llround (pair.inputRateHz * 1000.0);
    const auto outputSteps = std::llround (pair.outputRateHz * 1000.0);
    const auto divisor = std::gcd (inputSteps, outputSteps);
    const long long phases = outputSteps / divisor, inputsPerCycle = inputSteps / divisor;
    const double cutoff = std::min (1.0, pair.outputRateHz / pair.inputRateHz);

    std::vector<double> output;
    for (long long k = 0;; ++k)
    {
        const long long newest = k * inputsPerCycle / phases;
        if (newest >= static_cast<long long> (input.size()))
            return output;
        const double offset = static_cast<double> (k * inputsPerCycle % phases) / static_cast<double> (phases);
        double sum = 0.0;
        for (int i = 0; i < Resampler::tapCount; ++i)
            if (const long long n = newest - 64 + i; n >= 0)
                sum += input[static_cast<size_t> (n)] * kernelTap (i, offset, cutoff);
        output.push_back (sum);
    }
}

class InterpolatingResampler : public ::testing::TestWithParam<RatePair>
{
};
} // namespace

INSTANTIATE_TEST_SUITE_P (RefusedAndFractionalRates, InterpolatingResampler, ::testing::ValuesIn (refusedPairs),
                          [] (const auto& info) {
                              return "From" + nameOf (info.param.inputRateHz) + "To" + nameOf (info.param.outputRateHz);
                          });

TEST_P (InterpolatingResampler, MatchesTheExactKernelAtEveryOutputsTime)
{
    // Against the kernel computed afresh at each output's exact offset: the
    // same outputs, at the same times, within the interpolation error (and
    // so the exact ratio of the rates, with no drift).
    const auto& pair = GetParam();
    auto converter = makeInterpolating (pair);
    ASSERT_TRUE (converter->isInterpolating());
    const auto input = noise (pair.outputRateHz > 4.0 * pair.inputRateHz ? 1500 : 6000, 31);
    const auto output = renderSamples (*converter, input);
    const auto expected = referenceOutputs (pair, input);

    ASSERT_EQ (output.size(), expected.size());
    double largestError = 0.0;
    for (size_t k = 0; k < output.size(); ++k)
        largestError = std::max (largestError, std::abs (output[k] - expected[k]));
    EXPECT_LT (largestError, interpolationError);
}

TEST_P (InterpolatingResampler, AdvanceCountsMatchProcessAndTheRateRatio)
{
    const auto& pair = GetParam();
    auto clock = makeInterpolating (pair);
    auto converter = makeInterpolating (pair);
    const long long phaseCount = clock->getPhaseCount();
    const long long inputsPerCycle = clock->getInputsPerCycle();
    EXPECT_EQ (std::gcd (phaseCount, inputsPerCycle), 1);
    EXPECT_EQ (phaseCount * std::llround (pair.inputRateHz * 1000.0),
               inputsPerCycle * std::llround (pair.outputRateHz * 1000.0));

    std::vector<double> scratch (static_cast<size_t> (converter->getMaximumOutputsPerInput()));
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        long long total = 0;
        for (long long n = 0; n < inputsPerCycle; ++n)
        {
            const int count = clock->advance();
            ASSERT_EQ (count, converter->process (scratch.data(), 1.0));
            ASSERT_GE (count, phaseCount / inputsPerCycle);
            ASSERT_LE (count, converter->getMaximumOutputsPerInput());
            total += count;
        }
        EXPECT_EQ (total, phaseCount) << "cycle " << cycle;
    }
}

TEST_P (InterpolatingResampler, BlocksAndResetDoNotChangeTheOutput)
{
    const auto& pair = GetParam();
    const auto input = noise (3000, 37);
    auto whole = makeInterpolating (pair);
    const auto expected = renderSamples (*whole, input);

    auto split = makeInterpolating (pair);
    renderSamples (*split, noise (1237, 41)); // leaves a mid-cycle phase and a full delay line
    split->reset();
    std::mt19937 generator (43);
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
    EXPECT_EQ (actual, expected);
}

TEST (InterpolatingResampler, AgreesWithTheExactTableWhereBothServe)
{
    // Same outputs at the same inputs, within the interpolation error.
    for (const auto& pair : { RatePair { 44100.0, 48000.0 }, RatePair { 48000.0, 44100.0 },
                              RatePair { 44100.0, 768000.0 }, RatePair { 8000.0, 44100.0 } })
    {
        SCOPED_TRACE (nameOf (pair.inputRateHz) + " -> " + nameOf (pair.outputRateHz));
        Resampler::Holder exact;
        ASSERT_TRUE (Resampler::createResampler (exact, (int) pair.inputRateHz, (int) pair.outputRateHz));
        auto interpolating = makeInterpolating (pair);
        std::vector<double> exactScratch (20), interpolatingScratch (20);
        double largestError = 0.0;
        for (const double sample : noise (4000, 47))
        {
            const int count = exact->process (exactScratch.data(), sample);
            ASSERT_EQ (interpolating->process (interpolatingScratch.data(), sample), count);
            for (int c = 0; c < count; ++c)
                largestError =
                    std::max (largestError, std::abs (exactScratch[(size_t) c] - interpolatingScratch[(size_t) c]));
        }
        EXPECT_LT (largestError, interpolationError);
    }
}

TEST (CreateResamplerForRates, TakesTheExactTableWhereverItServes)
{
    // Every standard rate, and a standard rate reported with a clock's
    // rounding, converts with the exact table, output for output.
    for (const double hostRateHz : { 8000.0, 22050.0, 48000.0, 96000.0, 192000.0, 768000.0, 47999.99999997 })
    {
        for (const bool towardsHost : { false, true })
        {
            const double inputRate = towardsHost ? 44100.0 : hostRateHz;
            const double outputRate = towardsHost ? hostRateHz : 44100.0;
            SCOPED_TRACE (std::to_string (inputRate) + " -> " + std::to_string (outputRate));

            Resampler::Holder chosen, exact;
            ASSERT_TRUE (Resampler::createResamplerForRates (chosen, inputRate, outputRate));
            ASSERT_TRUE (
                Resampler::createResampler (exact, (int) std::lround (inputRate), (int) std::lround (outputRate)));
            EXPECT_FALSE (chosen->isInterpolating());
            const auto input = noise (2000, 53);
            EXPECT_EQ (renderSamples (*chosen, input), renderSamples (*exact, input));
        }
    }
}

TEST (CreateResamplerForRates, ServesEveryOtherRateByInterpolating)
{
    for (const auto& pair : refusedPairs)
    {
        SCOPED_TRACE (nameOf (pair.inputRateHz) + " -> " + nameOf (pair.outputRateHz));
        Resampler::Holder chosen;
        ASSERT_TRUE (Resampler::createResamplerForRates (chosen, pair.inputRateHz, pair.outputRateHz));
        EXPECT_TRUE (chosen->isInterpolating());
    }
}

// Below the exact table's range (no audio interface runs there, but a host
// may ask) every rate is served by interpolating, whole rates included, and
// towards such a rate the kernel, too narrow for its window, is scaled to
// unit gain at 0 Hz: a constant comes through at its level (unscaled, 1 at
// 1000 Hz would come out as 0.56). Rates from 8000 Hz keep their kernel.
TEST (CreateResamplerForRates, ServesRatesBelowTheExactRangeAtUnitGain)
{
    for (const double lowRate : { 1000.0, 2000.5, 4000.0, 7999.0 })
        for (const bool towardsLowRate : { true, false })
        {
            const RatePair pair = towardsLowRate ? RatePair { 44100.0, lowRate } : RatePair { lowRate, 44100.0 };
            SCOPED_TRACE (nameOf (pair.inputRateHz) + " -> " + nameOf (pair.outputRateHz));
            Resampler::Holder chosen;
            ASSERT_TRUE (Resampler::createResamplerForRates (chosen, pair.inputRateHz, pair.outputRateHz));
            EXPECT_TRUE (chosen->isInterpolating());

            // From where the delay line has filled.
            const auto settled = (size_t) std::ceil (Resampler::tapCount * pair.outputRateHz / pair.inputRateHz);
            const auto output = renderSamples (*chosen, std::vector<double> (4000, 1.0));
            ASSERT_GT (output.size(), settled + 40);
            for (size_t n = settled; n < output.size(); ++n)
                ASSERT_NEAR (output[n], 1.0, towardsLowRate ? 1.0e-12 : 2.0e-4) << n;
        }
}

TEST (CreateResamplerForRates, RefusesRatesOutOfRangeAndKeepsThePreviousConverter)
{
    Resampler::Holder holder;
    ASSERT_TRUE (Resampler::createResamplerForRates (holder, 44100.0, 47999.0));
    const auto* previous = holder.get();
    const double infinity = std::numeric_limits<double>::infinity();
    for (const double bad : { 999.9, 768000.1, 0.0, -48000.0, std::nan (""), infinity, -infinity, 1.0e300 })
    {
        SCOPED_TRACE (bad);
        EXPECT_FALSE (Resampler::isConvertibleRate (bad));
        EXPECT_FALSE (Resampler::createResamplerForRates (holder, 44100.0, bad));
        EXPECT_FALSE (Resampler::createResamplerForRates (holder, bad, 44100.0));
        EXPECT_FALSE (Resampler::createInterpolatingResampler (holder, bad, 44100.0));
        EXPECT_EQ (holder.get(), previous);
    }
}

} // namespace InterpolatingResamplerTest
