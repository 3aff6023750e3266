#include "engine/blocks/MathApproximations.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace ApproximationRenderTest
{

// The engine's stand-ins for library functions against the library: on their
// own over their whole domain, and through the core, where a render with the
// stand-ins must stay more than 100 dB below the signal of the same render
// through the library.
namespace
{
// Up to 1.2 rad: the voice filter's warped cutoff stops at 33075 Hz of its
// 88200 Hz, 1.178 rad. Closer to pi / 2 tan itself magnifies the rounding of
// its argument, and the bound loosens with it.
TEST (MathApproximations, TanFollowsTheLibraryOverTheQuarterPeriod)
{
    double worst = 0.0, worstNearTheEnd = 0.0;
    for (int i = 1; i < 200000; ++i)
    {
        const double x = 1.5707963267948966 * i / 200000.0;
        const double relativeError = std::abs (math_approximations::tan (x) - std::tan (x)) / std::tan (x);
        (x <= 1.2 ? worst : worstNearTheEnd) = std::max (x <= 1.2 ? worst : worstNearTheEnd, relativeError);
    }
    EXPECT_LT (worst, 1.0e-12);
    EXPECT_LT (worstNearTheEnd, 1.0e-10);
    EXPECT_EQ (math_approximations::tan (0.0), 0.0);
    // Outside 0..pi/2 the library answers.
    for (const double x : { -0.5, 2.0, 7.0 })
        EXPECT_EQ (math_approximations::tan (x), std::tan (x)) << x;
    EXPECT_TRUE (std::isnan (math_approximations::tan (std::nan (""))));
}

// Switches the approximations for the process while a test renders, and back
// to the build's choice after.
struct ApproximationsChoice
{
    explicit ApproximationsChoice (bool approximate) { math_approximations::setEnabled (approximate); }
    ~ApproximationsChoice() { math_approximations::setEnabled (buildChoice); }
    const bool buildChoice = math_approximations::isEnabled();
};

void setNormalised (VelmoraCore& core, int index, double normalised)
{
    const auto& definition = ParamTable::of (index);
    const double plain = definition.minimum + normalised * (definition.maximum - definition.minimum);
    core.setParameter (index, EngineParameterValue::fromPlain (plain, normalised));
}

void setChoice (VelmoraCore& core, int index, int choice)
{
    const auto& definition = ParamTable::of (index);
    const double last = definition.maximum > definition.minimum ? definition.maximum - definition.minimum : 1.0;
    core.setParameter (index, EngineParameterValue::fromPlain (choice, (choice - definition.minimum) / last));
}

struct Case
{
    const char* name;
    int clipperMode; // -1: distortion off
    bool effects;
    int quality;
};

// A bass line across the range: plain notes, accented ones (velocity 127),
// slides (the next key pressed before the last is released), cutoff and
// resonance moving while they sound.
std::vector<float> renderBassLine (const Case& c, bool approximate)
{
    const ApproximationsChoice choice (approximate);
    auto core = std::make_unique<VelmoraCore>();
    prepareCore (*core, 44100.0);
    setChoice (*core, ParamId::processingQuality, c.quality);
    if (c.clipperMode >= 0)
    {
        setNormalised (*core, ParamId::distortionActive, 1.0);
        setChoice (*core, ParamId::distortionClipperMode, c.clipperMode);
        setNormalised (*core, ParamId::distortionDrive, 0.7);
    }
    if (c.effects)
    {
        for (const int active : { ParamId::eqActive, ParamId::delayActive, ParamId::reverbActive, ParamId::chorusActive,
                                  ParamId::limiterActive, ParamId::limiterSoftClip })
            setNormalised (*core, active, 1.0);
        setNormalised (*core, ParamId::eqLowGain, 0.8);
        setNormalised (*core, ParamId::limiterGain, 0.4);
    }

    struct Step
    {
        int note, velocity;
        bool slide;
    };
    const Step steps[] = { { 24, 100, false }, { 36, 127, false }, { 43, 60, true },  { 48, 127, true },
                           { 60, 90, false },  { 67, 127, true },  { 72, 40, false }, { 84, 127, false },
                           { 31, 100, true },  { 55, 127, false } };
    std::vector<float> rendered;
    int previous = -1;
    int stepIndex = 0;
    for (const auto& step : steps)
    {
        setNormalised (*core, ParamId::cutoff, 0.15 + 0.08 * (stepIndex % 9));
        setNormalised (*core, ParamId::resonance, 0.1 * (stepIndex % 10));
        core->queueNoteOn (step.note, step.velocity);
        if (previous >= 0 && step.slide)
            core->queueNoteOff (previous);
        auto sounding = renderCore (*core, 4410);
        if (! step.slide && previous >= 0)
            core->queueNoteOff (previous);
        auto rest = renderCore (*core, 2205);
        for (auto* part : { &sounding, &rest })
            rendered.insert (rendered.end(), part->left.begin(), part->left.end());
        previous = step.note;
        ++stepIndex;
    }
    core->queueNoteOff (previous);
    const auto tail = renderCore (*core, 22050);
    rendered.insert (rendered.end(), tail.left.begin(), tail.left.end());
    return rendered;
}

TEST (MathApproximations, RendersStayMoreThan100DecibelsBelowTheSignal)
{
    const Case cases[] = {
        { "voice alone", -1, false, 1 },
        { "diode", 0, false, 1 },
        { "RAT", 1, false, 2 },
        { "overdrive", 2, false, 3 },
        { "diode and every effect at Ultra", 0, true, 3 },
        { "overdrive and every effect at Draft", 2, true, 0 },
    };
    for (const auto& c : cases)
    {
        const auto exact = renderBassLine (c, false);
        const auto approximate = renderBassLine (c, true);
        ASSERT_EQ (exact.size(), approximate.size());
        double signal = 0.0, difference = 0.0;
        for (std::size_t n = 0; n < exact.size(); ++n)
        {
            signal += (double) exact[n] * exact[n];
            const double d = (double) approximate[n] - exact[n];
            difference += d * d;
        }
        ASSERT_GT (signal, 0.0) << c.name;
        const double relativeDb = difference > 0.0 ? 10.0 * std::log10 (difference / signal) : -400.0;
        EXPECT_LT (relativeDb, -100.0) << c.name;
        std::printf ("%-40s %8.1f dB\n", c.name, relativeDb);
    }
}
} // namespace

} // namespace ApproximationRenderTest
