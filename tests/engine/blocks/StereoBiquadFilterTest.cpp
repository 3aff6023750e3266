/*
 * Plays sines and noise through a stereo filter and holds the output against closed-form values.
 * For the response tests a design description both configures the filter and yields the expected
 * complex gain, so one set of numbers drives both sides. Sines are processed in place for two
 * seconds, and only the second one is projected onto the test frequency. The remaining tests
 * compare two filters with each other, either by their stored coefficient or sample by sample
 * across a change of type.
 */
#include "engine/blocks/StereoBiquadFilter.h"
#include "engine/blocks/ReferenceRates.h"

#include "SectionResponse.h"
#include "SineMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
using namespace sine_measurement;

// A filter set up from a design, together with the table it is prepared with. The table is
// declared first, so it is built before the filter and destroyed after it.
struct Fixture
{
    PrewarpTable table;
    StereoBiquadFilter filter;

    explicit Fixture (const SectionDesign& design)
    {
        // The table and the filter must get the same factor: a design at 88200 Hz gives 2, the
        // default 44100 Hz gives 1.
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
        filter.setGainFactor ((float) design.gainFactor());
        filter.setQOffset ((float) design.qOffset);
        filter.setFrequency ((float) design.frequencyHz, (float) design.q);
    }
};

// Left and right carry different tones so that crossed channels would show.
// Single precision: rounding of the coefficients and of the states limits the
// agreement to a few thousandths of a dB; 0.02 dB and 5 mrad.
void expectResponse (const SectionDesign& design, double leftHz, double rightHz, const char* name)
{
    // The buffers hold two seconds. The first lets the start-up transient die away, the second is
    // measured. One second holds a whole number of cycles only if the test frequency is a whole
    // number of Hz.
    Fixture fixture (design);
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
        // The projection counts its phase from sample 0, as makeSine does, so starting the window
        // at length adds no phase offset.
        const auto measured = component (*signal, hz, rate, length, length);
        const auto expected = design.response (hz);
        EXPECT_NEAR (toDecibels (std::abs (measured)), toDecibels (std::abs (expected)), 0.02) << name << " at " << hz;
        // The remainder folds the difference into -pi to pi: angles of 3.14 and -3.14 differ by
        // 6.28, which becomes about -0.003 and passes.
        EXPECT_NEAR (std::remainder (std::arg (measured) - std::arg (expected), 2.0 * pi), 0.0, 5e-3)
            << name << " at " << hz;
    }
}

TEST (StereoBiquadFilter, ResponsesMatchTheFormulasOnBothChannels)
{
    struct Case
    {
        const char* name;
        SectionDesign design;
    };
    // Fields left out keep the design's defaults, so the low-pass runs with qOffset 0.53 at 1000
    // Hz and a rate of 44100 Hz.
    const Case cases[] = {
        { "low-pass", { BiquadType::lowPass, false, 0.7 } },
        { "bell boost", { BiquadType::bell, false, 1.0, 12.0, 0.0 } }, // the equalizer's qOffset 0
        { "bell cut", { BiquadType::bell, false, 2.0, -12.0, 0.0 } },
        { "low shelf", { BiquadType::lowShelf, false, 0.3, 9.0 } },
        { "high shelf", { BiquadType::highShelf, false, 0.3, -9.0 } },
        { "two-stage band-pass", { BiquadType::bandPass, true, 2.0 } },
        { "oversampled x2", { BiquadType::highPass, false, 0.7, 0.0, 0.53, 1000.0, 88200.0 } },
    };
    for (const auto& c : cases)
    {
        // Characteristic frequency on the left, an octave above on the right,
        // then a quarter and four times the frequency.
        expectResponse (c.design, 1000.0, 2000.0, c.name);
        expectResponse (c.design, 250.0, 4000.0, c.name);
    }

    // The second stage's low minus high is lp + hp: a notch at the frequency.
    SectionDesign notch { BiquadType::lowMinusHigh, true, 2.0 };
    // Measured only away from 1000 Hz: there s = j makes lp + hp = (1 + s^2) / D zero, which
    // leaves no level or phase to compare.
    notch.secondStageSumsLowAndHigh = true;
    expectResponse (notch, 250.0, 4000.0, "two-stage low minus high");
}

