/*
 * Tests a single delay line against the same maths written out here: an output sample is 16
 * history samples weighted by a windowed-sinc table. A line is built with a compensation flag and
 * a length in seconds, sized by prepare, given a delay, then reset so that the current delay
 * equals the target before audio runs through it. From the table and the limits of the target the
 * tests move on to reads across the ring's end, glides, rate changes, and clearing at once or in
 * slices.
 */
#include "DelayTestSupport.h"

#include "engine/effects/delay/DelayLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace DelayLineTest
{

using namespace delay_test;

namespace
{
SampleRateCoefficients ratesAt (double rateHz)
{
    SampleRateCoefficients rates;
    rates.init (rateHz);
    return rates;
}

std::vector<float> runLine (DelayLine& line, const std::vector<float>& input)
{
    std::vector<float> out (input.size());
    for (std::size_t n = 0; n < input.size(); ++n)
        line.process (out[n], input[n]);
    return out;
}
} // namespace

TEST (DelayLine, TableIsTheWindowedSincWrittenOut)
{
    const auto rates = ratesAt (44100.0);
    DelayLine line (true, 0.01f);
    line.prepare (rates, 0);

    for (int i = 0; i < DelayLine::prototypeLength; ++i)
        EXPECT_NEAR (line.getPrototype (i), prototype (i), 1.0e-7) << "entry " << i;
    EXPECT_EQ (line.getPrototype (63), 0.0f);
    // Four rows of 16 taps interleave into the 64 entries, with k running backwards: the centre
    // entry 32 is in row 0 at k = 7, and entry 63, exactly 0, in row 3 at k = 0.
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ (line.getTap (r, k), line.getPrototype (r + 4 * (15 - k))) << r << "/" << k;
}

TEST (DelayLine, TargetFollowsCompensationAndLimits)
{
    const auto rates = ratesAt (44100.0);
    DelayLine line (true, 24.0f);
    line.prepare (rates, 0);
    ASSERT_EQ (line.getLength(), 1058400);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float request, target;
    };
    // Compensation takes off 9 before the limits apply: 26 becomes 17, while 24.9 would become
    // 15.9 and is lifted to 16. 1058408 is the largest request met in full, at length - 1. NaN
    // ends at the lower limit, so the target stays a number.
    const Case cases[] = {
        { 16537.5f, 16528.5f }, // 3/16 at 120 BPM
        { 26.0f, 17.0f },           { 25.0f, 16.0f },
        { 24.9f, 16.0f },           { 0.0f, 16.0f },
        { -100.0f, 16.0f },         { nan, 16.0f },
        { 1058408.0f, 1058399.0f }, { 1058409.0f, 1058399.0f }, // 24 s and beyond: length - 1
        { 1411200.0f, 1058399.0f }, { inf, 1058399.0f },
    };
    for (const auto& c : cases)
    {
        line.setDelay (c.request);
        EXPECT_EQ (line.getTargetDelay(), c.target) << "request " << c.request;
    }

    // Without compensation the request is the target itself, and the lower limit is 0 instead of
    // 16.
    DelayLine plain (false, 24.0f);
    plain.prepare (rates, 0);
    const Case plainCases[] = {
        { 5.0f, 5.0f }, { 0.0f, 0.0f }, { -3.0f, 0.0f }, { nan, 0.0f }, { 2.0e6f, 1058399.0f }
    };
    for (const auto& c : plainCases)
    {
        plain.setDelay (c.request);
        EXPECT_EQ (plain.getTargetDelay(), c.target) << "request " << c.request;
    }
}

// For a whole-sample delay the line's impulse response is every fourth
// prototype entry, starting one sample past the delay; the compensated
// request lands on the prototype's tap next to its centre.
TEST (DelayLine, ImpulseResponseIsThePrototypeAtTheRequestedLag)
{
    struct Case
    {
        double rateHz;
        float request;
    };
    const Case cases[] = {
        { 44100.0, 0.0f }, { 44100.0, 25.0f }, { 44100.0, 441.0f }, { 48000.0, 1000.0f }, { 96000.0, 4097.0f }
    };

    for (const auto& c : cases)
    {
        const auto rates = ratesAt (c.rateHz);
        DelayLine line (true, 0.1f);
        line.prepare (rates, 0);
        line.setDelay (c.request);
        line.reset();

        const int start = 7;
        const auto out = runLine (line, impulse (6000, (std::size_t) start));
        const int lag = echoLag ((int) c.request);
        const int firstTap = lag - 8;

        for (int n = 0; n < (int) out.size(); ++n)
        {
            // Counts taps from the first sample that answers. Request 441 has target 432, so the
            // response covers lags 433 to 448 and peaks at m = 8; outside these 16 samples the
            // output must be silent.
            const int m = n - start - firstTap;
            const double expected = m >= 0 && m < 16 ? lineResponse (m) : 0.0;
            ASSERT_NEAR (out[(std::size_t) n], expected, 1.0e-7)
                << c.rateHz << " Hz, request " << c.request << ", n " << n;
        }
        EXPECT_EQ ((int) peakIndex (out) - start, lag);
    }
}

