#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** Raises numbers to a power modulo one odd modulus, by Montgomery
    multiplication on 64-bit words: what checking a signature with a public
    key needs, hundreds of times faster than juce::BigInteger's
    exponentModulo, and with the same results.

    Meant for public data only: its time depends on the exponent's bits, so
    it must never raise to a private exponent.

    The set-up for the modulus (its Montgomery constants) is done once at
    construction; raise() allocates its working words. Immutable after
    construction; any thread. */
class ModularPower
{
public:
    /** Invalid: raise() gives nothing. */
    ModularPower() = default;

    /** Valid when the modulus is odd and above 1. */
    explicit ModularPower (const juce::BigInteger& oddModulus);

    bool isValid() const noexcept { return ! modulus.empty(); }

    /** base to the power exponent, modulo the modulus. The base must lie
        below the modulus; false (and result untouched) for a base at or
        above it, a negative number or an invalid modulus. */
    bool raise (const juce::BigInteger& base, const juce::BigInteger& exponent, juce::BigInteger& result) const;

private:
    using Words = std::vector<std::uint64_t>;

    /** a * b / R modulo the modulus, for a and b below it (R = 2^(64 n)). */
    void multiply (const Words& a, const Words& b, Words& product, Words& scratch) const;

    Words modulus;
    Words montgomeryOne; // R modulo the modulus
    Words montgomerySquare; // R^2 modulo the modulus
    std::uint64_t inverseNegated = 0; // -1 / modulus modulo 2^64
};
