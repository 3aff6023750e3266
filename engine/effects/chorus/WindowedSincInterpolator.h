#pragma once

#include "engine/blocks/Avx2Attributes.h"

#include <cstddef>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define VELMORA_HAS_INTERPOLATOR_LANES 1
#else
#define VELMORA_HAS_INTERPOLATOR_LANES 0
#endif

/** Reads a sampled signal between its samples through a 32-tap, 512-phase
    windowed sinc.

    The prototype is a sinc of 512 points per zero crossing under a Blackman
    window, 16384 points long and centred on 8191.5:
      prototype[k] = 512 sin (x pi / 512) / (pi x)
                     x (0.42 - 0.5 cos (2 pi k / 16383) + 0.08 cos (4 pi k / 16383)),
      x = k - 8191.5;
    row p (p = 0..511) holds the taps rows[32 p + j] = prototype[p + 512 (31 - j)].

    read (buffer, position), with i = trunc (position) and
    p = trunc (512 (position - i)), returns
      sum over k = 0..31 (in that order) of buffer[i - 31 + k] x rows[32 p + k],
    the signal at position - 16 + (p + 0.5) / 512: it reads the 32 samples
    ending at i and lags them by just under 16 samples. The caller keeps
    position in [31, buffer length); nothing is checked per read.

    Memory: the rows are the same for every instance; the first construction
    in the process builds them (message thread), later ones only point at
    them. read is noexcept, allocation-free and may run on any thread. */
class WindowedSincInterpolator
{
public:
    static constexpr int numTaps = 32;
    static constexpr int numPhases = 512;
    static constexpr int prototypeLength = numTaps * numPhases;

    WindowedSincInterpolator();

    double read (const double* buffer, double position) const noexcept
    {
        const int i = (int) position;
        const int p = (int) (numPhases * (position - (double) i));
        const double* row = rows + numTaps * p;
        const double* samples = buffer + (i - (numTaps - 1));

        double sum = 0.0;
        for (int k = 0; k < numTaps; ++k)
            sum += samples[k] * row[k];
        return sum;
    }

    /** Four reads at once, each exactly as read() (same products, same order
        of summation). On a processor with AVX2 the four sums are the lanes
        of one register, fed four taps of every voice at a time (the products
        turned from taps into voices before they are added); otherwise they
        advance side by side on their own, so they overlap in time instead of
        waiting on one another. */
    void readFour (const double* const buffers[4], const double positions[4], double results[4]) const noexcept
    {
        if (fourLanes)
            readFourAvx2 (buffers, positions, results);
        else
            readFourSeparately (buffers, positions, results);
    }

    void readFourSeparately (const double* const buffers[4], const double positions[4],
                             double results[4]) const noexcept
    {
        const double* rowOf[4];
        const double* samplesOf[4];
        locate (buffers, positions, rowOf, samplesOf);
        double sum0 = 0.0, sum1 = 0.0, sum2 = 0.0, sum3 = 0.0;
        for (int k = 0; k < numTaps; ++k)
        {
            sum0 += samplesOf[0][k] * rowOf[0][k];
            sum1 += samplesOf[1][k] * rowOf[1][k];
            sum2 += samplesOf[2][k] * rowOf[2][k];
            sum3 += samplesOf[3][k] * rowOf[3][k];
        }
        results[0] = sum0;
        results[1] = sum1;
        results[2] = sum2;
        results[3] = sum3;
    }

    /** readFour on the lanes of one AVX2 register; the caller makes sure the
        processor has AVX2 (cpu_features::hasAvx2). */
    void readFourAvx2 (const double* const buffers[4], const double positions[4], double results[4]) const noexcept;

#if VELMORA_HAS_INTERPOLATOR_LANES
    /** readFourAvx2 with the positions in a register and the sums returned
        in one, for a caller compiled for AVX2 that has them there. */
    VELMORA_AVX2 inline __m256d readFourLanes (const double* const buffers[4], __m256d positions) const noexcept;
#endif

    /** The 32 taps of phase p (0..511). */
    const double* getRow (int p) const noexcept
    {
        return rows + numTaps * p;
    }

