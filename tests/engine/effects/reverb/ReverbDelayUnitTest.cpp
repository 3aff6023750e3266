#include "engine/effects/reverb/ReverbDelayUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

// The reverb's delay unit against closed forms: interpolated plain delays,
// the all-pass impulse response, the length limits, the glide law, and the
// read limits under deep modulation.
namespace
{
constexpr int line = ReverbDelayUnit::minimumCapacity;

enum class Mode
{
    plainDelay,
    allpass
};

// Runs an impulse (or any signal) through the unit in blocks of 32, as the
// reverb does.
std::vector<float> run (ReverbDelayUnit& unit, std::vector<float> signal, Mode mode)
{
    for (std::size_t start = 0; start < signal.size(); start += 32)
    {
        const int count = (int) std::min<std::size_t> (32, signal.size() - start);
        if (mode == Mode::allpass)
            unit.processAllpass (signal.data() + start, count);
        else
            unit.processDelayInPlace (signal.data() + start, count);
    }
    return signal;
}

std::vector<float> impulse (std::size_t length)
{
    std::vector<float> signal (length, 0.0f);
    signal[0] = 1.0f;
    return signal;
}
} // namespace

//==============================================================================
// Reading before writing makes a length L a delay of L + 1 samples, linearly
// interpolated: weight 1 - frac (L) at floor (L) + 1, frac (L) at floor (L) + 2.
TEST (ReverbDelayUnit, PlainDelayReadsBetweenTheTwoNearestSamples)
{
    for (const float length : { 1.0f, 2.0f, 5.25f, 100.75f, 1000.5f, 44099.0f })
    {
        SCOPED_TRACE (length);
        ReverbDelayUnit unit (length, 0.0f, 0.0f, 12345, 12346);
        unit.prepare (44100.0f);
        const auto output = run (unit, impulse ((std::size_t) length + 40), Mode::plainDelay);

        const auto whole = (std::size_t) std::floor (length);
        const float fraction = length - (float) whole;
        for (std::size_t n = 0; n < output.size(); ++n)
        {
            const float expected = n == whole + 1 ? 1.0f - fraction : (n == whole + 2 ? fraction : 0.0f);
            ASSERT_NEAR (output[n], expected, 1.0e-6f) << "sample " << n;
        }
    }
}

// -(g + z^-D) / (1 + g z^-D) with D = L + 1: -g at 0, then -(1 - g^2) (-g)^(m-1)
// at m D, nothing in between.
TEST (ReverbDelayUnit, AllpassMatchesItsClosedForm)
{
    struct Case
    {
        float gain;
        float length;
    };
    for (const auto c : { Case { 0.45f, 1.0f }, Case { 0.7f, 31.0f }, Case { 0.75f, 300.0f }, Case { 0.5f, 44099.0f } })
    {
        SCOPED_TRACE (testing::Message() << "g " << c.gain << " L " << c.length);
        ReverbDelayUnit unit (c.length, 0.0f, c.gain, 12345, 12346);
        unit.prepare (44100.0f);
        const auto period = (std::size_t) c.length + 1;
        const auto output = run (unit, impulse (4 * period + 1), Mode::allpass);

        const double g = c.gain;
        for (std::size_t n = 0; n < output.size(); ++n)
        {
            double expected = 0.0;
            if (n == 0)
                expected = -g;
            else if (n % period == 0)
                expected = -(1.0 - g * g) * std::pow (-g, (double) (n / period) - 1.0);

            ASSERT_NEAR (output[n], expected, 1.0e-6) << "sample " << n;
        }
    }
}

