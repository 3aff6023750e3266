/*
 * Checks the transport position that a host reports to a plug-in: how it moves with the blocks,
 * wraps in a loop and maps to quarter notes and bars. Tests set the rate, tempo and transport
 * first, then either advance block by block and read the position, or ask for the position at a
 * given sample. Expected values are worked out from sample counts, independently of the play head.
 */
#include "tools/hostkit/HostPlayHead.h"

#include <gtest/gtest.h>

#include <vector>

namespace HostPlayHeadTests
{

namespace
{
struct AdvanceCase
{
    double sampleRateHz;
    double tempoBpm;
    std::vector<int> blocks;
};

class PlayHeadAdvance : public ::testing::TestWithParam<AdvanceCase>
{
};

TEST_P (PlayHeadAdvance, MovesExactlyByEachBlockWhilePlaying)
{
    const auto& testCase = GetParam();
    HostPlayHead playHead;
    playHead.setSampleRate (testCase.sampleRateHz);
    playHead.setTempoBpm (testCase.tempoBpm);
    playHead.setPlaying (true);

    // The expected time is derived from the whole sample count after each block, so an error that
    // builds up over many blocks shows.
    int64_t expectedSamples = 0;

    for (auto block : testCase.blocks)
    {
        playHead.advance (block);
        expectedSamples += block;

        const auto position = playHead.getPosition();
        ASSERT_TRUE (position.hasValue());
        EXPECT_EQ (*position->getTimeInSamples(), expectedSamples);

        const auto seconds = (double) expectedSamples / testCase.sampleRateHz;
        EXPECT_NEAR (*position->getTimeInSeconds(), seconds, 1.0e-12);
        EXPECT_NEAR (*position->getPpqPosition(), seconds * testCase.tempoBpm / 60.0, 1.0e-9);
    }
}

// Blocks of 0 must leave the position alone. The last case runs 5000 blocks of 441, which is
// 2205000 samples or 100 seconds at 22050 Hz, where rounding drift would have had time to grow.
INSTANTIATE_TEST_SUITE_P (Blocks, PlayHeadAdvance,
                          ::testing::Values (AdvanceCase { 48000.0, 120.0, { 512, 512, 512 } },
                                             AdvanceCase { 44100.0, 133.0, { 1, 0, 37, 0, 4096, 1 } },
                                             AdvanceCase { 96000.0, 60.0, { 0, 0, 7 } },
                                             AdvanceCase { 22050.0, 999.0, std::vector<int> (5000, 441) }));

TEST (HostPlayHead, StaysWhereItIsWhenStopped)
{
    HostPlayHead playHead;
    playHead.setPositionSamples (1000);
    // Playing was not switched on, so advancing by a block leaves the position at 1000.
    playHead.advance (512);

    const auto position = playHead.getPosition();
    EXPECT_EQ (*position->getTimeInSamples(), 1000);
    EXPECT_FALSE (position->getIsPlaying());
}

TEST (HostPlayHead, ReportsTransportWithoutLoopOrRecording)
{
    HostPlayHead playHead;
    playHead.setTempoBpm (97.5);
    playHead.setTimeSignature (7, 8);
    playHead.setPlaying (true);

    const auto position = playHead.getPosition();
    EXPECT_EQ (*position->getBpm(), 97.5);
    EXPECT_EQ (position->getTimeSignature()->numerator, 7);
    EXPECT_EQ (position->getTimeSignature()->denominator, 8);
    EXPECT_TRUE (position->getIsPlaying());
    EXPECT_FALSE (position->getIsLooping());
    EXPECT_FALSE (position->getIsRecording());
    EXPECT_FALSE (position->getLoopPoints().hasValue());
}

TEST (HostPlayHead, ALoopMovesTheNextBlockBackByItsLength)
{
    HostPlayHead playHead;
    playHead.setSampleRate (48000.0);
    playHead.setTempoBpm (120.0);
    // At 120 BPM and 48000 Hz a quarter note is 24000 samples, so 1.5 of them are 36000.
    EXPECT_EQ (playHead.samplesOfQuarterNotes (1.5), 36000);
    // The loop is given in samples and covers quarter notes 1 to 2, a length of 24000.
    playHead.setLoop (24000, 48000);
    playHead.setPositionSamples (40000);
    playHead.setPlaying (true);

    playHead.advance (5000);
    EXPECT_EQ (playHead.getPositionSamples(), 45000);
    // 45000 + 5000 = 50000 is past the loop end at 48000; going back by the loop length gives
    // 26000. The 2000 samples of overshoot are kept, where a jump to the loop start would lose
    // them.
    playHead.advance (5000);
    EXPECT_EQ (playHead.getPositionSamples(), 26000);

    const auto position = playHead.getPosition();
    EXPECT_TRUE (position->getIsLooping());
    EXPECT_EQ (position->getLoopPoints()->ppqStart, 1.0);
    EXPECT_EQ (position->getLoopPoints()->ppqEnd, 2.0);
}

struct BarCase
{
    double sampleRateHz;
    double tempoBpm;
    int numerator;
    int denominator;
    // Position asked for, counted from the start of the song at sample 0.
    int64_t sample;
    double expectedBarStartPpq;
    // Number of complete bars before the sample, so the first bar is 0.
    int64_t expectedBarCount;
};

class PlayHeadBars : public ::testing::TestWithParam<BarCase>
{
};

// Quarter notes last 60 / tempo seconds; a bar lasts numerator * 4 / denominator quarters.
TEST_P (PlayHeadBars, FindsTheLastBarStart)
{
    const auto& testCase = GetParam();
    HostPlayHead playHead;
    playHead.setSampleRate (testCase.sampleRateHz);
    playHead.setTempoBpm (testCase.tempoBpm);
    playHead.setTimeSignature (testCase.numerator, testCase.denominator);

    // Asks for a position directly, without playing or advancing.
    const auto position = playHead.positionAt (testCase.sample);
    EXPECT_NEAR (*position.getPpqPositionOfLastBarStart(), testCase.expectedBarStartPpq, 1.0e-9);
    EXPECT_EQ (*position.getBarCount(), testCase.expectedBarCount);
}

// Pairs one sample apart pin the bar line: 79379 is still in bar 0 and 79380 starts bar 1, since 3
// * 26460 = 79380. For 6/8 a bar is 3 quarters or 72000 samples, so 143999 is the last sample of
// bar 1. The later cases put exact bar lines far from zero, where rounding down a slightly low
// quotient would report the bar before.
INSTANTIATE_TEST_SUITE_P (
    Signatures, PlayHeadBars,
    ::testing::Values (BarCase { 48000.0, 120.0, 4, 4, 0, 0.0, 0 }, // 24000 samples per quarter
                       BarCase { 48000.0, 120.0, 4, 4, 95999, 0.0, 0 },
                       BarCase { 48000.0, 120.0, 4, 4, 96000, 4.0, 1 }, // exactly on a bar line
                       BarCase { 48000.0, 120.0, 4, 4, 200000, 8.0, 2 },
                       BarCase { 48000.0, 120.0, 7, 8, 84000, 3.5, 1 }, // 3.5 quarters per bar
                       BarCase { 48000.0, 120.0, 6, 8, 143999, 3.0, 1 },
                       BarCase { 44100.0, 100.0, 3, 4, 79380, 3.0, 1 }, // 26460 samples per quarter
                       BarCase { 44100.0, 100.0, 3, 4, 79379, 0.0, 0 },
                       BarCase { 44100.0, 100.0, 3, 4, 79380 * 1000, 3000.0, 1000 },
                       BarCase { 44100.0, 100.0, 4, 4, 1799280, 68.0, 17 })); // 105840 samples per bar
} // namespace

} // namespace HostPlayHeadTests
