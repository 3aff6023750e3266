#pragma once

#include "engine/blocks/HalfbandDecimator.h"

#include <array>

/*  The oscillator's 32x decimation: five halfband decimators in a row, clocked by the
    oscillator's 0..31 internal step counter. Stage 1 runs on every step, stage 2 when
    the counter is odd (stage 1 has just completed a sample), stage 3 when its two low
    bits are set, stage 4 three, stage 5 four; so when all five low bits are set the
    result is one sample at 1/32 of the internal rate.

    The stages and the counter must start together (both at zero after reset()), so
    that every stage sees its input pairs in the order of its own phase toggle.
    Audio thread; no allocation. */
class DecimatorCascade
{
public:
    void reset() noexcept
    {
        for (auto& stage : stages)
            stage.reset();
    }

    /** One internal step; returns the newest output of the last stage that ran. */
    double process (double x, int stepCounter) noexcept
    {
        x = stages[0].process (x);
        if ((stepCounter & 1) == 0)
            return x;
        x = stages[1].process (x);
        if ((stepCounter & 3) != 3)
            return x;
        x = stages[2].process (x);
        if ((stepCounter & 7) != 7)
            return x;
        x = stages[3].process (x);
        if ((stepCounter & 15) != 15)
            return x;
        return stages[4].process (x);
    }

    /** Sixteen internal steps at once, for a counter running from 0 to 15 or from 16
        to 31: every stage gets the same inputs in the same order as with sixteen
        process() calls (bit for bit), but stage by stage over the block. Returns the
        newest output of stage 5, the decimated sample after the 16..31 block. */
    double processSixteen (const double* input) noexcept
    {
        double half[8], quarter[4], eighth[2];
        stages[0].processBlock (input, half, 16);
        stages[1].processBlock (half, quarter, 8);
        stages[2].processBlock (quarter, eighth, 4);
        double sixteenth;
        stages[3].processBlock (eighth, &sixteenth, 2);
        return stages[4].process (sixteenth);
    }

private:
    std::array<HalfbandDecimator, 5> stages {};
};
