#include "engine/blocks/BiquadFilter.h"
#include "engine/blocks/ReferenceRates.h"

#include "SectionResponse.h"
#include "SineMeasurement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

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

TEST (BiquadFilter, ResponsesMatchTheFormulasAtAndAroundTheirFrequency)
{
    for (const auto& c : responseCases)
    {
        const auto& d = c.design;
        EXPECT_NEAR (toDecibels (std::abs (d.response (d.frequencyHz))), c.centreDb, 1e-6) << c.name << ": prototype";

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

TEST (BiquadFilter, BandRejectNullsItsCentre)
{
    // The null is as deep as the centre is exact: 2 pi rounded to single
    // precision moves it by 3e-8 of the frequency (about -140 dB); a centre
    // off by 1e-6 would leave -100 dB.
    SectionDesign design { BiquadType::bandReject, false, 1.0 };
    auto filter = makeSection (design);
    EXPECT_LT (toDecibels (std::abs (measure (filter, 1000.0, 44100.0))), -120.0);
}

TEST (BiquadFilter, BandwidthGivesItsQuality)
{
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

        for (const double testHz : { 1000.0, 2000.0, 500.0 })
        {
            BiquadFilter filter;
            filter.prepare (referenceRates());
            filter.setType (c.type);
            filter.setGainDecibels (c.gainDb);
            filter.setBandwidth (1000.0, c.octaves);
            EXPECT_NEAR (toDecibels (std::abs (measure (filter, testHz, 44100.0))),
                         toDecibels (std::abs (design.response (testHz))), 0.01)
                << c.gainDb << " dB at " << testHz << " Hz";
        }
    }
    EXPECT_NEAR ((std::sqrt (2.0) - std::sqrt (0.5)) / (2.0 * std::sqrt (2.0)), 0.25, 1e-15);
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

TEST (BiquadFilter, TypeChangeContinuesFromTheLastOutputAndTheOffsetDecays)
{
    // The integrator states do not depend on the type, so a section that is a
    // high-pass from the start gives the undeclicked new response; the
    // difference is the offset, which must start at the jump and decay by
    // 0.99995 per sample.
    std::mt19937 random (6);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::vector<double> input (20000);
    for (auto& x : input)
        x = noise (random);

    SectionDesign design { BiquadType::lowPass, false, 0.7, 0.0, 0.53, 300.0 };
    auto switched = makeSection (design);
    design.type = BiquadType::highPass;
    auto reference = makeSection (design);

    const size_t switchAt = 5000;
    double previousOutput = 0.0, offsetAtSwitch = 0.0;
    for (size_t n = 0; n < input.size(); ++n)
    {
        if (n == switchAt)
            switched.setType (BiquadType::highPass);

        double y = input[n], r = input[n];
        switched.process (y);
        reference.process (r);

        if (n == switchAt)
        {
            EXPECT_NEAR (y, previousOutput, 1e-15); // y - (y - last), up to one rounding
            offsetAtSwitch = r - y;
            EXPECT_GT (std::abs (offsetAtSwitch), 1e-3);
        }
        if (n > switchAt)
        {
            ASSERT_NEAR (r - y, offsetAtSwitch * std::pow (0.99995, (double) (n - switchAt)), 1e-12) << n;
        }
        previousOutput = y;
    }
    EXPECT_EQ (BiquadFilter().getDeclickDecay(), 1.0 - 5.0e-5);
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

TEST (BiquadFilter, OffLeavesTheSignalUntouched)
{
    auto filter = makeSection ({ BiquadType::off });
    for (double x : { 0.5, -3.0, 1.0e-30 })
    {
        double y = x;
        filter.process (y);
        EXPECT_EQ (y, x);
        filter.processClamped (y);
        EXPECT_EQ (y, x);
    }
}
} // namespace