// Lengths are clamped to 1..N-1 with N = max (44100, rate); NaN counts as 1.
TEST (ReverbDelayUnit, LengthsStayInsideTheLine)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();

    struct Case
    {
        float rate;
        float request;
        int capacity;
        float expected;
    };
    const Case cases[] = {
        { 44100.0f, 0.0f, line, 1.0f },          { 44100.0f, -3.0f, line, 1.0f },
        { 44100.0f, nan, line, 1.0f },           { 44100.0f, 0.5f, line, 1.0f },
        { 44100.0f, 44099.0f, line, 44099.0f },  { 44100.0f, 44100.0f, line, 44099.0f },
        { 44100.0f, 1.0e9f, line, 44099.0f },    { 44100.0f, infinity, line, 44099.0f },
        { 22050.0f, 1.0e9f, line, 44099.0f },    { 96000.0f, 1.0e9f, 96000, 95999.0f },
        { 96000.0f, 50000.0f, 96000, 50000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.rate << " request " << c.request);
        ReverbDelayUnit unit (1000.0f, 0.0f, 0.0f, 12345, 12346);
        unit.prepare (c.rate);
        unit.setLength (c.request);
        EXPECT_EQ (unit.getCapacity(), c.capacity);
        EXPECT_EQ (unit.getTargetLength(), c.expected);
        unit.setLengthNow (c.request);
        EXPECT_EQ (unit.getCurrentLength(), c.expected);
    }

    // A line that shrinks takes its lengths and its write position along.
    ReverbDelayUnit unit (1000.0f, 0.0f, 0.0f, 12345, 12346);
    unit.prepare (96000.0f);
    unit.setLengthNow (90000.0f);
    run (unit, std::vector<float> (60000, 0.0f), Mode::plainDelay);
    ASSERT_EQ (unit.getWriteIndex(), 60000);
    unit.prepare (44100.0f);
    EXPECT_EQ (unit.getTargetLength(), 44099.0f);
    EXPECT_EQ (unit.getCurrentLength(), 44099.0f);
    EXPECT_LT (unit.getWriteIndex(), unit.getCapacity());
}

// With its modulation a unit could ask for up to twice its length, or (with a
// negative depth) for less than one sample: the read stays between N samples
// back and the newest sample. With gain 0 the all-pass is a plain delay of
// its modulated length plus one, negated.
TEST (ReverbDelayUnit, DeepModulationReadsOnlyInsideTheLine)
{
    struct Case
    {
        float length;
        float depth;
        std::size_t expectedDelay;
    };
    for (const auto c : { Case { (float) (line - 1), 1.0f, (std::size_t) line }, Case { 100.0f, -5.0f, 2 } })
    {
        SCOPED_TRACE (testing::Message() << "length " << c.length << " depth " << c.depth);
        ReverbDelayUnit unit (c.length, c.depth, 0.0f, 12345, 12346);
        unit.prepare (44100.0f);
        // The walk starts from its middle, as a length set at once leaves it.
        unit.setLengthNow (c.length);
        const auto output = run (unit, impulse (c.expectedDelay + 64), Mode::allpass);

        for (std::size_t n = 0; n < output.size(); ++n)
            ASSERT_EQ (output[n], n == c.expectedDelay ? -1.0f : 0.0f) << "sample " << n;
    }
}

// The read length moves toward its target by k = 0.0001 b per sample,
// b = 2 (1 - 2^(-44100 / rate)): L (n) = T + (L0 - T) (1 - k)^n.
TEST (ReverbDelayUnit, ReadLengthGlidesAtTheScaledRate)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        ReverbDelayUnit unit (1000.0f, 0.0f, 0.0f, 12345, 12346);
        unit.prepare ((float) rate);
        unit.setLength (3000.0f);

        constexpr int samples = 20000;
        run (unit, std::vector<float> (samples, 0.0f), Mode::plainDelay);

        const double k = 0.0001 * 2.0 * (1.0 - std::exp2 (-44100.0 / rate));
        const double expected = 3000.0 + (1000.0 - 3000.0) * std::pow (1.0 - k, (double) samples);
        // Rounding of each step is damped by the glide itself: at most half
        // an ulp of 2000 per step over k, about 0.6 samples.
        EXPECT_NEAR (unit.getCurrentLength(), expected, 1.0);
    }
}

// restart gives back the unit as it was constructed and set to its rate,
// random generator included.
TEST (ReverbDelayUnit, RestartEqualsAFreshUnit)
{
    std::minstd_rand random (5);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> signal (20000);
    for (auto& x : signal)
        x = noise (random);

    ReverbDelayUnit used (700.0f, 0.5f, 0.6f, 13000, 14000);
    used.prepare (44100.0f);
    run (used, signal, Mode::allpass);
    used.restart();

    ReverbDelayUnit fresh (700.0f, 0.5f, 0.6f, 13000, 14000);
    fresh.prepare (44100.0f);

    const auto expected = run (fresh, signal, Mode::allpass);
    const auto actual = run (used, signal, Mode::allpass);
    for (std::size_t n = 0; n < signal.size(); ++n)
        ASSERT_EQ (actual[n], expected[n]) << "sample " << n;
}
