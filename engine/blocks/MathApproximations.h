#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Faster stand-ins for library functions on per-sample paths, each far more
// accurate than the -100 dB (relative to the signal) that a render through
// them may differ from one through the library: the voice filter's tan and
// tanh, the voice's exponentials (cutoff, accent diodes, coupling strength)
// and the limiter's 10^(dB / 20).
//
// Whether the engine takes them is the build's choice (the CMake option
// VELMORA_APPROXIMATE_MATH, off by default: then every render is the exact
// one). setEnabled changes it for the whole process, so that one test can
// render both ways; call it only while no audio thread renders.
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

/** std::tanh (x), or tanh (x) above while the approximations are enabled. */
inline double tanhOrExact (double x) noexcept
{
    return isEnabled() ? tanh (x) : std::tanh (x);
}
} // namespace math_approximations
