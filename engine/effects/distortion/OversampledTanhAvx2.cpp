// The oversampled tanh's block form in registers. Only the functions here are
// compiled for AVX2 (a target attribute, not a build-wide flag). Per outer
// sample the interpolators run outer stage first, the table takes the inner
// samples four at a time and the decimators run inner stage first, so every
// filter sees its inputs in the stage-wise form's order; each step is the
// four-lane (interpolator) or two-lane (decimator) block form's, operand for
// operand, and the build contracts no multiply-add, so the results are
// identical bit for bit. What goes is the inner samples' trips through
// memory between the stages and the calls per stage.
#include "engine/effects/distortion/OversampledTanh.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include "engine/blocks/Avx2Attributes.h"
#include "engine/blocks/HalfbandDecimatorLanesAvx2.h"
#include "engine/blocks/LookupTableAvx2.h"

#include <immintrin.h>

#define VELMORA_AVX2_INLINE [[gnu::always_inline]] VELMORA_AVX2 inline

namespace
{
using halfband_decimator_lanes::PairLanes;
using halfband_decimator_lanes::resultsOf;

// An interpolator as its four-lane block form keeps it: y holds (y[n-2]
// branch 0, branch 1, y[n-1] branch 0, branch 1), previousInput (x[n-2],
// x[n-2], x[n-1], x[n-1]). One step takes an input twice; with the toggle at
// 0 its two outputs are lanes 0 and 3 of the new y.
struct UpStage
{
    __m256d y, previousInput;

    VELMORA_AVX2_INLINE __m256d step (__m256d a, __m256d x) noexcept
    {
        y = _mm256_add_pd (_mm256_mul_pd (a, _mm256_sub_pd (x, y)), previousInput);
        previousInput = x;
        return y;
    }
};

template<int stages>
struct Cascade
{
    static constexpr int innerValues = 1 << stages;

    UpStage up[stages];
    PairLanes down[stages];
    __m256d upCoefficients;
    __m128d downCoefficients, half;
    lookup_avx2::FourLanes table;

