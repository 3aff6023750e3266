#pragma once

#include "engine/blocks/LookupTable.h"

// The soft clipper's curve eight samples at a time, compiled for AVX2 alone;
// call it only after cpu_features::hasAvx2().
namespace soft_clip_avx2
{
/** SoftClip<float>::clip over the first numValues / 8 x 8 values in place,
    with the clipper's tanh table, lane for lane the operations of clip;
    returns how many it did (0 off x86-64). */
int clipEightAtATime (const FloatLookupTable& tanhTable, float* values, int numValues) noexcept;
} // namespace soft_clip_avx2
