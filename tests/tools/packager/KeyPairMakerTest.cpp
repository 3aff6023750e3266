/*
 * Generates RSA pairs and checks their size, that matching halves are recognised, and that sizes
 * out of bounds are refused. The pairs pass through their text form before they are checked, so
 * the texts themselves must be usable keys.
 */
#include "tools/packager/KeyPairMaker.h"

#include "framework/packages/PackageKey.h"
#include "tools/packager/PackageSigning.h"

#include <gtest/gtest.h>

namespace KeyPairMakerTest
{

TEST (KeyPairMaker, MakesPairsOfExactlyTheAskedSizeThatSignAndVerify)
{
    PackageKeyPair first, second;
    ASSERT_TRUE (KeyPairMaker::make (512, first).wasOk());
    ASSERT_TRUE (KeyPairMaker::make (576, second).wasOk());

    const auto firstPublic = PackageKey::fromText (first.publicKeyText);
    const auto secondPublic = PackageKey::fromText (second.publicKeyText);
    EXPECT_EQ (firstPublic.getModulusBits(), 512);
    EXPECT_EQ (secondPublic.getModulusBits(), 576);
    // Key texts are hexadecimal with the exponent first: 10001 is 65537.
    EXPECT_TRUE (first.publicKeyText.startsWith ("10001,"));

    EXPECT_TRUE (PackageSigning::keysBelongTogether (juce::RSAKey (first.privateKeyText), firstPublic));
    EXPECT_TRUE (PackageSigning::keysBelongTogether (juce::RSAKey (second.privateKeyText), secondPublic));
    // Halves of different pairs must not match; without this a check that accepts everything would
    // pass.
    EXPECT_FALSE (PackageSigning::keysBelongTogether (juce::RSAKey (first.privateKeyText), secondPublic));
    EXPECT_NE (first.publicKeyText, second.publicKeyText);
}

TEST (KeyPairMaker, RefusesSizesOutsideItsBounds)
{
    PackageKeyPair keys;

    // The last two values lie one step outside each bound, so a bound that is off by one is
    // caught.
    for (const auto bits : { -1, 0, 128, KeyPairMaker::minimumModulusBits - 1, KeyPairMaker::maximumModulusBits + 1 })
    {
        EXPECT_TRUE (KeyPairMaker::make (bits, keys).failed()) << bits;
        EXPECT_TRUE (keys.publicKeyText.isEmpty());
    }
}

} // namespace KeyPairMakerTest
