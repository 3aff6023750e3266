#pragma once

#include "engine/blocks/Avx2Attributes.h"
#include "engine/blocks/MathApproximations.h"
#include "engine/blocks/MathApproximationsAvx2.h"
#include "engine/effects/chorus/LFO.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

/** Four LFOs of the sine waveform ticked as the four lanes of one AVX2
    register: each lane makes LFO::tick's operations in its order (no fused
    multiply-add), so its outputs and the state it hands back are the LFO's
    own, bit for bit, the sine from std::sin or, while the approximations are
    enabled, math_approximations::sin in lanes.

    The owner takes the four LFOs' state before a run of ticks, takes the
    rates again whenever it moves them (setFreeRate and updateRate,
    setPhaseOffset), and gives the state back after the run, before anything
    else reads or changes the LFOs. Only for LFOs whose waveform is sine
    (canTick), and only on a processor with AVX2 (cpu_features::hasAvx2).
    Nothing allocates; every call is noexcept. */
class SineLfoLanes
{
public:
    static bool canTick (const std::array<LFO, 4>& lfos) noexcept
    {
        for (const auto& lfo : lfos)
            if (lfo.waveform != LFO::sine)
                return false;
        return true;
    }

    void take (const std::array<LFO, 4>& lfos) noexcept
    {
        for (std::size_t i = 0; i < 4; ++i)
        {
            const auto& lfo = lfos[i];
            phase[i] = lfo.phase;
            offsetCurrent[i] = lfo.offsetCurrent;
            offsetCoefficient[i] = lfo.offsetCoefficient;
            output[i] = lfo.output;
            outputCoefficient[i] = lfo.outputCoefficient;
            oneShot[i] = allBitsIf (lfo.oneShot);
            inverted[i] = lfo.inverted ? 0x80000000u : 0u;
        }
        takeRates (lfos);
    }

    void takeRates (const std::array<LFO, 4>& lfos) noexcept
    {
        for (std::size_t i = 0; i < 4; ++i)
        {
            increment[i] = lfos[i].increment;
            offsetTarget[i] = lfos[i].offsetTarget;
        }
    }

    void giveBack (std::array<LFO, 4>& lfos) const noexcept
    {
        for (std::size_t i = 0; i < 4; ++i)
        {
            lfos[i].phase = phase[i];
            lfos[i].offsetCurrent = offsetCurrent[i];
            lfos[i].output = output[i];
        }
    }

#if VELMORA_HAS_APPROXIMATION_LANES
    /** One tick of each lane: lane i holds (double) lfos[i].tick(). */
    VELMORA_AVX2 inline __m256d tick() noexcept;
#endif

private:
    static double allBitsIf (bool condition) noexcept
    {
        const std::uint64_t bits = condition ? ~std::uint64_t { 0 } : 0;
        double mask;
        std::memcpy (&mask, &bits, sizeof mask);
        return mask;
    }

    alignas (32) double phase[4] {};
    alignas (32) double increment[4] {};
    alignas (32) double offsetCurrent[4] {};
    alignas (32) double offsetTarget[4] {};
    alignas (32) double offsetCoefficient[4] {};
    alignas (32) double output[4] {};
    alignas (32) double outputCoefficient[4] {};
    alignas (32) double oneShot[4] {}; // all bits set where one-shot
    alignas (16) std::uint32_t inverted[4] {}; // the sign bit where inverted
};

#if VELMORA_HAS_APPROXIMATION_LANES
VELMORA_AVX2 inline __m256d SineLfoLanes::tick() noexcept
{
    constexpr double twoPi = 2.0 * 3.14159265358979323846;
    const __m256d twoPiLanes = _mm256_set1_pd (twoPi);
    const __m256d signBits = _mm256_set1_pd (-0.0);
    const __m256d settleDistance = _mm256_set1_pd (1.0e-30);

    __m256d p = _mm256_load_pd (phase);
    const __m256d step = _mm256_load_pd (increment);
    __m256d offset = _mm256_load_pd (offsetCurrent);

    // The wrap: a whole cycle back, or for a one-shot LFO the step it made.
    const __m256d wraps = _mm256_cmp_pd (_mm256_add_pd (p, offset), twoPiLanes, _CMP_GE_OQ);
    const __m256d wrapped = _mm256_sub_pd (p, _mm256_blendv_pd (twoPiLanes, step, _mm256_load_pd (oneShot)));
    p = _mm256_blendv_pd (p, wrapped, wraps);

    __m256d d = _mm256_add_pd (p, offset);
    const __m256d outside =
        _mm256_or_pd (_mm256_cmp_pd (d, _mm256_setzero_pd(), _CMP_LT_OQ), _mm256_cmp_pd (d, twoPiLanes, _CMP_GE_OQ));
    if (_mm256_movemask_pd (outside) != 0)
    {
        __m256d reduced =
            _mm256_sub_pd (d, _mm256_mul_pd (twoPiLanes, _mm256_floor_pd (_mm256_div_pd (d, twoPiLanes))));
        reduced = _mm256_blendv_pd (reduced, _mm256_sub_pd (reduced, twoPiLanes),
                                    _mm256_cmp_pd (reduced, twoPiLanes, _CMP_GE_OQ));
        d = _mm256_blendv_pd (d, reduced, outside);
    }

    const __m128 argument = _mm_sub_ps (_mm256_cvtpd_ps (d), _mm_set1_ps (LFO::sineShiftSingle));
    __m128 y;
    if (math_approximations::isEnabled())
    {
        y = _mm256_cvtpd_ps (math_approximations_avx2::sinLanes (_mm256_cvtps_pd (argument)));
    }
    else
    {
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, argument);
        for (auto& lane : lanes)
            lane = std::sin (lane);
        y = _mm_load_ps (lanes);
    }
    y = _mm_xor_ps (y, _mm_castsi128_ps (_mm_load_si128 ((const __m128i*) inverted)));
    const __m256d value = _mm256_cvtps_pd (y);

    _mm256_store_pd (phase, _mm256_add_pd (p, step));

    __m256d out = _mm256_load_pd (output);
    out = _mm256_sub_pd (out, _mm256_mul_pd (_mm256_sub_pd (out, value), _mm256_load_pd (outputCoefficient)));
    const __m256d outSettled =
        _mm256_cmp_pd (_mm256_andnot_pd (signBits, _mm256_sub_pd (out, value)), settleDistance, _CMP_LT_OQ);
    out = _mm256_blendv_pd (out, value, outSettled);
    _mm256_store_pd (output, out);

    const __m256d target = _mm256_load_pd (offsetTarget);
    offset = _mm256_sub_pd (offset, _mm256_mul_pd (_mm256_sub_pd (offset, target), _mm256_load_pd (offsetCoefficient)));
    const __m256d offsetSettled =
        _mm256_cmp_pd (_mm256_andnot_pd (signBits, _mm256_sub_pd (offset, target)), settleDistance, _CMP_LT_OQ);
    _mm256_store_pd (offsetCurrent, _mm256_blendv_pd (offset, target, offsetSettled));

    return _mm256_cvtps_pd (_mm256_cvtpd_ps (out));
}
#endif
