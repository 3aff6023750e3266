#include "engine/blocks/ZeroedBuffer.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ZeroedBufferTest
{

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

// The audio thread must not be the first to touch a line's memory: a page
// the system maps on first use is a page fault in the middle of a block.
TEST (ZeroedBuffer, EveryPageIsMappedWhenTheBufferIsSized)
{
    const auto pageBytes = (std::size_t) sysconf (_SC_PAGESIZE);
    ZeroedBuffer<float> line;
    // Past 32 MB, which the C library always maps afresh however much it
    // freed before: without the writes, none of these pages would be there.
    line.allocateZeroed (9000000);

    // mincore wants the page-aligned start of the range.
    const auto start = reinterpret_cast<std::uintptr_t> (line.data()) / pageBytes * pageBytes;
    const auto end = reinterpret_cast<std::uintptr_t> (line.data() + line.size());
    std::vector<unsigned char> resident ((end - start + pageBytes - 1) / pageBytes);
    ASSERT_EQ (mincore (reinterpret_cast<void*> (start), end - start, resident.data()), 0);

    const auto mapped =
        std::count_if (resident.begin(), resident.end(), [] (unsigned char page) { return (page & 1) != 0; });
    EXPECT_EQ ((std::size_t) mapped, resident.size());
}

} // namespace ZeroedBufferTest