// At the longest delay (length - 1) the window reaches 15 samples further
// back than the nominal length: every write position must still read the
// right history, never before the buffer nor onto the newest samples.
TEST (DelayLine, LongestDelayReadsTheRightHistoryAtEveryWritePosition)
{
    const auto rates = ratesAt (44100.0);
    DelayLine line (true, 0.01f);
    line.prepare (rates, 0);
    const int length = line.getLength(); // int (0.01f x 44100) = 440
    line.setDelay (1.0e9f);
    line.reset();
    ASSERT_EQ (line.getTargetDelay(), (float) (length - 1));

    // Impulses 1000 samples apart land at every write position over time.
    const int spacing = 1000, count = 40, total = spacing * count;
    std::vector<float> input ((std::size_t) total, 0.0f);
    // The step of 7 puts the impulses 1007 samples apart, so they meet the ring at shifting
    // positions. The window covers lags 440 to 455, so it never holds two of them.
    for (int k = 0; k < count; ++k)
        input[(std::size_t) (k * spacing + k * 7 % 441)] = 1.0f;

    const auto out = runLine (line, input);
    for (int n = 0; n < total; ++n)
    {
        double expected = 0.0;
        for (int k = 0; k < count; ++k)
        {
            const int m = n - (k * spacing + k * 7 % 441) - (length - 1 + 1);
            if (m >= 0 && m < 16)
                expected += lineResponse (m);
        }
        ASSERT_NEAR (out[(std::size_t) n], expected, 1.0e-7) << "n " << n;
    }
}

// The ring keeps each sample once: windows that start anywhere in it, also
// those that run over its end, must read the history as written, lap after
// lap, and while a clear is under way in slices (before the clear point the
// history reads as silence).
TEST (DelayLine, EveryWindowReadsTheHistoryLapAfterLap)
{
    const auto rates = ratesAt (44100.0);
    const int total = 3000; // over six laps of the 456-slot ring
    const int clearAt = 1700;
    std::vector<float> input ((std::size_t) total);
    std::uint32_t seed = 12345;
    for (auto& x : input)
    {
        seed = seed * 1664525u + 1013904223u;
        x = (float) (seed >> 8) / 8388608.0f - 1.0f;
    }

    for (const float delay : { 0.0f, 1.0f, 17.0f, 200.0f, 424.0f, 438.0f, 439.0f })
        for (const bool sliced : { false, true })
        {
            DelayLine line (false, 0.01f);
            line.prepare (rates, 0);
            line.setDelay (delay);
            line.reset();
            ASSERT_EQ (line.getCurrentDelay(), delay);

            std::vector<float> out ((std::size_t) total);
            for (int n = 0; n < total; ++n)
            {
                // Either clear happens before sample 1700 is processed, and silence is expected
                // from that sample on, even though beginClear leaves the zeroing to later slices.
                if (n == clearAt)
                    sliced ? line.beginClear() : line.clear();
                // At 37 of 456 slots per 50 samples a clear can take 13 slices, longer than one
                // lap of the ring. New input thus lands in slots the clear has not reached, and a
                // later slice must not wipe it.
                if (sliced && n > clearAt && n % 50 == 0)
                    line.clearSlice (37);
                line.process (out[(std::size_t) n], input[(std::size_t) n]);
            }

            for (int n = 0; n < total; ++n)
            {
                double expected = 0.0;
                for (int m = 0; m < 16; ++m)
                {
                    // The newest sample read lies one past the delay: with delay 17 the input of
                    // sample 1700 first appears at 1718. Between the clear and that point the
                    // bound drops the whole window.
                    const int t = n - (int) delay - 1 - m;
                    if (t >= (n >= clearAt ? clearAt : 0))
                        expected += lineResponse (m) * input[(std::size_t) t];
                }
                ASSERT_NEAR (out[(std::size_t) n], expected, 2.0e-6)
                    << "delay " << delay << (sliced ? " sliced" : "") << ", sample " << n;
            }
        }
}

