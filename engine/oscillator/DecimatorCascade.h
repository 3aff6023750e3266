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

    /** A run of internal steps at once, for a counter at 0 or 16 at its start and a
        multiple of sixteen steps (at most maximumBlockSteps): every stage gets the
        same inputs in the same order as with one process() call per step (bit for
        bit). Writes the outputs of stage 5, one for each time the five low bits of
        the counter were all set, and returns how many.

        Where the processor has AVX2 and the run starts with the counter at 0 and
        holds whole cycles of 32 steps, each cycle runs through all five stages with
        every stage's state in registers: a stage's results come as the next stage's
        input pairs without going through memory. Otherwise stage by stage over the
        run. */
    int processBlock (const double* input, int numSteps, double* output) noexcept;

    static constexpr int maximumBlockSteps = 64 * 16;

private:
    int processStageByStage (const double* input, int numSteps, double* output) noexcept;

    std::array<HalfbandDecimator, 5> stages {};
    // Each stage's outputs over a run, the next stage's inputs.
    std::array<double, maximumBlockSteps / 2> half;
    std::array<double, maximumBlockSteps / 4> quarter;
    std::array<double, maximumBlockSteps / 8> eighth;
    std::array<double, maximumBlockSteps / 16> sixteenth;
};
