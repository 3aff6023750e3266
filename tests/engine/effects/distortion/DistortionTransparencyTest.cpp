#include "engine/blocks/LookupTable.h"
#include "engine/core/BlockLimits.h"
#include "engine/effects/distortion/DistortionDynamics.h"
#include "engine/effects/distortion/DistortionTestSupport.h"
#include "engine/effects/distortion/ExtendedDistortion.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace DistortionTransparencyTest
{

using namespace distortion_test;

// The settings that are meant to leave the signal unchanged do so to the
// last bit: stages switched off, a drive of 0, a neutral colour, the
// compressor at 0 and the Overdrive's knee at 100 %.

namespace
{
ExtendedDistortion& sharedUnit()
{
    static auto unit = std::make_unique<ExtendedDistortion> (BlockLimits::distortion);
    return *unit;
}

std::vector<double> randomSignal (double peak, std::size_t length, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> value (-peak, peak);
    std::vector<double> x (length);
    for (auto& v : x)
        v = value (random);
    return x;
}

// The Diode's clipper at a gain of 1: a tanh table of step 1e-4.
const LookupTable& tanhTable()
{
    static const LookupTable table = LookupTable::makeTanh (0.0001);
    return table;
}

void expectTanhOfInput (const std::vector<double>& x, const std::vector<double>& y)
{
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ (y[i], tanhTable().lookup (x[i])) << "sample " << i;
}
} // namespace

// Drive 0 with preamp min 0 is a gain of exactly 1 and no compensation; with
// every other stage off or neutral the unit is the tanh table alone.
TEST (DistortionTransparency, DiodeAtDriveZeroIsTheBareTanh)
{
    auto& unit = sharedUnit();
    makeNeutral (unit, ExtendedDistortion::diodeMode, 0, 0.0);
    const auto x = randomSignal (3.0, 20000, 1);
    expectTanhOfInput (x, render (unit, x));
}

// Inactive tilt and pre EQ do nothing, whatever their settings.
TEST (DistortionTransparency, InactiveTiltAndPreEqLeaveTheSignal)
{
    auto& unit = sharedUnit();
    makeNeutral (unit, ExtendedDistortion::diodeMode, 0, 0.0);
    unit.setTiltAmount (1.0);
    unit.setTiltFrequency (300.0);
    unit.setPreEqGain (24.0);
    unit.setPreEqFrequency (200.0);
    unit.reset();
    const auto x = randomSignal (2.0, 20000, 2);
    expectTanhOfInput (x, render (unit, x));
}

class DistortionOverdriveTransparency : public ::testing::TestWithParam<int>
{
};

// Knee 100 % (threshold 0 dB), drive 0, bias 0: inputs inside -1..1 pass
// unchanged at every quality.
TEST_P (DistortionOverdriveTransparency, InputsInsideUnitRangePassUnchanged)
{
    auto& unit = sharedUnit();
    makeNeutral (unit, ExtendedDistortion::overdriveMode, GetParam(), 0.0);
    const auto x = randomSignal (1.0, 20000, 3);
    const auto y = render (unit, x);
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ (y[i], x[i]) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P (DistortionQualities, DistortionOverdriveTransparency, ::testing::Values (0, 1, 2, 3));

struct ColourCase
{
    int mode;
    double colour;
    bool blends;
};

class DistortionColourTransparency : public ::testing::TestWithParam<ColourCase>
{
};

// Colour at 0.5 blends nothing in any model, and in RAT mode nothing below it
// either: the output equals the one with a colour range of 0. Elsewhere the
// colour high-pass changes it.
TEST_P (DistortionColourTransparency, NeutralAtHalfAndBelowHalfInRatMode)
{
    const auto c = GetParam();
    auto& unit = sharedUnit();
    const auto x = randomSignal (0.5, 8000, 4);

    makeNeutral (unit, c.mode, 1, 0.4);
    unit.setColour (c.colour);
    unit.reset();
    const auto withRange = render (unit, x);

    unit.setColourRange (0.0);
    unit.reset();
    const auto withoutRange = render (unit, x);

    if (c.blends)
        EXPECT_NE (withRange, withoutRange);
    else
        EXPECT_EQ (withRange, withoutRange);
}

INSTANTIATE_TEST_SUITE_P (DistortionCases, DistortionColourTransparency,
                          ::testing::Values (ColourCase { ExtendedDistortion::diodeMode, 0.5, false },
                                             ColourCase { ExtendedDistortion::ratMode, 0.5, false },
                                             ColourCase { ExtendedDistortion::overdriveMode, 0.5, false },
                                             ColourCase { ExtendedDistortion::ratMode, 0.2, false },
                                             ColourCase { ExtendedDistortion::ratMode, 0.0, false },
                                             ColourCase { ExtendedDistortion::diodeMode, 0.2, true },
                                             ColourCase { ExtendedDistortion::overdriveMode, 0.2, true },
                                             ColourCase { ExtendedDistortion::ratMode, 0.7, true }));

// At 0 the threshold is 0 dB and the detector reads at most 0 dB, so the
// compressor never reduces; its make-up gain is 1.
TEST (DistortionTransparency, DynamicsAtZeroNeverChangesTheSignal)
{
    DistortionDynamics dynamics;
    dynamics.setThreshold (-40.0 * 0.0);
    dynamics.reset();
    for (const double v : randomSignal (4.0, 20000, 5))
    {
        double y = v;
        dynamics.process (y);
        ASSERT_EQ (y, v);
    }

    // Placed before or after the clipper alike.
    auto& unit = sharedUnit();
    const auto x = randomSignal (4.0, 8000, 6);
    makeNeutral (unit, ExtendedDistortion::diodeMode, 2, 0.3);
    const auto pre = render (unit, x);
    unit.setDynamicsOrder (1);
    unit.reset();
    EXPECT_EQ (pre, render (unit, x));
}

struct HighPassCase
{
    bool post;
    double hz;
    bool active;
};

class DistortionHighPassSwitch : public ::testing::TestWithParam<HighPassCase>
{
};

// Below 1 Hz a high-pass is off and a held input passes as the bare tanh;
// from 1 Hz on it removes the held level (a time constant of 0.16 s).
TEST_P (DistortionHighPassSwitch, OffBelowOneHertz)
{
    const auto c = GetParam();
    auto& unit = sharedUnit();
    makeNeutral (unit, ExtendedDistortion::diodeMode, 0, 0.0);
    if (c.post)
        unit.setPostHighPassFrequency (c.hz);
    else
        unit.setPreHighPassFrequency (c.hz);
    unit.reset();

    const std::vector<double> held (3 * 88200, 0.5);
    const auto y = render (unit, held);
    if (c.active)
        EXPECT_LT (std::abs (y.back()), 1.0e-4);
    else
        expectTanhOfInput (held, y);
}

INSTANTIATE_TEST_SUITE_P (DistortionCases, DistortionHighPassSwitch,
                          ::testing::Values (HighPassCase { false, 0.0, false }, HighPassCase { false, 0.999, false },
                                             HighPassCase { false, 1.0, true }, HighPassCase { true, 0.0, false },
                                             HighPassCase { true, 0.999, false }, HighPassCase { true, 1.0, true }));

} // namespace DistortionTransparencyTest
