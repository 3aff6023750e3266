#include "engine/blocks/CpuFeatures.h"
#include "engine/blocks/MathApproximations.h"
#include "engine/blocks/MathApproximationsAvx2.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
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

// Relative to the library over each range of arguments the engine meets: the
// cutoff's exponential, the accent diodes' falling ones, the coupling
// strength's, and wide ranges on both sides.
TEST (MathApproximations, ExpFollowsTheLibrary)
{
    struct Range
    {
        double from, to;
    };
    for (const auto range : { Range { -40.0, 20.0 }, Range { -1.0, 1.0 }, Range { -700.0, 700.0 } })
    {
        double worst = 0.0;
        for (int i = 0; i <= 200000; ++i)
        {
            const double x = range.from + (range.to - range.from) * i / 200000.0;
            worst = std::max (worst, std::abs (math_approximations::exp (x) - std::exp (x)) / std::exp (x));
        }
        EXPECT_LT (worst, 3.0e-16) << range.from << ".." << range.to;
    }
    EXPECT_EQ (math_approximations::exp (0.0), 1.0);
    // Outside -700..700 the library answers.
    for (const double x : { -750.0, -701.0, 701.0, 720.0 })
        EXPECT_EQ (math_approximations::exp (x), std::exp (x)) << x;
    EXPECT_TRUE (std::isnan (math_approximations::exp (std::nan (""))));
}

// The four-lane exp (AVX2) against exp lane by lane, bit for bit, across
// -700..700, the ends and zero; a lane outside the range (or NaN) sends the
// four back to the one-at-a-time form.
TEST (MathApproximations, FourLaneExpMatchesExpBitForBit)
{
    if (! cpu_features::hasAvx2())
        GTEST_SKIP() << "no AVX2";
    std::mt19937 random (29);
    std::uniform_real_distribution<double> wide (-700.0, 700.0), narrow (-3.0, 3.0);
    for (int i = 0; i < 100000; ++i)
    {
        double x[4] = { wide (random), narrow (random), i % 2 == 0 ? -700.0 : 700.0,
                        i % 3 == 0 ? 0.0 : narrow (random) };
        double y[4];
        ASSERT_TRUE (math_approximations_avx2::expFour (x, y));
        for (int lane = 0; lane < 4; ++lane)
        {
            const double expected = math_approximations::exp (x[lane]);
            ASSERT_EQ (std::memcmp (&y[lane], &expected, sizeof (double)), 0) << x[lane];
        }
    }
    for (const double outside : { -700.5, 701.0, std::nan ("") })
    {
        double x[4] = { 1.0, outside, 2.0, 3.0 }, y[4] = { 7.0, 7.0, 7.0, 7.0 };
        EXPECT_FALSE (math_approximations_avx2::expFour (x, y)) << outside;
        EXPECT_EQ (y[0], 7.0);
    }
}

// Both forms and the seam between them at 0.5, the flat ends, the signs.
TEST (MathApproximations, TanhFollowsTheLibrary)
{
    double worst = 0.0;
    for (int i = -300000; i <= 300000; ++i)
    {
        const double x = i < -100000 || i > 100000 ? i / 10000.0 : i / 100000.0; // -30..30, finer within -1..1
        if (x != 0.0)
            worst =
                std::max (worst, std::abs (math_approximations::tanh (x) - std::tanh (x)) / std::abs (std::tanh (x)));
    }
    EXPECT_LT (worst, 1.0e-15);
    for (const double x : { 0.0, -0.0, 1.0e-300, 0.5, -0.5, 20.0, -20.0, 1.0e6, -HUGE_VAL, HUGE_VAL })
        EXPECT_DOUBLE_EQ (math_approximations::tanh (x), std::tanh (x)) << x;
    EXPECT_TRUE (std::isnan (math_approximations::tanh (std::nan (""))));
}

// Over its whole domain, -pi..2 pi, against the library in double precision;
// and over the chorus LFOs' arguments (single precision, -pi/4 .. 7 pi/4)
// rounded to single precision: the correctly rounded sine (from the library's
// extended precision), where the library's single-precision sine, which the
// exact path takes, is off by one unit in the last place now and then.
TEST (MathApproximations, SinFollowsTheLibrary)
{
    constexpr double pi = 3.14159265358979323846;
    double worst = 0.0;
    for (int i = 0; i <= 600000; ++i)
    {
        const double x = -pi + 3.0 * pi * i / 600000.0;
        const double exact = std::sin (x);
        if (exact != 0.0)
            worst = std::max (worst, std::abs (math_approximations::sin (x) - exact) / std::abs (exact));
    }
    EXPECT_LT (worst, 1.0e-15);

    // Every 997th single-precision number of the range, by bit pattern: the
    // negative ones from -0 down, then the positive ones from 0 up.
    const auto bitsOf = [] (float x)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        return bits;
    };
    int differing = 0, count = 0;
    const std::uint32_t ranges[2][2] = { { 0x80000000u, bitsOf (-0.78539819f) }, { 0u, bitsOf (5.497787f) } };
    for (const auto& range : ranges)
        for (std::uint32_t bits = range[0]; bits <= range[1]; bits += 997, ++count)
        {
            float x;
            std::memcpy (&x, &bits, sizeof x);
            const float approximate = (float) math_approximations::sin ((double) x), library = std::sin (x);
            ASSERT_EQ (approximate, (float) std::sin ((long double) x)) << x;
            if (approximate != library)
            {
                ++differing;
                ASSERT_EQ (approximate, std::nextafter (library, approximate)) << x;
            }
        }
    EXPECT_LT (differing, count / 500) << "of " << count;

    EXPECT_EQ (math_approximations::sin (0.0), 0.0);
    // Outside -pi..2 pi the library answers.
    for (const double x : { -3.2, 6.3, 100.0, -1.0e6 })
        EXPECT_EQ (math_approximations::sin (x), std::sin (x)) << x;
    EXPECT_TRUE (std::isnan (math_approximations::sin (std::nan (""))));
}

