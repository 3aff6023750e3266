#include "engine/core/BlockLimits.h"
#include "engine/effects/chorus/ChorusEffect.h"

#include "ChorusTestSupport.h"
#include "support/BlockFormCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace ChorusRobustnessTest
{

// Extreme and random settings with silent, loud and constant input give
// finite, bounded output free of subnormals, at each rate the core may hand
// the chorus; a render in blocks of any length equals the render one sample
// per call.
namespace
{
using namespace chorus_test;

// Per unit of input: the high-pass at most doubles a sample, the 88.5 Hz stage
// adds 1.24 of that again (4.48), the low-passes (all-positive impulse
// responses) add nothing, an interpolator row's absolute sum is about 1, two
// voices at +12 dB (3.98) make at most 36 in all.
constexpr double outputBound = 40.0;

enum class Input
{
    silent,
    loud,
    constant,
    numInputs
};

float inputSample (Input kind, std::mt19937& random, size_t n)
{
    switch (kind)
    {
        case Input::silent: return 0.0f;
        case Input::loud: return n % 2000 < 1000 ? std::uniform_real_distribution<float> (-1.0f, 1.0f) (random) : 1.0f;
        case Input::constant: return -1.0f;
        case Input::numInputs: break;
    }
    return 0.0f;
}

// Renders length samples of one input kind on both sides and checks every output.
void renderAndCheck (ChorusEffect& chorus, Input kind, size_t length, unsigned seed, const std::string& label)
{
    std::mt19937 random (seed);
    for (size_t n = 0; n < length; ++n)
    {
        float left = inputSample (kind, random, n), right = inputSample (kind, random, n + 500);
        chorus.process (left, right);
        for (const float y : { left, right })
        {
            ASSERT_TRUE (std::isfinite (y)) << label << " sample " << n;
            ASSERT_LE (std::abs (y), outputBound) << label << " sample " << n;
            ASSERT_FALSE (isSubnormal (y)) << label << " sample " << n;
        }
    }
}

//==============================================================================
// Parameters 80 to 87 each at either end of their range (all 256 ways), with
// "Chorus Active" (78) switched on half-way, which resets the chorus.
TEST (ChorusRobustness, ParametersAtEitherEndGiveFiniteBoundedOutput)
{
    for (const double rateHz : { 44100.0, 48000.0, 96000.0 })
    {
        const auto rates = makeRates (rateHz);
        ChorusEffect chorus { BlockLimits::chorus };
        chorus.prepare (*rates, 0);

        for (int ends = 0; ends < 256; ++ends)
        {
            auto end = [ends] (int bit) { return (ends >> bit) & 1 ? 1.0 : 0.0; };
            ChorusSettings settings;
            settings.offset = end (0);
            settings.depth = end (1);
            settings.rate = end (2);
            settings.spatial = end (3);
            settings.fatness = end (4);
            settings.highPass = end (5);
            settings.outputDb = end (6) > 0.0 ? 12.0 : -320.0;
            settings.mix = end (7);
            settings.applyTo (chorus);
            chorus.prepare (*rates, 0);

            for (int kind = 0; kind < (int) Input::numInputs; ++kind)
            {
                const auto label =
                    std::to_string (rateHz) + " Hz, ends " + std::to_string (ends) + ", input " + std::to_string (kind);
                renderAndCheck (chorus, (Input) kind, 1500, (unsigned) ends, label);
                chorus.reset();
                renderAndCheck (chorus, (Input) kind, 1500, (unsigned) ends + 1, label + " after reset");
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

// Values outside the ranges, infinities and NaN are limited to the ranges, so
// no read leaves the buffers and no gain becomes infinite.
TEST (ChorusRobustness, SettingsOutsideTheirRangesAreLimited)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto rates = makeRates (44100.0);
    ChorusEffect chorus { BlockLimits::chorus };
    chorus.prepare (*rates, 0);

    for (const double value : { -1.0, 2.0, 1.0e300, -inf, inf, nan })
    {
        chorus.setOffsetA (value);
        chorus.setOffsetB (value);
        chorus.setDepthA (value);
        chorus.setDepthB (value);
        chorus.setRateA (value);
        chorus.setRateB (value);
        chorus.setStereoSpatial (value);
        chorus.setFatness (value);
        chorus.setHighPass (value);
        chorus.setMix (value);
        chorus.setOutputGain (value * 1000.0);

        for (const auto index :
             { ChorusEffect::offsetA, ChorusEffect::offsetB, ChorusEffect::depthA, ChorusEffect::depthB,
               ChorusEffect::stereoPhase, ChorusEffect::levelB, ChorusEffect::mix })
        {
            EXPECT_GE (chorus.getTarget (index), 0.0) << value << " value " << index;
            EXPECT_LE (chorus.getTarget (index), 1.0) << value << " value " << index;
        }
        for (const auto index : { ChorusEffect::rateA, ChorusEffect::rateB })
        {
            EXPECT_GE (chorus.getTarget (index), ChorusEffect::rateForPosition (0.0)) << value;
            EXPECT_LE (chorus.getTarget (index), ChorusEffect::rateForPosition (1.0)) << value;
        }
        EXPECT_GE (chorus.getTarget (ChorusEffect::outputGain), std::pow (10.0, -16.0)) << value;
        EXPECT_LE (chorus.getTarget (ChorusEffect::outputGain), std::pow (10.0, 0.6)) << value;
        EXPECT_GE (chorus.getHighPassCutoff(), 1.0) << value;
        EXPECT_LE (chorus.getHighPassCutoff(), 800.0) << value;

        renderAndCheck (chorus, Input::loud, 3000, 1, "value " + std::to_string (value));
    }
}

// Random settings, changed now and then while random kinds of input play.
TEST (ChorusRobustness, RandomSettingsGiveFiniteBoundedOutput)
{
    std::mt19937 random (99);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    for (const double rateHz : { 44100.0, 48000.0, 96000.0 })
    {
        const auto rates = makeRates (rateHz);
        ChorusEffect chorus { BlockLimits::chorus };
        chorus.prepare (*rates, 0);
        for (int trial = 0; trial < 40; ++trial)
        {
            ChorusSettings settings;
            settings.offset = unit (random);
            settings.depth = unit (random);
            settings.rate = unit (random);
            settings.spatial = unit (random) < 0.2 ? 0.0 : unit (random);
            settings.fatness = unit (random);
            settings.highPass = unit (random);
            settings.outputDb = -320.0 + 332.0 * unit (random);
            settings.mix = unit (random);
            settings.applyTo (chorus);
            if (trial % 7 == 0)
                chorus.reset();

            const auto kind = (Input) std::uniform_int_distribution<int> (0, (int) Input::numInputs - 1) (random);
            renderAndCheck (chorus, kind, 2000, (unsigned) trial,
                            std::to_string (rateHz) + " trial " + std::to_string (trial));
            if (HasFatalFailure())
                return;
        }
    }
}

//==============================================================================
// One side stops while the other plays on: that side's filter states decay
// towards zero for as long as the chorus runs. They stop at zero instead of
// running through the denormal range into the output.
TEST (ChorusRobustness, ASideFallingSilentLeavesNoSubnormals)
{
    const auto rates = makeRates (44100.0);
    for (const double highPass : { 0.0, 1.0 })
    {
        ChorusSettings settings;
        settings.mix = 1.0;
        settings.highPass = highPass;
        settings.outputDb = 12.0;
        ChorusEffect chorus { BlockLimits::chorus };
        chorus.prepare (*rates, 0);
        settings.applyTo (chorus);
        chorus.prepare (*rates, 0);

        std::mt19937 random (3);
        std::uniform_real_distribution<float> value (-1.0f, 1.0f);
        for (int n = 0; n < 5 * 44100; ++n)
        {
            float left = value (random);
            float right = n < 8820 ? value (random) : 0.0f;
            chorus.process (left, right);
            ASSERT_FALSE (isSubnormal (right)) << "HP " << highPass << " sample " << n;
        }
        EXPECT_EQ (chorus.getValue (ChorusEffect::mix), 1.0);
    }
}

// Every setting turned fully down glides to 0 and lands there, where a plain
// geometric glide would creep through the denormal range for ever.
TEST (ChorusRobustness, SettingsTurnedDownLandOnZero)
{
    const auto rates = makeRates (44100.0);
    ChorusSettings settings;
    settings.offset = settings.depth = settings.spatial = settings.fatness = 1.0;
    settings.mix = 1.0;
    ChorusEffect chorus { BlockLimits::chorus };
    chorus.prepare (*rates, 0);
    settings.applyTo (chorus);
    chorus.prepare (*rates, 0);

    settings.offset = settings.depth = settings.fatness = settings.mix = 0.0;
    settings.spatial = 0.0;
    settings.applyTo (chorus);

    const ChorusEffect::Value zeroed[] = { ChorusEffect::offsetA, ChorusEffect::offsetB,     ChorusEffect::depthA,
                                           ChorusEffect::depthB,  ChorusEffect::stereoPhase, ChorusEffect::levelB,
                                           ChorusEffect::mix };
    for (int n = 0; n < 12 * 44100; ++n)
    {
        float left = 0.5f, right = 0.25f;
        chorus.process (left, right);
        for (const auto index : zeroed)
            ASSERT_FALSE (isSubnormal (chorus.getValue (index))) << "value " << index << " sample " << n;
        ASSERT_FALSE (isSubnormal (chorus.getLfo (1).getPhaseOffset())) << n;
    }
    for (const auto index : zeroed)
        EXPECT_EQ (chorus.getValue (index), 0.0) << "value " << index;
    EXPECT_EQ (chorus.getLfo (1).getPhaseOffset(), 0.0);
}
} // namespace

// processBlock over blocks of random lengths (0 to 100) gives the samples of
// process, bit for bit, while the settings glide (moved between blocks) and
// while they rest, and across the gate closing on silence and opening again;
// with the LFOs ticking in lanes (where the processor has AVX2) for both, and
// for the blocks alone, against the LFOs one after the other.
TEST (ChorusRobustness, BlocksOfAnyLengthEqualOneSampleACall)
{
    for (const bool singleInLanes : { true, false })
    {
        SCOPED_TRACE (singleInLanes ? "LFOs in lanes for both" : "LFOs in lanes for the blocks alone");
        SampleRateCoefficients rates;
        rates.init (44100.0);
        ChorusEffect single { BlockLimits::chorus }, blocked { BlockLimits::chorus };
        single.allowLfoLanes (singleInLanes);
        for (auto* chorus : { &single, &blocked })
        {
            chorus->prepare (rates, 0);
            chorus->setMix (0.7);
            chorus->setFatness (0.8);
        }

        std::mt19937 random (5);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        std::uniform_int_distribution<int> blockLength (0, 100);
        std::uniform_real_distribution<double> knob (0.0, 1.0);
        std::vector<float> left (100), right (100);
        for (int n = 0, block = 0; n < 120000; ++block)
        {
            // Every 40th block moves the settings; for a stretch the input is silent.
            if (block % 40 == 0)
            {
                const double rate = knob (random), depth = knob (random), phase = knob (random);
                for (auto* chorus : { &single, &blocked })
                {
                    chorus->setRateA (rate);
                    chorus->setRateB (rate);
                    chorus->setDepthA (depth);
                    chorus->setStereoSpatial (phase);
                }
            }
            const bool silent = n > 50000 && n < 90000;
            const int count = blockLength (random);
            for (int i = 0; i < count; ++i)
            {
                left[(size_t) i] = silent ? 0.0f : noise (random);
                right[(size_t) i] = silent ? 0.0f : noise (random);
            }
            ASSERT_TRUE (blockEqualsOnePairACall (single, blocked, left.data(), right.data(), count))
                << "block from sample " << n;
            n += count;
        }
    }
}

} // namespace ChorusRobustnessTest
