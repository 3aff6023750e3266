#pragma once

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Guards shared by the effects' setters and sample loops: they keep a value
// where the arithmetic after it stays defined and fast.

/** A normalised parameter value limited to 0..1. A NaN gives 0 (both
    comparisons are false for it), so no setter can move a read position off
    a buffer or a gain to infinity. */
inline double limitToUnitRange (double x) noexcept
{
    return x >= 0.0 ? (x <= 1.0 ? x : 1.0) : 0.0;
}

/** True when every value is finite: their sum is, which costs one add per
    value and one test. (A sum of values so large that it overflows counts as
    not finite too; no healthy state holds such values.) For the once-per-
    block checks that find a state a bad sample has broken. */
template<typename... Values>
inline bool allFinite (Values... values) noexcept
{
    return std::isfinite ((0.0 + ... + (double) values));
}

/** The sum of a container's values, for allFiniteIn and for owners that
    add several blocks' states up before one test. */
template<typename Container>
inline double sumOf (const Container& values) noexcept
{
    double sum = 0.0;
    for (const auto x : values)
        sum += (double) x;
    return sum;
}

template<typename Container>
inline bool allFiniteIn (const Container& values) noexcept
{
    return std::isfinite (sumOf (values));
}

/** x, or 0 when its magnitude is below level: decaying states and tails land
    on 0 instead of sinking through the slow subnormal range. */
template<typename T>
inline T flushBelow (T x, T level) noexcept
{
    return std::abs (x) < level ? T (0) : x;
}

#if defined(__SSE2__)
/** |x| on each lane: the sign bit cleared (a NaN stays a NaN). */
inline __m128 magnitudeLanes (__m128 x) noexcept
{
    return _mm_and_ps (x, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)));
}

/** flushBelow on each lane: a magnitude below level gives +0, anything else
    (a NaN too) passes. */
inline __m128 flushBelowLanes (__m128 x, __m128 level) noexcept
{
    return _mm_andnot_ps (_mm_cmplt_ps (magnitudeLanes (x), level), x);
}
#endif
