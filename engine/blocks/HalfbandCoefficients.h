#pragma once

// Allpass coefficients of the two-branch halfband stages. Branch 0 holds a0
// and is the undelayed branch of H (z) = 0.5 (A0 (z^2) + z^-1 A1 (z^2)),
// A_k (z) = (a_k + z^-1) / (1 + a_k z^-1): a low-pass with -3 dB at a quarter
// of the high rate, a zero at its half and over 62 dB of rejection from 0.38
// of the high rate up.
template<typename T>
struct HalfbandCoefficients;

template<>
struct HalfbandCoefficients<double>
{
    static constexpr double a0 = 0.138024994073021;
    static constexpr double a1 = 0.5846832574873193;
};

template<>
struct HalfbandCoefficients<float>
{
    static constexpr float a0 = 0.138025f;
    static constexpr float a1 = 0.58468324f;
};
