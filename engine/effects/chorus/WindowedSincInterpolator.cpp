#include "engine/effects/chorus/WindowedSincInterpolator.h"
#include "engine/blocks/CpuFeatures.h"

#include <cmath>
#include <vector>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define VELMORA_HAS_AVX2_FORMS 1
#else
#define VELMORA_HAS_AVX2_FORMS 0
#endif

namespace
{
constexpr double pi = 3.14159265358979323846;

#if VELMORA_HAS_AVX2_FORMS
// Only this function is compiled for AVX2 (a target attribute, not a
// build-wide flag). Each voice's four products are those of the separate
// loop; the transpose only moves them, and each lane adds its voice's
// products in tap order, so every sum is the separate loop's bit for bit
// (the build contracts no multiply-add).
constexpr int numTaps = WindowedSincInterpolator::numTaps;
static_assert (numTaps % 4 == 0, "taps are taken four at a time");

constexpr int numPhases = WindowedSincInterpolator::numPhases;

// The whole read in one AVX2 function: each voice's row and window are found
// as locate finds them, then their products summed tap by tap.
__attribute__ ((target ("avx2"))) void readFourVoices (const double* rows, const double* const buffers[4],
                                                       const double positions[4], double results[4]) noexcept
{
    const double* rowOf[4];
    const double* samplesOf[4];
    for (int v = 0; v < 4; ++v)
    {
        const int i = (int) positions[v];
        const int p = (int) (numPhases * (positions[v] - (double) i));
        rowOf[v] = rows + numTaps * p;
        samplesOf[v] = buffers[v] + (i - (numTaps - 1));
    }

    __m256d sums = _mm256_setzero_pd();
    for (int k = 0; k < numTaps; k += 4)
    {
        // Per voice, taps k..k + 3.
        const __m256d a = _mm256_mul_pd (_mm256_loadu_pd (samplesOf[0] + k), _mm256_loadu_pd (rowOf[0] + k));
        const __m256d b = _mm256_mul_pd (_mm256_loadu_pd (samplesOf[1] + k), _mm256_loadu_pd (rowOf[1] + k));
        const __m256d c = _mm256_mul_pd (_mm256_loadu_pd (samplesOf[2] + k), _mm256_loadu_pd (rowOf[2] + k));
        const __m256d d = _mm256_mul_pd (_mm256_loadu_pd (samplesOf[3] + k), _mm256_loadu_pd (rowOf[3] + k));
        // Per tap, voices 0..3.
        const __m256d abLow = _mm256_unpacklo_pd (a, b), abHigh = _mm256_unpackhi_pd (a, b);
        const __m256d cdLow = _mm256_unpacklo_pd (c, d), cdHigh = _mm256_unpackhi_pd (c, d);
        sums = _mm256_add_pd (sums, _mm256_permute2f128_pd (abLow, cdLow, 0x20));
        sums = _mm256_add_pd (sums, _mm256_permute2f128_pd (abHigh, cdHigh, 0x20));
        sums = _mm256_add_pd (sums, _mm256_permute2f128_pd (abLow, cdLow, 0x31));
        sums = _mm256_add_pd (sums, _mm256_permute2f128_pd (abHigh, cdHigh, 0x31));
    }
    _mm256_storeu_pd (results, sums);
}
#endif
} // namespace

void WindowedSincInterpolator::readFourAvx2 (const double* const buffers[4], const double positions[4],
                                             double results[4]) const noexcept
{
#if VELMORA_HAS_AVX2_FORMS
    readFourVoices (rows, buffers, positions, results);
#else
    readFourSeparately (buffers, positions, results);
#endif
}

double WindowedSincInterpolator::prototypeValue (int k) noexcept
{
    // The centre lies halfway between two points, so x is never 0.
    const double x = (double) k - 8191.5;
    const double window =
        0.42 - 0.5 * std::cos (2.0 * pi * (double) k / 16383.0) + 0.08 * std::cos (4.0 * pi * (double) k / 16383.0);
    return 512.0 * std::sin (x * pi / 512.0) / (pi * x) * window;
}

WindowedSincInterpolator::WindowedSincInterpolator()
{
    // A function's static is built by the first caller while others wait.
    static const std::vector<double> sharedRows = []
    {
        std::vector<double> prototype ((std::size_t) prototypeLength);
        for (int k = 0; k < prototypeLength; ++k)
            prototype[(std::size_t) k] = prototypeValue (k);

        std::vector<double> built ((std::size_t) prototypeLength);
        for (int p = 0; p < numPhases; ++p)
            for (int j = 0; j < numTaps; ++j)
                built[(std::size_t) (numTaps * p + j)] = prototype[(std::size_t) (p + numPhases * (numTaps - 1 - j))];
        return built;
    }();
    rows = sharedRows.data();
    fourLanes = cpu_features::hasAvx2();
}
