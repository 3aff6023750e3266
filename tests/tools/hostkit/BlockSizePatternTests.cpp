/*
 * Checks that a comma-separated list of block sizes is repeated until a render of a given length
 * is used up, and that lists which could not get there are refused. The table drives one test that
 * compares the exact blocks and their sum.
 */
#include "tools/hostkit/BlockSizePattern.h"

#include <gtest/gtest.h>

#include <numeric>

namespace BlockSizePatternTests
{

namespace
{
struct SplitCase
{
    const char* pattern;
    int64_t totalSamples;
    std::vector<int> expectedBlocks;
};

class BlockSplit : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P (BlockSplit, CutsTheRenderIntoTheRepeatedSizes)
{
    const auto& testCase = GetParam();
    const auto pattern = BlockSizePattern::parse (testCase.pattern);
    ASSERT_TRUE (pattern.has_value());

    const auto blocks = pattern->blocksFor (testCase.totalSamples);
    EXPECT_EQ (blocks, testCase.expectedBlocks);
    // The last block is cut to fit. For "256,0,1" and 600 samples, two rounds use 514, so the next
    // 256 becomes 86.
    EXPECT_EQ (std::accumulate (blocks.begin(), blocks.end(), int64_t { 0 }), testCase.totalSamples);
}

INSTANTIATE_TEST_SUITE_P (Patterns, BlockSplit,
                          ::testing::Values (SplitCase { "512", 1200, { 512, 512, 176 } },
                                             SplitCase { "512", 1024, { 512, 512 } },
                                             SplitCase { "256,0,1", 600, { 256, 0, 1, 256, 0, 1, 86 } },
                                             SplitCase { "0,3", 7, { 0, 3, 0, 3, 0, 1 } },
                                             SplitCase { "3,0", 6, { 3, 0, 3 } }, // no empty block after the end
                                             SplitCase { " 1 , 2 ", 4, { 1, 2, 1 } }, SplitCase { "64", 0, {} }));

TEST (BlockSizePattern, RefusesPatternsThatCannotFinish)
{
    // Zeros alone would repeat without using up a sample, so at least one size must be positive.
    // The last text is too large for an int.
    for (const auto* text : { "", "0", "0,0", "-1,5", "a", "5,,3", "1.5", "1e3", "99999999999" })
        EXPECT_FALSE (BlockSizePattern::parse (text).has_value()) << "pattern \"" << text << '"';

    EXPECT_FALSE (BlockSizePattern::fromSizes ({}).has_value());
}

TEST (BlockSizePattern, PreparesForTheLargestSize)
{
    // The largest size counts wherever it stands in the list, here third.
    EXPECT_EQ (BlockSizePattern::parse ("1,0,300,17")->getMaximumBlockSize(), 300);
    EXPECT_EQ (BlockSizePattern::fixed (128).getMaximumBlockSize(), 128);
    EXPECT_EQ (BlockSizePattern::parse ("1,0,300,17")->toString(), "1,0,300,17");
}
} // namespace

} // namespace BlockSizePatternTests
