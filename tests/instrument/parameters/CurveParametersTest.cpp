// The product's curved float parameters, built from the embedded definition
// table: which kind each index gets, the curves against their closed forms,
// the positions they start at, and the exact texts they show.

#include "framework/parameters/CommonFloatParameters.h"
#include "instrument/LoadedVelmoraManager.h"
#include "instrument/parameters/CalibrationCurveParameters.h"
#include "instrument/parameters/DistortionCurveParameters.h"
#include "instrument/parameters/EqCurveParameters.h"
#include "instrument/parameters/LimiterCurveParameters.h"

#include <VelmoraParameterIds.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace CurveParametersTest
{

namespace
{
using Manager = VelmoraParameterManager;

// One unit in the last place of a float at 1 (2^-23); a result rounded once
// to float is within half of that, relative to its size.
constexpr double floatEpsilon = std::numeric_limits<float>::epsilon();
// 20 / ln 10: dB per unit of relative error in a level.
const double decibelsPerRelativeError = 20.0 / std::log (10.0);
const double twoPi = 2.0 * 3.14159265358979323846;

FloatParameter& floatParameter (const ParameterManager& manager, const char* name)
{
    auto* parameter = dynamic_cast<FloatParameter*> (manager.getParameterByName (name));

    if (parameter == nullptr)
        throw std::runtime_error (std::string ("no float parameter named ") + name);

    return *parameter;
}

//==============================================================================
// Which class each float index gets, and whether widgets draw it reversed.
struct KindCase
{
    ParamId index;
    std::type_index kind;
    bool inverted;
};

TEST (VelmoraCurveParameters, EachIndexGetsItsCurveWhateverTheSubtype)
{
    const std::vector<KindCase> cases {
        { ParamId::c21C22DcFilter, typeid (Manager::C21C22Parameter), true },
        { ParamId::c13AccentCapacitor, typeid (Manager::C13Parameter), true },
        { ParamId::tm5OctaveWidth, typeid (Manager::TM5Parameter), false },
        { ParamId::eqLowGain, typeid (Manager::EQGainParameter), false },
        { ParamId::eqMidLowGain, typeid (Manager::EQGainParameter), false },
        { ParamId::eqMidHighGain, typeid (Manager::EQGainParameter), false },
        { ParamId::eqHighGain, typeid (Manager::EQGainParameter), false },
        { ParamId::distortionPreEqGain, typeid (Manager::EQGainParameter), false },
        { ParamId::eqLowFreq, typeid (Manager::EQFrqParameter), false },
        { ParamId::eqMidLowFreq, typeid (Manager::EQFrqParameter), false },
        { ParamId::eqMidHighFreq, typeid (Manager::EQFrqParameter), false },
        { ParamId::eqHighFreq, typeid (Manager::EQFrqParameter), false },
        { ParamId::eqLowWidth, typeid (Manager::EQBandwidthParameter), true },
        { ParamId::eqMidLowWidth, typeid (Manager::EQBandwidthParameter), true },
        { ParamId::eqMidHighWidth, typeid (Manager::EQBandwidthParameter), true },
        { ParamId::eqHighWidth, typeid (Manager::EQBandwidthParameter), true },
        { ParamId::distortionPreEqWidth, typeid (Manager::EQBandwidthParameter), true },
        { ParamId::chorusOutputVolume, typeid (Manager::LimiterVolumeParameter), false },
        { ParamId::outputVolume, typeid (Manager::LimiterVolumeParameter), false },
        { ParamId::limiterRatio, typeid (Manager::LimiterRatioParameter), false },
        { ParamId::limiterAttack, typeid (Manager::LimiterAttackParameter), false },
        { ParamId::limiterRelease, typeid (Manager::LimiterReleaseParameter), false },
        { ParamId::distortionTiltFreq, typeid (Manager::TiltFreqParameter), false },
        { ParamId::distortionColorFreq, typeid (Manager::EDColorFrequency), false },
        { ParamId::distortionPreHpFreq, typeid (Manager::EDHPFrequency), false },
        { ParamId::distortionPreEqFreq, typeid (Manager::DistortionPreEQFreq), false },
        { ParamId::distortionVolume, typeid (Manager::EDVolumeParameter), false },
        // Floats without a curve keep the linear kind; 201 shares 196's range.
        { ParamId::tuning, typeid (FloatParameter), false },
        { ParamId::tuningFine, typeid (FloatParameter), false },
        { ParamId::limiterThreshold, typeid (FloatParameter), false },
        { ParamId::distortionPostHpFreq, typeid (FloatParameter), false },
    };

    auto manager = makeLoadedVelmoraManager();

    for (const auto& entry : cases)
    {
        SCOPED_TRACE (parameterIndexOf (entry.index));
        auto* parameter = dynamic_cast<FloatParameter*> (manager->getParameter (entry.index));
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (std::type_index (typeid (*parameter)), entry.kind);
        EXPECT_EQ (parameter->isInverted(), entry.inverted);
    }

    // A subtype in the table does not override the index.
    static_assert (parameterIndexOf (ParamId::limiterRatio) == 91,
                   "the table below writes the index of \"Limiter Ratio\"");
    const juce::String table = R"(<PluginParameters application="T">
        <param name="Limiter Ratio" index="91" type="float" min="2" max="40" value="10" subtype="Freq2To22kHz"/>
        <param name="Other" index="500" type="float" min="2" max="22000" value="2000" subtype="Freq2To22kHz"/>
    </PluginParameters>)";
    Manager custom (nullptr, table.toRawUTF8(), (int) table.getNumBytesAsUTF8());
    custom.loadDefinitions();
    EXPECT_EQ (std::type_index (typeid (*custom.getParameter (ParamId::limiterRatio))),
               std::type_index (typeid (Manager::LimiterRatioParameter)));
    EXPECT_EQ (std::type_index (typeid (*custom.getParameter (500))),
               std::type_index (typeid (CommonFloatParameters::Freq2To22kHz)));
}

//==============================================================================
// The curves. Each row names one parameter of a curve class and gives the
// section's closed forms in double precision, the values it lists at x = 0,
// 0.5 and 1, and how far the product's float results may stray.
struct CurveCase
{
    const char* name;
    double (*value) (double x);
    double (*position) (double value);
    double anchors[3];
    // Allowed distance of the float curve from the closed form at a value.
    double (*tolerance) (double value);
    // Allowed distance of the float inverse from the closed-form inverse.
    double positionTolerance;
};

double relativeRounding (double v)
{
    return std::abs (v) * floatEpsilon;
}

const std::vector<CurveCase>& curveCases()
{
    static const std::vector<CurveCase> cases {
        { "C21/C22 DC Filter",
          [] (double x) { return (1.0 - std::pow (x, 1.0 / 2750.0)) * 3.17921e-5 + 7.9e-9; },
          [] (double v) { return std::pow (1.0 - (v - 7.9e-9) / 3.17921e-5, 2750.0); },
          { 31.8e-6, 15.9e-9, 7.9e-9 },
          // x^(1/2750) lies just below 1, where floats are 2^-24 apart; the
          // single-precision power is within one such step, scaled by the
          // span 3.18e-5. The constant 0.00036363635 only rounds 1/2750.
          [] (double v) { return 3.18e-5 * floatEpsilon + 2.0 * relativeRounding (v); },
          // The inverse raises 1 - 2.5e-4 x to the 2750th power, which turns
          // the base's rounding (~1e-7) into 2750 times that in x.
          5e-4 },
        { "C13 Accent Capacitor",
          [] (double x) { return 1.0 / ((3.584 * x + 0.001) * twoPi * 97000.0); },
          [] (double v) { return (1.0 / (v * twoPi * 97000.0) - 0.001) / 3.584; },
          { 1.64e-3, 915e-9, 458e-9 },
          relativeRounding,
          4.0 * floatEpsilon },
        { "TM5 Octave Width",
          [] (double x) { return 1.0 + 0.1 * (2.0 * x - 1.0) * std::abs (2.0 * x - 1.0); },
          [] (double v)
          { return v >= 1.0 ? 0.5 + 0.5 * std::sqrt (10.0 * (v - 1.0)) : 0.5 - 0.5 * std::sqrt (10.0 * (1.0 - v)); },
          { 0.9, 1.0, 1.1 },
          relativeRounding,
          // The curve flattens toward the centre (slope 0.08 at x = 0.4), which
          // magnifies the rounding of v in x.
          16.0 * floatEpsilon },
        { "Distortion Tilt Freq",
          // Even in pitch between 100 Hz and 10 kHz.
          [] (double x) { return 100.0 * std::pow (100.0, x); },
          [] (double v) { return std::log (v / 100.0) / std::log (100.0); },
          { 100.0, 1000.0, 10000.0 },
          // The end notes are stored in single precision (within 1.2e-6
          // semitones, 7e-8 of the frequency).
          [] (double v) { return 2.0 * relativeRounding (v); },
          4.0 * floatEpsilon },
        { "Distortion Pre HP Freq",
          [] (double x) { return 1000.0 * std::pow (x, 3.321928); },
          [] (double v) { return std::pow (v / 1000.0, 1.0 / 3.321928); },
          { 0.0, 100.0, 1000.0 },
          // Single precision: the power (within an ulp), the product.
          [] (double v) { return 3.0 * relativeRounding (v); },
          4.0 * floatEpsilon },
        { "Distortion Color Freq",
          [] (double x) { return 19980.0 * std::pow (x, 3.33495) + 20.0; },
          [] (double v) { return std::pow ((v - 20.0) / 19980.0, 1.0 / 3.33495); },
          { 20.0, 2000.0, 20000.0 },
          [] (double v) { return 3.0 * relativeRounding (v); },
          8.0 * floatEpsilon },
        { "Distortion Pre EQ Freq",
          [] (double x) { return (0.64 * std::pow (126.5625, x) + 1.0) * 12.195121951219523; },
          [] (double v) { return std::log ((v / 12.195121951219523 - 1.0) / 0.64) / std::log (126.5625); },
          { 20.0, 100.0, 1000.0 },
          relativeRounding,
          4.0 * floatEpsilon },
        { "EQ Mid-Low Freq",
          [] (double x) { return 68.50213980028536 * std::exp (5.456505816839458 * x) - 48.502139800285796; },
          [] (double v) { return std::log ((v + 48.502139800285796) / 68.50213980028536) / 5.456505816839458; },
          { 20.0, 1000.0, 16000.0 },
          relativeRounding,
          4.0 * floatEpsilon },
        { "EQ Low Width",
          [] (double x) { return x * x - 4.5 * x + 4.0; },
          [] (double v) { return (9.0 - std::sqrt (16.0 * v + 17.0)) / 4.0; },
          { 4.0, 2.0, 0.5 },
          // Single precision, three roundings of terms up to 4.5.
          [] (double) { return 3.0 * 4.5 * floatEpsilon; },
          16.0 * floatEpsilon },
        { "EQ High Gain",
          [] (double x) { return 48.0 * x - 24.0; },
          [] (double v) { return (v + 24.0) / 48.0; },
          { -24.0, 0.0, 24.0 },
          [] (double) { return 48.0 * floatEpsilon; },
          2.0 * floatEpsilon },
        { "Limiter Attack",
          [] (double x) { return -13.873248327231408 * -0.89 / (1.0 - 0.89 * x) - 12.247191011235953; },
          [] (double v) { return (1.0 - 12.347191011235955 / (v + 12.247191011235953)) / 0.89; },
          { 0.1, 10.0, 100.0 },
          relativeRounding,
          4.0 * floatEpsilon },
        { "Limiter Release",
          [] (double x) { return -109.61538461538464 * x / (x - 1.2307692307692308) + 25.0; },
          [] (double v) { return 1.2307692307692308 * (v - 25.0) / (v - 25.0 + 109.61538461538464); },
          { 25.0, 100.0, 500.0 },
          relativeRounding,
          4.0 * floatEpsilon },
        { "Limiter Ratio",
          [] (double x) { return 13.411764705882351 * x / (-0.6470588235294118 * x * x + 1.0) + 2.0; },
          // The root of c d x^2 - a x + d = 0 (c < 0, d = v - 2) that lies in [0, 1].
          [] (double v)
          {
              const auto a = 13.411764705882351, c = -0.6470588235294118, d = v - 2.0;
              return d == 0.0 ? 0.0 : (a - std::sqrt (a * a - 4.0 * c * d * d)) / (2.0 * c * d);
          },
          { 2.0, 10.0, 40.0 },
          relativeRounding,
          4.0 * floatEpsilon },
        { "Output Volume",
          [] (double x) { return x == 0.0 ? -320.0 : 20.0 * std::log10 (4.0 * x * x); },
          [] (double v) { return 0.5 * std::pow (10.0, v / 40.0); },
          { -320.0, 0.0, 12.04 },
          // The level 4 x^2 is rounded once in single precision.
          [] (double v) { return decibelsPerRelativeError * floatEpsilon + relativeRounding (v); },
          4.0 * floatEpsilon },
        { "Distortion Volume",
          [] (double x) { return x == 0.0 ? -320.0 : 20.0 * std::log10 (16.0 * std::pow (x, 4.0)); },
          [] (double v) { return 0.5 * std::pow (10.0, v / 80.0); },
          { -320.0, 0.0, 24.08 },
          // The level 16 x^4 is rounded twice in single precision.
          [] (double v) { return 2.0 * decibelsPerRelativeError * floatEpsilon + relativeRounding (v); },
          4.0 * floatEpsilon },
    };

    return cases;
}

TEST (VelmoraCurveParameters, CurvesPassThroughTheListedValues)
{
    auto manager = makeLoadedVelmoraManager();
    const float positions[] = { 0.0f, 0.5f, 1.0f };

    for (const auto& curve : curveCases())
    {
        SCOPED_TRACE (curve.name);
        const auto& parameter = floatParameter (*manager, curve.name);

        // The listed values carry three or four significant digits.
        for (int point = 0; point < 3; ++point)
            EXPECT_NEAR (parameter.normalisedToValue (positions[point]), curve.anchors[point],
                         1e-3 * std::abs (curve.anchors[point]))
                << "at x = " << positions[point];
    }
}

TEST (VelmoraCurveParameters, CurvesFollowTheirClosedForms)
{
    auto manager = makeLoadedVelmoraManager();
    const float positions[] = { 0.0f, 0.01f, 0.05f, 0.1f, 0.25f, 0.4f, 0.5f, 0.6f, 0.75f, 0.9f, 0.99f, 1.0f };

    for (const auto& curve : curveCases())
    {
        SCOPED_TRACE (curve.name);
        const auto& parameter = floatParameter (*manager, curve.name);

        for (const auto x : positions)
        {
            const auto expected = curve.value (x);
            EXPECT_NEAR (parameter.normalisedToValue (x), expected, curve.tolerance (expected)) << "at x = " << x;
        }
    }
}

TEST (VelmoraCurveParameters, InversesFollowTheirClosedForms)
{
    auto manager = makeLoadedVelmoraManager();
    // Inside the travel: at the ends some curves are clamped or flat.
    const float positions[] = { 0.05f, 0.1f, 0.25f, 0.4f, 0.6f, 0.75f, 0.9f, 0.99f };

    for (const auto& curve : curveCases())
    {
        SCOPED_TRACE (curve.name);
        const auto& parameter = floatParameter (*manager, curve.name);

        for (const auto x : positions)
        {
            const auto value = (float) curve.value (x);
            EXPECT_NEAR (parameter.valueToNormalised (value), curve.position (value), curve.positionTolerance)
                << "at x = " << x;
        }
    }
}

TEST (VelmoraCurveParameters, StartPositionsAreTheCurvePositionsOfTheStartValues)
{
    auto manager = makeLoadedVelmoraManager();

    for (const auto& curve : curveCases())
    {
        SCOPED_TRACE (curve.name);
        const auto& parameter = floatParameter (*manager, curve.name);
        EXPECT_NEAR (parameter.getNormalisedValue(), curve.position (parameter.getValue()), curve.positionTolerance);
    }

    // Starts away from the middle of the travel.
    EXPECT_EQ (floatParameter (*manager, "Limiter Ratio").getNormalisedValue(), 1.0f);
    EXPECT_NEAR (floatParameter (*manager, "EQ Low Freq").getNormalisedValue(),
                 std::log (148.502139800285796 / 68.50213980028536) / 5.456505816839458, 4.0 * floatEpsilon);
}

TEST (VelmoraCurveParameters, RangeEndsAndClampedTops)
{
    auto manager = makeLoadedVelmoraManager();

    // The inverse evaluates to -0 at the minimum ratio rather than 0/0.
    auto& ratio = floatParameter (*manager, "Limiter Ratio");
    EXPECT_EQ (ratio.valueToNormalised (2.0f), 0.0f);
    ratio.setValue (2.0f, false);
    EXPECT_EQ (ratio.getNormalisedValue(), 0.0f);

    // The curves reach past the top of their ranges; the setters clamp, and
    // the position stays where the host put it.
    for (const auto* name : { "Output Volume", "Chorus Output Volume" })
    {
        auto& volume = floatParameter (*manager, name);
        volume.setNormalisedValue (0.0f, false);
        EXPECT_EQ (volume.getValue(), -320.0f);
        volume.setNormalisedValue (1.0f, false);
        EXPECT_EQ (volume.getValue(), 12.0f);
        EXPECT_EQ (volume.getNormalisedValue(), 1.0f);
    }

    auto& distortionVolume = floatParameter (*manager, "Distortion Volume");
    distortionVolume.setNormalisedValue (1.0f, false);
    EXPECT_EQ (distortionVolume.getValue(), 24.0f);

    // Silence begins below a level of 1e-16, not at x = 0 alone.
    auto& output = floatParameter (*manager, "Output Volume");
    EXPECT_EQ (output.normalisedToValue (4e-9f), -320.0f); // level 6.4e-17
    EXPECT_NEAR (output.normalisedToValue (1e-4f), -147.9588, 1e-3); // level 4e-8
    EXPECT_EQ (distortionVolume.normalisedToValue (2e-5f), -320.0f); // level 2.6e-18
    EXPECT_NEAR (distortionVolume.normalisedToValue (1e-3f), -215.9176, 1e-3); // level 1.6e-11

    // Turning the width knob up narrows the band.
    auto& width = floatParameter (*manager, "EQ Mid-High Width");
    width.setNormalisedValue (0.0f, false);
    EXPECT_EQ (width.getValue(), 4.0f);
    width.setNormalisedValue (1.0f, false);
    EXPECT_EQ (width.getValue(), 0.5f);
    width.setValue (3.0f, false);
    EXPECT_LT (width.getNormalisedValue(), 0.5f);
}

TEST (VelmoraCurveParameters, ClonesKeepClassCurveAndValue)
{
    auto manager = makeLoadedVelmoraManager();

    for (const auto& curve : curveCases())
    {
        SCOPED_TRACE (curve.name);
        auto& original = floatParameter (*manager, curve.name);
        original.setNormalisedValue (0.3f, false);

        const auto copy = original.clone (9000, "Copy");
        auto* copied = dynamic_cast<FloatParameter*> (copy.get());
        ASSERT_NE (copied, nullptr);
        EXPECT_EQ (std::type_index (typeid (*copied)), std::type_index (typeid (original)));
        EXPECT_EQ (copied->getValue(), original.getValue());
        EXPECT_EQ (copied->getNormalisedValue(), 0.3f);

        for (const auto x : { 0.2f, 0.7f })
            EXPECT_EQ (copied->normalisedToValue (x), original.normalisedToValue (x));

        copied->setValue (original.normalisedToValue (0.8f), false);
        EXPECT_NEAR (copied->getNormalisedValue(), 0.8f, curve.positionTolerance);
    }
}

//==============================================================================
// The texts users see, through the parameters' display formats. Each row
// lists the parameters that share the texts.
struct TextCase
{
    std::vector<const char*> names;
    float position;
    const char* text;
};

const std::vector<const char*> gains { "EQ Low Gain", "EQ Mid-Low Gain", "EQ Mid-High Gain", "EQ High Gain",
                                       "Distortion Pre EQ Gain" };
const std::vector<const char*> frequencies { "EQ Low Freq", "EQ Mid-Low Freq", "EQ Mid-High Freq", "EQ High Freq" };
const std::vector<const char*> widths { "EQ Low Width", "EQ Mid-Low Width", "EQ Mid-High Width", "EQ High Width",
                                        "Distortion Pre EQ Width" };

TEST (VelmoraCurveParameters, DisplayTextsAtTheEndsAndTheMiddle)
{
    const std::vector<TextCase> cases {
        { { "C21/C22 DC Filter" },
          0.0f,
          "31.8 \xc2\xb5"
          "F" },
        { { "C21/C22 DC Filter" }, 0.5f, "15.9 nF" },
        { { "C21/C22 DC Filter" }, 1.0f, "7.90 nF" },
        { { "C13 Accent Capacitor" }, 0.0f, "1.64 mF" },
        { { "C13 Accent Capacitor" }, 0.5f, "915 nF" },
        // The bound 458e-9 is a hair below 458 nF in single precision, and
        // the format cuts whole nanofarads off.
        { { "C13 Accent Capacitor" }, 1.0f, "457 nF" },
        { { "TM5 Octave Width" }, 0.0f, "0.900 oct./V" },
        { { "TM5 Octave Width" }, 0.5f, "1.000 oct./V" },
        { { "TM5 Octave Width" }, 1.0f, "1.100 oct./V" },
        { gains, 0.0f, "-24.0dB" },
        { gains, 0.5f, "0dB" },
        { gains, 1.0f, "+24.0dB" },
        { frequencies, 0.0f, "20Hz" },
        { frequencies, 0.5f, "1kHz" },
        { frequencies, 1.0f, "16kHz" },
        { widths, 0.0f, "4.0Oct." },
        { widths, 0.5f, "2.0Oct." },
        { widths, 1.0f, "0.5Oct." },
        { { "Chorus Output Volume" }, 0.0f, "-320.0dB" },
        { { "Chorus Output Volume" }, 0.5f, "0dB" },
        { { "Chorus Output Volume" }, 1.0f, "+12.0dB" },
        { { "Output Volume" }, 0.0f, "-inf." },
        { { "Output Volume" }, 0.5f, "0dB" },
        { { "Output Volume" }, 1.0f, "+12.0dB" },
        { { "Limiter Ratio" }, 0.0f, "2.0:1" },
        { { "Limiter Ratio" }, 0.5f, "10.0:1" },
        { { "Limiter Ratio" }, 1.0f, "40.0:1" },
        { { "Limiter Attack" }, 0.0f, "0.1ms" },
        { { "Limiter Attack" }, 0.5f, "10.0ms" },
        { { "Limiter Attack" }, 1.0f, "100.0ms" },
        { { "Limiter Release" }, 0.0f, "25.0ms" },
        { { "Limiter Release" }, 0.5f, "100.0ms" },
        { { "Limiter Release" }, 1.0f, "500.0ms" },
        { { "Distortion Tilt Freq" }, 0.0f, "100Hz" },
        { { "Distortion Tilt Freq" }, 0.5f, "1kHz" },
        { { "Distortion Tilt Freq" }, 1.0f, "10kHz" },
        { { "Distortion Color Freq" }, 0.0f, "20Hz" },
        { { "Distortion Color Freq" }, 0.5f, "2kHz" },
        { { "Distortion Color Freq" }, 1.0f, "20kHz" },
        { { "Distortion Pre HP Freq" }, 0.0f, "0Hz" },
        { { "Distortion Pre HP Freq" }, 0.5f, "100Hz" },
        { { "Distortion Pre HP Freq" }, 1.0f, "1kHz" },
        { { "Distortion Pre EQ Freq" }, 0.0f, "20Hz" },
        { { "Distortion Pre EQ Freq" }, 0.5f, "100Hz" },
        { { "Distortion Pre EQ Freq" }, 1.0f, "1kHz" },
        { { "Distortion Volume" }, 0.0f, "-320.0dB" },
        { { "Distortion Volume" }, 0.5f, "0dB" },
        { { "Distortion Volume" }, 1.0f, "+24.0dB" },
    };

    auto manager = makeLoadedVelmoraManager();

    for (const auto& entry : cases)
    {
        for (const auto* name : entry.names)
        {
            SCOPED_TRACE (std::string (name) + " at " + std::to_string (entry.position));
            auto& parameter = floatParameter (*manager, name);
            parameter.setNormalisedValue (entry.position, false);
            EXPECT_EQ (parameter.getDisplayText().toStdString(), entry.text);
        }
    }
}

TEST (VelmoraCurveParameters, DisplayTextsAtStartUp)
{
    const std::vector<std::pair<std::vector<const char*>, const char*>> cases {
        { { "C21/C22 DC Filter" }, "15.9 nF" },
        { { "C13 Accent Capacitor" }, "915 nF" },
        { { "TM5 Octave Width" }, "1.000 oct./V" },
        { gains, "0dB" },
        { { "EQ Low Freq" }, "100Hz" },
        { { "EQ Mid-Low Freq" }, "1kHz" },
        { { "EQ Mid-High Freq" }, "5kHz" },
        { { "EQ High Freq" }, "10kHz" },
        { widths, "2.0Oct." },
        { { "Chorus Output Volume", "Output Volume", "Distortion Volume" }, "0dB" },
        { { "Limiter Ratio" }, "40.0:1" },
        { { "Limiter Attack" }, "10.0ms" },
        { { "Limiter Release" }, "100.0ms" },
        { { "Distortion Tilt Freq" }, "1kHz" },
        { { "Distortion Color Freq" }, "2kHz" },
        { { "Distortion Pre HP Freq", "Distortion Pre EQ Freq" }, "100Hz" },
    };

    auto manager = makeLoadedVelmoraManager();

    for (const auto& [names, text] : cases)
    {
        for (const auto* name : names)
        {
            SCOPED_TRACE (name);
            EXPECT_EQ (floatParameter (*manager, name).getDisplayText().toStdString(), text);
        }
    }
}
} // namespace

} // namespace CurveParametersTest
