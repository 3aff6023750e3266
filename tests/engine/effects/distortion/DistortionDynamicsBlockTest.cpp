#include "engine/effects/distortion/DistortionDynamics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace DistortionDynamicsBlockTest
{

// The settled block form against process on each sample, bit for bit, over
// blocks of random length, loud, quiet and silent input with NaN and
// infinities among it, at thresholds from 0 to -40 dB; the block form is
// taken only while the followers hold their targets, as the unit takes it.
TEST (DistortionDynamicsBlock, SettledBlocksMatchOneSampleAtATimeBitForBit)
{
    for (const double thresholdDb : { 0.0, -12.5, -40.0 })
    {
        auto blocks = std::make_unique<DistortionDynamics>();
        auto perSample = std::make_unique<DistortionDynamics>();
        for (auto* dynamics : { blocks.get(), perSample.get() })
        {
            dynamics->setThreshold (thresholdDb);
            dynamics->reset();
        }
        ASSERT_TRUE (blocks->areFollowersSettled());

        std::mt19937 random (7);
        std::uniform_real_distribution<double> amplitude (-2.0, 2.0);
        std::uniform_int_distribution<int> blockLength (0, 200);
        std::vector<double> block, expected;
        for (int done = 0; done < 40000;)
        {
            block.resize ((std::size_t) blockLength (random));
            for (auto& x : block)
            {
                const auto which = random() % 500;
                x = which == 0               ? std::numeric_limits<double>::quiet_NaN()
                    : which == 1             ? std::numeric_limits<double>::infinity()
                    : (done / 5000) % 2 == 0 ? amplitude (random)
                                             : 0.001 * amplitude (random);
                ++done;
            }
            expected = block;
            for (auto& x : expected)
                perSample->process (x);
            blocks->processSettledBlock (block.data(), (int) block.size());
            for (std::size_t i = 0; i < block.size(); ++i)
                ASSERT_EQ (std::memcmp (&block[i], &expected[i], sizeof (double)), 0)
                    << "threshold " << thresholdDb << " sample " << i << ": " << block[i] << " vs " << expected[i];
            ASSERT_EQ (blocks->getEnvelope(), perSample->getEnvelope());
        }
    }
}

// A new threshold sets the followers moving; a reset puts them on their
// targets.
TEST (DistortionDynamicsBlock, FollowersSettleAtTheirTargets)
{
    DistortionDynamics dynamics;
    dynamics.reset();
    EXPECT_TRUE (dynamics.areFollowersSettled());
    dynamics.setThreshold (-20.0);
    EXPECT_FALSE (dynamics.areFollowersSettled());
    double x = 0.5;
    dynamics.process (x);
    EXPECT_FALSE (dynamics.areFollowersSettled());
    dynamics.reset();
    EXPECT_TRUE (dynamics.areFollowersSettled());
    EXPECT_EQ (dynamics.getThreshold(), -20.0);
}

} // namespace DistortionDynamicsBlockTest
