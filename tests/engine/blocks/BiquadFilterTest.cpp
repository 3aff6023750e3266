#include "engine/blocks/BiquadFilter.h"
#include "engine/blocks/ReferenceRates.h"

#include "SectionResponse.h"
#include "SineMeasurement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

namespace BiquadFilterTest
{

namespace
{
using namespace sine_measurement;

BiquadFilter makeSection (const SectionDesign& design)
{
    BiquadFilter filter;
    filter.prepare (referenceRates());
    filter.setOversampling (design.sectionRateHz / 44100.0);
    filter.setType (design.type);
    filter.setTwoStage (design.twoStage);
    filter.setGainDecibels (design.gainDb);
    filter.setQOffset (design.qOffset);
    filter.setFrequency (design.frequencyHz, design.q);
    return filter;
}

// One second of warm-up and one of measurement: the slowest case (q 10 at
// 1 kHz) decays with a time constant of 2 Q / w0 = 3 ms, so what is measured
// is the steady state and the projection over whole cycles is exact to
// rounding. Hence 0.01 dB and 1 mrad.
std::complex<double> measure (BiquadFilter& filter, double testHz, double rateHz, double amplitude = 1.0,
                              bool clamped = false)
{
    const auto length = (size_t) rateHz;
    auto signal = makeSine (testHz, rateHz, 2 * length, amplitude);
    for (auto& x : signal)
        clamped ? filter.processClamped (x) : filter.process (x);
    return component (signal, testHz, rateHz, length, length) / amplitude;
}

// The stereo section with its whole-hertz prewarp table, as the equalizer
// holds it: the owner stores A (10^(dB / 40)) itself.
struct StereoFixture
{
    PrewarpTable table;
    StereoBiquadFilter filter;

    explicit StereoFixture (const SectionDesign& design)
    {
        const double factor = design.sectionRateHz / 44100.0;
        table.build (referenceRates(), factor);
        filter.prepare (referenceRates(), table);
        filter.setOversampling ((float) factor);
        configure (design);
    }