TEST (DelayLine, DelayGlidesGeometricallyAtTheRateScaledCoefficient)
{
    for (const double rateHz : { 44100.0, 48000.0, 96000.0 })
    {
        const auto rates = ratesAt (rateHz);
        DelayLine line (true, 1.0f);
        line.prepare (rates, 0);
        EXPECT_FLOAT_EQ (line.getDelayCoefficient(), 1.0e-4f * rates.rateScaleSingle);

        line.setDelay (109.0f);
        line.reset();
        ASSERT_EQ (line.getCurrentDelay(), 100.0f);
        line.setDelay (1009.0f);

        const int steps = 20000;
        float out = 0.0f;
        for (int n = 0; n < steps; ++n)
            line.process (out, 0.0f);
        // Each step closes the same fraction c of the gap, which leaves 900 x (1 - c)^n. With c =
        // 1e-4, 20000 steps leave 0.135 of it, about 122 samples, so the delay is near 878.
        const double expected = 1000.0 - 900.0 * std::pow (1.0 - (double) line.getDelayCoefficient(), steps);
        EXPECT_NEAR (line.getCurrentDelay(), expected, 1.0e-3 * 900.0) << rateHz;
    }
}

TEST (DelayLine, PrepareForAHigherRateGrowsTheLine)
{
    SampleRateCoefficients rates;
    rates.init (44100.0);
    DelayLine line (true, 0.5f);
    line.prepare (rates, 0);
    EXPECT_EQ (line.getLength(), 22050);

    rates.init (96000.0);
    line.prepare (rates, 0);
    EXPECT_EQ (line.getLength(), 48000);
    // The target is 47999, the last one the grown line allows and more than twice its former
    // length, so memory still sized for 44100 Hz could not give this echo.
    line.setDelay (47999.0f + 9.0f);
    line.reset();
    const auto out = runLine (line, impulse (48100));
    EXPECT_EQ ((int) peakIndex (out), 47999 + 9);
    EXPECT_NEAR (out[47999 + 9], prototype (32), 1.0e-7);
}

TEST (DelayLine, ClearSilencesTheContentButKeepsTheDelay)
{
    const auto rates = ratesAt (44100.0);
    DelayLine line (true, 0.1f);
    line.prepare (rates, 0);
    line.setDelay (100.0f);
    line.reset();
    // With target 91 the first of these ones would answer at sample 92, so they are still inside
    // at the clear. The 200 silent samples would bring out any that were left.
    runLine (line, std::vector<float> (50, 1.0f));
    line.clear();
    const auto out = runLine (line, std::vector<float> (200, 0.0f));
    for (const auto x : out)
        ASSERT_EQ (x, 0.0f);
    EXPECT_EQ (line.getTargetDelay(), 91.0f);
}

TEST (DelayLine, PrepareAndResetZeroOnlyARingThatWasWritten)
{
    // The engine prepares at construction and again for the host: a ring
    // nothing wrote since it was zeroed must not be zeroed again, and one
    // that holds samples must read as silence afterwards at either rate.
    struct Case
    {
        const char* name;
        bool writeFirst;
        double secondRateHz;
    };
    for (const Case& c : { Case { "untouched, same rate", false, 44100.0 }, Case { "written, same rate", true, 44100.0 },
                           Case { "written, grown", true, 96000.0 } })
    {
        DelayLine line (true, 0.1f);
        const auto first = ratesAt (44100.0), second = ratesAt (c.secondRateHz);
        line.prepare (first, 0);
        line.setDelay (100.0f);
        if (c.writeFirst)
            runLine (line, std::vector<float> (300, 1.0f));

        // Silence alone cannot show whether a clean ring was zeroed again; the counter can. It is
        // read after the first prepare, so only the second prepare and the reset count.
        const auto before = line.getClearedSampleCount();
        line.prepare (second, 0);
        line.reset();
        // Prepare finishes its zeroing before it returns, so the reset finds nothing to clear and
        // starts no sliced clear.
        EXPECT_FALSE (line.isClearing()) << c.name;
        if (! c.writeFirst)
            EXPECT_EQ (line.getClearedSampleCount(), before) << c.name;

        for (const auto x : runLine (line, std::vector<float> (300, 0.0f)))
            ASSERT_EQ (x, 0.0f) << c.name;

        // A single written sample marks the ring as used. Reset without prepare then only begins
        // the clear, which is still under way when it returns.
        runLine (line, std::vector<float> (1, 1.0f));
        line.reset();
        EXPECT_TRUE (line.isClearing()) << c.name << ": a written ring is cleared after a reset";
    }
}

} // namespace DelayLineTest
