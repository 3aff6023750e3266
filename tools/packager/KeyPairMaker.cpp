#include "tools/packager/KeyPairMaker.h"

#include <juce_cryptography/juce_cryptography.h>

#include <random>
#include <vector>

namespace
{
/** A probable prime of exactly `bits` bits. JUCE's search starts from the
    exclusive-or of one random stream per seed; the seeds come from the
    system's random source, 32 bits each, enough of them to cover every bit
    of the prime. */
juce::BigInteger makePrime (int bits, std::random_device& randomSource)
{
    const auto numSeeds = juce::jmax (16, bits / 16);
    std::vector<int> seeds ((size_t) numSeeds);

    for (auto& seed : seeds)
        seed = (int) randomSource();

    constexpr int millerRabinRounds = 30;
    return juce::Primes::createProbablePrime (bits, millerRabinRounds, seeds.data(), numSeeds);
}

bool isCoprime (const juce::BigInteger& first, const juce::BigInteger& second)
{
    return first.findGreatestCommonDivisor (second).isOne();
}
} // namespace

namespace KeyPairMaker
{
juce::Result make (int modulusBits, PackageKeyPair& keys)
{
    if (modulusBits < minimumModulusBits || modulusBits > maximumModulusBits)
        return juce::Result::fail ("the key size must be " + juce::String (minimumModulusBits) + " to "
                                   + juce::String (maximumModulusBits) + " bits");

    std::random_device randomSource;
    const juce::BigInteger exponent (publicExponent);
    const auto firstBits = modulusBits / 2;
    const auto secondBits = modulusBits - firstBits;

    for (;;)
    {
        const auto first = makePrime (firstBits, randomSource);
        const auto second = makePrime (secondBits, randomSource);

        if (first == second)
            continue;

        const auto modulus = first * second;

        // Two primes with only their top bit fixed may give one bit less.
        if (modulus.getHighestBit() + 1 != modulusBits)
            continue;

        const auto totient = (first - 1) * (second - 1);

        if (! isCoprime (exponent, totient))
            continue;

        auto privateExponent = exponent;
        privateExponent.inverseModulo (totient);

        keys.publicKeyText = exponent.toString (16) + "," + modulus.toString (16);
        keys.privateKeyText = privateExponent.toString (16) + "," + modulus.toString (16);
        return juce::Result::ok();
    }
}
} // namespace KeyPairMaker
