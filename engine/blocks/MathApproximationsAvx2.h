#pragma once

// Four-lane forms of the approximations, compiled for AVX2 alone; call them
// only after cpu_features::hasAvx2().
namespace math_approximations_avx2
{
/** math_approximations::exp on x[0..3] into y[0..3], lane for lane bit for
    bit; false (nothing written) when an argument lies outside -700..700 (or
    is NaN), where exp itself goes to the library, and off x86-64. */
bool expFour (const double* x, double* y) noexcept;
} // namespace math_approximations_avx2
