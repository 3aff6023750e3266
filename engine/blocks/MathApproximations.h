#pragma once

#include <cmath>

// Faster stand-ins for library functions on per-sample paths, each far more
// accurate than the -100 dB (relative to the signal) that a render through
// them may differ from one through the library: the voice filter's tan and the
// limiter's 10^(dB / 20).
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
} // namespace math_approximations
