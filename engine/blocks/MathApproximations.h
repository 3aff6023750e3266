#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Faster stand-ins for library functions on per-sample paths, each far more
// accurate than the -100 dB (relative to the signal) that a render through
// them may differ from one through the library: the voice filter's tan and
// tanh, the voice's exponentials (cutoff, accent diodes, coupling strength),
// the chorus LFOs' sine, and the limiter's 10^(dB / 20) and level in dB.
//
// Whether the engine takes them is the build's choice (the CMake option
// VELMORA_APPROXIMATE_MATH; off, every render is the exact one). setEnabled
// changes it for the whole process, so that one test can render both ways;
// call it only while no audio thread renders.
namespace math_approximations
{
namespace detail
{
extern bool enabled;
}

inline bool isEnabled() noexcept
{
    return detail::enabled;
}

void setEnabled (bool approximate) noexcept;

/** tan (x) for 0 <= x < pi / 2: the Pade approximant of degree 7 over 6 up to
    pi / 4, 1 / tan (pi / 2 - x) above; relative error below 1e-12 up to
    1.2 rad (-240 dB), below 1e-10 beyond, where tan magnifies the rounding
    of pi / 2 - x. Other arguments (NaN too) go to std::tan. */
inline double tan (double x) noexcept
{
    constexpr double quarterPi = 0.78539816339744830962, halfPi = 1.57079632679489661923;
    const auto pade = [] (double y)
    {
        const double y2 = y * y;
        return y * (135135.0 + y2 * (-17325.0 + y2 * (378.0 - y2)))
               / (135135.0 + y2 * (-62370.0 + y2 * (3150.0 - 28.0 * y2)));
    };
    if (x >= 0.0 && x <= quarterPi)
        return pade (x);
    if (x > quarterPi && x < halfPi)
        return 1.0 / pade (halfPi - x);
    return std::tan (x);
}

/** std::tan (x), or tan (x) above while the approximations are enabled. */
inline double tanOrExact (double x) noexcept
{
    return isEnabled() ? tan (x) : std::tan (x);
}

/** exp (x) for -700 <= x <= 700: x = n ln 2 + r with |r| <= ln 2 / 2 (ln 2 in two
    parts, the first exact times any such n), exp (r) from its Pade approximant
    of degree 6 over 6, times 2^n; relative error below 3e-16 (-310 dB). Other
    arguments (NaN too) go to std::exp. */
inline double exp (double x) noexcept
{
    if (! (x >= -700.0 && x <= 700.0))
        return std::exp (x);

    // Adding 1.5 x 2^52 rounds to a whole number.
    constexpr double log2e = 1.4426950408889634, shifter = 6755399441055744.0;
    constexpr double ln2High = 0.693145751953125, ln2Low = 1.42860682030941723212e-6;
    const double n = (x * log2e + shifter) - shifter;
    const double r = (x - n * ln2High) - n * ln2Low;

    // exp (r) = (E + r O) / (E - r O) = 1 + 2 r O / (E - r O), both scaled by 12! / 6!.
    const double r2 = r * r;
    const double even = ((r2 + 840.0) * r2 + 75600.0) * r2 + 665280.0;
    const double rOdd = r * ((42.0 * r2 + 10080.0) * r2 + 332640.0);
    const double mantissa = 1.0 + 2.0 * rOdd / (even - rOdd);

    const auto exponentBits = (std::uint64_t) ((std::int64_t) n + 1023) << 52;
    double scale;
    std::memcpy (&scale, &exponentBits, sizeof scale);
    return mantissa * scale;
}

/** tanh (x): below 0.5 in magnitude its Pade approximant of degree 7 over 6,
    above 1 - 2 / (exp (2 |x|) + 1) with exp above, from 20 on +-1 (tanh (20)
    rounds to 1); relative error below 1e-15 (-300 dB). NaN gives NaN. */
inline double tanh (double x) noexcept
{
    const double magnitude = std::abs (x);
    if (magnitude < 0.5)
    {
        const double x2 = x * x;
        return x * (135135.0 + x2 * (17325.0 + x2 * (378.0 + x2)))
               / (135135.0 + x2 * (62370.0 + x2 * (3150.0 + 28.0 * x2)));
    }
    if (! (magnitude < 20.0))
        return magnitude == magnitude ? std::copysign (1.0, x) : x;
    return std::copysign (1.0 - 2.0 / (exp (2.0 * magnitude) + 1.0), x);
}

/** std::exp (x), or exp (x) above while the approximations are enabled. */
inline double expOrExact (double x) noexcept
{
    return isEnabled() ? exp (x) : std::exp (x);
}

namespace detail
{
// sin's constants, shared with its four-lane form: 1 / pi, 1.5 x 2^52 (added,
// it rounds to a whole number), pi in two parts, and the Taylor coefficients
// from r^17 down to r^3.
constexpr double inversePi = 0.31830988618379067154, roundingShifter = 6755399441055744.0;
constexpr double piHigh = 3.141592653589793116, piLow = 1.2246467991473532072e-16;
constexpr int sineTerms = 9;
constexpr double sineTaylor[sineTerms] = { -1.0 / 121645100408832000.0,
                                           1.0 / 355687428096000.0,
                                           -1.0 / 1307674368000.0,
                                           1.0 / 6227020800.0,
                                           -1.0 / 39916800.0,
                                           1.0 / 362880.0,
                                           -1.0 / 5040.0,
                                           1.0 / 120.0,
                                           -1.0 / 6.0 };
} // namespace detail

/** sin (x) for -pi <= x <= 2 pi: x = n pi + r with n = round (x / pi) (-1..2)
    and |r| <= pi / 2, pi in two parts (x - n x the first is exact there), sin
    (r) from its Taylor polynomial to r^19, negated for odd n; relative error
    below 1e-15, so that rounded to single precision it is the correctly
    rounded sine (for every argument tried; the library's single-precision
    sine is not, for about one in a thousand, by one unit in the last
    place). Other arguments (NaN too) go to std::sin. The four-lane form
    (math_approximations_avx2::sinLanes) makes the same operations. */
inline double sin (double x) noexcept
{
    using namespace detail;
    if (! (x >= -piHigh && x <= 2.0 * piHigh))
        return std::sin (x);

    const double n = (x * inversePi + roundingShifter) - roundingShifter;
    const double r = (x - n * piHigh) - n * piLow;
    const double r2 = r * r;
    double p = sineTaylor[0];
    for (int k = 1; k < sineTerms; ++k)
        p = p * r2 + sineTaylor[k];
    const double sine = r + r * (r2 * p);
    return ((std::int64_t) n & 1) != 0 ? -sine : sine;
}

/** std::sin (x) in single precision, or sin (x) above rounded to it while the
    approximations are enabled. */
inline float sinOrExact (float x) noexcept
{
    return isEnabled() ? (float) sin ((double) x) : std::sin (x);
}

namespace detail
{
// log10's constants, shared with its four-lane form: the series of atanh (s)
// / s in s^2 from s^16 down to s^2, ln 2 and 1 / ln 10.
constexpr int atanhTerms = 8;
constexpr double atanhSeries[atanhTerms] = { 1.0 / 17.0, 1.0 / 15.0, 1.0 / 13.0, 1.0 / 11.0,
                                             1.0 / 9.0,  1.0 / 7.0,  1.0 / 5.0,  1.0 / 3.0 };
constexpr double ln2 = 0.69314718055994530942, inverseLn10 = 0.43429448190325182765;
} // namespace detail

/** log10 (x) for positive normal finite x: x = m 2^e with sqrt (1/2) <= m <
    sqrt (2), ln m = 2 atanh (s), s = (m - 1) / (m + 1), from the series of
    atanh to s^15 (|s| < 0.172), then (e ln 2 + ln m) / ln 10; error below
    1e-15 of ln 10 plus 1e-15 relative, so that rounded to single precision it
    is the correctly rounded logarithm (for every argument tried; the
    library's single-precision log10 is not, for about one in 70, by one unit
    in the last place). Other arguments (0, subnormals,
    negatives, infinities, NaN) go to std::log10. */
inline double log10 (double x) noexcept
{
    constexpr double smallestNormal = 2.2250738585072014e-308, largest = 1.7976931348623157e308;
    if (! (x >= smallestNormal && x <= largest))
        return std::log10 (x);

    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    int exponent = (int) (bits >> 52) - 1023;
    const std::uint64_t mantissaBits = (bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull;
    double m;
    std::memcpy (&m, &mantissaBits, sizeof m);
    if (m > 1.4142135623730951)
    {
        m *= 0.5;
        ++exponent;
    }

    using namespace detail;
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double p = atanhSeries[0];
    for (int k = 1; k < atanhTerms; ++k)
        p = p * s2 + atanhSeries[k];
    const double lnMantissa = 2.0 * s + 2.0 * s * (s2 * p);
    return ((double) exponent * ln2 + lnMantissa) * inverseLn10;
}

/** std::log10 (x) in single precision, or log10 (x) above rounded to it while
    the approximations are enabled. */
inline float log10OrExact (float x) noexcept
{
    return isEnabled() ? (float) log10 ((double) x) : std::log10 (x);
}

/** std::tanh (x), or tanh (x) above while the approximations are enabled. */
inline double tanhOrExact (double x) noexcept
{
    return isEnabled() ? tanh (x) : std::tanh (x);
}
} // namespace math_approximations
