/*
 * Checks that uuidFromText reads the dashed 8-4-4-4-12 form, with hex digits in either case, and
 * answers other text with the null identifier.
 */
#include "framework/text/UuidText.h"

#include <gtest/gtest.h>

namespace UuidTextTest
{

TEST (UuidText, ReadsTheCanonicalFormIntoItsSixteenBytes)
{
    const auto uuid = uuidFromText ("00112233-4455-6677-8899-AaBbCcDdEeFf");
    const juce::uint8 expected[] = { 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                     0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff };

    EXPECT_EQ (juce::MemoryBlock (uuid.getRawData(), 16), juce::MemoryBlock (expected, 16));

    const juce::Uuid random;
    EXPECT_EQ (uuidFromText (random.toDashedString()), random);
}

TEST (UuidText, AnyOtherTextGivesTheNullIdentifier)
{
    // Several of these have the full 36 characters, so a check of the length alone would let them
    // through: a dash moved by one place, underscores for dashes, a g among the digits, a leading
    // space, braces.
    for (const juce::String text : { "", "00112233445566778899aabbccddeeff", "00112233-4455-6677-8899-aabbccddeef",
                                     "00112233-4455-6677-8899-aabbccddeeff0", "0011223-34455-6677-8899-aabbccddeeff",
                                     "00112233_4455_6677_8899_aabbccddeeff", "0011223g-4455-6677-8899-aabbccddeeff",
                                     " 0112233-4455-6677-8899-aabbccddeeff", "{0112233-4455-6677-8899-aabbccddeef}" })
        EXPECT_TRUE (uuidFromText (text).isNull()) << text;
}

} // namespace UuidTextTest
