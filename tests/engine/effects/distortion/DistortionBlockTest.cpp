#include "engine/core/BlockLimits.h"
#include "engine/effects/distortion/DistortionTestSupport.h"
#include "engine/effects/distortion/ExtendedDistortion.h"
#include "engine/voice/VoiceDistortionInsert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace DistortionBlockTest
{

using namespace distortion_test;

// The block forms of the distortion unit and of its place in the voice
// against one sample at a time, bit for bit: every model at every quality,
// over blocks of random length, while the smoothed values move (drive,
// colour, bias) and while they rest, the compressor sits before and after
// the model and the post high-pass comes and goes.
namespace
{
bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

// A setting changed at the start of some blocks, the same on both units.
void changeSettings (std::mt19937& random, ExtendedDistortion& a, ExtendedDistortion& b)
{
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    const int which = (int) (random() % 6);
    const double n = unit (random);
    for (auto* distortion : { &a, &b })
    {
        switch (which)
        {
            case 0: distortion->setDrive (n); break;
            case 1: distortion->setColour (n); break;
            case 2: distortion->setBias (100.0 * n - 50.0); break;
            case 3: distortion->setDynamicsOrder (n < 0.5 ? 0 : 1); break;
            case 4: distortion->setPostHighPassFrequency (n < 0.5 ? 0.0 : 80.0); break;
            default: distortion->setDynamics (n); break;
        }
    }
}

// How often the settings change: at the start of one block in
// changeOneBlockIn (blocks of 0..140 samples), over numSamples. Changed
// every few blocks the smoothed values and the compressor's followers keep
// moving; changed once in tens of thousands of samples they come to rest
// in between, where the block form takes the values once per chunk.
struct SettingChanges
{
    const char* name;
    unsigned changeOneBlockIn;
    int numSamples;
};

class DistortionBlocks : public ::testing::TestWithParam<SettingChanges>
{
};

TEST_P (DistortionBlocks, MatchOneSampleAtATimeBitForBitInEveryModelAndQuality)
{
    const auto changes = GetParam();
    for (int mode = 0; mode < 3; ++mode)
    {
        for (int quality = 0; quality < 4; ++quality)
        {
            auto blocks = std::make_unique<VoiceDistortionInsert> (BlockLimits::distortion);
            auto perSample = std::make_unique<VoiceDistortionInsert> (BlockLimits::distortion);
            for (auto* insert : { blocks.get(), perSample.get() })
            {
                makeNeutral (insert->getUnit(), mode, quality, 0.7);
                insert->getUnit().setTiltActive (true);
                insert->getUnit().setTiltAmount (0.4);
                insert->getUnit().setPreEqActive (true);
                insert->getUnit().setPreEqGain (6.0);
                insert->getUnit().setPreHighPassFrequency (30.0);
                insert->reset();
            }

            std::mt19937 random ((unsigned) (10 * mode + quality));
            std::uniform_real_distribution<double> amplitude (-1.5, 1.5);
            std::uniform_int_distribution<int> blockLength (0, 140);
            std::vector<double> block, expected;
            for (int done = 0; done < changes.numSamples;)
            {
                if (random() % changes.changeOneBlockIn == 0)
                    changeSettings (random, blocks->getUnit(), perSample->getUnit());

                block.resize ((std::size_t) blockLength (random));
                for (auto& x : block)
                    x = done % 3000 < 200 ? 0.0 : amplitude (random);
                expected = block;
                for (auto& x : expected)
                    x = perSample->process (x);
                blocks->processBlock (block.data(), (int) block.size());

                for (std::size_t i = 0; i < block.size(); ++i)
                    ASSERT_TRUE (sameBits (block[i], expected[i]))
                        << changes.name << ", mode " << mode << " quality " << quality << " sample " << done + (int) i
                        << ": " << block[i] << " vs " << expected[i];
                done += (int) block.size();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (DistortionCases, DistortionBlocks,
                          ::testing::Values (SettingChanges { "moving", 4, 30000 },
                                             SettingChanges { "resting between changes", 600, 150000 }),
                          [] (const auto& info) { return info.index == 0 ? "Moving" : "RestingBetweenChanges"; });
} // namespace

} // namespace DistortionBlockTest
