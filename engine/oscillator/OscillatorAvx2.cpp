/*
 * Runs two of the oscillator's inner loops four doubles at a time where a GNU-compatible compiler
 * targets x86-64; elsewhere, stubs with the same signatures keep callers linking and compute
 * nothing.
 */
#include "engine/oscillator/OscillatorAvx2.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>

namespace oscillator_avx2
{
__attribute__ ((target ("avx2"))) double sawtoothRampSteps (double phase, double step, double bump,
                                                             double* values) noexcept
{
    constexpr double pi = 3.14159265358979323846;
    const __m256d bumps = _mm256_set1_pd (bump), pis = _mm256_set1_pd (pi);
    double p = phase;
    for (int i = 0; i < 16; i += 4)
    {
        // The phases one after the other, as the plain loop adds them.
        const double p0 = p, p1 = p0 + step, p2 = p1 + step, p3 = p2 + step;
        p = p3 + step;
        const __m256d phases = _mm256_setr_pd (p0, p1, p2, p3);
        // Divides by pi, because multiplying by 1 / pi could round differently from the plain
        // loop.
        _mm256_storeu_pd (values + i, _mm256_add_pd (bumps, _mm256_div_pd (phases, pis)));
    }
    return p;
}

__attribute__ ((target ("avx2"))) void addStep (double* target, const double* kernel, double delta) noexcept
{
    const __m256d deltas = _mm256_set1_pd (delta);
    // Loads and stores are unaligned because target starts at correctionBase, which moves on by
    // one double per output sample.
    for (int j = 0; j < 32; j += 4)
        _mm256_storeu_pd (target + j,
                          _mm256_add_pd (_mm256_loadu_pd (target + j), _mm256_mul_pd (_mm256_loadu_pd (kernel + j), deltas)));
}
} // namespace oscillator_avx2
#else
namespace oscillator_avx2
{
double sawtoothRampSteps (double phase, double, double, double*) noexcept
{
    // Leaves values unwritten.
    return phase;
}

void addStep (double*, const double*, double) noexcept {}
} // namespace oscillator_avx2
#endif
