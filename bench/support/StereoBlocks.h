#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

// One pass of a stereo signal through an effect's processBlock in blocks of
// blockSize, as the core runs it: each block is copied into the work buffers
// (at least blockSize long) and processed in place.
template <typename Effect>
void processInBlocks (Effect& effect, const std::vector<float>& inputLeft, const std::vector<float>& inputRight,
                      int blockSize, std::vector<float>& left, std::vector<float>& right)
{
    const auto length = (int) inputLeft.size();
    for (int start = 0; start < length; start += blockSize)
    {
        const int count = std::min (blockSize, length - start);
        std::copy_n (inputLeft.begin() + start, count, left.begin());
        std::copy_n (inputRight.begin() + start, count, right.begin());
        effect.processBlock (left.data(), right.data(), count);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
}
