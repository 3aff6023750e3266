/*
 * Checks how a public key is read from text and how it turns a signature back into a digest. Key
 * text is a hexadecimal exponent, a comma and a hexadecimal modulus. The tests sign by applying
 * the private key to a digest taken as a number, and decodeSignature must undo that and return all
 * 32 digits. Since the process keeps digests it has decoded, the last test also checks that they
 * stay tied to their key.
 */
#include "framework/packages/PackageKey.h"

#include "PackageTestKit.h"

#include <gtest/gtest.h>

namespace PackageKeyTest
{

TEST (PackageKey, TextFormIsReadStrictly)
{
    // 2^128 + 1 is odd and just above every digest; 2^128 - 1 is not above them.
    const juce::String smallestModulus = "1" + juce::String::repeatedString ("0", 31) + "1";
    // Results modulo n lie below n, so with this modulus the digest of 32 f digits, which equals
    // it, could never come back from a signature.
    const juce::String tooSmallModulus = juce::String::repeatedString ("f", 32);

    struct Case
    {
        juce::String text;
        bool valid;
    };

    // White space is accepted around the whole text but not after the comma. Replacing the last
    // digit by 2 makes the modulus even, and the final row has an exponent as large as the
    // modulus.
    const Case cases[] = {
        { "10001," + smallestModulus, true },
        { " 3," + smallestModulus + "\n", true },
        { "3," + smallestModulus.toUpperCase(), true },
        { "", false },
        { "10001", false },
        { "10001," + smallestModulus + ",5", false },
        { "," + smallestModulus, false },
        { "10001,", false },
        { "1," + smallestModulus, false },
        { "0," + smallestModulus, false },
        { "-3," + smallestModulus, false },
        { "3,-" + smallestModulus, false },
        { "3," + smallestModulus.dropLastCharacters (1) + "2", false },
        { "3," + tooSmallModulus, false },
        { "3,0x" + smallestModulus, false },
        { "3, " + smallestModulus, false },
        { smallestModulus + "," + smallestModulus, false },
    };

    for (const auto& testCase : cases)
        EXPECT_EQ (PackageKey::fromText (testCase.text).isValid(), testCase.valid) << testCase.text;

    EXPECT_FALSE (PackageKey().isValid());
    // Decoding with an invalid key gives an empty text.
    EXPECT_TRUE (PackageKey().decodeSignature ("1").isEmpty());
}

TEST (PackageKey, SignatureDecodesToThePaddedDigestWhateverTheKeySize)
{
    const auto& keys = PackageTestKit::ownKeys();
    EXPECT_EQ (keys.publicKey.getModulusBits(), 512);

    // A digest with leading zero digits keeps all 32 of them.
    for (const juce::String digest : { "0000000000000000000000000000beef", "d41d8cd98f00b204e9800998ecf8427e" })
    {
        // The number keeps no leading zeros: the first digest becomes just beef, so decoding has
        // to pad the result back to 32 digits.
        juce::BigInteger value;
        value.parseString (digest, 16);
        ASSERT_TRUE (keys.privateKey.applyToValue (value));
        EXPECT_EQ (keys.publicKey.decodeSignature (value.toString (16)), digest);
    }

    EXPECT_TRUE (PackageKey::fromText (keys.publicKey.toText()).isValid());
    EXPECT_EQ (PackageKey::fromText (keys.publicKey.toText()).toText(), keys.publicKey.toText());
}

TEST (PackageKey, ADigestTakenOnceIsTheSameAgainAndNeverServedToAnotherKey)
{
    const auto& own = PackageTestKit::ownKeys();
    const auto& other = PackageTestKit::otherKeys();
    const juce::String digest ("d41d8cd98f00b204e9800998ecf8427e");

    juce::BigInteger value;
    value.parseString (digest, 16);
    ASSERT_TRUE (own.privateKey.applyToValue (value));
    const auto signature = value.toString (16);

    // Decoded twice (the second from what the process keeps), and once more
    // by another key, which must not see this key's digest.
    EXPECT_EQ (own.publicKey.decodeSignature (signature), digest);
    EXPECT_EQ (own.publicKey.decodeSignature (signature), digest);
    // Spaces around the signature must not change the answer, whether it is looked up or worked
    // out again.
    EXPECT_EQ (own.publicKey.decodeSignature (" " + signature + " "), digest);
    EXPECT_NE (other.publicKey.decodeSignature (signature), digest);
}

} // namespace PackageKeyTest