TEST (StereoBiquadFilter, BandwidthGivesItsQuality)
{
    // The equalizer's path: A stored by the owner, then the bandwidth in
    // octaves, q = (2^(w/2) - 2^(-w/2)) / (2 sqrt (A + 1)) with 0.6 w for cuts.
    for (const double gainDb : { 9.0, -9.0 })
    {
        const double a = std::pow (10.0, gainDb / 40.0), octaves = 2.0;
        // With two octaves, +9 dB gives half = 1 and a q of about 0.458, while -9 dB gives half =
        // 0.6 and about 0.339.
        const double half = (a < 1.0 ? 0.6 * octaves : octaves) / 2.0;
        SectionDesign design { BiquadType::bell, false,
                               (std::pow (2.0, half) - std::pow (2.0, -half)) / (2.0 * std::sqrt (a + 1.0)), gainDb,
                               0.0 };

        Fixture fixture (design);
        fixture.filter.setBandwidth (1000.0f, (float) octaves);
        const auto length = (size_t) 44100;
        const auto sine = makeSine (2000.0, 44100.0, 2 * length);
        std::vector<float> left (2 * length);
        for (size_t n = 0; n < left.size(); ++n)
        {
            left[n] = (float) sine[n];
            float right = 0.0f;
            fixture.filter.process (left[n], right);
        }
        EXPECT_NEAR (toDecibels (std::abs (component (left, 2000.0, 44100.0, length, length))),
                     toDecibels (std::abs (design.response (2000.0))), 0.02)
            << gainDb;
    }
}

TEST (StereoBiquadFilter, FrequenciesOutsideTheTableUseItsEnds)
{
    struct Case
    {
        float frequencyHz, sameAsHz;
    };
    // The last case pins down that fractions are dropped: 1000.7 Hz must match 1000 Hz, where
    // rounding would pick 1001 Hz.
    for (const Case c :
         { Case { 30000.0f, 22049.0f }, Case { 1.0e9f, 22049.0f }, Case { -10.0f, 0.0f }, Case { 1000.7f, 1000.0f } })
    {
        Fixture a ({}), b ({});
        a.filter.setFrequency (c.frequencyHz, 0.7f);
        b.filter.setFrequency (c.sameAsHz, 0.7f);
        EXPECT_EQ (a.filter.getG(), b.filter.getG()) << c.frequencyHz;
    }
}

TEST (StereoBiquadFilter, TypeChangeIsDeclickedPerChannel)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    SectionDesign design { BiquadType::lowPass, false, 0.7, 0.0, 0.53, 300.0 };
    Fixture switched (design);
    // The reference is a high-pass from the start and hears the same noise. The comparison works
    // only if the type selects the output mix and leaves the filter's states alone, so that both
    // hold equal states at the switch.
    design.type = BiquadType::highPass;
    Fixture reference (design);

    const int switchAt = 3000;
    float previousLeft = 0.0f, previousRight = 0.0f, offsetLeft = 0.0f, offsetRight = 0.0f;
    for (int n = 0; n < 10000; ++n)
    {
        if (n == switchAt)
            switched.filter.setType (BiquadType::highPass);

        // The right channel gets its own, quieter noise, so the two offsets differ and one shared
        // between the channels would fail.
        float l = noise (random), r = 0.25f * noise (random);
        float rl = l, rr = r;
        switched.filter.process (l, r);
        reference.filter.process (rl, rr);

        if (n == switchAt)
        {
            // y - (y - last) is last up to one rounding.
            EXPECT_NEAR (l, previousLeft, 1e-6);
            EXPECT_NEAR (r, previousRight, 1e-6);
            offsetLeft = rl - l;
            offsetRight = rr - r;
        }
        if (n > switchAt)
        {
            // The decay factor is the single-precision 0.99995; the repeated
            // float multiplication adds a relative error of some 1e-6.
            const double decay = std::pow ((double) 0.99995f, (double) (n - switchAt));
            ASSERT_NEAR (rl - l, offsetLeft * decay, 1e-4 * std::abs (offsetLeft) + 1e-6) << n;
            ASSERT_NEAR (rr - r, offsetRight * decay, 1e-4 * std::abs (offsetRight) + 1e-6) << n;
        }
        previousLeft = l;
        previousRight = r;
    }
}
} // namespace
