/*
 * Checks the table of note divisions and the modifiers that stretch or shorten them, from names
 * and indices to the number of steps per beat. A division's value times its modifier's factor
 * gives that number, with a quarter note as the beat. An index or modifier out of range
 * contributes 0, which makes the whole product 0 and the division invalid.
 */
#include "instrument/sequencer/NoteDivision.h"

#include <gtest/gtest.h>

#include <cmath>

namespace NoteDivisionTest
{

namespace
{
TEST (NoteDivision, ThirteenDivisionsFromSixtyFourBarsToSixtyFourths)
{
    // The position in this list is the index, so the order must not change.
    const char* const names[] = { "64/1", "32/1", "16/1", "8/1",  "4/1",  "2/1", "1/1",
                                  "1/2",  "1/4",  "1/8",  "1/16", "1/32", "1/64" };

    for (int index = 0; index < 13; ++index)
    {
        SCOPED_TRACE (index);
        // Each index doubles the rate of the one before, with 1/4 at index 8 as one step per beat.
        // Index 10 gives 2 to the power 2, or 4, and index 0 gives 1/256.
        EXPECT_DOUBLE_EQ (getDivisionValue (index), std::pow (2.0, index - 8));
        EXPECT_EQ (getDivisionName (index), juce::String (names[index]));
        EXPECT_EQ (parseDivisionName (names[index]), index);
    }

    for (const auto index : { -1, 13, 100 })
    {
        EXPECT_EQ (getDivisionValue (index), 0.0) << index;
        EXPECT_TRUE (getDivisionName (index).isEmpty()) << index;
    }
}

TEST (NoteDivision, NamesParseExactlyOrGiveZero)
{
    // Zero is also the index of "64/1", so a caller cannot tell an unknown name from that division
    // by the result alone. A trailing space, a missing digit or a leading zero is enough to make a
    // name unknown.
    const std::pair<const char*, int> divisions[] = { { "1/16", 10 }, { "1/64", 12 }, { "64/1", 0 }, { "1/16 ", 0 },
                                                      { "1/6", 0 },   { "", 0 },      { "2/1", 5 },  { "02/1", 0 } };

    for (const auto& [name, index] : divisions)
        EXPECT_EQ (parseDivisionName (name), index) << name;

    // Case matters here, and an unknown name falls back to 0, the same as "Full".
    const std::pair<const char*, int> modifiers[] = { { "Full", 0 },   { "Dotted", 1 },  { "Triplet", 2 },
                                                      { "dotted", 0 }, { "TRIPLET", 0 }, { "", 0 } };

    for (const auto& [name, modifier] : modifiers)
        EXPECT_EQ (parseModifierName (name), modifier) << name;

    EXPECT_EQ (getModifierName (0), juce::String ("Full"));
    EXPECT_EQ (getModifierName (1), juce::String ("Dotted"));
    EXPECT_EQ (getModifierName (2), juce::String ("Triplet"));
    EXPECT_TRUE (getModifierName (3).isEmpty());
    EXPECT_TRUE (getModifierName (-1).isEmpty());
}

TEST (NoteDivision, ProductIsStepsPerBeatInEffect)
{
    struct Case
    {
        int index;
        int modifier;
        double divisionValue;
        double modifierFactor;
        double stepsPerBeat;
    };

    // Factors act on the rate and not on the length: a dotted step lasts 1.5 times as long, so
    // there are 2/3 as many. In the last three rows only the part that is out of range becomes 0,
    // while the other keeps its normal value.
    const Case cases[] = {
        { 10, 0, 4.0, 1.0, 4.0 }, // 1/16
        { 10, 1, 4.0, 2.0 / 3.0, 8.0 / 3.0 }, // dotted: each step half as long again
        { 10, 2, 4.0, 1.5, 6.0 }, // triplet: three in the time of two
        { 8, 0, 1.0, 1.0, 1.0 },
        { 0, 2, 1.0 / 256.0, 1.5, 1.5 / 256.0 },
        { 13, 0, 0.0, 1.0, 0.0 },
        { 10, 3, 4.0, 0.0, 0.0 },
        { 10, -1, 4.0, 0.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.index << "/" << c.modifier);
        const NoteDivision division (c.index, c.modifier);
        EXPECT_DOUBLE_EQ (division.getDivisionValue(), c.divisionValue);
        EXPECT_DOUBLE_EQ (division.getModifierFactor(), c.modifierFactor);
        EXPECT_DOUBLE_EQ (division.getStepsPerBeat(), c.stepsPerBeat);
        EXPECT_EQ (division.isValid(), c.stepsPerBeat > 0.0);
    }

    const NoteDivision standard;
    EXPECT_EQ (standard.getIndex(), 10);
    EXPECT_EQ (standard.getModifier(), 0);
    EXPECT_DOUBLE_EQ (standard.getStepsPerBeat(), 4.0);
}

TEST (NoteDivision, SettersReportChangesAndRecomputeTheProduct)
{
    NoteDivision division;
    // 10 and 0 are the defaults, so nothing changes and the setter returns false.
    EXPECT_FALSE (division.set (10, 0));
    EXPECT_TRUE (division.setIndex (9));
    EXPECT_DOUBLE_EQ (division.getStepsPerBeat(), 2.0);
    EXPECT_FALSE (division.setIndex (9));
    EXPECT_TRUE (division.setModifier (2));
    EXPECT_DOUBLE_EQ (division.getStepsPerBeat(), 3.0);
    EXPECT_FALSE (division.setModifier (2));
    // Only the modifier differs from the current 9 and 2, and that is enough to count as a change.
    EXPECT_TRUE (division.set (9, 0));
    EXPECT_TRUE (division.set (12, 1));
    // Index 12 gives 16 steps per beat and dotted takes 2/3 of them, about 10.67.
    EXPECT_DOUBLE_EQ (division.getStepsPerBeat(), 16.0 * 2.0 / 3.0);

    // Assignment and copy construction must carry the computed product along with the index and
    // modifier it came from.
    NoteDivision copy;
    copy = division;
    EXPECT_EQ (copy.getIndex(), 12);
    EXPECT_EQ (copy.getModifier(), 1);
    EXPECT_DOUBLE_EQ (copy.getStepsPerBeat(), division.getStepsPerBeat());
    EXPECT_DOUBLE_EQ (NoteDivision (division).getStepsPerBeat(), division.getStepsPerBeat());
}
} // namespace

} // namespace NoteDivisionTest
