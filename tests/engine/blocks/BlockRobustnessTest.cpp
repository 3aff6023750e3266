/*
 * Runs filters and halfband resamplers through awkward settings and inputs and checks finiteness,
 * bounds, block splitting and reset. Small adapter classes give the blocks one interface by
 * matching member names, without a base class, so the same three typed tests serve them all. A
 * test makes an adapter, configures it by settings number, feeds it generated double samples and
 * looks at the doubles that come back, whatever precision the block works in. Settings and inputs
 * come from fixed seeds, so two instances configured with the same number can be compared exactly
 * and a failure can be repeated from the number it prints.
 */
#include "engine/blocks/BiquadFilter.h"
#include "engine/blocks/HalfbandDecimator.h"
#include "engine/blocks/HalfbandInterpolator.h"
#include "engine/blocks/OnePoleFilter.h"
#include "engine/blocks/ReferenceRates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace BlockRobustnessTest
{

// The robustness set every signal block gets: extreme and random settings
// with silent, loud and DC input give finite, bounded output; one render in a
// single block equals the same render split at random block lengths; reset
// then render equals a fresh instance. Each renderer below wraps one block
// behind the same small interface:
//   configure (index)   settings 0..numExtreme-1 are extreme, the rest random
//                       (seeded by the index) up to numSettings
//   reset()             the block's reset (which keeps its configuration)
//   render (in, n, out) returns the number of outputs written
//   peakGain()          a generous bound of |out| / peak |in| for the settings
namespace
{
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Draws evenly in the logarithm, so equal ratios are equally likely: between 0.01 and 50 half the
// draws fall below sqrt (0.01 x 50) = 0.71, where a linear draw would rarely go below 1. Both
// bounds must be above zero.
double logUniform (std::mt19937& random, double low, double high)
{
    return std::exp (std::uniform_real_distribution<double> (std::log (low), std::log (high)) (random));
}

template<typename T>
T pick (std::mt19937& random, std::initializer_list<T> choices)
{
    // Both ends are included, hence the minus one. The list must not be empty: size() - 1 would
    // wrap round to the largest size_t.
    std::uniform_int_distribution<size_t> index (0, choices.size() - 1);
    return *(choices.begin() + index (random));
}

//==============================================================================
struct SectionSettings
{
    // The order of the fields matters: the rows of extremeSections fill them by position and leave
    // the rest at these defaults. The row ending in 1.0e12, 16.0 sets frequency and oversampling
    // and keeps the decay of 0.99995 and the unclamped form.
    BiquadType type = BiquadType::lowPass;
    bool twoStage = false;
    double q = 0.7, gainDb = 0.0, qOffset = 0.53, frequencyHz = 1000.0, oversampling = 1.0;
    double declickDecay = 0.99995;
    // Read by the mono renderer; the stereo renderer calls process whatever this says.
    bool clamped = false;
};

// The rows aim at frequencies that are zero, negative, NaN or far above the range, and at damping
// that degenerates: q -10 with offset 0.53 gives a sum of -9.47, and 0 with 0 leaves nothing to
// divide by.
const SectionSettings extremeSections[] = {
    { BiquadType::lowPass, false, 0.7, 0.0, 0.53, 0.0 },
    { BiquadType::bandPass, true, 0.7, 0.0, 0.53, nan },
    { BiquadType::highPass, false, 0.7, 0.0, 0.53, 1.0e12, 16.0 },
    { BiquadType::lowPass, true, 1000.0, 0.0, 0.53, 22049.0 },
    { BiquadType::bandPass, false, 0.0, 0.0, 0.0, 1000.0 }, // no damping left: guarded
    { BiquadType::bandReject, false, -10.0, 0.0, 0.53, 1000.0 },
    { BiquadType::bell, true, 1000.0, 60.0, 0.0, 20.0 },
    { BiquadType::lowShelf, false, 0.01, -60.0, 0.1, 22049.0, 2.0 },
    { BiquadType::highShelf, true, 50.0, 60.0, 0.25, -1000.0 },
    { BiquadType::allPass, false, 1000.0, 0.0, 0.53, 1.0e-3 },
    { BiquadType::lowMinusHigh, true, 1000.0, 0.0, 0.1, 5000.0, 1.0, 0.999, true },
    { BiquadType::bandPass, true, 100.0, 0.0, 0.1, 700.0, 2.0, 0.999, true },
    { static_cast<BiquadType> (6), true, 0.7, 0.0, 0.53, 1000.0 }, // a code without a response of its own
};
// Also the first random index, and so the first random seed. With 13 rows the random settings use
// seeds 13 to 52; a further row would drop seed 13 and bring in 53.
constexpr int numExtremeSections = (int) (sizeof (extremeSections) / sizeof (extremeSections[0]));

// Depends on the index alone, so separate instances configured with the same index get identical
// settings. The split and reset tests rely on this.
SectionSettings sectionSettings (int index)
{
    if (index < numExtremeSections)
        return extremeSections[index];

    std::mt19937 random ((unsigned) index);
    SectionSettings s;
    // The draws share one generator, so adding, removing or reordering one changes the settings
    // that follow it for the same index. Both ends count here: codes 0 to 10 come up, 6 included.
    s.type = static_cast<BiquadType> (std::uniform_int_distribution<int> (0, 10) (random));
    s.twoStage = pick (random, { false, true });
    s.q = logUniform (random, 0.01, 50.0);
    s.gainDb = std::uniform_real_distribution<double> (-30.0, 30.0) (random);
    s.qOffset = pick (random, { 0.53, 0.25, 0.1, 0.0 });
    // Reaches past half the 44.1 kHz base rate on purpose: at factor 1 a draw of 30000 Hz has to
    // be limited, while at factor 2 it lies within the range.
    s.frequencyHz = logUniform (random, 1.0, 30000.0);
    s.oversampling = pick (random, { 1.0, 2.0, 4.0, 16.0 });
    s.declickDecay = pick (random, { 0.99995, 0.999 });
    s.clamped = pick (random, { false, true });
    return s;
}

// Resonance (up to about (q + qOffset)^2 for two stages), shelf and bell gain
// (A^2, 10^3 at 60 dB) and the declick offset stay far inside this.
constexpr double sectionPeakGain = 1.0e8;

// The mono double section, one output per input.
class BiquadRenderer
{
public:
    static constexpr const char* name = "BiquadFilter";
    static constexpr int numSettings = numExtremeSections + 40;

    void configure (int index)
    {
        settings = sectionSettings (index);
        filter.prepare (referenceRates());
        apply();
        // Starts from the configured type: the first sample declicks nothing.
        filter.reset();
    }

    void reset() { filter.reset(); } // keeps the configuration

    int render (const double* input, int n, double* output)
    {
        for (int i = 0; i < n; ++i)
        {
            // The section works in place and the input is const, so it gets a copy.
            double x = input[i];
            settings.clamped ? filter.processClamped (x) : filter.process (x);
            output[i] = x;
        }
        return n;
    }

    double peakGain() const { return sectionPeakGain; }

private:
    // Frequency and q go last, when the oversampling factor, gain and q offset they are used with
    // are already in place.
    void apply()
    {
        filter.setOversampling (settings.oversampling);
        filter.setType (settings.type);
        filter.setTwoStage (settings.twoStage);
        filter.setGainDecibels (settings.gainDb);
        filter.setQOffset (settings.qOffset);
        filter.setDeclickDecay (settings.declickDecay);
        filter.setFrequency (settings.frequencyHz, settings.q);
    }

    SectionSettings settings;
    BiquadFilter filter;
};

// The stereo single-precision section with a prewarp table of its own, two outputs per input
// frame.
class StereoBiquadRenderer
{
public:
    static constexpr const char* name = "StereoBiquadFilter";
    static constexpr int numSettings = numExtremeSections + 40;

    void configure (int index)
    {
        settings = sectionSettings (index);
        // The table comes first because the section reads its prewarp from it, and it must be
        // built for the same oversampling factor that apply() then gives the section.
        table.build (referenceRates(), settings.oversampling);
        filter.prepare (referenceRates(), table);
        apply();
        // Starts from the configured type: the first sample declicks nothing.
        filter.reset();
    }

    void reset() { filter.reset(); } // keeps the configuration

    // Left takes the input, right the input halved and inverted; outputs are
    // interleaved.
    int render (const double* input, int n, double* output)
    {
        for (int i = 0; i < n; ++i)
        {
            // An input of 1000 becomes 1000 on the left and -500 on the right. The channels
            // differ, yet neither exceeds the input's peak, so one bound serves both.
            float left = (float) input[i], right = -0.5f * (float) input[i];
            filter.process (left, right);
            output[2 * i] = left;
            output[2 * i + 1] = right;
        }
        return 2 * n;
    }

    double peakGain() const { return sectionPeakGain; }

private:
    void apply()
    {
        filter.setOversampling ((float) settings.oversampling);
        filter.setType (settings.type);
        filter.setTwoStage (settings.twoStage);
        // This section takes the factor A instead of decibels: 60 dB gives 10^1.5 = 31.6, whose
        // square is the full gain of 1000.
        filter.setGainFactor ((float) std::pow (10.0, settings.gainDb / 40.0));
        filter.setQOffset ((float) settings.qOffset);
        filter.setDeclickDecay ((float) settings.declickDecay);
        filter.setFrequency ((float) settings.frequencyHz, (float) settings.q);
    }

    SectionSettings settings;
    // Declared before the filter, so it is destroyed after it.
    PrewarpTable table;
    StereoBiquadFilter filter;
};

//==============================================================================
struct OnePoleSettings
{
    double cutoffHz, oversampling;
};

// 22050 Hz is exactly half the base rate at factor 1, but far below half the rate at factor 16, so
// the same cutoff is tried at the edge and well inside.
const OnePoleSettings extremeOnePoles[] = {
    { 0.0, 1.0 }, { -1.0, 1.0 }, { nan, 2.0 }, { 1.0e12, 1.0 }, { 22050.0, 1.0 }, { 22050.0, 16.0 }, { 1.0e-9, 16.0 },
};
constexpr int numExtremeOnePoles = (int) (sizeof (extremeOnePoles) / sizeof (extremeOnePoles[0]));

OnePoleSettings onePoleSettings (int index)
{
    if (index < numExtremeOnePoles)
        return extremeOnePoles[index];
    std::mt19937 random ((unsigned) index);
    // A braced list is evaluated from left to right, so the cutoff is drawn before the factor. As
    // arguments of an ordinary function call the two draws would have no fixed order, and the
    // settings could differ between compilers.
    return { logUniform (random, 0.001, 30000.0), pick (random, { 1.0, 2.0, 16.0 }) };
}

// One double-precision filter with a different response on each of its two channels.
class OnePoleRenderer
{
public:
    static constexpr const char* name = "OnePoleFilter";
    static constexpr int numSettings = numExtremeOnePoles + 30;

    // No reset here: the tests configure an instance once, straight after making it.
    void configure (int index)
    {
        const auto s = onePoleSettings (index);
        filter.prepare (referenceRates());
        filter.setOversampling (s.oversampling);
        filter.setCutoff (s.cutoffHz);
    }

    void reset() { filter.reset(); } // keeps the cutoff and factor

    // Left: low-pass; right: high-pass of the same input; interleaved.
    int render (const double* input, int n, double* output)
    {
        for (int i = 0; i < n; ++i)
        {
            output[2 * i] = filter.processLowpass (input[i], 0);
            output[2 * i + 1] = filter.processHighpass (input[i], 1);
        }
        return 2 * n;
    }

    // The impulse response sums to at most 2 G <= 2 in magnitude; the
    // high-pass adds the input once more.
    double peakGain() const { return 3.0 + 1e-9; }

private:
    OnePoleFilter filter;
};

class FloatOnePoleRenderer
{
public:
    static constexpr const char* name = "FloatOnePoleFilter";
    static constexpr int numSettings = numExtremeOnePoles + 30;

    void configure (int index)
    {
        const auto s = onePoleSettings (index);
        filter.prepare (referenceRates());
        filter.setOversampling ((float) s.oversampling);
        filter.setCutoff ((float) s.cutoffHz);
    }

    void reset() { filter.reset(); } // keeps the cutoff and factor

    int render (const double* input, int n, double* output)
    {
        for (int i = 0; i < n; ++i)
            output[i] = filter.processLowpass ((float) input[i]);
        return n;
    }

    // The low-pass bound alone, without the high-pass's extra input; the margin is wider than in
    // the double form because the arithmetic is single precision.
    double peakGain() const { return 2.0 + 1e-5; }

private:
    FloatOnePoleFilter filter;
};

//==============================================================================
// The halfband stages have no settings; their block forms are what is split.
template<typename Stage, typename T, int outputsPerInput>
class HalfbandRenderer
{
public:
    // One pass through each test's settings loop; configure ignores the index.
    static constexpr int numSettings = 1;

    void configure (int) { stage.reset(); }
    void reset() { stage.reset(); }

    int render (const double* input, int n, double* output)
    {
        in.assign (input, input + n);
        // For the decimators outputsPerInput is an upper limit, not their rate. The extra element
        // keeps the buffer non-empty for blocks of length 0, which the random split produces.
        out.resize ((size_t) (outputsPerInput * n) + 1);
        int written;
        if constexpr (outputsPerInput == 2)
        {
            stage.processBlock (in.data(), out.data(), n);
            written = 2 * n;
        }
        else
        {
            // A block of odd length cuts an input pair in two, so the count cannot be derived from
            // n alone and the stage's own count is used.
            written = stage.processBlock (in.data(), out.data(), n);
        }
        // Widening float to double is exact, so the tests' equality checks stay exact for the
        // single-precision stages.
        for (int i = 0; i < written; ++i)
            output[i] = (double) out[(size_t) i];
        return written;
    }

    // The sum of the two allpass branches, halved (or doubled on zero-stuffed
    // input), cannot exceed the absolute sum of their impulse responses.
    double peakGain() const { return 4.0; }

private:
    Stage stage;
    std::vector<T> in, out;
};

struct InterpolatorRenderer : HalfbandRenderer<HalfbandInterpolator, double, 2>
{
    static constexpr const char* name = "HalfbandInterpolator";
};
struct FloatInterpolatorRenderer : HalfbandRenderer<FloatHalfbandInterpolator, float, 2>
{
    static constexpr const char* name = "FloatHalfbandInterpolator";
};
struct DecimatorRenderer : HalfbandRenderer<HalfbandDecimator, double, 1>
{
    static constexpr const char* name = "HalfbandDecimator";
};
struct FloatDecimatorRenderer : HalfbandRenderer<FloatHalfbandDecimator, float, 1>
{
    static constexpr const char* name = "FloatHalfbandDecimator";
};

//==============================================================================
constexpr int renderLength = 8192;

struct InputCase
{
    const char* name;
    // Must be at least the largest magnitude sample returns, since the allowed output is scaled
    // from it.
    double peak;
    // A plain function pointer, so the lambdas cannot capture; what varies comes in through the
    // sample index and the generator.
    double (*sample) (int n, std::mt19937& random);
};

// The split and reset tests take the noise by its position, inputCases[1], so it has to stay
// second.
const InputCase inputCases[] = {
    { "silence", 0.0, [] (int, std::mt19937&) { return 0.0; } },
    { "loud noise", 1000.0,
      [] (int, std::mt19937& random) { return std::uniform_real_distribution<double> (-1000.0, 1000.0) (random); } },
    { "DC", 1.0, [] (int, std::mt19937&) { return 1.0; } },
    { "loud negative DC", 1000.0, [] (int, std::mt19937&) { return -1000.0; } },
    { "loud half-rate tone", 1000.0, [] (int n, std::mt19937&) { return n % 2 == 0 ? 1000.0 : -1000.0; } },
    { "loud impulse", 1000.0, [] (int n, std::mt19937&) { return n == 0 ? 1000.0 : 0.0; } },
};

std::vector<double> makeInput (const InputCase& c, unsigned seed)
{
    std::mt19937 random (seed);
    std::vector<double> input (renderLength);
    for (int n = 0; n < renderLength; ++n)
        input[(size_t) n] = c.sample (n, random);
    return input;
}

template<typename Renderer>
std::vector<double> renderWhole (Renderer& renderer, const std::vector<double>& input)
{
    // Room for two outputs per input, then cut to what was written: of 8192 inputs the mono
    // section leaves 8192 values, the stereo one 16384.
    std::vector<double> output (2 * input.size() + 2);
    output.resize ((size_t) renderer.render (input.data(), (int) input.size(), output.data()));
    return output;
}

template<typename Renderer>
class BlockRobustnessTest : public ::testing::Test
{
};

using Renderers =
    ::testing::Types<BiquadRenderer, StereoBiquadRenderer, OnePoleRenderer, FloatOnePoleRenderer, InterpolatorRenderer,
                     FloatInterpolatorRenderer, DecimatorRenderer, FloatDecimatorRenderer>;
// Eight renderers with three tests each make 24 tests.
TYPED_TEST_SUITE (BlockRobustnessTest, Renderers);

TYPED_TEST (BlockRobustnessTest, ExtremeAndRandomSettingsGiveFiniteBoundedOutput)
{
    for (int settings = 0; settings < TypeParam::numSettings; ++settings)
    {
        for (const auto& inputCase : inputCases)
        {
            // A new instance for each input, so that no state left by loud noise reaches the DC
            // case.
            auto renderer = std::make_unique<TypeParam>();
            renderer->configure (settings);
            const auto output = renderWhole (*renderer, makeInput (inputCase, 11));
            // For silence the bound is 0, so the output must be exactly zero. For a section at a
            // peak of 1000 it is 1e11, which catches a runaway filter rather than a small gain
            // error.
            const double bound = renderer->peakGain() * inputCase.peak;

            for (size_t n = 0; n < output.size(); ++n)
            {
                ASSERT_TRUE (std::isfinite (output[n]))
                    << TypeParam::name << ", settings " << settings << ", " << inputCase.name << ", sample " << n;
                ASSERT_LE (std::abs (output[n]), bound)
                    << TypeParam::name << ", settings " << settings << ", " << inputCase.name << ", sample " << n;
            }
        }
    }
}

// Holds only if a block carries its whole state across calls, including calls with no samples.
TYPED_TEST (BlockRobustnessTest, RandomlySplitRenderEqualsOneBlock)
{
    const auto input = makeInput (inputCases[1], 12);
    for (int settings = 0; settings < TypeParam::numSettings; ++settings)
    {
        auto whole = std::make_unique<TypeParam>();
        whole->configure (settings);
        const auto expected = renderWhole (*whole, input);

        auto split = std::make_unique<TypeParam>();
        split->configure (settings);
        std::mt19937 random ((unsigned) settings + 100);
        std::uniform_int_distribution<int> blockLength (0, 300);
        std::vector<double> output (2 * input.size() + 2);
        int position = 0, written = 0;
        while (position < renderLength)
        {
            // The last block is cut to end exactly at renderLength.
            const int n = std::min (blockLength (random), renderLength - position);
            // Input and output advance separately, because a render may write more or fewer values
            // than it reads.
            written += split->render (input.data() + position, n, output.data() + written);
            position += n;
        }
        output.resize ((size_t) written);
        // Exact equality with no tolerance, and the lengths must agree too. A NaN would fail even
        // if both renders held it, as NaN does not equal itself.
        ASSERT_EQ (output, expected) << TypeParam::name << ", settings " << settings;
    }
}

TYPED_TEST (BlockRobustnessTest, ResetThenRenderEqualsAFreshInstance)
{
    // Different seeds for the warm-up and the compared input; the warm-up's output is discarded,
    // as it serves to fill the state that reset must clear.
    const auto warmUp = makeInput (inputCases[1], 13);
    const auto input = makeInput (inputCases[1], 14);
    for (int settings = 0; settings < TypeParam::numSettings; ++settings)
    {
        auto used = std::make_unique<TypeParam>();
        used->configure (settings);
        renderWhole (*used, warmUp);
        used->reset();

        auto fresh = std::make_unique<TypeParam>();
        fresh->configure (settings);
        ASSERT_EQ (renderWhole (*used, input), renderWhole (*fresh, input))
            << TypeParam::name << ", settings " << settings;
    }
}
} // namespace

} // namespace BlockRobustnessTest