    void configure (const SectionDesign& design)
    {
        filter.setType (design.type);
        filter.setTwoStage (design.twoStage);
        filter.setGainFactor ((float) std::pow (10.0, design.gainDb / 40.0));
        filter.setQOffset ((float) design.qOffset);
        filter.setFrequency ((float) design.frequencyHz, (float) design.q);
    }
};

// Left and right carry different tones so that crossed channels would show.
// Single precision: rounding of the coefficients and of the states limits the
// agreement to a few thousandths of a dB; 0.02 dB and 5 mrad.
void expectStereoResponse (const SectionDesign& design, double leftHz, double rightHz, const char* name)
{
    StereoFixture fixture (design);
    const double rate = design.sectionRateHz;
    const auto length = (size_t) rate;
    const auto leftIn = makeSine (leftHz, rate, 2 * length), rightIn = makeSine (rightHz, rate, 2 * length);
    std::vector<float> left (2 * length), right (2 * length);
    for (size_t n = 0; n < 2 * length; ++n)
    {
        left[n] = (float) leftIn[n];
        right[n] = (float) rightIn[n];
        fixture.filter.process (left[n], right[n]);
    }

    for (const auto& [signal, hz] : { std::pair { &left, leftHz }, std::pair { &right, rightHz } })
    {
        const auto measured = component (*signal, hz, rate, length, length);
        const auto expected = design.response (hz);
        EXPECT_NEAR (toDecibels (std::abs (measured)), toDecibels (std::abs (expected)), 0.02) << name << " at " << hz;
        EXPECT_NEAR (std::remainder (std::arg (measured) - std::arg (expected), 2.0 * pi), 0.0, 5e-3)
            << name << " at " << hz;
    }
}

// The stereo section's table at the reference rate.
const PrewarpTable& referenceTable()
{
    static const PrewarpTable table = []
    {
        PrewarpTable built;
        built.build (referenceRates(), 1.0);
        return built;
    }();
    return table;
}

struct ResponseCase
{
    const char* name;
    SectionDesign design;
    double centreDb; // the textbook value at the characteristic frequency
};

// Closed forms at the characteristic frequency f0 (s = j): low-, band- and
// high-pass give 1 / 2R = q + qOffset; low minus high 1 / R; band-reject 0;
// bell A^2 (the full gain in dB); shelves A (half the gain in dB); all-pass 1.
const double lowGain = 20.0 * std::log10 (0.7 + 0.53);
const ResponseCase responseCases[] = {
    { "low-pass", { BiquadType::lowPass, false, 0.7 }, lowGain },
    { "high-pass", { BiquadType::highPass, false, 0.7 }, lowGain },
    { "band-pass", { BiquadType::bandPass, false, 2.0 }, 20.0 * std::log10 (2.53) },
    { "low minus high", { BiquadType::lowMinusHigh, false, 0.7 }, 20.0 * std::log10 (2.0 * 1.23) },
    { "bell boost", { BiquadType::bell, false, 1.0, 12.0 }, 12.0 },
    { "bell cut", { BiquadType::bell, false, 3.0, -9.0 }, -9.0 },
    { "low shelf", { BiquadType::lowShelf, false, 0.2, 12.0 }, 6.0 },
    { "high shelf", { BiquadType::highShelf, false, 0.2, -10.0 }, -5.0 },
    { "all-pass", { BiquadType::allPass, false, 0.7 }, 0.0 },
    { "resonant low-pass", { BiquadType::lowPass, false, 10.0 }, 20.0 * std::log10 (10.53) },
    { "two-stage low-pass", { BiquadType::lowPass, true, 2.0 }, 40.0 * std::log10 (0.5 + 0.53) },
    { "two-stage bell", { BiquadType::bell, true, 1.0, 12.0 }, 12.0 },
    { "two-stage low minus high", { BiquadType::lowMinusHigh, true, 2.0 }, 40.0 * std::log10 (2.0 * 1.03) },
    { "qOffset 0.25", { BiquadType::highPass, false, 0.8, 0.0, 0.25 }, 20.0 * std::log10 (1.05) },
    { "oversampled x2", { BiquadType::lowPass, false, 0.7, 0.0, 0.53, 1000.0, 88200.0 }, lowGain },
    { "near the top", { BiquadType::bandPass, false, 1.0, 0.0, 0.53, 15000.0 }, 20.0 * std::log10 (1.53) },
};

//==============================================================================
// The section template in both of its forms. Each form keeps the checks and
// tolerances of its precision: the mono double section is measured on one
// tone at a time to 0.01 dB and 1 mrad, the stereo single-precision one on a
// different tone per channel to 0.02 dB and 5 mrad.
template<typename Filter>
struct SectionForm;

template<>
struct SectionForm<BiquadFilter>
{
    static void expectResponses()
    {
        for (const auto& c : responseCases)
        {
            const auto& d = c.design;
            EXPECT_NEAR (toDecibels (std::abs (d.response (d.frequencyHz))), c.centreDb, 1e-6)
                << c.name << ": prototype";

            for (const double ratio : { 1.0, 0.25, 4.0 })
            {
                const double testHz = d.frequencyHz * ratio;
                if (testHz >= 0.45 * d.sectionRateHz)
                    continue;

                auto filter = makeSection (d);
                const auto measured = measure (filter, testHz, d.sectionRateHz);
                const auto expected = d.response (testHz);
                EXPECT_NEAR (toDecibels (std::abs (measured)), toDecibels (std::abs (expected)), 0.01)
                    << c.name << " at " << testHz << " Hz";
                EXPECT_NEAR (std::remainder (std::arg (measured) - std::arg (expected), 2.0 * pi), 0.0, 1e-3)
                    << c.name << " at " << testHz << " Hz";
            }
        }
    }

