#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Two-lane arithmetic for the block forms of the halfband stages, whose two
// allpass branches run side by side: lane "low" and lane "high". Portable<T>
// is plain C++; on x86-64 Native<T> maps the lanes onto one SSE2 register
// (two doubles, or the low two floats). Lane operations are the IEEE
// operations of the scalar code, so all forms give identical results.
namespace halfband_lanes
{
template<typename T>
struct Portable
{
    struct Vector
    {
        T low, high;
    };

    static Vector make (T low, T high) noexcept { return { low, high }; }
    static Vector broadcast (T x) noexcept { return { x, x }; }
    static Vector add (Vector a, Vector b) noexcept { return { a.low + b.low, a.high + b.high }; }
    static Vector subtract (Vector a, Vector b) noexcept { return { a.low - b.low, a.high - b.high }; }
    static Vector multiply (Vector a, Vector b) noexcept { return { a.low * b.low, a.high * b.high }; }
    static T low (Vector v) noexcept { return v.low; }
    static T high (Vector v) noexcept { return v.high; }
};

#if defined(__SSE2__)
struct Sse2Double
{
    using Vector = __m128d;

    static Vector make (double low, double high) noexcept { return _mm_set_pd (high, low); }
    static Vector broadcast (double x) noexcept { return _mm_set1_pd (x); }
    static Vector add (Vector a, Vector b) noexcept { return _mm_add_pd (a, b); }
    static Vector subtract (Vector a, Vector b) noexcept { return _mm_sub_pd (a, b); }
    static Vector multiply (Vector a, Vector b) noexcept { return _mm_mul_pd (a, b); }
    static double low (Vector v) noexcept { return _mm_cvtsd_f64 (v); }
    static double high (Vector v) noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }
};

// The upper two floats stay zero and are never read.
struct Sse2Float
{
    using Vector = __m128;

    static Vector make (float low, float high) noexcept { return _mm_setr_ps (low, high, 0.0f, 0.0f); }
    static Vector broadcast (float x) noexcept { return _mm_setr_ps (x, x, 0.0f, 0.0f); }
    static Vector add (Vector a, Vector b) noexcept { return _mm_add_ps (a, b); }
    static Vector subtract (Vector a, Vector b) noexcept { return _mm_sub_ps (a, b); }
    static Vector multiply (Vector a, Vector b) noexcept { return _mm_mul_ps (a, b); }
    static float low (Vector v) noexcept { return _mm_cvtss_f32 (v); }
    static float high (Vector v) noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, 1)); }
};

template<typename T>
struct NativeFor;
template<>
struct NativeFor<double>
{
    using Type = Sse2Double;
};
template<>
struct NativeFor<float>
{
    using Type = Sse2Float;
};
template<typename T>
using Native = typename NativeFor<T>::Type;
#else
template<typename T>
using Native = Portable<T>;
#endif
} // namespace halfband_lanes
