#include "engine/blocks/LookupTable.h"
#include "engine/core/BlockLimits.h"
#include "engine/effects/distortion/OversampledTanh.h"
#include "engine/effects/limiter/SoftClip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace OversampleIIRTest
{

// The stage-wise cascade (every interpolator, then the shaper over the inner
// samples, then every decimator) against the nested per-call form of the
// description, on random input with the real shapers: each filter sees the
// same inputs in the same order, so the two must agree bit for bit.

namespace
{
template<typename T>
bool sameBits (T a, T b)
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

const LookupTable& tanhTable()
{
    static const auto table = LookupTable::makeTanh (0.0001);
    return table;
}

// A shaper to check and one to check it against, over the shared table, and
// random input beyond the table's -6..6 as well, where the shaper holds its
// ends, silent over the first 50 of every 1000 samples.
template<int stages>
struct MonoShaperPair
{
    explicit MonoShaperPair (unsigned seed) : random (seed) {}

    double inputAt (int position) { return position % 1000 < 50 ? 0.0 : amplitude (random); }

    std::unique_ptr<OversampledTanh<stages>> checked = std::make_unique<OversampledTanh<stages>> (tanhTable());
    std::unique_ptr<OversampledTanh<stages>> reference = std::make_unique<OversampledTanh<stages>> (tanhTable());
    std::mt19937 random;
    std::uniform_real_distribution<double> amplitude { -9.0, 9.0 };
};

template<int stages>
void expectMonoMatchesNested (unsigned seed)
{
    MonoShaperPair<stages> shapers (seed);
    auto& fast = *shapers.checked;
    auto& nested = *shapers.reference;

    for (int i = 0; i < 20000; ++i)
    {
        const double x = shapers.inputAt (i);
        double a = x, b = x;
        fast.processMono (a);
        nested.processMonoNested (b);
        ASSERT_TRUE (sameBits (a, b)) << "stages " << stages << " sample " << i << ": " << a << " vs " << b;
    }

    fast.reset();
    nested.reset();
    double a = 0.5, b = 0.5;
    fast.processMono (a);
    nested.processMonoNested (b);
    EXPECT_TRUE (sameBits (a, b)) << "after reset";
}

// The block form against processMono per sample, over blocks of random
// length (longer than one chunk at times), before and after a reset.
template<int stages>
void expectMonoBlocksMatchPerSample (unsigned seed)
{
    MonoShaperPair<stages> shapers (seed);
    auto& blocks = *shapers.checked;
    auto& perSample = *shapers.reference;
    std::uniform_int_distribution<int> blockLength (0, 150);
    std::vector<double> block, expected;

    for (int round = 0; round < 2; ++round)
    {
        for (int done = 0; done < 20000;)
        {
            block.resize ((std::size_t) blockLength (shapers.random));
            for (auto& x : block)
                x = shapers.inputAt (done);
            expected = block;
            for (auto& x : expected)
                perSample.processMono (x);
            blocks.processMonoBlock (block.data(), (int) block.size());
            for (std::size_t i = 0; i < block.size(); ++i)
                ASSERT_TRUE (sameBits (block[i], expected[i]))
                    << "stages " << stages << " round " << round << " sample " << done + (int) i;
            done += (int) block.size();
        }
        blocks.reset();
        perSample.reset();
    }
}

template<typename Oversampler>
void expectStereoMatchesNested (unsigned seed)
{
    auto owner = std::make_unique<SoftClip<float>> (BlockLimits::initialQuality);
    auto fast = std::make_unique<Oversampler> (*owner);
    auto nested = std::make_unique<Oversampler> (*owner);
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> amplitude (-3.0f, 3.0f);

    for (int i = 0; i < 20000; ++i)
    {
        const float left = amplitude (random);
        const float right = i % 3 == 0 ? 0.0f : amplitude (random);
        float fastLeft = left, fastRight = right, nestedLeft = left, nestedRight = right;
        fast->processStereo (fastLeft, fastRight);
        nested->processStereoNested (nestedLeft, nestedRight);
        ASSERT_TRUE (sameBits (fastLeft, nestedLeft)) << "left, sample " << i;
        ASSERT_TRUE (sameBits (fastRight, nestedRight)) << "right, sample " << i;
    }
}

// Both channels per stage against one channel at a time and the nested form,
// on random pairs (with silent stretches, and one silent channel at times),
// before and after a reset from a non-zero state.
template<typename Oversampler>
void expectTwoChannelStagesMatchPerChannel (unsigned seed)
{
    auto owner = std::make_unique<SoftClip<float>> (BlockLimits::initialQuality);
    auto together = std::make_unique<Oversampler> (*owner);
    auto perChannel = std::make_unique<Oversampler> (*owner);
    auto nested = std::make_unique<Oversampler> (*owner);
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> amplitude (-3.0f, 3.0f);

    for (int round = 0; round < 2; ++round)
    {
        for (int i = 0; i < 20000; ++i)
        {
            const bool silent = i % 1000 < 40;
            const float left = silent || i % 5 == 0 ? 0.0f : amplitude (random);
            const float right = silent || i % 3 == 0 ? 0.0f : amplitude (random);
            float togetherLeft = left, togetherRight = right;
            float perChannelLeft = left, perChannelRight = right;
            float nestedLeft = left, nestedRight = right;
            together->processStereo (togetherLeft, togetherRight);
            perChannel->processStereoPerChannel (perChannelLeft, perChannelRight);
            nested->processStereoNested (nestedLeft, nestedRight);
            ASSERT_TRUE (sameBits (togetherLeft, perChannelLeft)) << "round " << round << " left, sample " << i;
            ASSERT_TRUE (sameBits (togetherRight, perChannelRight)) << "round " << round << " right, sample " << i;
            ASSERT_TRUE (sameBits (togetherLeft, nestedLeft)) << "round " << round << " left, sample " << i;
            ASSERT_TRUE (sameBits (togetherRight, nestedRight)) << "round " << round << " right, sample " << i;
        }
        together->reset();
        perChannel->reset();
        nested->reset();
    }
}
} // namespace

TEST (OversampleIIR, TwoChannelStagesMatchOneChannelAtATimeBitForBit)
{
    expectTwoChannelStagesMatchPerChannel<SoftClip<float>::OverdriveStereo4x> (31);
    expectTwoChannelStagesMatchPerChannel<SoftClip<float>::OverdriveStereo8x> (32);
    expectTwoChannelStagesMatchPerChannel<SoftClip<float>::OverdriveStereo16x> (33);
}

TEST (OversampleIIR, StageWiseMonoCascadeMatchesTheNestedFormBitForBit)
{
    expectMonoMatchesNested<1> (11);
    expectMonoMatchesNested<2> (12);
    expectMonoMatchesNested<3> (13);
    expectMonoMatchesNested<4> (14);
}

TEST (OversampleIIR, MonoBlocksMatchOneSampleAtATimeBitForBit)
{
    expectMonoBlocksMatchPerSample<1> (41);
    expectMonoBlocksMatchPerSample<2> (42);
    expectMonoBlocksMatchPerSample<3> (43);
    expectMonoBlocksMatchPerSample<4> (44);
}

TEST (OversampleIIR, StageWiseStereoCascadeMatchesTheNestedFormBitForBit)
{
    expectStereoMatchesNested<SoftClip<float>::OverdriveStereo4x> (21);
    expectStereoMatchesNested<SoftClip<float>::OverdriveStereo8x> (22);
    expectStereoMatchesNested<SoftClip<float>::OverdriveStereo16x> (23);
}

} // namespace OversampleIIRTest