    // The level of testHz through a section set up by its bandwidth.
    static double bandwidthResponseDb (BiquadType type, double gainDb, double octaves, double testHz)
    {
        BiquadFilter filter;
        filter.prepare (referenceRates());
        filter.setType (type);
        filter.setGainDecibels (gainDb);
        filter.setBandwidth (1000.0, octaves);
        return toDecibels (std::abs (measure (filter, testHz, 44100.0)));
    }
    static constexpr double bandwidthToleranceDb = 0.01;
    static constexpr double bandwidthTestHz[] = { 1000.0, 2000.0, 500.0 };

    // A type change after switchAt of numSamples samples of noise.
    static constexpr int numSamples = 20000, switchAt = 5000, seed = 6;
    static constexpr double jumpTolerance = 1e-15; // y - (y - last), up to one rounding
    static constexpr double smallestOffset = 1e-3;
    static constexpr double decayPerSample = 0.99995;
    static double offsetTolerance (double) { return 1e-12; }
};

template<>
struct SectionForm<StereoBiquadFilter>
{
    static void expectResponses()
    {
        const ResponseCase cases[] = {
            { "low-pass", { BiquadType::lowPass, false, 0.7 }, 0.0 },
            { "bell boost", { BiquadType::bell, false, 1.0, 12.0, 0.0 }, 0.0 }, // the equalizer's qOffset 0
            { "bell cut", { BiquadType::bell, false, 2.0, -12.0, 0.0 }, 0.0 },
            { "low shelf", { BiquadType::lowShelf, false, 0.3, 9.0 }, 0.0 },
            { "high shelf", { BiquadType::highShelf, false, 0.3, -9.0 }, 0.0 },
            { "two-stage band-pass", { BiquadType::bandPass, true, 2.0 }, 0.0 },
            { "oversampled x2", { BiquadType::highPass, false, 0.7, 0.0, 0.53, 1000.0, 88200.0 }, 0.0 },
        };
        for (const auto& c : cases)
        {
            // Characteristic frequency on the left, an octave above on the right,
            // then a quarter and four times the frequency.
            expectStereoResponse (c.design, 1000.0, 2000.0, c.name);
            expectStereoResponse (c.design, 250.0, 4000.0, c.name);
        }

        // The second stage's low minus high is lp + hp: a notch at the frequency.
        SectionDesign notch { BiquadType::lowMinusHigh, true, 2.0 };
        notch.secondStageSumsLowAndHigh = true;
        expectStereoResponse (notch, 250.0, 4000.0, "two-stage low minus high");
    }

    // The equalizer's path: A stored by the owner, then the bandwidth.
    static double bandwidthResponseDb (BiquadType type, double gainDb, double octaves, double testHz)
    {
        StereoFixture fixture ({ type, false, 0.7, gainDb, 0.53 });
        fixture.filter.setBandwidth (1000.0f, (float) octaves);
        const auto length = (size_t) 44100;
        const auto sine = makeSine (testHz, 44100.0, 2 * length);
        std::vector<float> left (2 * length);
        for (size_t n = 0; n < left.size(); ++n)
        {
            left[n] = (float) sine[n];
            float right = 0.0f;
            fixture.filter.process (left[n], right);
        }
        return toDecibels (std::abs (component (left, testHz, 44100.0, length, length)));
    }
    static constexpr double bandwidthToleranceDb = 0.02;
    static constexpr double bandwidthTestHz[] = { 2000.0 };