    /** Point k (0..16383) of the prototype. */
    static double prototypeValue (int k) noexcept;

private:
    void locate (const double* const buffers[4], const double positions[4], const double* rowOf[4],
                 const double* samplesOf[4]) const noexcept
    {
        for (int v = 0; v < 4; ++v)
        {
            const int i = (int) positions[v];
            const int p = (int) (numPhases * (positions[v] - (double) i));
            rowOf[v] = rows + numTaps * p;
            samplesOf[v] = buffers[v] + (i - (numTaps - 1));
        }
    }

    const double* rows = nullptr; // shared by every instance
    bool fourLanes = false; // the processor has AVX2
};

#if VELMORA_HAS_INTERPOLATOR_LANES
// Each voice's four products are those of the separate loop; the transpose
// only moves them, and each lane adds its voice's products in tap order, so
// every sum is the separate loop's bit for bit (the build contracts no
// multiply-add). The row and window of each voice are found as locate finds
// them, in lanes: (int) truncates, as the conversions here do.
VELMORA_AVX2 inline __m256d WindowedSincInterpolator::readFourLanes (const double* const buffers[4],
                                                                     __m256d positions) const noexcept
{
    static_assert (numTaps % 4 == 0, "taps are taken four at a time");
    const __m128i whole = _mm256_cvttpd_epi32 (positions);
    const __m256d fraction = _mm256_sub_pd (positions, _mm256_cvtepi32_pd (whole));
    const __m128i phase = _mm256_cvttpd_epi32 (_mm256_mul_pd (_mm256_set1_pd ((double) numPhases), fraction));
    alignas (16) int rowStart[4], windowStart[4];
    _mm_store_si128 ((__m128i*) rowStart, _mm_slli_epi32 (phase, 5));
    _mm_store_si128 ((__m128i*) windowStart, _mm_sub_epi32 (whole, _mm_set1_epi32 (numTaps - 1)));
    static_assert (numTaps == 1 << 5, "a row starts at 32 p");

    const double* const row0 = rows + rowStart[0];
    const double* const row1 = rows + rowStart[1];
    const double* const row2 = rows + rowStart[2];
    const double* const row3 = rows + rowStart[3];
    const double* const samples0 = buffers[0] + windowStart[0];
    const double* const samples1 = buffers[1] + windowStart[1];
    const double* const samples2 = buffers[2] + windowStart[2];
    const double* const samples3 = buffers[3] + windowStart[3];

    __m256d sums = _mm256_setzero_pd();
    for (int k = 0; k < numTaps; k += 4)
    {
        // Per voice, taps k..k + 3.
        const __m256d a = _mm256_mul_pd (_mm256_loadu_pd (samples0 + k), _mm256_loadu_pd (row0 + k));
        const __m256d b = _mm256_mul_pd (_mm256_loadu_pd (samples1 + k), _mm256_loadu_pd (row1 + k));
        const __m256d c = _mm256_mul_pd (_mm256_loadu_pd (samples2 + k), _mm256_loadu_pd (row2 + k));
        const __m256d d = _mm256_mul_pd (_mm256_loadu_pd (samples3 + k), _mm256_loadu_pd (row3 + k));
        // Per tap, voices 0..3.
        const __m256d abLow = _mm256_unpacklo_pd (a, b), abHigh = _mm256_unpackhi_pd (a, b);
        const __m256d cdLow = _mm256_unpacklo_pd (c, d), cdHigh = _mm256_unpackhi_pd (c, d);
        sums = _mm256_add_pd (sums, _mm256_permute2f128_pd (abLow, cdLow, 0x20));
        sums = _mm256_add_pd (sums, _mm256_permute2f128_pd (abHigh, cdHigh, 0x20));
        sums = _mm256_add_pd (sums, _mm256_permute2f128_pd (abLow, cdLow, 0x31));
        sums = _mm256_add_pd (sums, _mm256_permute2f128_pd (abHigh, cdHigh, 0x31));
    }
    return sums;
}
#endif
