#pragma once

#include "engine/blocks/CpuFeatures.h"
#include "engine/blocks/LookupTable.h"
#include "engine/effects/distortion/OversampleIIR.h"

#include <array>

/*  The clipping models' tanh at 2^stages times their rate: a mono
    double-precision OversampleIIR whose shaper is x := tanhTable (x), the
    table being the owning model's (not owned; it must outlive this object).
    The table's domain is -6..6, so the argument is in effect limited to it.

    Each model names its three variants (Overdrive4x, Overdrive8x,
    Overdrive16x = 2, 3 and 4 stages). Nothing allocates; processMono and
    reset are noexcept, for the owner's rendering thread.

    On a processor with AVX2 the block form runs each sample through every
    interpolator, the table and every decimator in registers
    (oversampled_tanh_avx2::processInRegisters), from 2 stages on and while
    the stages' toggles are at 0, as the block form leaves them. */
namespace oversampled_tanh_avx2
{
/** numSamples samples in place through the stages and the table, the same
    results as the stage-wise block form: every interpolator's and
    decimator's steps lane for lane as their block forms, in the same order,
    and the table's four-lane lookup. For 2, 3 and 4 stages with every toggle
    at 0 and a table that readsFourLanesExactly; the caller makes sure the
    processor has AVX2 (cpu_features::hasAvx2). */
template<int stages>
void processInRegisters (std::array<HalfbandInterpolator, (std::size_t) stages>& interpolators,
                         std::array<HalfbandDecimator, (std::size_t) stages>& decimators, const LookupTable& table,
                         double* samples, int numSamples) noexcept;
} // namespace oversampled_tanh_avx2

template<int stages>
class OversampledTanh final : public OversampleIIR::Base<OversampledTanh<stages>, double, 1, stages>
{
    using Base = OversampleIIR::Base<OversampledTanh<stages>, double, 1, stages>;

public:
    explicit OversampledTanh (const LookupTable& table) noexcept : tanhTable (&table) {}

    void shapeMono (double& x) noexcept { x = tanhTable->lookup (x); }
    void shapeMonoBlock (double* values, int numValues) noexcept { tanhTable->lookupBlock (values, numValues); }

    bool processMonoChunkInRegisters (double* samples, int count, typename Base::InterpolatorStages& ups,
                                      typename Base::DecimatorStages& downs) noexcept
    {
        if constexpr (stages >= 2)
        {
            if (! (tanhTable->readsFourLanesExactly() && cpu_features::hasAvx2()))
                return false;
            for (std::size_t k = 0; k < (std::size_t) stages; ++k)
                if (ups[k].getToggle() != 0 || downs[k].getToggle() != 0)
                    return false;
            oversampled_tanh_avx2::processInRegisters<stages> (ups, downs, *tanhTable, samples, count);
            return true;
        }
        return false;
    }

private:
    const LookupTable* tanhTable;
};