    static constexpr int numSamples = 10000, switchAt = 3000, seed = 7;
    static constexpr double jumpTolerance = 1e-6;
    static constexpr double smallestOffset = 0.0;
    // The single-precision 0.99995; the repeated float multiplication adds a
    // relative error of some 1e-6.
    static constexpr double decayPerSample = (double) 0.99995f;
    static double offsetTolerance (double offset) { return 1e-4 * std::abs (offset) + 1e-6; }
};

template<typename Filter>
class BiquadFilterTest : public ::testing::Test
{
};

using SectionTypes = ::testing::Types<BiquadFilter, StereoBiquadFilter>;
TYPED_TEST_SUITE (BiquadFilterTest, SectionTypes);

TYPED_TEST (BiquadFilterTest, ResponsesMatchTheFormulas)
{
    SectionForm<TypeParam>::expectResponses();
}

TYPED_TEST (BiquadFilterTest, BandwidthGivesItsQuality)
{
    using Form = SectionForm<TypeParam>;
    // q = (2^(w/2) - 2^(-w/2)) / (2 sqrt (A + 1)), with 0.6 w for cuts.
    struct Case
    {
        BiquadType type;
        double gainDb, octaves;
    };
    const Case cases[] = {
        { BiquadType::bandPass, 0.0, 1.0 }, // A = 1: q = (sqrt 2 - 1 / sqrt 2) / (2 sqrt 2) = 0.25
        { BiquadType::bell, 9.0, 2.0 },
        { BiquadType::bell, -9.0, 2.0 }, // a cut: 0.6 x 2 octaves
    };
    for (const auto& c : cases)
    {
        const double a = std::pow (10.0, c.gainDb / 40.0);
        const double half = (a < 1.0 ? 0.6 * c.octaves : c.octaves) / 2.0;
        SectionDesign design { c.type, false,
                               (std::pow (2.0, half) - std::pow (2.0, -half)) / (2.0 * std::sqrt (a + 1.0)), c.gainDb };

        for (const double testHz : Form::bandwidthTestHz)
        {
            EXPECT_NEAR (Form::bandwidthResponseDb (c.type, c.gainDb, c.octaves, testHz),
                         toDecibels (std::abs (design.response (testHz))), Form::bandwidthToleranceDb)
                << c.gainDb << " dB at " << testHz << " Hz";
        }
    }
    EXPECT_NEAR ((std::sqrt (2.0) - std::sqrt (0.5)) / (2.0 * std::sqrt (2.0)), 0.25, 1e-15);
}

TYPED_TEST (BiquadFilterTest, TypeChangeContinuesFromTheLastOutputAndTheOffsetDecays)
{
    using Form = SectionForm<TypeParam>;
    using Sample = decltype (TypeParam().getG());
    constexpr int numChannels = std::is_same_v<TypeParam, BiquadFilter> ? 1 : 2;

    // The integrator states do not depend on the type, so a section that is a
    // high-pass from the start gives the undeclicked new response; the
    // difference is the offset, which must start at the jump and decay by
    // 0.99995 per sample, on each channel by itself.
    std::mt19937 random ((unsigned) Form::seed);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::vector<std::array<Sample, numChannels>> input ((size_t) Form::numSamples);
    for (auto& frame : input)
        for (int c = 0; c < numChannels; ++c)
            frame[(size_t) c] = (Sample) ((c == 0 ? 1.0 : 0.25) * noise (random));

    const auto makeConfigured = [] (BiquadType type)
    {
        TypeParam filter;
        if constexpr (numChannels == 1)
            filter.prepare (referenceRates());
        else
            filter.prepare (referenceRates(), referenceTable());
        filter.setType (type);
        filter.setQOffset ((Sample) 0.53);
        filter.setFrequency ((Sample) 300.0, (Sample) 0.7);
        return filter;
    };
    auto switched = makeConfigured (BiquadType::lowPass);
    auto reference = makeConfigured (BiquadType::highPass);
    const auto run = [] (TypeParam& filter, std::array<Sample, numChannels> frame)
    {
        if constexpr (numChannels == 1)
            filter.process (frame[0]);
        else
            filter.process (frame[0], frame[1]);
        return frame;
    };

    std::array<Sample, numChannels> previous {};
    std::array<double, numChannels> offsetAtSwitch {};
    for (int n = 0; n < Form::numSamples; ++n)
    {
        if (n == Form::switchAt)
            switched.setType (BiquadType::highPass);

        const auto y = run (switched, input[(size_t) n]);
        const auto r = run (reference, input[(size_t) n]);

        for (size_t c = 0; c < (size_t) numChannels; ++c)
        {
            if (n == Form::switchAt)
            {
                EXPECT_NEAR (y[c], previous[c], Form::jumpTolerance) << "channel " << c;
                offsetAtSwitch[c] = (double) r[c] - (double) y[c];
                EXPECT_GT (std::abs (offsetAtSwitch[c]), Form::smallestOffset) << "channel " << c;
            }
            if (n > Form::switchAt)
            {
                const double decay = std::pow (Form::decayPerSample, (double) (n - Form::switchAt));
                ASSERT_NEAR ((double) r[c] - (double) y[c], offsetAtSwitch[c] * decay,
                             Form::offsetTolerance (offsetAtSwitch[c]))
                    << "channel " << c << ", sample " << n;
            }
        }
        previous = y;
    }
    EXPECT_EQ (TypeParam().getDeclickDecay(), (Sample) (1.0 - 5.0e-5));
}

TYPED_TEST (BiquadFilterTest, OffLeavesTheSignalUntouched)
{
    using Sample = decltype (TypeParam().getG());
    TypeParam filter;
    filter.prepare (referenceRates());
    filter.setType (BiquadType::off);
    filter.setFrequency ((Sample) 1000.0, (Sample) 0.7);
    for (const Sample x : { (Sample) 0.5, (Sample) -3.0, (Sample) 1.0e-30 })
    {
        if constexpr (std::is_same_v<TypeParam, BiquadFilter>)
        {
            double y = x;
            filter.process (y);
            EXPECT_EQ (y, x);
            filter.processClamped (y);
            EXPECT_EQ (y, x);
        }
        else
        {
            float left = x, right = -x;
            filter.process (left, right);
            EXPECT_EQ (left, x);
            EXPECT_EQ (right, -x);
        }
    }
}

//==============================================================================
// The mono section computes its prewarp.
TEST (BiquadFilter, BandRejectNullsItsCentre)
{
    // The null is as deep as the centre is exact: 2 pi rounded to single
    // precision moves it by 3e-8 of the frequency (about -140 dB); a centre
    // off by 1e-6 would leave -100 dB.
    SectionDesign design { BiquadType::bandReject, false, 1.0 };
    auto filter = makeSection (design);
    EXPECT_LT (toDecibels (std::abs (measure (filter, 1000.0, 44100.0))), -120.0);
}

TEST (BiquadFilter, FrequencyIsLimitedToItsRange)
{
    struct Case
    {
        double frequencyHz, sameAsHz, oversampling;
    };
    const Case cases[] = {
        { 0.0, 1.0e-5, 1.0 },      { -50.0, 1.0e-5, 1.0 },  { std::numeric_limits<double>::quiet_NaN(), 1.0e-5, 1.0 },
        { 30000.0, 22049.0, 1.0 }, { 1.0e9, 22049.0, 1.0 }, { 60000.0, 44099.0, 2.0 },
    };
    for (const auto& c : cases)
    {
        BiquadFilter a, b;
        for (auto* f : { &a, &b })
        {
            f->prepare (referenceRates());
            f->setOversampling (c.oversampling);
        }
        a.setFrequency (c.frequencyHz, 0.7);
        b.setFrequency (c.sameAsHz, 0.7);
        EXPECT_EQ (a.getG(), b.getG()) << c.frequencyHz;
        EXPECT_TRUE (std::isfinite (a.getG()));
    }
}

TEST (BiquadFilter, ClampedFormMatchesTheTextbookWhileTheBandPassStaysSmall)
{
    // Below 1 the limit never acts: one stage equals process (no type change,
    // so no declick either); the second stage's low minus high is lp + hp,
    // which turns the two-stage section into a notch at its frequency.
    SectionDesign single { BiquadType::bandPass, false, 0.5 };
    auto plain = makeSection (single), clamped = makeSection (single);
    auto input = makeSine (440.0, 44100.0, 4410, 0.1);
    for (double x : input)
    {
        double a = x, b = x;
        plain.process (a);
        clamped.processClamped (b);
        ASSERT_EQ (a, b);
    }

    SectionDesign twoStage { BiquadType::lowMinusHigh, true, 2.0, 0.0, 0.53, 1000.0 };
    twoStage.secondStageSumsLowAndHigh = true;
    for (const double testHz : { 1000.0, 250.0, 4000.0 })
    {
        auto filter = makeSection (twoStage);
        const double measuredDb = toDecibels (std::abs (measure (filter, testHz, 44100.0, 0.01, true)));
        if (testHz == 1000.0)
        {
            EXPECT_LT (measuredDb, -120.0);
        }
        else
        {
            EXPECT_NEAR (measuredDb, toDecibels (std::abs (twoStage.response (testHz))), 0.01) << testHz;
        }
    }
}

TEST (BiquadFilter, ClampedFormLimitsTheFirstIntegratorInput)
{
    // A loud input drives the band-pass far beyond 1; the section must then
    // follow a plain transcription of the clamped equations (one stage, no
    // declick), which differs from the unclamped section by orders of magnitude.
    const double rate = 44100.0, f = 700.0, q = 0.9, qOffset = 0.1;
    const double g = std::tan (6.2831854820251465 * f / rate / 2.0);
    const double twoDamping = 1.0 / (q + qOffset);
    const double h = 1.0 / (g * g + twoDamping * g + 1.0);

    SectionDesign design { BiquadType::bandPass, false, q, 0.0, qOffset, f };
    auto clamped = makeSection (design), plain = makeSection (design);
    double s1 = 0.0, s2 = 0.0, largestDifference = 0.0;
    const auto input = makeSine (150.0, rate, 20000, 50.0);
    for (const double x : input)
    {
        const double hp = (x - (twoDamping + g) * s1 - s2) * h;
        const double bp = s1 + g * hp;
        s1 = std::clamp (bp, -1.0, 1.0) + g * hp;
        s2 = s2 + g * bp + g * bp;

        double y = x, z = x;
        clamped.processClamped (y);
        plain.process (z);
        ASSERT_NEAR (y, bp, 1e-9 * std::max (1.0, std::abs (bp)));
        largestDifference = std::max (largestDifference, std::abs (z - y));
    }
    EXPECT_GT (largestDifference, 1.0);
}

// The stereo section reads its prewarp from the owner's table.
TEST (StereoBiquadFilter, FrequenciesOutsideTheTableUseItsEnds)
{
    struct Case
    {
        float frequencyHz, sameAsHz;
    };
    for (const Case c :
         { Case { 30000.0f, 22049.0f }, Case { 1.0e9f, 22049.0f }, Case { -10.0f, 0.0f }, Case { 1000.7f, 1000.0f } })
    {
        StereoFixture a ({}), b ({});
        a.filter.setFrequency (c.frequencyHz, 0.7f);
        b.filter.setFrequency (c.sameAsHz, 0.7f);
        EXPECT_EQ (a.filter.getG(), b.filter.getG()) << c.frequencyHz;
    }
}
} // namespace

// The stereo single-precision section runs both channels as two lanes of
// one register: each channel must come out bit for bit as a one-channel
// section of the same precision fed that channel alone, for every type, one
// stage and two, across type changes (the declick) and with values small
// enough to be flushed.
TEST (BiquadFilter, StereoLanesMatchOneChannelAtATimeBitForBit)
{
    using MonoFloatSection = BasicBiquadFilter<float, 1, SecondStageLowMinusHigh::adds>;
    const BiquadType types[] = { BiquadType::lowPass,    BiquadType::bandPass,     BiquadType::highPass,
                                 BiquadType::bandReject, BiquadType::lowMinusHigh, BiquadType::bell,
                                 BiquadType::lowShelf,   BiquadType::highShelf,    BiquadType::allPass };
    std::mt19937 random (3);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent (-140, 2);

    for (const bool twoStages : { false, true })
    {
        for (std::size_t t = 0; t < std::size (types); ++t)
        {
            StereoBiquadFilter stereo;
            MonoFloatSection left, right;
            const auto configure = [&] (auto& section, BiquadType type)
            {
                section.setType (type);
                section.setTwoStage (twoStages);
                section.setGainDecibels (t % 2 == 0 ? 9.0f : -7.0f);
                section.setFrequency (300.0f + 900.0f * (float) t, 0.8f);
            };
            for (auto* section : { &left, &right })
            {
                section->prepare (referenceRates());
                section->setFlushLevel (1.0e-30f);
                configure (*section, types[t]);
                section->reset();
            }
            stereo.prepare (referenceRates());
            stereo.setFlushLevel (1.0e-30f);
            configure (stereo, types[t]);
            stereo.reset();

            for (int i = 0; i < 6000; ++i)
            {
                if (i == 3000) // a new type: the declick takes the jump out
                {
                    const auto next = types[(t + 4) % std::size (types)];
                    configure (stereo, next);
                    configure (left, next);
                    configure (right, next);
                }
                const bool tiny = (i / 500) % 3 == 2;
                float l = tiny ? std::ldexp (value (random), exponent (random)) : value (random);
                float r = i % 7 == 0 ? 0.0f : value (random);
                float expectedLeft = l, expectedRight = r;
                stereo.process (l, r);
                left.process (expectedLeft);
                right.process (expectedRight);
                ASSERT_EQ (std::memcmp (&l, &expectedLeft, sizeof (float)), 0)
                    << "type " << (int) types[t] << (twoStages ? " two stages" : "") << ", left sample " << i;
                ASSERT_EQ (std::memcmp (&r, &expectedRight, sizeof (float)), 0)
                    << "type " << (int) types[t] << (twoStages ? " two stages" : "") << ", right sample " << i;
            }
        }
    }
}

// A section's block form against process on each frame, bit for bit: every
// type, one stage and two, blocks of 0 to 40 frames, a type change between
// blocks (its declick taken on a block's first frame) and values small
// enough to be flushed.
template<typename Section>
void checkBlocksMatchFrames()
{
    using Sample = std::remove_reference_t<decltype (std::declval<Section>().getG())>;
    constexpr bool stereo = std::is_same_v<Section, StereoBiquadFilter>;
    const BiquadType types[] = { BiquadType::lowPass,    BiquadType::bandPass,     BiquadType::highPass,
                                 BiquadType::bandReject, BiquadType::lowMinusHigh, BiquadType::bell,
                                 BiquadType::lowShelf,   BiquadType::highShelf,    BiquadType::allPass };
    std::mt19937 random (5);
    std::uniform_real_distribution<Sample> value (-1, 1);
    std::uniform_int_distribution<int> exponent (stereo ? -140 : -1070, 2), blockLength (0, 40);

    for (const bool twoStages : { false, true })
    {
        for (std::size_t t = 0; t < std::size (types); ++t)
        {
            Section inBlocks, inFrames;
            const auto configure = [&] (Section& section, BiquadType type)
            {
                section.setType (type);
                section.setTwoStage (twoStages);
                section.setGainDecibels ((Sample) (t % 2 == 0 ? 9 : -7));
                section.setFrequency ((Sample) (300 + 900 * (int) t), (Sample) 0.8);
            };
            for (auto* section : { &inBlocks, &inFrames })
            {
                section->prepare (referenceRates());
                section->setFlushLevel ((Sample) 1.0e-30);
                configure (*section, types[t]);
                section->reset();
            }

            std::vector<Sample> left (40), right (40);
            for (int blockIndex = 0; blockIndex < 300; ++blockIndex)
            {
                if (blockIndex == 150) // a new type: the declick takes the jump out
                    for (auto* section : { &inBlocks, &inFrames })
                        configure (*section, types[(t + 4) % std::size (types)]);
                const int length = blockIndex == 150 ? 1 : blockLength (random);
                const bool tiny = (blockIndex / 20) % 3 == 2;
                for (int i = 0; i < length; ++i)
                {
                    left[(std::size_t) i] = tiny ? std::ldexp (value (random), exponent (random)) : value (random);
                    right[(std::size_t) i] = i % 7 == 0 ? (Sample) 0 : value (random);
                }
                std::vector<Sample> expectedLeft = left, expectedRight = right;
                if constexpr (stereo)
                {
                    inBlocks.processBlock (left.data(), right.data(), length);
                    for (int i = 0; i < length; ++i)
                        inFrames.process (expectedLeft[(std::size_t) i], expectedRight[(std::size_t) i]);
                }
                else
                {
                    inBlocks.processBlock (left.data(), length);
                    for (int i = 0; i < length; ++i)
                        inFrames.process (expectedLeft[(std::size_t) i]);
                }
                ASSERT_EQ (std::memcmp (left.data(), expectedLeft.data(), (std::size_t) length * sizeof (Sample)), 0)
                    << "type " << (int) types[t] << (twoStages ? " two stages" : "") << ", block " << blockIndex;
                ASSERT_EQ (std::memcmp (right.data(), expectedRight.data(), (std::size_t) length * sizeof (Sample)), 0)
                    << "type " << (int) types[t] << (twoStages ? " two stages" : "") << ", block " << blockIndex;
            }
        }
    }
}

TEST (StereoBiquadFilter, ABlockMatchesEachFrameInTurnBitForBit)
{
    checkBlocksMatchFrames<StereoBiquadFilter>();
}

TEST (BiquadFilter, ABlockMatchesEachSampleInTurnBitForBit)
{
    checkBlocksMatchFrames<BiquadFilter>();
}

// Four stereo sections in series against each one's block in turn, bit for
// bit: four bells at their own frequencies and gains (the side-by-side form),
// blocks of 0 to 70 frames, values small enough to be flushed, a declick
// offset still decaying from a change to the bell, and a change away from
// it at the end, which starts from each section's last output.
TEST (StereoBiquadFilter, FourSectionsInSeriesMatchEachInTurnBitForBit)
{
    std::array<StereoBiquadFilter, 4> inSeries, inTurn;
    for (auto* sections : { &inSeries, &inTurn })
    {
        for (std::size_t k = 0; k < sections->size(); ++k)
        {
            auto& section = (*sections)[k];
            section.prepare (referenceRates());
            section.setFlushLevel (1.0e-30f);
            section.setType (BiquadType::lowPass);
            section.setGainDecibels (k % 2 == 0 ? 9.0f : -7.0f);
            section.setFrequency (150.0f + 1300.0f * (float) k, 0.6f + 0.3f * (float) k);
            section.reset();
        }
    }

    std::mt19937 random (7);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent (-140, 2), blockLength (0, 70);
    std::vector<float> left (70), right (70);
    for (int blockIndex = 0; blockIndex < 400; ++blockIndex)
    {
        // A new type on the block's first frame: to the bell early on, away
        // from it in the last blocks.
        const bool toBell = blockIndex == 3, awayFromBell = blockIndex == 390;
        if (toBell || awayFromBell)
            for (auto* sections : { &inSeries, &inTurn })
                for (auto& section : *sections)
                    section.setType (toBell ? BiquadType::bell : BiquadType::highShelf);

        const int length = blockLength (random);
        const bool tiny = (blockIndex / 20) % 3 == 2;
        for (int i = 0; i < length; ++i)
        {
            left[(std::size_t) i] = tiny ? std::ldexp (value (random), exponent (random)) : value (random);
            right[(std::size_t) i] = i % 7 == 0 ? 0.0f : value (random);
        }
        std::vector<float> expectedLeft = left, expectedRight = right;
        StereoBiquadFilter::processFourInSeries (inSeries, left.data(), right.data(), length);
        for (auto& section : inTurn)
            section.processBlock (expectedLeft.data(), expectedRight.data(), length);

        ASSERT_EQ (std::memcmp (left.data(), expectedLeft.data(), (std::size_t) length * sizeof (float)), 0)
            << "block " << blockIndex;
        ASSERT_EQ (std::memcmp (right.data(), expectedRight.data(), (std::size_t) length * sizeof (float)), 0)
            << "block " << blockIndex;
    }
}

} // namespace BiquadFilterTest