// Relative to the library in double precision from the smallest normal
// number to the largest; and over the limiter's levels (single precision,
// 1e-16 .. 1e30) rounded to single precision: the correctly rounded log10
// (from the library's extended precision), where the library's
// single-precision log10, which the exact path takes, is off by up to two
// units in the last place now and then.
TEST (MathApproximations, Log10FollowsTheLibrary)
{
    double worst = 0.0;
    for (int i = 0; i <= 600000; ++i)
    {
        const double x = std::pow (10.0, -307.0 + 615.0 * i / 600000.0) * (1.0 + 1.0e-3 * (i % 7));
        const double exact = std::log10 (x);
        if (exact != 0.0)
            worst = std::max (worst, std::abs (math_approximations::log10 (x) - exact) / std::abs (exact));
    }
    EXPECT_LT (worst, 2.0e-15);

    int differing = 0, count = 0;
    float from = 1.0e-16f, to = 1.0e30f;
    std::uint32_t first, last;
    std::memcpy (&first, &from, sizeof first);
    std::memcpy (&last, &to, sizeof last);
    for (std::uint32_t bits = first; bits <= last; bits += 331, ++count)
    {
        float x;
        std::memcpy (&x, &bits, sizeof x);
        const float approximate = (float) math_approximations::log10 ((double) x), library = std::log10 (x);
        ASSERT_EQ (approximate, (float) std::log10 ((long double) x)) << x;
        if (approximate != library)
        {
            ++differing;
            const float oneStep = std::nextafter (library, approximate);
            ASSERT_TRUE (approximate == oneStep || approximate == std::nextafter (oneStep, approximate)) << x;
        }
    }
    EXPECT_LT (differing, count / 20) << "of " << count;

    EXPECT_EQ (math_approximations::log10 (1.0), 0.0);
    // Outside the positive normal numbers the library answers.
    for (const double x : { 0.0, 1.0e-310, HUGE_VAL })
        EXPECT_EQ (math_approximations::log10 (x), std::log10 (x)) << x;
    for (const double x : { -1.0, std::nan ("") })
        EXPECT_TRUE (std::isnan (math_approximations::log10 (x))) << x;
}

#if VELMORA_HAS_APPROXIMATION_LANES
// The four-lane sine (AVX2) against sin lane by lane, bit for bit, across its
// domain, at its ends and zero; a lane outside the domain (or NaN) takes the
// one-lane form, the library's answer.
VELMORA_AVX2 void sinLanesInto (const double* x, double* y)
{
    _mm256_storeu_pd (y, math_approximations_avx2::sinLanes (_mm256_loadu_pd (x)));
}

TEST (MathApproximations, FourLaneSinMatchesSinBitForBit)
{
    if (! cpu_features::hasAvx2())
        GTEST_SKIP() << "no AVX2";
    constexpr double pi = 3.14159265358979323846;
    std::mt19937 random (31);
    std::uniform_real_distribution<double> domain (-pi, 2.0 * pi), around (-0.001, 0.001);
    for (int i = 0; i < 200000; ++i)
    {
        double x[4] = { domain (random), i % 2 == 0 ? -3.141592653589793 : 6.283185307179586,
                        i % 3 == 0 ? 0.0 : pi + around (random), i % 5 == 0 ? 10.0 : domain (random) };
        if (i % 11 == 0)
            x[1] = std::nan ("");
        double y[4];
        sinLanesInto (x, y);
        for (int lane = 0; lane < 4; ++lane)
        {
            const double expected = math_approximations::sin (x[lane]);
            ASSERT_EQ (std::memcmp (&y[lane], &expected, sizeof (double)), 0) << x[lane];
        }
    }
}

