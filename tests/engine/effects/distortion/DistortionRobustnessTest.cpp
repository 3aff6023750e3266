/*
 * Pushes the distortion unit and its compressor through range ends, random settings and a NaN
 * sample, and checks that output and followed state stay finite, bounded and free of subnormals.
 * Settings travel mostly through BlockParameterRouting::toDistortion, then checkRender processes
 * sample by sample and returns the first failure as text, which the tests compare with an empty
 * string. Most tests share one lazily built unit per sample rate, so settings and state outlive a
 * test; a case that renders therefore sets its parameters and resets first. The comparison with a
 * fresh unit builds its own pair.
 */
#include "engine/core/BlockLimits.h"
#include "engine/effects/distortion/DistortionDynamics.h"
#include "engine/effects/distortion/DistortionTestSupport.h"
#include "engine/effects/distortion/ExtendedDistortion.h"

#include <VelmoraParameterIds.h>

#include "engine/core/BlockParameterRouting.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <random>
#include <string>

namespace DistortionRobustnessTest
{

using namespace distortion_test;

// Every parameter of the distortion groups (31-34, 185-202) and the processing
// quality at both ends of its range, and beyond them, at the rate sets of
// 44100, 48000 and 96000 Hz, in every model: silent, loud and held inputs give
// finite, bounded output without subnormal numbers. Random settings changed
// while rendering do too, and reset then render equals a fresh unit.

namespace
{
// The loudest the unit gets: a held bias offset of at most 158 and excess
// gains of about 30 (Overdrive's knee), the colour section's resonance (about
// x5), the compressor's make-up (x10) and +24 dB of volume stay well below
// this; a NaN, an infinity or a runaway state does not.
constexpr double outputBound = 1.0e5;

// Both forms of a value go to toDistortion together and nothing here checks that they agree. The
// relation need not be linear: the tilt frequency runs from 100 to 10000, yet 0.5 stands beside
// 1000, the geometric middle.
struct Setting
{
    ParamId index;
    double normalised;
    double plain;
};

// The definition table's defaults, so that every case starts from the same unit.
const std::array<Setting, 23> defaults { {
    { ParamId::distortionDynamics, 0.0, 0.0 },      { ParamId::distortionDynamicsOrd, 0.0, 0.0 },
    { ParamId::distortionDrive, 0.1, 10.0 },        { ParamId::distortionColor, 0.5, 0.0 },
    { ParamId::processingQuality, 1.0 / 3.0, 1.0 }, { ParamId::distortionTiltActive, 0.0, 0.0 },
    { ParamId::distortionTiltAmount, 0.0, 0.0 },    { ParamId::distortionTiltFreq, 0.5, 1000.0 },
    { ParamId::distortionClipperMode, 0.0, 0.0 },   { ParamId::distortionColorFreq, 0.5, 2000.0 },
    { ParamId::distortionColorReso, 0.2, 20.0 },    { ParamId::distortionColorRange, 1.0, 100.0 },
    { ParamId::distortionOverdrvKnee, 1.0, 100.0 }, { ParamId::distortionBias, 0.5, 0.0 },
    { ParamId::distortionPreampMin, 0.0, 0.0 },     { ParamId::distortionPreampMax, 1.0, 100.0 },
    { ParamId::distortionPreHpFreq, 0.3, 100.0 },   { ParamId::distortionPreEqActive, 0.0, 0.0 },
    { ParamId::distortionPreEqGain, 0.5, 0.0 },     { ParamId::distortionPreEqFreq, 0.3, 100.0 },
    { ParamId::distortionPreEqWidth, 0.43, 2.0 },   { ParamId::distortionPostHpFreq, 0.3, 100.0 },
    { ParamId::distortionVolume, 0.93, 0.0 },
} };

// Plain ranges of the definition table (choices by index).
struct Range
{
    ParamId index;
    double low, high;
};

// Holds the same 23 parameters as defaults, and the two must stay in step: a parameter listed here
// alone would keep its end value in the shared unit when applyDefaults runs for the next case. The
// array size must follow too, as missing entries would be filled with zeros without a compile
// error.
const std::array<Range, 23> ranges { {
    { ParamId::distortionDynamics, 0, 100 },    { ParamId::distortionDynamicsOrd, 0, 1 },
    { ParamId::distortionDrive, 0, 100 },       { ParamId::distortionColor, -100, 100 },
    { ParamId::processingQuality, 0, 3 },       { ParamId::distortionTiltActive, 0, 1 },
    { ParamId::distortionTiltAmount, 0, 24 },   { ParamId::distortionTiltFreq, 100, 10000 },
    { ParamId::distortionClipperMode, 0, 2 },   { ParamId::distortionColorFreq, 20, 20000 },
    { ParamId::distortionColorReso, 0, 100 },   { ParamId::distortionColorRange, 0, 100 },
    { ParamId::distortionOverdrvKnee, 0, 100 }, { ParamId::distortionBias, -100, 100 },
    { ParamId::distortionPreampMin, 0, 100 },   { ParamId::distortionPreampMax, 0, 100 },
    { ParamId::distortionPreHpFreq, 0, 1000 },  { ParamId::distortionPreEqActive, 0, 1 },
    { ParamId::distortionPreEqGain, -24, 24 },  { ParamId::distortionPreEqFreq, 20, 1000 },
    { ParamId::distortionPreEqWidth, 0.5, 4 },  { ParamId::distortionPostHpFreq, 0, 1000 },
    { ParamId::distortionVolume, -320, 24 },
} };

// A rate other than 48000 or 96000 falls back to the 44100 Hz set without notice, so a new rate
// needs a branch here and a slot in unitAtRate. The sets are static, so the returned reference
// stays valid until the program ends.
const SampleRateCoefficients& rateSet (double hz)
{
    static const auto make = [] (double rate)
    {
        SampleRateCoefficients set;
        set.init (rate);
        return set;
    };
    static const SampleRateCoefficients r44 = make (44100.0), r48 = make (48000.0), r96 = make (96000.0);
    return hz == 48000.0 ? r48 : (hz == 96000.0 ? r96 : r44);
}

ExtendedDistortion& unitAtRate (double hz)
{
    static std::array<std::unique_ptr<ExtendedDistortion>, 3> units;
    const std::size_t slot = hz == 48000.0 ? 1 : (hz == 96000.0 ? 2 : 0);
    // Construction and prepare happen on the first request for a slot; later calls return the unit
    // as the last user left it, with no reset.
    if (units[slot] == nullptr)
    {
        units[slot] = std::make_unique<ExtendedDistortion> (BlockLimits::distortion);
        units[slot]->prepare (rateSet (hz));
    }
    return *units[slot];
}

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves this helper only, so the
// calling test goes on with the remaining parameters unset.
void applyDefaults (ExtendedDistortion& unit)
{
    for (const auto& s : defaults)
        ASSERT_TRUE (BlockParameterRouting::toDistortion (unit, s.index, s.normalised, s.plain))
            << parameterIndexOf (s.index);
}

// Peaks reach 8.0, about 18 dB above full scale. The seed is fixed, so a failing sample index can
// be found again by rerunning the same build.
std::vector<double> loudNoise (std::size_t length, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> value (-8.0, 8.0);
    std::vector<double> x (length);
    for (auto& v : x)
        v = value (random);
    return x;
}

// An empty string, or what went wrong first.
std::string checkRender (ExtendedDistortion& unit, const std::vector<double>& input, const std::string& stage)
{
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        double y = input[i];
        unit.process (y);
        // The isfinite test is needed beside the bound, because a NaN compares false with
        // everything and would pass the second condition alone.
        if (! std::isfinite (y) || std::abs (y) > outputBound)
            return stage + ": output " + std::to_string (y) + " at sample " + std::to_string (i);
        if (isSubnormal (y))
            return stage + ": subnormal output at sample " + std::to_string (i);
    }
    // Internal values are read once, after the last sample. A smoothed value can have decayed to a
    // subnormal without showing in the output, so the output check does not cover it.
    for (int i = 0; i < ExtendedDistortion::numSmoothedValues; ++i)
    {
        const double value = unit.getSmoothedValue (static_cast<ExtendedDistortion::SmoothedValue> (i));
        if (isSubnormal (value) || ! std::isfinite (value))
            return stage + ": smoothed value " + std::to_string (i);
    }
    const auto& dynamics = unit.getDynamics();
    for (const double v : { dynamics.getEnvelope(), dynamics.getThreshold(), dynamics.getMakeup() })
        if (isSubnormal (v) || ! std::isfinite (v))
            return stage + ": compressor state";
    return {};
}

std::string checkInputs (ExtendedDistortion& unit, const std::string& stage)
{
    // 4410 samples last 100 ms at 44100 Hz but only about 46 ms at 96000 Hz.
    const std::size_t length = 4410;
    const std::vector<std::pair<const char*, std::vector<double>>> inputs {
        { "silent", std::vector<double> (length, 0.0) },
        { "loud", loudNoise (length, 7) },
        { "held", std::vector<double> (length, 1.5) },
    };
    for (const auto& [name, signal] : inputs)
    {
        // Without this reset the filter and envelope state left by one signal would run into the
        // next, and a failure could be blamed on the wrong input.
        unit.reset();
        const auto failure = checkRender (unit, signal, stage + ", " + name);
        if (! failure.empty())
            return failure;
    }
    return {};
}

std::string describe (const Setting& s)
{
    return "index " + std::to_string (parameterIndexOf (s.index)) + " n " + std::to_string (s.normalised) + " v "
           + std::to_string (s.plain);
}

// Gives 78 settings: two ends for each of the 23 ranges, three values beyond the ends for ten
// parameters, and two choices out of range.
std::vector<Setting> endSettings()
{
    std::vector<Setting> settings;
    for (const auto& r : ranges)
    {
        settings.push_back ({ r.index, 0.0, r.low });
        settings.push_back ({ r.index, 1.0, r.high });
    }
    // Beyond the ends: NaN and far out-of-range values take the nearest end.
    for (const auto index :
         { ParamId::distortionDynamics, ParamId::distortionDrive, ParamId::distortionColor, ParamId::distortionTiltFreq,
           ParamId::distortionColorFreq, ParamId::distortionBias, ParamId::distortionPreHpFreq,
           ParamId::distortionPreEqGain, ParamId::distortionPreEqWidth, ParamId::distortionVolume })
    {
        settings.push_back ({ index, NAN, NAN });
        settings.push_back ({ index, 1.0e9, 1.0e9 });
        settings.push_back ({ index, -1.0e9, -1.0e9 });
    }
    // Only the plain value is out of range in these two, 17 against 0 to 3 and -4 against 0 to 2;
    // the normalised value stays at a legal 1.0.
    settings.push_back ({ ParamId::processingQuality, 1.0, 17.0 });
    settings.push_back ({ ParamId::distortionClipperMode, 1.0, -4.0 });
    return settings;
}
} // namespace

