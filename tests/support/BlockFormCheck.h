#pragma once

#include <gtest/gtest.h>

#include <vector>

/** Runs count stereo samples through single one pair a call and, in place,
    through blocked as one processBlock; succeeds when the block's output
    equals the single calls' sample for sample. */
template <typename Effect>
::testing::AssertionResult blockEqualsOnePairACall (Effect& single, Effect& blocked, float* left, float* right,
                                                    int count)
{
    std::vector<float> expectedLeft (left, left + count), expectedRight (right, right + count);
    for (int i = 0; i < count; ++i)
        single.process (expectedLeft[(size_t) i], expectedRight[(size_t) i]);
    blocked.processBlock (left, right, count);
    for (int i = 0; i < count; ++i)
        if (! (left[i] == expectedLeft[(size_t) i] && right[i] == expectedRight[(size_t) i]))
            return ::testing::AssertionFailure() << "sample " << i << " of a block of " << count;
    return ::testing::AssertionSuccess();
}