// The four-lane log10 (AVX2) against log10 lane by lane, bit for bit, across
// the positive normal numbers, at their ends and at 1; a lane outside them
// (0, a subnormal, a negative number, an infinity, NaN) takes the one-lane
// form, the library's answer.
VELMORA_AVX2 void log10LanesInto (const double* x, double* y)
{
    _mm256_storeu_pd (y, math_approximations_avx2::log10Lanes (_mm256_loadu_pd (x)));
}

TEST (MathApproximations, FourLaneLog10MatchesLog10BitForBit)
{
    if (! cpu_features::hasAvx2())
        GTEST_SKIP() << "no AVX2";
    std::mt19937 random (37);
    std::uniform_real_distribution<double> decades (-307.0, 308.0), near (0.7, 1.5);
    const double outside[] = { 0.0, 1.0e-310, -2.0, HUGE_VAL, std::nan ("") };
    for (int i = 0; i < 200000; ++i)
    {
        double x[4] = { std::pow (10.0, decades (random)), near (random),
                        i % 2 == 0 ? 2.2250738585072014e-308 : 1.7976931348623157e308,
                        i % 3 == 0 ? 1.0 : std::pow (10.0, decades (random) / 20.0) };
        if (i % 13 == 0)
            x[i % 4] = outside[i % 5];
        double y[4];
        log10LanesInto (x, y);
        for (int lane = 0; lane < 4; ++lane)
        {
            const double expected = math_approximations::log10 (x[lane]);
            ASSERT_EQ (std::memcmp (&y[lane], &expected, sizeof (double)), 0) << x[lane];
        }
    }
}
#endif

// Switches the approximations for the process while a test renders, and back
// to the build's choice after.
struct ApproximationsChoice
{
    explicit ApproximationsChoice (bool approximate) { math_approximations::setEnabled (approximate); }
    ~ApproximationsChoice() { math_approximations::setEnabled (buildChoice); }
    const bool buildChoice = math_approximations::isEnabled();
};

void setNormalised (VelmoraCore& core, ParamId index, double normalised)
{
    const auto& definition = ParamTable::of (index);
    const double plain = definition.minimum + normalised * (definition.maximum - definition.minimum);
    core.setParameter (index, EngineParameterValue::fromPlain (plain, normalised));
}

void setChoice (VelmoraCore& core, ParamId index, int choice)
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
    double hostRateHz;
};

// A bass line across the range: plain notes, accented ones (velocity 127),
// slides (the next key pressed before the last is released), cutoff and
// resonance moving while they sound.
std::vector<float> renderBassLine (const Case& c, bool approximate)
{
    const ApproximationsChoice choice (approximate);
    auto core = std::make_unique<VelmoraCore>();
    prepareCore (*core, c.hostRateHz);
    // Step lengths in host samples for the same times at every rate.
    const auto samples = [&c] (int at44100) { return (int) std::lround (at44100 * c.hostRateHz / 44100.0); };
    setChoice (*core, ParamId::processingQuality, c.quality);
    if (c.clipperMode >= 0)
    {
        setNormalised (*core, ParamId::distortionActive, 1.0);
        setChoice (*core, ParamId::distortionClipperMode, c.clipperMode);
        setNormalised (*core, ParamId::distortionDrive, 0.7);
    }
    if (c.effects)
    {
        for (const auto active : { ParamId::eqActive, ParamId::delayActive, ParamId::reverbActive,
                                   ParamId::chorusActive, ParamId::limiterActive, ParamId::limiterSoftClip })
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
        auto sounding = renderCore (*core, samples (4410));
        if (! step.slide && previous >= 0)
            core->queueNoteOff (previous);
        auto rest = renderCore (*core, samples (2205));
        for (auto* part : { &sounding, &rest })
            rendered.insert (rendered.end(), part->left.begin(), part->left.end());
        previous = step.note;
        ++stepIndex;
    }
    core->queueNoteOff (previous);
    const auto tail = renderCore (*core, samples (22050));
    rendered.insert (rendered.end(), tail.left.begin(), tail.left.end());
    return rendered;
}

TEST (MathApproximations, RendersStayMoreThan100DecibelsBelowTheSignal)
{
    const Case cases[] = {
        { "voice alone", -1, false, 1, 44100.0 },
        { "diode", 0, false, 1, 44100.0 },
        { "RAT", 1, false, 2, 44100.0 },
        { "overdrive", 2, false, 3, 44100.0 },
        { "diode and every effect at Ultra", 0, true, 3, 44100.0 },
        { "overdrive and every effect at Draft", 2, true, 0, 44100.0 },
        { "voice alone at 96000 Hz", -1, false, 1, 96000.0 },
        { "RAT at 96000 Hz", 1, false, 2, 96000.0 },
        { "diode and every effect at Ultra, 96000 Hz", 0, true, 3, 96000.0 },
        { "overdrive and every effect, Draft, 96000 Hz", 2, true, 0, 96000.0 },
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
        std::printf ("%-44s %8.1f dB\n", c.name, relativeDb);
    }
}
} // namespace

} // namespace ApproximationRenderTest
