#pragma once

#include "engine/core/VelmoraCore.h"

#include <algorithm>
#include <vector>

/** Renders one second of a busy bass line through a prepared core: a
    sixteenth note every 125 ms, every other one accented, most of them
    slurred into the next, in blocks of a host's size. */
class BusyBassLine
{
public:
    BusyBassLine (double hostRateHz, int blockSizeToUse)
        : hostRate (hostRateHz),
          blockSize (blockSizeToUse),
          left ((size_t) blockSizeToUse),
          right ((size_t) blockSizeToUse)
    {
    }

    void renderOneSecond (VelmoraCore& core)
    {
        static constexpr int notes[] = { 36, 36, 48, 36, 39, 36, 43, 41 };
        const int stepSamples = (int) (hostRate * 0.125);
        const auto secondSamples = (int) hostRate;
        int step = 0;

        for (int start = 0; start < secondSamples; start += blockSize)
        {
            if (start / stepSamples >= step)
            {
                if (step % 3 != 2)
                    core.queueNoteOff (notes[(step + 7) % 8]);
                core.queueNoteOn (notes[step % 8], step % 2 == 0 ? 120 : 60);
                ++step;
            }

            std::fill (left.begin(), left.end(), 0.0f);
            std::fill (right.begin(), right.end(), 0.0f);
            core.render (left.data(), right.data(), std::min (blockSize, secondSamples - start), false);
        }
    }

    const float* getLastBlock() const noexcept { return left.data(); }

private:
    double hostRate;
    int blockSize;
    std::vector<float> left, right;
};
