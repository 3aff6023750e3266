#include "engine/effects/chorus/SineLfoLanes.h"
#include "engine/blocks/CpuFeatures.h"
#include "engine/blocks/MathApproximations.h"

#include "ChorusTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

namespace SineLfoLanesTest
{

namespace
{
using namespace chorus_test;

bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

#if VELMORA_HAS_APPROXIMATION_LANES
VELMORA_AVX2 void tickInto (SineLfoLanes& lanes, double* outputs)
{
    _mm256_storeu_pd (outputs, lanes.tick());
}
#else
void tickInto (SineLfoLanes&, double*) {}
#endif

// Switches the approximations for the process while a test ticks, and back
// to the build's choice after.
struct ApproximationsChoice
{
    explicit ApproximationsChoice (bool approximate) { math_approximations::setEnabled (approximate); }
    ~ApproximationsChoice() { math_approximations::setEnabled (buildChoice); }
    const bool buildChoice = math_approximations::isEnabled();
};

// Four sine LFOs ticked in lanes against four copies ticked one by one, with
// the library's sine and with the stand-in: random rates up to half the
// rate, inverted and one-shot LFOs, phase offsets gliding from far outside
// one cycle (the reduction by whole cycles), and the rates moved now and
// then between ticks. Every output and the state handed back are the LFOs'
// own, bit for bit.
TEST (ChorusSineLfoLanes, LanesTickAsTheLfosDoBitForBit)
{
    if (! (VELMORA_HAS_APPROXIMATION_LANES && cpu_features::hasAvx2()))
        GTEST_SKIP() << "this processor has no AVX2";

    const auto rates = makeRates (44100.0);
    std::mt19937 random (17);
    std::uniform_real_distribution<double> rate (0.0, 30.0), offset (-9.0, 15.0), unit (0.0, 1.0);
    for (const bool approximate : { false, true })
    {
        const ApproximationsChoice choice (approximate);
        for (int trial = 0; trial < 40; ++trial)
        {
            std::array<LFO, 4> reference { { LFO (0), LFO (0), LFO (0), LFO (0) } };
            std::array<LFO, 4> laned { { LFO (0), LFO (0), LFO (0), LFO (0) } };
            for (std::size_t i = 0; i < 4; ++i)
            {
                const double hz = trial % 10 == 9 ? 22050.0 * unit (random) : rate (random);
                const bool inverted = unit (random) < 0.3, oneShot = trial % 7 == 3 && i == 1;
                const double start = offset (random), glideTo = offset (random);
                for (auto* lfo : { &reference[i], &laned[i] })
                {
                    lfo->setWaveform (LFO::sine);
                    lfo->setOutputTime (trial % 2 == 0 ? 0.01 : 1.0);
                    lfo->prepare (*rates);
                    lfo->setFreeRate (hz);
                    lfo->setInverted (inverted);
                    lfo->setOneShot (oneShot);
                    lfo->setPhaseOffset (start);
                    lfo->reset();
                    lfo->setPhaseOffset (glideTo);
                }
            }
            ASSERT_TRUE (SineLfoLanes::canTick (laned));

            SineLfoLanes lanes;
            lanes.take (laned);
            for (int tick = 0; tick < 3000; ++tick)
            {
                if (tick % 700 == 699)
                {
                    const double hz = rate (random), phaseOffset = offset (random);
                    for (auto* lfos : { &reference, &laned })
                    {
                        (*lfos)[2].setFreeRate (hz);
                        (*lfos)[2].updateRate();
                        (*lfos)[3].setPhaseOffset (phaseOffset);
                    }
                    lanes.takeRates (laned);
                }
                double outputs[4];
                tickInto (lanes, outputs);
                for (std::size_t i = 0; i < 4; ++i)
                {
                    const double expected = reference[i].tick();
                    ASSERT_TRUE (sameBits (outputs[i], expected))
                        << "lane " << i << ", tick " << tick << ", trial " << trial << ": " << outputs[i]
                        << " instead of " << expected;
                }
            }
            lanes.giveBack (laned);
            for (std::size_t i = 0; i < 4; ++i)
            {
                EXPECT_TRUE (sameBits (laned[i].getPhase(), reference[i].getPhase())) << i;
                EXPECT_TRUE (sameBits (laned[i].getPhaseOffset(), reference[i].getPhaseOffset())) << i;
                EXPECT_TRUE (sameBits (laned[i].getOutput(), reference[i].getOutput())) << i;
            }
        }
    }
}

// Only sine LFOs tick in lanes.
TEST (ChorusSineLfoLanes, OnlySineLfosTickInLanes)
{
    std::array<LFO, 4> lfos { { LFO (0), LFO (0), LFO (0), LFO (0) } };
    for (auto& lfo : lfos)
        lfo.setWaveform (LFO::sine);
    EXPECT_TRUE (SineLfoLanes::canTick (lfos));
    lfos[2].setWaveform (LFO::triangle);
    EXPECT_FALSE (SineLfoLanes::canTick (lfos));
}
} // namespace

} // namespace SineLfoLanesTest
