// The curved float kinds that a definition asks for by "subtype": which kind
// the framework's factory builds, and each curve against its closed form.

#include "framework/parameters/CommonFloatParameters.h"
#include "framework/parameters/ParameterManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace CommonFloatParametersTest
{

namespace
{
constexpr double floatEpsilon = std::numeric_limits<float>::epsilon(); // 2^-23

// The tests look parameters up by these indices, and CurveCase::index refers to them too. The
// start values of 0 to 3 are the curve values at x = 0.5, for example 999 * 0.25 + 1 = 250.75 for
// Decay; a test relies on that.
const char* const definitions = R"(<PluginParameters application="Test">
    <param name="Volume" index="0" type="float" min="-320" max="12" value="0" subtype="OutputVolume"/>
    <param name="Attack" index="1" type="float" min="1" max="500" value="20" subtype="AttDec1To500"/>
    <param name="Decay" index="2" type="float" min="1" max="1000" value="250.75" subtype="AttDec1To1000"/>
    <param name="Cutoff" index="3" type="float" min="2" max="22000" value="2000" subtype="Freq2To22kHz"/>
    <param name="Lower Case" index="4" type="float" min="-320" max="12" value="0" subtype="outputvolume"/>
    <param name="Plain" index="5" type="float" min="0" max="10" value="5"/>
</PluginParameters>)";

std::unique_ptr<ParameterManager> makeManager()
{
    auto manager = std::make_unique<ParameterManager> (definitions, (int) std::strlen (definitions));
    // The definitions have to be loaded before a test asks for a parameter by index.
    manager->loadDefinitions();
    return manager;
}

FloatParameter& floatParameter (const ParameterManager& manager, int index)
{
    // The cast gives null both for a missing parameter and for one of another type. Throwing ends
    // the test with a message, where returning a reference through null would be undefined
    // behaviour.
    auto* parameter = dynamic_cast<FloatParameter*> (manager.getParameter (index));

    if (parameter == nullptr)
        throw std::runtime_error ("no float parameter at index " + std::to_string (index));

    return *parameter;
}

TEST (CommonFloatParameters, TheFactoryPicksTheKindBySubtype)
{
    const std::vector<std::pair<int, std::type_index>> cases {
        { 0, typeid (CommonFloatParameters::OutputVolume) },
        { 1, typeid (CommonFloatParameters::AttDec1To500) },
        { 2, typeid (CommonFloatParameters::AttDec1To1000) },
        { 3, typeid (CommonFloatParameters::Freq2To22kHz) },
        { 4, typeid (FloatParameter) }, // subtypes compare exactly
        { 5, typeid (FloatParameter) },
    };

    auto manager = makeManager();

    for (const auto& [index, kind] : cases)
    {
        SCOPED_TRACE (index);
        auto& parameter = floatParameter (*manager, index);
        // typeid of a reference to a polymorphic object gives its dynamic type. The match is
        // exact, so a curved kind at index 4 or 5 fails even though it derives from
        // FloatParameter.
        EXPECT_EQ (std::type_index (typeid (parameter)), kind);
        EXPECT_FALSE (parameter.isInverted());

        // A clone that fell back to the base class would lose its curve, so the dynamic type of
        // the copy is checked as well.
        const auto copy = parameter.clone (100, "Copy");
        EXPECT_EQ (std::type_index (typeid (*copy)), kind);
    }
}

// Each row: the closed form and its inverse in double precision, the values
// listed for x = 0, 0.5 and 1, and how far the float results may stray.
struct CurveCase
{
    int index;
    double (*value) (double x);
    double (*position) (double value);
    // Rounded figures, compared with a wider margin than the closed forms.
    double anchors[3];
    // Takes the expected value and returns the absolute error allowed there.
    double (*tolerance) (double value);
};

double relativeRounding (double v)
{
    // Rounding to the nearest float errs by at most half an epsilon relative to the value, so this
    // leaves a factor of two. At 500 it allows about 6e-5.
    return std::abs (v) * floatEpsilon;
}

// The volume curve handles x = 0 apart because log10 (0) is minus infinity. Its value at x = 1 is
// 20 log10 (4) = 12.04, above the parameter's maximum of 12, so the curve itself has to be
// unclamped; only the setters clamp. The lambdas capture nothing, which lets them convert to the
// plain function pointers of CurveCase.
const std::vector<CurveCase> curves {
    { 0,
      [] (double x) { return x == 0.0 ? -320.0 : 20.0 * std::log10 (4.0 * x * x); },
      [] (double v) { return 0.5 * std::pow (10.0, v / 40.0); },
      { -320.0, 0.0, 12.04 },
      // The level 4 x^2 is rounded once in single precision (20 / ln 10 dB
      // per unit of relative error).
      [] (double v) { return 20.0 / std::log (10.0) * floatEpsilon + relativeRounding (v); } },
    { 1,
      [] (double x) { return 1.0 - 0.7830802603036866 * (1.0 - std::exp (6.458694249470994 * x)); },
      [] (double v) { return std::log (1.0 + (v - 1.0) / 0.7830802603036866) / 6.458694249470994; },
      { 1.0, 20.0, 500.0 },
      relativeRounding },
    { 2,
      [] (double x) { return 999.0 * x * x + 1.0; },
      [] (double v) { return std::sqrt ((v - 1.0) / 999.0); },
      { 1.0, 250.75, 1000.0 },
      // Single precision: the square, the product, the sum.
      [] (double v) { return 3.0 * relativeRounding (v); } },
    { 3,
      [] (double x) { return 21998.0 * std::pow (x, 3.46074) + 2.0; },
      [] (double v) { return std::pow ((v - 2.0) / 21998.0, 1.0 / 3.46074); },
      { 2.0, 2000.0, 22000.0 },
      // The power rounded to float, then the product and the sum.
      [] (double v) { return 3.0 * relativeRounding (v); } },
};

TEST (CommonFloatParameters, CurvesPassThroughTheListedValues)
{
    auto manager = makeManager();
    // The margin below is relative plus absolute. For 12.04 it comes to about 0.0034, which admits
    // the exact 12.0412 but not a clamped 12. The absolute part is all that remains where the
    // listed value is 0.
    const float positions[] = { 0.0f, 0.5f, 1.0f };

    for (const auto& curve : curves)
    {
        SCOPED_TRACE (curve.index);
        const auto& parameter = floatParameter (*manager, curve.index);

        // The listed values carry four significant digits.
        for (int point = 0; point < 3; ++point)
            EXPECT_NEAR (parameter.normalisedToValue (positions[point]), curve.anchors[point],
                         2e-4 * std::abs (curve.anchors[point]) + 1e-3)
                << "at x = " << positions[point];
    }
}

TEST (CommonFloatParameters, CurvesAndInversesFollowTheirClosedForms)
{
    auto manager = makeManager();

    for (const auto& curve : curves)
    {
        SCOPED_TRACE (curve.index);
        const auto& parameter = floatParameter (*manager, curve.index);

        for (const auto x : { 0.0f, 0.01f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f })
        {
            // x widens from float to double without loss, so both sides start from the same
            // position.
            const auto expected = curve.value (x);
            EXPECT_NEAR (parameter.normalisedToValue (x), expected, curve.tolerance (expected)) << "at x = " << x;
        }

        for (const auto x : { 0.01f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f })
        {
            // The value is rounded to float before either inverse sees it. The rounding of the
            // forward curve is therefore not charged to valueToNormalised.
            const auto value = (float) curve.value (x);
            EXPECT_NEAR (parameter.valueToNormalised (value), curve.position (value), 4.0 * floatEpsilon)
                << "at x = " << x;
        }

        // The definitions start each parameter at the middle of its curve.
        EXPECT_NEAR (parameter.getNormalisedValue(), 0.5, 4.0 * floatEpsilon);
    }
}

TEST (CommonFloatParameters, SettersClampTheCurveIntoTheRange)
{
    auto manager = makeManager();
    auto& volume = floatParameter (*manager, 0);

    // The curve reaches 12.04 here and the setter limits it to 12. The position must still read
    // exactly 1, although the closed inverse of 12 is 0.5 * 10^0.3, about 0.998.
    volume.setNormalisedValue (1.0f, false);
    EXPECT_EQ (volume.getValue(), 12.0f);
    EXPECT_EQ (volume.getNormalisedValue(), 1.0f);

    volume.setNormalisedValue (0.0f, false);
    EXPECT_EQ (volume.getValue(), -320.0f);

    // Below a level of 1e-16 the curve reads as silence.
    EXPECT_EQ (volume.normalisedToValue (4e-9f), -320.0f);

    auto& cutoff = floatParameter (*manager, 3);
    cutoff.setValue (30000.0f, false);
    EXPECT_EQ (cutoff.getValue(), 22000.0f);
    EXPECT_NEAR (cutoff.getNormalisedValue(), 1.0f, 4.0 * floatEpsilon);
}
} // namespace

} // namespace CommonFloatParametersTest
