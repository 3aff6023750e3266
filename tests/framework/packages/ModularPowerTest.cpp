#include "framework/packages/ModularPower.h"

#include <gtest/gtest.h>

namespace ModularPowerTest
{

namespace
{
/** A random number of exactly `bits` bits, odd when asked. */
juce::BigInteger randomNumber (juce::Random& random, int bits, bool odd)
{
    juce::BigInteger value;
    random.fillBitsRandomly (value, 0, bits);
    value.setBit (bits - 1);
    if (odd)
        value.setBit (0);
    return value;
}

/** JUCE's arithmetic, the reference: what juce::RSAKey::applyToValue does
    for a value below the modulus. */
juce::BigInteger referencePower (const juce::BigInteger& base, const juce::BigInteger& exponent,
                                 const juce::BigInteger& modulus)
{
    auto value = base;
    value.exponentModulo (exponent, modulus);
    return value;
}
} // namespace

TEST (ModularPower, EqualsJuceArithmeticForTheKeySizesAndExponentsInUse)
{
    struct Case
    {
        int modulusBits;
        int exponent; // 0: a random exponent below the modulus
    };

    // The key sizes a build may choose (512 to 4096 bits), public exponents
    // of our own keys and of older ones, and one full-size exponent; 65 and
    // 127 bits put the modulus just past a word.
    const Case cases[] = { { 512, 65537 }, { 1024, 65537 }, { 2048, 65537 }, { 4096, 65537 }, { 2048, 3 },
                           { 512, 0 },     { 65, 0 },       { 127, 17 },     { 3000, 65537 } };
    juce::Random random (20261216);

    for (const auto& testCase : cases)
    {
        const auto modulus = randomNumber (random, testCase.modulusBits, true);
        const auto exponent = testCase.exponent != 0 ? juce::BigInteger (testCase.exponent)
                                                     : randomNumber (random, testCase.modulusBits - 1, false);
        const ModularPower power (modulus);
        ASSERT_TRUE (power.isValid());

        juce::Array<juce::BigInteger> bases { 0, 1, 2, modulus - 1, modulus - 2 };
        for (int i = 0; i < 4; ++i)
        {
            auto base = randomNumber (random, testCase.modulusBits - 1 - i * 7, random.nextBool());
            bases.add (base);
        }

        for (const auto& base : bases)
        {
            juce::BigInteger result (-7);
            ASSERT_TRUE (power.raise (base, exponent, result));
            EXPECT_EQ (result, referencePower (base, exponent, modulus))
                << testCase.modulusBits << "-bit modulus " << modulus.toString (16) << ", exponent "
                << exponent.toString (16) << ", base " << base.toString (16);
        }
    }
}

TEST (ModularPower, RefusesWhatItCannotRaise)
{
    const juce::BigInteger modulus (0xfffffffb); // odd
    const ModularPower power (modulus);
    const auto untouched = juce::BigInteger (12345);

    for (const auto& base : { modulus, modulus + 1, juce::BigInteger (-3) })
    {
        auto result = untouched;
        EXPECT_FALSE (power.raise (base, 3, result)) << base.toString (10);
        EXPECT_EQ (result, untouched);
    }

    for (const auto& invalid :
         { juce::BigInteger (0), juce::BigInteger (1), juce::BigInteger (1024), juce::BigInteger (-7) })
    {
        auto result = untouched;
        EXPECT_FALSE (ModularPower (invalid).isValid()) << invalid.toString (10);
        EXPECT_FALSE (ModularPower (invalid).raise (1, 3, result));
        EXPECT_EQ (result, untouched);
    }

    auto result = untouched;
    EXPECT_FALSE (ModularPower().raise (1, 3, result));
}

} // namespace ModularPowerTest
