#include "engine/core/OutputMeter.h"

#include <gtest/gtest.h>

#include <cmath>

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

} // namespace OutputMeterTest
