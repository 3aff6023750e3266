#include "engine/blocks/SilenceDetector.h"
#include "engine/blocks/ReferenceRates.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

namespace SilenceDetectorTest
{

namespace
{
int updatesUntilInactive (SilenceDetector& detector, bool left, int limit)
{
    for (int n = 1; n <= limit; ++n)
    {
        detector.update();
        if (! (left ? detector.isLeftActive() : detector.isRightActive()))
            return n;
    }
    return -1;
}

TEST (SilenceDetector, GoesIdleWhenTheLevelOrTheHoldRunsOut)
{
    // Hold 0 s: the level 1 decays by 1 - 4e-4 per update and the side goes
    // idle at the first update that leaves it below the threshold:
    // n = floor (ln (threshold) / ln (1 - 4e-4)) + 1, about 27700 (0.63 s).
    // Hold 24 s: the clock, 1/44100 s per update, decides: 24 x 44100 updates
    // (one more where the summed clock rounds just below 24 s).
    const int levelUpdates = (int) std::floor (std::log (SilenceDetector::threshold) / std::log (1.0 - 4.0e-4)) + 1;
    EXPECT_NEAR (levelUpdates / 44100.0, 0.63, 0.005);

    struct Case
    {
        double holdSeconds;
        int minUpdates, maxUpdates;
    };
    const Case cases[] = { { 0.0, levelUpdates, levelUpdates }, { 24.0, 1058400, 1058401 } };
    for (const auto& c : cases)
    {
        for (const bool left : { true, false })
        {
            SilenceDetector detector;
            detector.prepare (referenceRates(), c.holdSeconds);
            EXPECT_FALSE (detector.isActive());
            left ? detector.markLeft (-0.5) : detector.markRight (0.5);
            EXPECT_TRUE (left ? detector.isLeftActive() : detector.isRightActive());
            EXPECT_FALSE (left ? detector.isRightActive() : detector.isLeftActive());

            const int updates = updatesUntilInactive (detector, left, 2000000);
            EXPECT_GE (updates, c.minUpdates) << c.holdSeconds;
            EXPECT_LE (updates, c.maxUpdates) << c.holdSeconds;
        }
    }
}

TEST (SilenceDetector, QuietSamplesDoNotCountAndTheClockIsShared)
{
    for (const bool leftFirst : { true, false })
    {
        SilenceDetector detector;
        detector.prepare (referenceRates(), 24.0);

        detector.markLeft (SilenceDetector::threshold); // not above the threshold
        detector.markRight (-SilenceDetector::threshold);
        EXPECT_FALSE (detector.isActive());

        // A loud sample on either side restarts the one clock: the side loud
        // at 0 s is kept active until 24 s after the other side's 12 s.
        leftFirst ? detector.markLeft (1.0) : detector.markRight (1.0);
        for (int n = 0; n < 12 * 44100; ++n)
            detector.update();
        leftFirst ? detector.markRight (1.0) : detector.markLeft (1.0);
        for (int n = 0; n < 24 * 44100 - 10; ++n)
            detector.update();
        EXPECT_TRUE (detector.isRightActive()) << leftFirst;
        EXPECT_TRUE (detector.isLeftActive()) << leftFirst;
        for (int n = 0; n < 20; ++n)
            detector.update();
        EXPECT_FALSE (detector.isActive()) << leftFirst;

        detector.markLeft (1.0);
        detector.reset();
        EXPECT_FALSE (detector.isActive());
    }
}

TEST (SilenceDetector, ASideSilentWhileTheOtherPlaysNeverDecaysIntoDenormals)
{
    SampleRateCoefficients rates;
    rates.init (44100.0);
    SilenceDetector detector;
    detector.prepare (rates, 24.0);

    detector.markRight (1.0);
    for (int n = 0; n < 44100 * 45; ++n)
    {
        detector.markLeft (0.5);
        detector.update();
        ASSERT_NE (std::fpclassify (detector.getLevelRight()), FP_SUBNORMAL) << n;
    }
    // The clock is shared, so the silent side stays active as long as the
    // other one plays; only its level has gone, to an exact 0.
    EXPECT_TRUE (detector.isActive());
    EXPECT_EQ (detector.getLevelRight(), 0.0);
}

TEST (SilenceDetector, HoldsTwentyFourSecondsAfterTheLastLoudSample)
{
    for (const double rateHz : { 44100.0, 96000.0 })
    {
        SampleRateCoefficients rates;
        rates.init (rateHz);
        SilenceDetector detector;
        detector.prepare (rates, 24.0);
        detector.markLeft (-0.01);
        detector.markRight (1.0e-5); // below the threshold: stays inactive
        EXPECT_TRUE (detector.isLeftActive());
        EXPECT_FALSE (detector.isRightActive());

        long samples = 0;
        while (detector.isActive() && samples < 10 * 44100 * 24)
        {
            detector.update();
            ++samples;
        }
        EXPECT_NEAR ((double) samples, 24.0 * rateHz, 1.0) << rateHz;
    }
}
} // namespace

// The promise the voice renders its blocks on: staysActiveFor (n) is true
// exactly when n unmarked updates leave the detector active after each, and
// marks in between only lengthen that.
TEST (SilenceDetector, SaysExactlyHowLongItStaysActive)
{
    struct Case
    {
        double holdSeconds;
        bool left, right; // sides marked loud at the start
        int quietUpdatesFirst; // unmarked updates before asking
    };
    const Case cases[] = {
        { 0.0, true, false, 0 },    { 0.0, true, false, 27600 },    { 0.0, false, true, 27690 },
        { 0.0, true, true, 27650 }, { 24.0, true, false, 1058350 }, { 24.0, false, true, 1000 },
        { 0.0, false, false, 0 },
    };
    for (const auto& c : cases)
    {
        SilenceDetector detector;
        detector.prepare (referenceRates(), c.holdSeconds);
        if (c.left)
            detector.markLeft (1.0);
        if (c.right)
            detector.markRight (-1.0);
        for (int i = 0; i < c.quietUpdatesFirst; ++i)
            detector.update();

        for (int n = 0; n <= 200; ++n)
        {
            SilenceDetector quiet = detector;
            bool activeThroughout = quiet.isActive();
            for (int i = 0; i < n; ++i)
            {
                quiet.update();
                activeThroughout = activeThroughout && quiet.isActive();
            }
            ASSERT_EQ (detector.staysActiveFor (n), activeThroughout)
                << "hold " << c.holdSeconds << ", after " << c.quietUpdatesFirst << " quiet updates, n " << n;

            // A loud sample on either side at any point keeps the promise.
            if (activeThroughout)
            {
                SilenceDetector marked = detector;
                for (int i = 0; i < n; ++i)
                {
                    (i % 2 == 0 ? marked.markLeft (i % 3 == 0 ? 0.5 : 0.0) : marked.markRight (0.25));
                    marked.update();
                    ASSERT_TRUE (marked.isActive()) << "marked, n " << n << ", update " << i;
                }
            }
        }
    }
}

// A run marked in one call against each sample's marks and update in turn:
// the same activity and levels after every run, and the same course after
// the last (the clock included), with a 0 s and a 24 s hold. Runs are loud,
// quiet, loud on one side only, or loud only in the output signal.
TEST (SilenceDetector, ARunMarkedInOneCallLeavesWhatEachSampleInTurnLeaves)
{
    for (const double holdSeconds : { 0.0, 24.0 })
    {
        SilenceDetector inRuns, inTurn;
        for (auto* detector : { &inRuns, &inTurn })
            detector->prepare (referenceRates(), holdSeconds);

        std::mt19937 random (11);
        std::uniform_int_distribution<int> runLength (0, 64), kind (0, 4);
        std::uniform_real_distribution<float> loud (-1.0f, 1.0f), quiet (-1.0e-5f, 1.0e-5f);
        std::array<std::array<float, 64>, 4> signals {}; // input left, output left, input right, output right
        for (int runIndex = 0; runIndex < 3000; ++runIndex)
        {
            const int length = runLength (random);
            const int what = runIndex > 2000 ? 1 : kind (random); // a long quiet stretch at the end
            for (int i = 0; i < length; ++i)
                for (std::size_t signal = 0; signal < signals.size(); ++signal)
                {
                    const bool isLoud = what == 0 || (what == 2 && signal < 2) || (what == 3 && signal == 3)
                                        || (what == 4 && i == length / 2);
                    signals[signal][(std::size_t) i] = isLoud ? loud (random) : quiet (random);
                }

            inRuns.markAndUpdateRun<float, 2, 2> ({ signals[0].data(), signals[1].data() },
                                                  { signals[2].data(), signals[3].data() }, length);
            for (int i = 0; i < length; ++i)
            {
                inTurn.markLeft (signals[0][(std::size_t) i]);
                inTurn.markLeft (signals[1][(std::size_t) i]);
                inTurn.markRight (signals[2][(std::size_t) i]);
                inTurn.markRight (signals[3][(std::size_t) i]);
                inTurn.update();
            }
            ASSERT_EQ (inRuns.isLeftActive(), inTurn.isLeftActive()) << "run " << runIndex;
            ASSERT_EQ (inRuns.isRightActive(), inTurn.isRightActive()) << "run " << runIndex;
            ASSERT_EQ (inRuns.getLevelLeft(), inTurn.getLevelLeft()) << "run " << runIndex;
            ASSERT_EQ (inRuns.getLevelRight(), inTurn.getLevelRight()) << "run " << runIndex;
        }
        for (int updates = 0; updates < 2000000 && inTurn.isActive(); ++updates)
        {
            inRuns.update();
            inTurn.update();
            ASSERT_EQ (inRuns.isActive(), inTurn.isActive()) << "update " << updates << " after the runs";
        }
    }
}

} // namespace SilenceDetectorTest
