#pragma once

#include <array>

// Four single-precision stereo bell sections in series, side by side on
// eight lanes (see BasicBiquadFilter::processFourInSeries, the one caller,
// which asks cpu_features::hasAvx2() first).
namespace biquad_series_avx2
{
// One section as the lanes take it: its coefficients as stageLanes forms
// them, and where its states live (read before the run, written after it).
struct BellSection
{
    float level, g, gPlusTwoDamping, h, first, decay;
    std::array<float, 2>*state1, *state2, *declick, *lastOutput;
};

// The four sections in series over the block, section k a sample behind
// section k - 1 (filling and draining the lanes at the block's ends): each
// one's states before the block are read and after it written, and the
// samples end as the last section gave them.
void runFourBells (const std::array<BellSection, 4>& sections, float* left, float* right, int numSamples) noexcept;
} // namespace biquad_series_avx2
