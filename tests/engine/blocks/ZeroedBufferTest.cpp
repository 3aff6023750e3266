#include "engine/blocks/ZeroedBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <utility>

// Lines take their zeros from the allocation instead of writing them, so a
// buffer must read as zeros wherever it was never written, at the sizes the
// lines use (large blocks come from the system, small ones from the heap,
// which may hand back memory that held samples).

TEST (ZeroedBuffer, ReadsZerosWhereverNothingWasWritten)
{
    for (const std::size_t count : { (std::size_t) 1, (std::size_t) 1000, (std::size_t) 2117664 })
    {
        ZeroedBuffer<float> used;
        used.allocateZeroed (count);
        std::fill (used.begin(), used.end(), 1.0f);
        used = ZeroedBuffer<float>(); // back to the heap, holding ones

        ZeroedBuffer<float> buffer;
        buffer.allocateZeroed (count);
        ASSERT_EQ (buffer.size(), count);
        EXPECT_TRUE (std::all_of (buffer.begin(), buffer.end(), [] (float x) { return x == 0.0f; })) << count;

        std::fill (buffer.begin(), buffer.end(), -3.0f);
        buffer.clear();
        EXPECT_TRUE (std::all_of (buffer.begin(), buffer.end(), [] (float x) { return x == 0.0f; })) << count;
    }
}

TEST (ZeroedBuffer, CopiesOwnTheirSamplesAndMovesLeaveNothingBehind)
{
    ZeroedBuffer<double> original;
    original.allocateZeroed (64);
    original[7] = 0.25;

    auto copy = original;
    copy[7] = 0.5;
    EXPECT_EQ (original[7], 0.25);
    ASSERT_EQ (copy.size(), (std::size_t) 64);

    auto moved = std::move (copy);
    EXPECT_EQ (moved[7], 0.5);
    EXPECT_TRUE (copy.empty()); // NOLINT(bugprone-use-after-move): the moved-from state is the point
    copy.clear(); // an emptied buffer clears nothing and does not crash
}
