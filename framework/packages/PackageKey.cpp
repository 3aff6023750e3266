#include "framework/packages/PackageKey.h"

#include "framework/packages/PackageLimits.h"

namespace
{
bool isHexadecimal (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789abcdefABCDEF");
}

/** The number of an unsigned hexadecimal text, or nothing for any other text. */
bool parseHexadecimal (const juce::String& text, juce::BigInteger& value)
{
    if (! isHexadecimal (text) || text.length() > PackageLimits::maximumSignatureBytes)
        return false;

    value.parseString (text, 16);
    return true;
}

/** Any MD5 digest is below this, so a modulus above it can carry every one. */
constexpr int digestBits = 128;
} // namespace

PackageKey PackageKey::fromText (const juce::String& text)
{
    PackageKey result;
    const auto parts = juce::StringArray::fromTokens (text.trim(), ",", "");

    if (parts.size() != 2)
        return result;

    juce::BigInteger exponent, modulus;

    if (! parseHexadecimal (parts[0], exponent) || ! parseHexadecimal (parts[1], modulus))
        return result;

    if (exponent < 3 || ! modulus[0] || modulus.getHighestBit() < digestBits || exponent >= modulus)
        return result;

    result.exponent = exponent;
    result.modulus = modulus;
    result.key = juce::RSAKey (exponent.toString (16) + "," + modulus.toString (16));
    result.valid = true;
    return result;
}

juce::String PackageKey::toText() const
{
    return valid ? key.toString() : juce::String();
}

int PackageKey::getModulusBits() const noexcept
{
    return valid ? modulus.getHighestBit() + 1 : 0;
}

juce::String PackageKey::decodeSignature (const juce::String& signatureText) const
{
    if (! valid)
        return {};

    juce::BigInteger value;

    if (! parseHexadecimal (signatureText.trim(), value) || value.isZero() || value >= modulus)
        return {};

    if (! key.applyToValue (value))
        return {};

    return value.toString (16).paddedLeft ('0', 32);
}
