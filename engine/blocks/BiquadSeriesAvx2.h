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

// Section k takes sample t - k at step t, for t in begin .. end - 1: the
// first section reads the block's samples; each later one the output the
// section before it gave one step earlier, which the samples begin - 1,
// begin - 2 and begin - 3 hold (as the first three sections gave them) when
// the run starts. The last section's outputs land three samples back; after
// the run, end - 1, end - 2 and end - 3 hold the first three sections'
// latest outputs. begin >= 3.
void runFourBells (const std::array<BellSection, 4>& sections, float* left, float* right, int begin, int end) noexcept;
} // namespace biquad_series_avx2
