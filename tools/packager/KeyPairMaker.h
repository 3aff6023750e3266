#pragma once

#include <juce_core/juce_core.h>

/** An RSA key pair for signing packages, each half in JUCE's key text form:
    the public half "exponent,modulus", the private half
    "privateExponent,modulus" (hexadecimal). */
struct PackageKeyPair
{
    juce::String publicKeyText;
    juce::String privateKeyText;
};

namespace KeyPairMaker
{
/** Sizes keygen accepts. Below the minimum a key is a toy (tests use it for
    speed); above the maximum, making one takes many minutes (4096 bits
    take one or two). */
constexpr int minimumModulusBits = 512;
constexpr int maximumModulusBits = 4096;
constexpr int defaultModulusBits = 2048;

/** The public exponent of every pair made here (the usual 65537). */
constexpr int publicExponent = 65537;

/** A new pair whose modulus has exactly modulusBits bits, its primes drawn
    from the system's random source (std::random_device). Fails for sizes
    outside the bounds above. Takes a few seconds at 2048 bits. */
juce::Result make (int modulusBits, PackageKeyPair& keys);
} // namespace KeyPairMaker
