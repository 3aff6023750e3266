#include "framework/packages/PackageKey.h"

#include "framework/packages/PackageLimits.h"

#include <map>
#include <mutex>

namespace
{
/** Digests already taken from signatures with a key, shared by every
    instance in the process: parsing a signature and the public-key step
    cost about a million instructions a package at 2048 bits, and each new
    instance opens the same packages. */
class DecodedSignatures
{
public:
    static DecodedSignatures& get()
    {
        static DecodedSignatures shared;
        return shared;
    }

    bool find (const juce::String& keyAndSignature, juce::String& digest)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const auto found = digests.find (keyAndSignature);
        if (found == digests.end())
            return false;
        digest = found->second;
        return true;
    }

    void add (const juce::String& keyAndSignature, const juce::String& digest)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Bounded: a process seldom sees more than the factory's packages and skins.
        if (digests.size() >= maximumEntries)
            digests.clear();
        digests.emplace (keyAndSignature, digest);
    }

private:
    static constexpr size_t maximumEntries = 256;
    std::mutex mutex;
    std::map<juce::String, juce::String> digests;
};

bool isHexadecimal (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789abcdefABCDEF");
}

/** The number of an unsigned hexadecimal text, or nothing for any other text. */
bool parseHexadecimal (const juce::String& text, juce::BigInteger& value)
{
    if (! isHexadecimal (text) || text.length() > PackageLimits::maximumSignatureBytes)
        return false;

    // Two digits a byte from the least significant end: JUCE's parseString
    // shifts the whole number for every digit, about 300,000 instructions
    // for a 2048-bit signature.
    const auto digits = text.toRawUTF8(); // only ASCII digits here
    const auto numDigits = (size_t) text.length();
    juce::MemoryBlock bytes ((numDigits + 1) / 2, true);

    for (size_t i = 0; i < numDigits; ++i)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) digits[numDigits - 1 - i]);
        bytes[i / 2] = (char) ((unsigned char) bytes[i / 2] | (digit << (4 * (i % 2))));
    }

    value.loadFromMemoryBlock (bytes);
    return true;
}

/** Any MD5 digest is below this, so a modulus above it can carry every one. */
constexpr int digestBits = 128;

/** The lower-case hexadecimal digits of a value, without leading zeros
    (JUCE's toString (16) does the same a digit at a time, with a shift of
    the whole number for each). */
juce::String hexadecimalOf (const juce::BigInteger& value)
{
    const auto bytes = value.toMemoryBlock(); // least significant first
    juce::String digits;
    digits.preallocateBytes (bytes.getSize() * 2 + 1);
    constexpr const char* hexDigits = "0123456789abcdef";

    for (auto i = bytes.getSize(); i-- > 0;)
    {
        const auto byte = (unsigned char) bytes[i];
        digits << hexDigits[byte >> 4] << hexDigits[byte & 15];
    }

    const auto firstNonZero = digits.indexOfAnyOf ("123456789abcdef");
    return firstNonZero < 0 ? juce::String ("0") : digits.substring (firstNonZero);
}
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
    result.text = exponent.toString (16) + "," + modulus.toString (16);
    result.power = ModularPower (modulus);
    result.valid = result.power.isValid();
    return result;
}

juce::String PackageKey::toText() const
{
    return valid ? text : juce::String();
}

int PackageKey::getModulusBits() const noexcept
{
    return valid ? modulus.getHighestBit() + 1 : 0;
}

juce::String PackageKey::decodeSignature (const juce::String& signatureText) const
{
    if (! valid)
        return {};

    // Only accepted signatures are kept, so a text found there needs no
    // parsing or checks again.
    const auto trimmed = signatureText.trim();
    const auto keyAndSignature = text + ":" + trimmed;
    juce::String digest;
    if (DecodedSignatures::get().find (keyAndSignature, digest))
        return digest;

    juce::BigInteger value, decoded;

    if (! parseHexadecimal (trimmed, value) || value.isZero() || value >= modulus
        || ! power.raise (value, exponent, decoded))
        return {};

    digest = hexadecimalOf (decoded).paddedLeft ('0', 32);
    DecodedSignatures::get().add (keyAndSignature, digest);
    return digest;
}
