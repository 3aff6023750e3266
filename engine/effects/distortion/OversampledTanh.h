#pragma once

#include "engine/blocks/LookupTable.h"
#include "engine/effects/distortion/OversampleIIR.h"

/*  The clipping models' tanh at 2^stages times their rate: a mono
    double-precision OversampleIIR whose shaper is x := tanhTable (x), the
    table being the owning model's (not owned; it must outlive this object).
    The table's domain is -6..6, so the argument is in effect limited to it.

    Each model names its three variants (Overdrive4x, Overdrive8x,
    Overdrive16x = 2, 3 and 4 stages). Nothing allocates; processMono and
    reset are noexcept, for the owner's rendering thread. */
template<int stages>
class OversampledTanh final : public OversampleIIR::Base<OversampledTanh<stages>, double, 1, stages>
{
public:
    explicit OversampledTanh (const LookupTable& table) noexcept : tanhTable (&table) {}

    void shapeMono (double& x) noexcept { x = tanhTable->lookup (x); }
    void shapeMonoBlock (double* values, int numValues) noexcept { tanhTable->lookupBlock (values, numValues); }

private:
    const LookupTable* tanhTable;
};
