#include "engine/core/BlockLimits.h"
#include "engine/effects/distortion/DistortionDynamics.h"
#include "engine/effects/distortion/DistortionTestSupport.h"
#include "engine/effects/distortion/ExtendedDistortion.h"

#include <gtest/gtest.h>

#include <memory>

namespace DistortionFaultsTest
{

using namespace distortion_test;

// Faults that the unit's formulas have when taken literally, each with the
// behaviour the unit gives instead.

namespace
{
ExtendedDistortion& sharedUnit()
{
    static auto unit = std::make_unique<ExtendedDistortion> (BlockLimits::distortion);
    return *unit;
}

void renderSilence (ExtendedDistortion& unit, int samples)
{
    for (int i = 0; i < samples; ++i)
    {
        double x = 0.0;
        unit.process (x);
    }
}
} // namespace

class DistortionSmoothedEnds : public ::testing::TestWithParam<int>
{
};

// The geometric smoothing law never reaches a target of 0 (drive 0, colour
// -100 %, bias 0, knee 100 %): after about 4 s the values are subnormal and
// stay at the smallest one. They must arrive at their targets instead.
TEST_P (DistortionSmoothedEnds, ValuesGoingToZeroArriveExactly)
{
    const int mode = GetParam();
    auto& unit = sharedUnit();
    makeNeutral (unit, mode, 0, 1.0);
    unit.setColour (1.0);
    unit.setBias (100.0);
    unit.setOverdriveKnee (0.0);
    unit.reset();

    unit.setDrive (0.0);
    unit.setColour (0.0);
    unit.setBias (0.0);
    unit.setOverdriveKnee (1.0);
    renderSilence (unit, 8 * 88200);

    for (int i = 0; i < ExtendedDistortion::numSmoothedValues; ++i)
        EXPECT_EQ (unit.getSmoothedValue (static_cast<ExtendedDistortion::SmoothedValue> (i)), 0.0)
            << "unit value " << i;
    if (mode == ExtendedDistortion::ratMode)
        for (const auto value : { RATDistortion::driveGainDbValue, RATDistortion::driveValue })
            EXPECT_EQ (unit.getRat().getSmoothedValue (value), 0.0) << "RAT value " << (int) value;
    if (mode == ExtendedDistortion::overdriveMode)
        for (int i = 0; i < OverloadDistortion::numSmoothedValues; ++i)
            EXPECT_EQ (unit.getOverload().getSmoothedValue (static_cast<OverloadDistortion::SmoothedValue> (i)), 0.0)
                << "Overdrive value " << i;
}

INSTANTIATE_TEST_SUITE_P (DistortionModels, DistortionSmoothedEnds,
                          ::testing::Values ((int) ExtendedDistortion::diodeMode, (int) ExtendedDistortion::ratMode,
                                             (int) ExtendedDistortion::overdriveMode));

// "Distortion Dynamics" turned down to 0 after use: the threshold glides to
// 0 dB and the envelope releases to 0 dB, both geometrically; without an end
// both become subnormal (after about 8 s and 35 s of 88200 Hz samples).
TEST (DistortionFaults, CompressorThresholdAndEnvelopeArriveAtZero)
{
    DistortionDynamics dynamics;
    dynamics.setThreshold (-40.0);
    dynamics.reset();
    for (int i = 0; i < 10000; ++i)
    {
        double x = 1.0;
        dynamics.process (x);
    }
    ASSERT_GT (dynamics.getEnvelope(), 39.0);

    dynamics.setThreshold (0.0);
    for (int i = 0; i < 40 * 88200; ++i)
    {
        double x = 0.0;
        dynamics.process (x);
    }
    EXPECT_EQ (dynamics.getThreshold(), 0.0);
    EXPECT_EQ (dynamics.getEnvelope(), 0.0);
    EXPECT_EQ (dynamics.getMakeup(), 1.0);
}

// A reset returns each equaliser section to its default type; the section
// then saw its real type as a change at the next sample and declicked it,
// cancelling that sample's response and fading the offset out over a thousand
// samples. The unit is time-invariant after a reset: an impulse at the first
// sample gives the same response as one 50 samples later.
TEST (DistortionFaults, TheFirstSampleAfterResetIsNotDeclicked)
{
    auto& unit = sharedUnit();
    makeNeutral (unit, ExtendedDistortion::diodeMode, 0, 0.0);
    unit.setTiltActive (true);
    unit.setTiltAmount (1.0);
    unit.setTiltFrequency (1000.0);
    unit.setPreEqActive (true);
    unit.setPreEqGain (12.0);
    unit.setColour (1.0);

    const int length = 3000, delay = 50;
    std::vector<double> first (length, 0.0), later (length + delay, 0.0);
    first[0] = 1.0e-3;
    later[delay] = 1.0e-3;

    unit.reset();
    const auto a = render (unit, first);
    unit.reset();
    const auto b = render (unit, later);
    for (int i = 0; i < length; ++i)
        ASSERT_EQ (a[(std::size_t) i], b[(std::size_t) (i + delay)]) << "sample " << i;
}

} // namespace DistortionFaultsTest
