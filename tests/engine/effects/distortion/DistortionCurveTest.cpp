#include "engine/blocks/SectionResponse.h"
#include "engine/core/BlockLimits.h"
#include "engine/effects/distortion/DistortionDynamics.h"
#include "engine/effects/distortion/DistortionTestSupport.h"
#include "engine/effects/distortion/ExtendedDistortion.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace DistortionCurveTest
{

using namespace distortion_test;

// The static curves of the clipper models, the RAT's small-signal response, the
// linear stages around the clipper and the compressor, each against its closed
// form.

namespace
{
// A shared unit: building the tables takes a while, and every case sets all it
// needs and resets.
ExtendedDistortion& sharedUnit()
{
    static auto unit = std::make_unique<ExtendedDistortion> (BlockLimits::distortion);
    return *unit;
}

// Holds x for long enough that every filter, halfband stage and follower has
// settled, and returns the last output.
double settledOutput (ExtendedDistortion& unit, double x, int samples = 6000)
{
    unit.reset();
    double y = 0.0;
    for (int i = 0; i < samples; ++i)
    {
        y = x;
        unit.process (y);
    }
    return y;
}

const std::vector<double> dcInputs { -2.0, -0.5, -0.01, 0.0, 0.003, 0.2, 1.0, 3.0 };

// Table interpolation (tanh step 1e-4, decibel step 0.001 dB, curves at 0.01
// units) stays below 1e-8 relative; the bias offset (up to 158) is subtracted
// after the clipper, so its 1e-9 relative error is absolute there.
double staticTolerance (double expected)
{
    return 1.0e-7 + 1.0e-6 * std::abs (expected);
}
} // namespace

//==============================================================================
struct DiodeCase
{
    double drive, preampMin, preampMax, biasPercent;
    int quality;
};

class DistortionDiodeStaticCurve : public ::testing::TestWithParam<DiodeCase>
{
};

// y = 10^(comp / 20) (tanh (10^(p / 20) x + b) - b), p the effective drive in
// percent, comp the drive curve at p, b = 10^(p / 40) x 0.005 x bias.
TEST_P (DistortionDiodeStaticCurve, HeldInputsFollowTheClosedForm)
{
    const auto c = GetParam();
    auto& unit = sharedUnit();
    makeNeutral (unit, ExtendedDistortion::diodeMode, c.quality, c.drive);
    unit.setPreampMin (c.preampMin);
    unit.setPreampMax (c.preampMax);
    unit.setBias (c.biasPercent);

    const double effective = std::min (c.preampMin, c.preampMax) + std::abs (c.preampMax - c.preampMin) * c.drive;
    const double percent = 100.0 * effective;
    const double offset = std::pow (10.0, percent / 40.0) * 0.005 * c.biasPercent;
    const double compensation = dbToGain (driveCompensationDb (percent));
    EXPECT_NEAR (unit.getDrivePercent(), percent, 1e-12);

    for (const double x : dcInputs)
    {
        const double expected = compensation * (clippedTanh (dbToGain (percent) * x + offset) - offset);
        EXPECT_NEAR (settledOutput (unit, x), expected, staticTolerance (expected)) << "x " << x;
    }
}

INSTANTIATE_TEST_SUITE_P (DistortionCases, DistortionDiodeStaticCurve,
                          ::testing::Values (DiodeCase { 0.0, 0.0, 1.0, 0.0, 0 }, // gain 1, no compensation
                                             DiodeCase { 1.0, 0.0, 1.0, 0.0, 0 }, // +100 dB in, -30 dB out
                                             DiodeCase { 0.25, 0.0, 1.0, 0.0, 1 }, // breakpoint 25 %
                                             DiodeCase { 0.5, 0.0, 1.0, 0.0, 2 }, // breakpoint 50 %
                                             DiodeCase { 0.37, 0.0, 1.0, 0.0, 3 }, // between breakpoints
                                             DiodeCase { 0.0, 0.3, 0.8, 0.0, 0 }, // drive 0 acts as 30 %
                                             DiodeCase { 1.0, 0.3, 0.8, 0.0, 0 }, // drive 1 acts as 80 %
                                             DiodeCase { 0.0, 0.8, 0.3, 0.0, 1 }, // min above max: still 30 %
                                             DiodeCase { 1.0, 0.8, 0.3, 0.0, 1 }, // and 80 %
                                             DiodeCase { 0.2, 0.0, 1.0, 100.0, 0 }, // bias offset 0.5 x 10^(20/40)
                                             DiodeCase { 0.6, 0.0, 1.0, -70.0, 3 }, // negative bias, grown by the drive
                                             DiodeCase { 1.0, 0.0, 1.0, 100.0, 2 })); // largest offset, 158

//==============================================================================
struct OverdriveCase
{
    double drive, knee, biasPercent;
    int quality;
};

class DistortionOverdriveStaticCurve : public ::testing::TestWithParam<OverdriveCase>
{
};

// Held inputs settle the excess filters (the low-cut follows the excess, the
// high-cut's input decays to 0), so with G (dB) = 10^(dB / 20), k the knee,
// d = 60 x drive, b = 0.6 x the unit's bias offset and T = G (k):
//   u = G (d) x G (k / 2) + b,  e = tanh (5 excess (u, T)) / 5,
//   y = (0.5 e + clamp (u, -T, T) - b) G (comp (d)) / G (k / 2) x G (kneeComp (k)).
TEST_P (DistortionOverdriveStaticCurve, HeldInputsFollowTheClosedForm)
{
    const auto c = GetParam();
    auto& unit = sharedUnit();
    makeNeutral (unit, ExtendedDistortion::overdriveMode, c.quality, c.drive);
    unit.setOverdriveKnee (c.knee);
    unit.setBias (c.biasPercent);

    const double kneeDb = (1.0 - c.knee) * -60.0;
    const double driveDb = 60.0 * c.drive;
    const double offset = 0.6 * std::pow (10.0, 100.0 * c.drive / 40.0) * 0.005 * c.biasPercent;
    const double h = dbToGain (0.5 * kneeDb);
    const double threshold = dbToGain (kneeDb);

    for (const double x : dcInputs)
    {
        const double u = dbToGain (driveDb) * x * h + offset;
        const double excess = u > threshold ? u - threshold : (u < -threshold ? u + threshold : 0.0);
        const double e = clippedTanh (5.0 * excess) / 5.0;
        const double expected = (0.5 * e + std::clamp (u, -threshold, threshold) - offset)
                                * dbToGain (overdriveCompensationDb (driveDb)) / h
                                * dbToGain (kneeCompensationDb (kneeDb));
        EXPECT_NEAR (settledOutput (unit, x), expected, staticTolerance (expected)) << "x " << x;
    }
}

INSTANTIATE_TEST_SUITE_P (DistortionCases, DistortionOverdriveStaticCurve,
                          ::testing::Values (OverdriveCase { 0.0, 1.0, 0.0, 0 }, // threshold 0 dB
                                             OverdriveCase { 0.0, 0.0, 0.0, 1 }, // threshold -60 dB
                                             OverdriveCase { 0.5, 0.5, 0.0, 2 }, OverdriveCase { 1.0, 0.25, 0.0, 3 },
                                             OverdriveCase { 0.3, 0.8, 60.0, 0 },
                                             OverdriveCase { 0.9, 0.1, -100.0, 1 }));

//==============================================================================
struct RatCase
{
    double drive, colour;
    int quality;
};

class DistortionRatResponse : public ::testing::TestWithParam<RatCase>
{
};

// For a small sine the RAT is linear around its operating point:
//   H = HP7.2 x 21.9 ((BP2 - BP1) blend + BP1) x 15.8489 x 0.047847 x G x
//       (1 - tanh^2 (-0.00036 G)) x LPtone x HP7.2 x 10^(comp / 20),
// with G = 10^(67 d / 20), the band-passes at their drive curves (q offset
// 0.1, band 2 at q 0.107), the tone cutoff 475 + 31525 m^4 (m = min (1, 2 x
// colour), at most 22050 Hz) and the compensation over 67 d dB. The input is
// scaled for a swing of 1e-3 at the tanh, where its cubic term changes the
// fundamental by about 1e-6.
TEST_P (DistortionRatResponse, SmallSinesFollowTheLinearisedChain)
{
    const auto c = GetParam();
    auto& unit = sharedUnit();
    makeNeutral (unit, ExtendedDistortion::ratMode, c.quality, c.drive);
    unit.setColour (c.colour);
    unit.reset();

    const double d = c.drive;
    const double gain = dbToGain (67.0 * d);
    const double blend = ratCurve ({ 0.2199, 0.191, 0.166, 0.2399, 0.498, 0.534 }, d);
    SectionDesign band1, band2;
    band1.type = band2.type = BiquadType::bandPass;
    band1.qOffset = band2.qOffset = 0.1;
    band1.sectionRateHz = band2.sectionRateHz = unitRateHz;
    band1.frequencyHz = ratCurve ({ 5000, 3017.75, 2160, 1209, 820.3, 675.8 }, d);
    band1.q = ratCurve ({ 0.113, 0.3912, 0.5246, 0.901, 1.16, 1.2 }, d);
    band2.frequencyHz = ratCurve ({ 440, 554.6, 595.2, 602, 609, 615 }, d);
    band2.q = 0.107;
    const double m = std::min (1.0, 2.0 * c.colour);
    const double toneHz = 475.0 + 31525.0 * m * m * m * m;
    const double slope = 1.0 - std::pow (std::tanh (-0.00036 * gain), 2.0);

    for (const double hz : { 100.0, 700.0, 2000.0, 6000.0 })
    {
        const auto b1 = band1.response (hz), b2 = band2.response (hz);
        const auto beforeClipper = onePoleHighpass (7.2, hz) * 21.9 * ((b2 - b1) * blend + b1) * 15.848931924611133
                                   * 0.04784688995215311 * gain;
        const auto expected = beforeClipper * slope * onePoleLowpass (toneHz, hz) * onePoleHighpass (7.2, hz)
                              * dbToGain (ratCompensationDb (67.0 * d));
        const double amplitude = 1.0e-3 / std::abs (beforeClipper);

        unit.reset();
        const auto y = render (unit, sine (hz, amplitude, 2 * 88200));
        const double measured = std::abs (component (y, hz, 88200, 88200)) / amplitude;
        EXPECT_NEAR (decibels (measured), decibels (std::abs (expected)), 0.01) << hz << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (DistortionCases, DistortionRatResponse,
                          ::testing::Values (RatCase { 0.0, 0.5, 0 }, RatCase { 0.5, 0.5, 0 }, RatCase { 1.0, 0.5, 0 },
                                             RatCase { 0.3, 0.25, 0 }, RatCase { 0.7, 0.0, 0 },
                                             RatCase { 0.625, 0.1, 1 }, RatCase { 1.0, 0.5, 3 }));

//==============================================================================
namespace
{
// The shelves of the tilt with gain factor a and the corner warped by warpA
// (the amount at the last change of the tilt frequency): s = j tan (pi f / R) /
// (tan (pi f0 / R) / sqrt (warpA)) for the low shelf, x sqrt (warpA) for the
// high shelf; q 0 + offset 0.53.
std::complex<double> shelf (bool high, double a, double warpA, double cornerHz, double hz)
{
    const double r = 1.0 / (2.0 * 0.53);
    const double g = std::tan (pi * cornerHz / unitRateHz) * (high ? std::sqrt (warpA) : 1.0 / std::sqrt (warpA));
    const std::complex<double> s (0.0, std::tan (pi * hz / unitRateHz) / g);
    const auto d = s * s + 2.0 * r * s + 1.0;
    const auto bp = s / d, lp = 1.0 / d;
    return high ? a * a + a * (1.0 - a) * 2.0 * r * bp + (1.0 - a * a) * lp
                : 1.0 + (a - 1.0) * 2.0 * r * bp + (a * a - 1.0) * lp;
}

std::complex<double> tilt (double amountDb, double warpAmountDb, double cornerHz, double hz)
{
    const auto a = [] (double db) { return std::pow (10.0, db / 40.0); };
    return shelf (false, a (-amountDb), a (-warpAmountDb), cornerHz, hz)
           * shelf (true, a (amountDb), a (warpAmountDb), cornerHz, hz);
}

SectionDesign bell (double gainDb, double hz, double widthParameter)
{
    SectionDesign design;
    design.type = BiquadType::bell;
    design.gainDb = gainDb;
    design.frequencyHz = hz;
    design.sectionRateHz = unitRateHz;
    const double a = design.gainFactor();
    const double octaves = (4.5 - widthParameter) * 2.0 * (a < 1.0 ? 0.6 : 1.0);
    design.q = (std::pow (2.0, octaves / 2.0) - std::pow (2.0, -octaves / 2.0)) / (2.0 * std::sqrt (a + 1.0));
    return design;
}

SectionDesign colourSection (double hz, double resonance)
{
    SectionDesign design;
    design.type = BiquadType::highPass;
    design.q = 4.0 * resonance;
    design.qOffset = 0.25;
    design.frequencyHz = hz;
    design.sectionRateHz = unitRateHz;
    return design;
}

struct LinearCase
{
    std::string name;
    std::function<void (ExtendedDistortion&)> configure;
    std::function<std::complex<double> (double hz)> response;
};

std::string linearCaseName (const ::testing::TestParamInfo<LinearCase>& info)
{
    return info.param.name;
}
} // namespace

class DistortionLinearStages : public ::testing::TestWithParam<LinearCase>
{
};

// The Diode at drive 0 is the identity for small signals (tanh (1e-4) differs
// from 1e-4 by 3e-9 relative), so the unit's response is that of the stages
// around it.
TEST_P (DistortionLinearStages, SmallSinesFollowTheSectionsClosedForms)
{
    const auto& c = GetParam();
    auto& unit = sharedUnit();
    makeNeutral (unit, ExtendedDistortion::diodeMode, 0, 0.0);
    c.configure (unit);
    unit.reset();

    const double amplitude = 1.0e-4;
    for (const double hz : { 50.0, 300.0, 1000.0, 5000.0, 15000.0 })
    {
        unit.reset();
        const auto y = render (unit, sine (hz, amplitude, 26460));
        // 0.1 s holds whole cycles of every test frequency.
        const double measured = std::abs (component (y, hz, 17640, 8820)) / amplitude;
        EXPECT_NEAR (decibels (measured), decibels (std::abs (c.response (hz))), 0.01) << hz << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (
    DistortionCases, DistortionLinearStages,
    ::testing::Values (LinearCase { "Tilt12dBAt1kHz",
                                    [] (ExtendedDistortion& u)
                                    {
                                        u.setTiltActive (true);
                                        u.setTiltAmount (0.5);
                                        u.setTiltFrequency (1000.0);
                                    },
                                    [] (double hz) { return tilt (12.0, 12.0, 1000.0, hz); } },
                       // The amount changes after the corner was set: the gains follow, the warp
                       // stays that of 0 dB.
                       LinearCase { "TiltAmountKeepsThePreviousWarp",
                                    [] (ExtendedDistortion& u)
                                    {
                                        u.setTiltActive (true);
                                        u.setTiltAmount (0.0);
                                        u.setTiltFrequency (1000.0);
                                        u.setTiltAmount (1.0);
                                    },
                                    [] (double hz) { return tilt (24.0, 0.0, 1000.0, hz); } },
                       LinearCase { "TiltAt200HzAfterTwoAmounts",
                                    [] (ExtendedDistortion& u)
                                    {
                                        u.setTiltActive (true);
                                        u.setTiltAmount (0.25);
                                        u.setTiltFrequency (200.0);
                                        u.setTiltAmount (0.75);
                                    },
                                    [] (double hz) { return tilt (18.0, 6.0, 200.0, hz); } },
                       LinearCase { "PreHighPass200Hz",
                                    [] (ExtendedDistortion& u) { u.setPreHighPassFrequency (200.0); },
                                    [] (double hz) { return onePoleHighpass (200.0, hz); } },
                       LinearCase { "PreEqBoost",
                                    [] (ExtendedDistortion& u)
                                    {
                                        u.setPreEqActive (true);
                                        u.setPreEqGain (12.0);
                                        u.setPreEqFrequency (300.0);
                                        u.setPreEqWidth (2.0);
                                    },
                                    [] (double hz) { return bell (12.0, 300.0, 2.0).response (hz); } },
                       LinearCase { "PreEqCut",
                                    [] (ExtendedDistortion& u)
                                    {
                                        u.setPreEqActive (true);
                                        u.setPreEqGain (-24.0);
                                        u.setPreEqFrequency (100.0);
                                        u.setPreEqWidth (4.0);
                                    },
                                    [] (double hz) { return bell (-24.0, 100.0, 4.0).response (hz); } },
                       LinearCase { "ColourFullUp", [] (ExtendedDistortion& u) { u.setColour (1.0); },
                                    [] (double hz) { return 1.0 + colourSection (2000.0, 0.2).response (hz); } },
                       LinearCase { "ColourFullDownResonant",
                                    [] (ExtendedDistortion& u)
                                    {
                                        u.setColour (0.0);
                                        u.setColourFrequency (500.0);
                                        u.setColourResonance (1.0);
                                    },
                                    [] (double hz) { return 1.0 - colourSection (500.0, 1.0).response (hz); } },
                       LinearCase { "ColourHalfRange",
                                    [] (ExtendedDistortion& u)
                                    {
                                        u.setColour (0.75);
                                        u.setColourRange (0.5);
                                        u.setColourResonance (0.0);
                                    },
                                    [] (double hz) { return 1.0 + 0.25 * colourSection (2000.0, 0.0).response (hz); } },
                       LinearCase { "PostHighPass500Hz",
                                    [] (ExtendedDistortion& u) { u.setPostHighPassFrequency (500.0); },
                                    [] (double hz) { return onePoleHighpass (500.0, hz); } },
                       LinearCase { "VolumeMinus12dB", [] (ExtendedDistortion& u) { u.setVolume (-12.0); },
                                    [] (double) { return std::complex<double> (dbToGain (-12.0)); } }),
    linearCaseName);

//==============================================================================
namespace
{
double makeupDb (double thresholdDb)
{
    return 87.3846206665039 * std::exp (67.96981048583984 / (thresholdDb - 7.620356257120875e-8)) - 0.1 * thresholdDb;
}

// Gain in dB that the compressor applies to a held level after settling.
double settledGainDb (DistortionDynamics& dynamics, double x)
{
    dynamics.reset();
    double y = 0.0;
    for (int i = 0; i < 20000; ++i)
    {
        y = x;
        dynamics.process (y);
    }
    return decibels (y / x);
}
} // namespace

struct DynamicsCase
{
    double thresholdDb, level;
};

class DistortionDynamicsStatic : public ::testing::TestWithParam<DynamicsCase>
{
};

// 10:1 above the threshold: the gain is the make-up gain less 0.9 dB per dB
// over it; the detector limits magnitudes to 1 (0 dB). The detector reads
// 1/32767 steps and the gain table 40/32767 dB steps, together under 0.01 dB
// for levels of 0.05 and more.
TEST_P (DistortionDynamicsStatic, HeldLevelsAreCompressedTenToOne)
{
    const auto c = GetParam();
    DistortionDynamics dynamics;
    dynamics.setThreshold (c.thresholdDb);
    const double levelDb = decibels (std::min (1.0, std::abs (c.level)));
    const double expected = makeupDb (c.thresholdDb) - 0.9 * std::max (0.0, levelDb - c.thresholdDb);
    EXPECT_NEAR (settledGainDb (dynamics, c.level), expected, 0.01);
}

INSTANTIATE_TEST_SUITE_P (DistortionCases, DistortionDynamicsStatic,
                          ::testing::Values (DynamicsCase { 0.0, 0.5 }, DynamicsCase { 0.0, 4.0 },
                                             DynamicsCase { -20.0, 0.05 }, DynamicsCase { -20.0, 0.5 },
                                             DynamicsCase { -20.0, -1.0 }, DynamicsCase { -40.0, 0.05 },
                                             DynamicsCase { -40.0, 0.2 }, DynamicsCase { -40.0, 3.0 },
                                             DynamicsCase { -33.0, -0.7 }));

TEST (DistortionDynamicsStatic, MakeupIsUnityAtZeroAndAboutTwentyDecibelsAtMinusForty)
{
    EXPECT_EQ (DistortionDynamics::makeupForThreshold (0.0), 1.0);
    EXPECT_NEAR (decibels (DistortionDynamics::makeupForThreshold (-40.0)), 19.976, 0.001);
}

// Attack 1 ms and release 100 ms of 44100 Hz samples: the envelope moves by
// 1 - e^-1 of its way after 44.1 and 4410 samples.
TEST (DistortionDynamicsTiming, AttackAndReleaseFollowTheirTimeConstants)
{
    DistortionDynamics dynamics;
    dynamics.setThreshold (-40.0);
    dynamics.reset();
    const double makeup = makeupDb (-40.0);

    // Attack from rest on a full-scale level (40 dB over).
    double y = 0.0;
    for (int i = 0; i < 44; ++i)
    {
        y = 1.0;
        dynamics.process (y);
    }
    EXPECT_NEAR (decibels (y), makeup - 0.9 * 40.0 * (1.0 - std::exp (-44.0 / 44.1)), 0.01);

    for (int i = 0; i < 20000; ++i)
    {
        y = 1.0;
        dynamics.process (y);
    }

    // Release on a level at the threshold (0 dB over).
    for (int i = 0; i < 4410; ++i)
    {
        y = 0.01;
        dynamics.process (y);
    }
    EXPECT_NEAR (decibels (y / 0.01), makeup - 0.9 * 40.0 * std::exp (-1.0), 0.01);
}

} // namespace DistortionCurveTest
