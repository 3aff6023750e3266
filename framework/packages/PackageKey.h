#pragma once

#include "framework/packages/ModularPower.h"

#include <juce_core/juce_core.h>

/** The public key that checks the signature of a package: RSA, in JUCE's key
    text form "exponent,modulus" (two hexadecimal numbers). A signature is the
    MD5 digest of the package's content taken as a number and raised to the
    private exponent; checking raises it to the public exponent (the same
    arithmetic as juce::RSAKey::applyToValue, done by ModularPower) and
    compares the result with the digest.

    Nothing here depends on the key's size. The built-in key is a setting of
    the build (see builtIn()); tests and the packager make their own.

    Immutable after construction; any thread. */
class PackageKey
{
public:
    /** An invalid key: every signature is refused. */
    PackageKey() = default;

    /** The key of the text "exponent,modulus"; an invalid key unless both are
        hexadecimal numbers without sign, the exponent is at least 3 and below
        the modulus, and the modulus is odd and larger than any digest. */
    static PackageKey fromText (const juce::String& text);

    /** The key the build embedded (the public half of its own key pair, or of
        the release key it was given). Defined with the framework library, so
        that the packager, which makes that key, does not need it. */
    static const PackageKey& builtIn();

    bool isValid() const noexcept { return valid; }

    /** The key in its text form; empty when invalid. */
    juce::String toText() const;

    /** Bits of the modulus; 0 when invalid. */
    int getModulusBits() const noexcept;

    /** The digest a signature stands for, as lower-case hexadecimal with at
        least 32 digits (zero-padded on the left); empty when the key is
        invalid or the signature is refused. The signature text is hexadecimal
        digits of either case, with optional white space around them.
        Refused before any arithmetic: empty text, any other character, more
        than PackageLimits::maximumSignatureBytes characters, the value zero,
        and values not below the modulus (which no signing makes). */
    juce::String decodeSignature (const juce::String& signatureText) const;

private:
    juce::String text;
    juce::BigInteger exponent;
    juce::BigInteger modulus;
    ModularPower power;
    bool valid = false;
};
