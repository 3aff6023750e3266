/*
 * Checks how a MIDI byte stream is split into messages, how randomly chosen positions spread
 * around a length, and how fuzz case seeds behave. The expected messages are written by hand, and
 * the generator has a fixed seed, so a failure repeats on the next run.
 */
#include "tools/fuzz/FuzzCase.h"
#include "tools/fuzz/RandomMidi.h"

#include <gtest/gtest.h>

namespace RandomMidiTests
{

using Bytes = RandomMidi::Bytes;

TEST (RandomMidi, StreamsAreCutAsAMidiInputReadsThem)
{
    struct Case
    {
        const char* what;
        Bytes stream;
        std::vector<Bytes> messages;
    };

    // Running status is written out in the result: 62, 0 after a complete 0x90 message becomes
    // 0x90, 62, 0. A data byte without a status is kept as a message of its own.
    const Case cases[] = {
        { "running status",
          { 0x90, 60, 100, 62, 0, 0xb0, 7, 1 },
          { { 0x90, 60, 100 }, { 0x90, 62, 0 }, { 0xb0, 7, 1 } } },
        { "real time inside a message", { 0x90, 60, 0xf8, 100 }, { { 0xf8 }, { 0x90, 60, 100 } } },
        { "cut short by the next status", { 0x90, 60, 0xc0, 5 }, { { 0x90, 60 }, { 0xc0, 5 } } },
        { "system exclusive, terminated and not",
          { 0xf0, 1, 2, 0xf7, 0xf0, 3, 0x80, 60, 0 },
          { { 0xf0, 1, 2, 0xf7 }, { 0xf0, 3 }, { 0x80, 60, 0 } } },
        { "lone 0xF0", { 0xf0 }, { { 0xf0 } } },
        { "data byte without status", { 60, 0x90, 61, 1 }, { { 60 }, { 0x90, 61, 1 } } },
        { "system common ends running status", { 0x90, 60, 1, 0xf3, 2, 61 }, { { 0x90, 60, 1 }, { 0xf3, 2 }, { 61 } } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (RandomMidi::splitStream (c.stream), c.messages) << c.what;
}

TEST (RandomMidi, PositionsReachEveryKindOfPlace)
{
    juce::Random random (3);
    int inside = 0, atEnd = 0, past = 0, before = 0;

    for (int i = 0; i < 10000; ++i)
    {
        const auto position = RandomMidi::makePosition (random, 64);
        // For length 64, positions 0 to 63 count as inside and 64 as the end, so each position
        // raises exactly one counter.
        inside += position >= 0 && position < 64;
        atEnd += position == 64;
        past += position > 64;
        before += position < 0;
    }

    for (const auto count : { inside, atEnd, past, before })
        EXPECT_GT (count, 100);
}

TEST (FuzzCase, CaseSeedsAreStableAndDistinct)
{
    // Printed seeds must replay the same case in a later build.
    EXPECT_EQ (makeCaseSeed (1, 0), makeCaseSeed (1, 0));
    EXPECT_NE (makeCaseSeed (1, 0), makeCaseSeed (1, 1));
    EXPECT_NE (makeCaseSeed (1, 0), makeCaseSeed (2, 0));
    // The literal pins the seed formula; a changed formula could still pass the comparisons above.
    EXPECT_EQ (makeCaseSeed (1, 0), 10451216379200822465ull);
}

} // namespace RandomMidiTests