    VELMORA_AVX2_INLINE double process (const double* input) noexcept
    {
        // Interpolation, outer stage first: stage k leaves 2^k steps' y, the
        // inner samples of each at lanes 0 and 3.
        __m256d level[innerValues / 2];
        level[0] = up[0].step (upCoefficients, _mm256_broadcast_sd (input));
#pragma GCC unroll 4
        for (int k = 1; k < stages; ++k)
        {
            const int width = 1 << (k - 1);
            __m256d next[innerValues / 2];
#pragma GCC unroll 8
            for (int j = 0; j < width; ++j)
            {
                next[2 * j] = up[k].step (upCoefficients, _mm256_permute4x64_pd (level[j], _MM_SHUFFLE (0, 0, 0, 0)));
                next[2 * j + 1] =
                    up[k].step (upCoefficients, _mm256_permute4x64_pd (level[j], _MM_SHUFFLE (3, 3, 3, 3)));
            }
#pragma GCC unroll 8
            for (int j = 0; j < 2 * width; ++j)
                level[j] = next[j];
        }

        // The table four inner samples at a time: two steps' (lane 0, lane 0,
        // lane 3, lane 3) are samples (0, 2, 1, 3), and turned into the
        // innermost decimator's pairs, (0, 1) and (2, 3).
        __m128d pairs[innerValues / 2];
#pragma GCC unroll 4
        for (int j = 0; j < innerValues / 4; ++j)
        {
            const __m256d shaped = table.lookup (_mm256_shuffle_pd (level[2 * j], level[2 * j + 1], 0b1100));
            const __m256d ordered = _mm256_permute4x64_pd (shaped, _MM_SHUFFLE (3, 1, 2, 0));
            pairs[2 * j] = _mm256_castpd256_pd128 (ordered);
            pairs[2 * j + 1] = _mm256_extractf128_pd (ordered, 1);
        }

        // Decimation, inner stage first: stage k takes 2^k pairs.
#pragma GCC unroll 4
        for (int k = stages - 1; k > 0; --k)
        {
            const int count = 1 << k;
#pragma GCC unroll 8
            for (int j = 0; j < count / 2; ++j)
            {
                const __m128d first = down[k].step (downCoefficients, pairs[2 * j]);
                const __m128d second = down[k].step (downCoefficients, pairs[2 * j + 1]);
                pairs[j] = resultsOf (first, second, half);
            }
        }
        const __m128d y = down[0].step (downCoefficients, pairs[0]);
        return _mm_cvtsd_f64 (resultsOf (y, y, half));
    }
};

template<int stages>
__attribute__ ((target ("avx2"))) void runInRegisters (std::array<HalfbandInterpolator, (std::size_t) stages>& ups,
                                                       std::array<HalfbandDecimator, (std::size_t) stages>& downs,
                                                       const LookupTable& table, double* samples,
                                                       int numSamples) noexcept
{
    constexpr auto upCoefficients = HalfbandInterpolator::getCoefficients();
    Cascade<stages> cascade;
    cascade.upCoefficients =
        _mm256_setr_pd (upCoefficients[0], upCoefficients[1], upCoefficients[0], upCoefficients[1]);
    cascade.downCoefficients = PairLanes::coefficients();
    cascade.half = _mm_set1_pd (0.5);
    cascade.table = lookup_avx2::FourLanes::make (table.getEntries(), table.getNumEntries(), table.getMinimum(),
                                                  table.getInverseStep());

#pragma GCC unroll 4
    for (std::size_t k = 0; k < (std::size_t) stages; ++k)
    {
        const auto up = ups[k].getHistory();
        cascade.up[k].y = _mm256_setr_pd (up.output2[0], up.output2[1], up.output1[0], up.output1[1]);
        cascade.up[k].previousInput = _mm256_setr_pd (up.input2, up.input2, up.input1, up.input1);
        cascade.down[k].take (downs[k]);
    }

    for (int i = 0; i < numSamples; ++i)
        samples[i] = cascade.process (samples + i);

#pragma GCC unroll 4
    for (std::size_t k = 0; k < (std::size_t) stages; ++k)
    {
        alignas (32) double lanes[4];
        HalfbandInterpolator::History up;
        _mm256_store_pd (lanes, cascade.up[k].y);
        up.output2 = { lanes[0], lanes[1] };
        up.output1 = { lanes[2], lanes[3] };
        _mm256_store_pd (lanes, cascade.up[k].previousInput);
        up.input2 = lanes[0];
        up.input1 = lanes[2];
        ups[k].setHistory (up);
        cascade.down[k].giveBack (downs[k]);
    }
}
} // namespace

namespace oversampled_tanh_avx2
{
template<int stages>
void processInRegisters (std::array<HalfbandInterpolator, (std::size_t) stages>& interpolators,
                         std::array<HalfbandDecimator, (std::size_t) stages>& decimators, const LookupTable& table,
                         double* samples, int numSamples) noexcept
{
    runInRegisters<stages> (interpolators, decimators, table, samples, numSamples);
}
} // namespace oversampled_tanh_avx2
#else
namespace oversampled_tanh_avx2
{
// Never called off x86-64 (cpu_features::hasAvx2 is false there).
template<int stages>
void processInRegisters (std::array<HalfbandInterpolator, (std::size_t) stages>&,
                         std::array<HalfbandDecimator, (std::size_t) stages>&, const LookupTable&, double*,
                         int) noexcept
{
}
} // namespace oversampled_tanh_avx2
#endif

template void oversampled_tanh_avx2::processInRegisters<2> (std::array<HalfbandInterpolator, 2>&,
                                                            std::array<HalfbandDecimator, 2>&, const LookupTable&,
                                                            double*, int) noexcept;
template void oversampled_tanh_avx2::processInRegisters<3> (std::array<HalfbandInterpolator, 3>&,
                                                            std::array<HalfbandDecimator, 3>&, const LookupTable&,
                                                            double*, int) noexcept;
template void oversampled_tanh_avx2::processInRegisters<4> (std::array<HalfbandInterpolator, 4>&,
                                                            std::array<HalfbandDecimator, 4>&, const LookupTable&,
                                                            double*, int) noexcept;
