#include "tools/packager/PackageSigning.h"

namespace PackageSigning
{
juce::String signDigest (const juce::String& digestHex, const juce::RSAKey& privateKey)
{
    if (! privateKey.isValid())
        return {};

    juce::BigInteger value, modulus;
    value.parseString (digestHex, 16);
    modulus.parseString (privateKey.toString().fromFirstOccurrenceOf (",", false, false), 16);

    // A value at or above the modulus would be signed piecewise, which the
    // checker refuses; zero has no signature it accepts either.
    if (value.isZero() || value >= modulus || ! privateKey.applyToValue (value))
        return {};

    return value.toString (16);
}

juce::String signContent (const juce::MemoryBlock& content, const juce::RSAKey& privateKey)
{
    return signDigest (juce::MD5 (content).toHexString(), privateKey);
}

bool keysBelongTogether (const juce::RSAKey& privateKey, const PackageKey& publicKey)
{
    const auto digest = juce::MD5 (juce::Uuid().toString().toUTF8()).toHexString();
    const auto signature = signDigest (digest, privateKey);
    return signature.isNotEmpty() && publicKey.decodeSignature (signature) == digest;
}
} // namespace PackageSigning