class DistortionParameterEnds : public ::testing::TestWithParam<Setting>
{
};

// Each setting is tried in 18 combinations of rate, mode and quality, with three signals in each.
TEST_P (DistortionParameterEnds, FiniteBoundedAndNoSubnormalOutput)
{
    const auto setting = GetParam();
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        auto& unit = unitAtRate (rate);
        for (int mode = 0; mode <= 2; ++mode)
        {
            for (const int quality : { 0, 3 })
            {
                applyDefaults (unit);
                unit.setClipperMode (mode);
                unit.setQuality (quality);
                // Applied after the mode and quality of the loops, so a setting for either of
                // those parameters replaces the loop's value, while the stage text still names the
                // loop's.
                ASSERT_TRUE (
                    BlockParameterRouting::toDistortion (unit, setting.index, setting.normalised, setting.plain));
                const auto stage = describe (setting) + ", " + std::to_string ((int) rate) + " Hz, mode "
                                   + std::to_string (mode) + ", quality " + std::to_string (quality);
                EXPECT_EQ (checkInputs (unit, stage), "");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (DistortionBothEnds, DistortionParameterEnds, ::testing::ValuesIn (endSettings()));

class DistortionAllAtOneEnd : public ::testing::TestWithParam<bool>
{
};

// Combines the extremes that the single-parameter cases meet one at a time. No defaults are
// needed, since ranges covers the same parameters. Both preamp limits land on the same value, 0 or
// 100, so the span between them is empty.
TEST_P (DistortionAllAtOneEnd, FiniteBoundedAndNoSubnormalOutput)
{
    const bool high = GetParam();
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        auto& unit = unitAtRate (rate);
        for (int mode = 0; mode <= 2; ++mode)
        {
            for (const auto& r : ranges)
                BlockParameterRouting::toDistortion (unit, r.index, high ? 1.0 : 0.0, high ? r.high : r.low);
            // Must follow the loop over ranges, which sets the clipper mode to an end of its own
            // range.
            unit.setClipperMode (mode);
            EXPECT_EQ (checkInputs (unit, std::string (high ? "all high" : "all low") + ", mode "
                                              + std::to_string (mode) + ", " + std::to_string ((int) rate) + " Hz"),
                       "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P (DistortionEnds, DistortionAllAtOneEnd, ::testing::Bool());

// Covers ids below and past the table as well as real parameters, among them two with distortion
// names; toDistortion must answer false for them.
TEST (DistortionParameters, IndicesOutsideTheUnitAreNotHandled)
{
    auto& unit = unitAtRate (44100.0);
    for (const auto index : { paramIdAt (-1), ParamId::waveform, ParamId::distortionActive, ParamId::distortionModel,
                              ParamId::eqActive, ParamId::synthesisPreset, ParamId::accentedNoteVelocity,
                              ParamId::liveVibratoClear, paramIdAt (ParamTable::count), paramIdAt (1000) })
        EXPECT_FALSE (BlockParameterRouting::toDistortion (unit, index, 0.5, 0.5)) << parameterIndexOf (index);
}

//==============================================================================
namespace
{
void applyRandomSettings (ExtendedDistortion& unit, std::mt19937& random)
{
    std::uniform_real_distribution<double> unitValue (0.0, 1.0);
    for (const auto& r : ranges)
    {
        const double n = unitValue (random);
        // Plain is linear in n, so the two forms can disagree: the tilt frequency at n = 0.5
        // becomes 5050, where defaults has 1000.
        double plain = r.low + n * (r.high - r.low);
        // A span of at most 3 marks the switches and choices, which need whole numbers: the
        // clipper mode at n = 0.6 gives 1.2, then 1.7 after the half is added, and floor makes it
        // 1.
        if (r.high - r.low <= 3.0 && r.index != ParamId::distortionPreEqWidth)
            plain = std::floor (plain + 0.5);
        BlockParameterRouting::toDistortion (unit, r.index, n, plain);
    }
}
} // namespace

TEST (DistortionRobustness, RandomSettingsChangedWhileRenderingStayFiniteAndBounded)
{
    // One generator runs through all trials, so a trial's settings depend on the draws before it
    // and it cannot be repeated alone by its number.
    std::mt19937 random (20240612);
    const auto input = loudNoise (8820, 11);
    for (int trial = 0; trial < 24; ++trial)
    {
        const double rate = trial % 3 == 0 ? 44100.0 : (trial % 3 == 1 ? 48000.0 : 96000.0);
        auto& unit = unitAtRate (rate);
        applyRandomSettings (unit, random);
        unit.reset();
        // The input length must stay a multiple of 1470, here six slices, or the last slice would
        // read past the end. There is no reset between slices, so new settings meet live filter
        // and envelope state.
        for (std::size_t start = 0; start < input.size(); start += 1470)
        {
            const std::vector<double> slice (input.begin() + (long) start, input.begin() + (long) (start + 1470));
            ASSERT_EQ (checkRender (unit, slice, "trial " + std::to_string (trial)), "");
            applyRandomSettings (unit, random);
        }
    }
}

TEST (DistortionRobustness, ResetThenRenderEqualsAFreshUnit)
{
    std::mt19937 random (99);
    // Drawn once, outside the rate loop, so that both units get identical values at both rates.
    std::vector<Setting> settings;
    std::uniform_real_distribution<double> unitValue (0.0, 1.0);
    for (const auto& r : ranges)
    {
        const double n = unitValue (random);
        settings.push_back ({ r.index, n,
                              r.high - r.low <= 3.0 && r.index != ParamId::distortionPreEqWidth
                                  ? std::floor (n * (r.high - r.low) + 0.5)
                                  : r.low + n * (r.high - r.low) });
    }
    const auto input = loudNoise (6000, 12);

    for (const double rate : { 44100.0, 96000.0 })
    {
        auto used = std::make_unique<ExtendedDistortion> (BlockLimits::distortion);
        used->prepare (rateSet (rate));
        for (const auto& s : settings)
            BlockParameterRouting::toDistortion (*used, s.index, s.normalised, s.plain);
        // The result is dropped; this pass only fills the unit with state that the reset has to
        // remove.
        render (*used, input);
        used->reset();

        auto fresh = std::make_unique<ExtendedDistortion> (BlockLimits::distortion);
        for (const auto& s : settings)
            BlockParameterRouting::toDistortion (*fresh, s.index, s.normalised, s.plain);
        // Here prepare comes after the settings, whereas the used unit was prepared before them,
        // so the comparison also requires that this order makes no difference.
        fresh->prepare (rateSet (rate));

        // Exact equality of the doubles, with no tolerance; a NaN in either output would fail too,
        // as it never equals itself.
        EXPECT_EQ (render (*used, input), render (*fresh, input)) << rate;
    }
}

// A NaN sample (from outside; no setting makes one) reads the compressor's
// tables inside their bounds and does not stay in its envelope; the filters
// keep it until a reset, which clears the unit for finite output again.
TEST (DistortionRobustness, ANanSampleIsClearedByReset)
{
    DistortionDynamics dynamics;
    dynamics.setThreshold (-20.0);
    dynamics.reset();
    double x = std::numeric_limits<double>::quiet_NaN();
    dynamics.process (x);
    EXPECT_TRUE (std::isfinite (dynamics.getEnvelope()));
    x = 0.5;
    dynamics.process (x);
    EXPECT_TRUE (std::isfinite (x));

    auto& unit = unitAtRate (44100.0);
    for (int mode = 0; mode <= 2; ++mode)
    {
        applyDefaults (unit);
        unit.setClipperMode (mode);
        unit.setQuality (3);
        unit.setDynamics (0.7);
        unit.setPreEqActive (true);
        unit.setTiltActive (true);
        unit.reset();
        double y = std::numeric_limits<double>::quiet_NaN();
        unit.process (y);
        // Also keeps the NaN out of later tests, since the unit is shared. checkRender is called
        // directly, so just this one reset lies between the NaN and the checked output.
        unit.reset();
        ASSERT_EQ (checkRender (unit, loudNoise (2000, 13), "after NaN, mode " + std::to_string (mode)), "");
    }
}

} // namespace DistortionRobustnessTest
