#pragma once

// The oscillator's per-step loops in four-lane form, compiled for AVX2 alone
// (a target attribute, not a build-wide flag); call them only after
// cpu_features::hasAvx2(). Each lane does the IEEE operations of the plain
// loop in its order (the build contracts no multiply-add), so the results are
// identical bit for bit.
namespace oscillator_avx2
{
/** The sawtooth past its bump over sixteen steps: values[i] = bump + p_i / pi
    with p_0 = phase and p_(i+1) = p_i + step, each phase rounded as the plain
    loop rounds it; returns p_16. */
double sawtoothRampSteps (double phase, double step, double bump, double* values) noexcept;

/** target[j] += kernel[j] x delta for the 32 taps of a band-limited step. */
void addStep (double* target, const double* kernel, double delta) noexcept;
} // namespace oscillator_avx2
