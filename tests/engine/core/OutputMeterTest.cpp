#include "engine/core/OutputMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace OutputMeterTest
{

TEST (OutputMeter, SegmentsLightUpToThePeakWithHalfAStepOfHeadroom)
{
    // Segment k stands for 6 - 3k dB and lights when peak + 1.5 dB reaches it.
    struct Case
    {
        double peakDb;
        int firstLit;
    };
    const Case cases[] = { { 0.0, 2 }, { 6.0, 0 }, { -3.0, 3 }, { -10.0, 5 }, { -40.0, 11 } };

    for (const auto& c : cases)
    {
        OutputMeter meter;
        meter.process (std::pow (10.0, c.peakDb / 20.0), 0.0);

        for (int k = 0; k < OutputMeter::numSegments; ++k)
            EXPECT_EQ (meter.getLedLeft (k), k >= c.firstLit ? 1.0f : 0.0f) << c.peakDb << " dB, segment " << k;
    }
}

TEST (OutputMeter, PeakHoldStaysOneSecondThenSinks)
{
    OutputMeter meter;
    meter.process (1.0, 1.0);
    for (int i = 0; i < 44100; ++i)
        meter.process (0.0, 0.0);

    // The bar has fallen (0.9999^44100 is about -38 dB) but the hold segment of 0 dB is lit.
    EXPECT_EQ (meter.getLedLeft (2), 1.0f);
    EXPECT_EQ (meter.getLedLeft (10), 0.0f);

    for (int i = 0; i < 44100; ++i)
        meter.process (0.0, 0.0);
    EXPECT_EQ (meter.getLedLeft (2), 0.0f);
}

TEST (OutputMeter, ABlockLightsWhatItsPairsOneAtATimeLight)
{
    // Bursts and silences over two seconds, so that peaks rise and fall and
    // holds are taken, kept and sink; blocks of random lengths.
    std::mt19937 random (7);
    std::uniform_real_distribution<double> level (-2.0, 2.0);
    std::vector<double> left (88200), right (88200);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        const bool burst = (i / 11025) % 3 == 0;
        left[i] = burst ? level (random) : 0.0;
        right[i] = burst ? 0.5 * level (random) : 0.0;
    }

    OutputMeter pairs, blocks;
    std::uniform_int_distribution<int> length (0, 32);
    for (std::size_t start = 0; start < left.size();)
    {
        const auto count = std::min ((std::size_t) length (random), left.size() - start);
        for (std::size_t i = start; i < start + count; ++i)
            pairs.process (left[i], right[i]);
        blocks.processBlock (left.data() + start, right.data() + start, (int) count);
        start += count;

        for (int k = 0; k < OutputMeter::numSegments; ++k)
        {
            ASSERT_EQ (blocks.getLedLeft (k), pairs.getLedLeft (k)) << "sample " << start << ", segment " << k;
            ASSERT_EQ (blocks.getLedRight (k), pairs.getLedRight (k)) << "sample " << start << ", segment " << k;
        }
    }
}

} // namespace OutputMeterTest
