/*
 * Feeds MIDI buffers block by block into a MidiInputQueue and checks at which sample, in which
 * order and how often the events come out. A block follows a fixed sequence: addBlock hands over
 * the buffer, nextEventAt is asked until it has nothing more for a sample, and endBlock closes the
 * block. The queue keeps state between blocks, since events past the end are carried into the next
 * one, so the tests run several blocks through the same queue and look at the carried count in
 * between.
 */
#include "instrument/MidiInputQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <tuple>
#include <vector>

namespace MidiInputQueueTest
{

namespace
{
/** What one block delivered: (sample, note number, controller value or status byte). */
struct Delivered
{
    // Counted from the start of the block that delivered the event, not from the block it was
    // added in.
    int sample;
    int number;

    bool operator== (const Delivered& other) const { return sample == other.sample && number == other.number; }
};

// Lets the test framework print readable pairs when two lists differ.
std::ostream& operator<< (std::ostream& stream, const Delivered& delivered)
{
    return stream << "(" << delivered.sample << ", " << delivered.number << ")";
}

/** The note number or controller value of a delivered message. A message of
    one byte (a clock) has no data byte to read, so it gives its status byte. */
int numberOf (const juce::MidiMessage& message)
{
    // The size is checked first because a clock has neither a note number nor a controller value.
    if (message.getRawDataSize() < 2)
        return message.getRawData()[0];
    return message.isController() ? message.getControllerValue() : message.getNoteNumber();
}

/** Runs one block through the queue as the audio callback does. */
std::vector<Delivered> runBlock (MidiInputQueue& queue, const juce::MidiBuffer& midi, int blockLength)
{
    std::vector<Delivered> delivered;
    queue.addBlock (midi, blockLength);
    juce::MidiMessage message;

    // The inner loop is needed because several events may share a sample. A block of length 0
    // skips the loop and delivers nothing, yet still goes through addBlock and endBlock.
    for (int i = 0; i < blockLength; ++i)
        while (queue.nextEventAt (message, i))
            delivered.push_back ({ i, numberOf (message) });

    queue.endBlock();
    return delivered;
}

// Channel and velocity are fixed, so the note number alone tells the events apart.
juce::MidiBuffer notesAt (std::initializer_list<std::pair<int, int>> positionsAndNotes)
{
    juce::MidiBuffer midi;
    for (const auto& [position, note] : positionsAndNotes)
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), position);
    return midi;
}

// Input for blocks that bring nothing new: whatever such a block delivers must have been carried.
const juce::MidiBuffer noMidi;
} // namespace

TEST (MidiInputQueue, EventsPastTheBlockAreCarriedOnceAndNeverKept)
{
    constexpr int length = 64;

    struct Case
    {
        const char* what;
        int position;
        std::vector<Delivered> secondBlock; // what the next block delivers
    };

    // With a length of 64, position 81 becomes 81 - 64 = 17 and position 127 becomes 63. Position
    // 128 would become 64, which is past the next block too, so it is delivered at sample 0 and
    // not carried again.
    const Case cases[] = {
        { "at the block length: the next block's first sample", length, { { 0, 60 } } },
        { "inside the next block: its position minus the length", length + 17, { { 17, 60 } } },
        { "at the next block's last sample", 2 * length - 1, { { length - 1, 60 } } },
        { "beyond the next block too: its first sample", 2 * length, { { 0, 60 } } },
        { "far in the future: the next block's first sample", 1000000000, { { 0, 60 } } },
        { "the largest position", std::numeric_limits<int>::max(), { { 0, 60 } } },
    };

    for (const auto& c : cases)
    {
        MidiInputQueue queue;
        EXPECT_TRUE (runBlock (queue, notesAt ({ { c.position, 60 } }), length).empty()) << c.what;
        EXPECT_EQ (queue.getNumCarried(), 1) << c.what;
        EXPECT_EQ (runBlock (queue, noMidi, length), c.secondBlock) << c.what;
        EXPECT_EQ (queue.getNumCarried(), 0) << c.what;
        // A third block shows that a carried event is not delivered twice.
        EXPECT_TRUE (runBlock (queue, noMidi, length).empty()) << c.what;
    }
}

TEST (MidiInputQueue, OrderAtTheFirstSampleKeepsWhatWasDueThereFirst)
{
    MidiInputQueue queue;
    // Carried: one due at sample 0 of the next block, two far beyond it; the
    // next block's own note at sample 0 comes after the carried ones.
    runBlock (queue, notesAt ({ { 32, 1 }, { 1000, 2 }, { 5000, 3 } }), 32);
    // Note 1 moves from 32 to 0. Notes 2 and 3 would land at 968 and 4968, outside the block of
    // 32, and are pulled to sample 0 in their order. The new note 4 follows them.
    const std::vector<Delivered> expected { { 0, 1 }, { 0, 2 }, { 0, 3 }, { 0, 4 }, { 5, 5 } };
    EXPECT_EQ (runBlock (queue, notesAt ({ { 0, 4 }, { 5, 5 } }), 32), expected);
}

TEST (MidiInputQueue, CarriedEventsHaveAFixedCapacity)
{
    MidiInputQueue queue;
    juce::MidiBuffer midi;
    // Three times as many events as fit. The remainder keeps the controller value within 0 to 127.
    for (int i = 0; i < 3 * MidiInputQueue::carryCapacity; ++i)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, i % 128), 100 + i);

    // The first event sits at 100, exactly the block length, so none of them belongs to this
    // block.
    EXPECT_TRUE (runBlock (queue, midi, 100).empty());
    EXPECT_EQ (queue.getNumCarried(), MidiInputQueue::carryCapacity);

    // The first capacity events arrive in order; the rest were dropped.
    const auto delivered = runBlock (queue, noMidi, 10000);
    // Fatal because the loop below indexes the list up to the capacity.
    ASSERT_EQ ((int) delivered.size(), MidiInputQueue::carryCapacity);
    for (int i = 0; i < MidiInputQueue::carryCapacity; ++i)
        EXPECT_EQ (delivered[(size_t) i], (Delivered { i, i % 128 }));
}

TEST (MidiInputQueue, ZeroLengthBlocksCarryWithoutUsingUpTheCarry)
{
    // With length 0 every event lies past the block and its position shrinks by 0, so the notes
    // keep 0, 40 and 3. The carry is not pulled to sample 0 either, and the later note at 3 is
    // sorted in between.
    MidiInputQueue queue;
    runBlock (queue, notesAt ({ { 0, 1 }, { 40, 2 } }), 0);
    runBlock (queue, notesAt ({ { 3, 3 } }), 0);
    EXPECT_EQ (queue.getNumCarried(), 3);

    const std::vector<Delivered> expected { { 0, 1 }, { 3, 3 }, { 40, 2 } };
    EXPECT_EQ (runBlock (queue, noMidi, 64), expected);
}

TEST (MidiInputQueue, WhatTheInstrumentCannotUseIsNeverDelivered)
{
    MidiInputQueue queue;
    juce::MidiBuffer midi;
    // A controller message needs two data bytes after its status, and this one has a single one.
    const juce::uint8 shortController[] = { 0xb0, 0x07 };
    // Data bytes end at 0x7f, so the 0xf0 in the middle cannot be one.
    const juce::uint8 dataByteAboveRange[] = { 0xb0, 0xf0, 0x10 };
    const juce::uint8 loneSysEx[] = { 0xf0 };
    const juce::uint8 sysEx[] = { 0xf0, 0x7e, 0x7f, 0x09, 0x01, 0xf7 };
    const juce::uint8 clock[] = { 0xf8 };

    midi.addEvent (juce::MidiMessage::noteOn (1, 10, (juce::uint8) 100), -5);
    midi.addEvent (shortController, 2, 1);
    midi.addEvent (dataByteAboveRange, 3, 1);
    midi.addEvent (loneSysEx, 1, 2);
    midi.addEvent (sysEx, 6, 2);
    midi.addEvent (clock, 1, 3);
    midi.addEvent (juce::MidiMessage::noteOn (1, 11, (juce::uint8) 100), 4);
    midi.addEvent (loneSysEx, 1, 70); // past the block: not carried either

    queue.addBlock (midi, 64);
    juce::MidiMessage message;
    std::vector<int> statuses;
    for (int i = 0; i < 64; ++i)
        while (queue.nextEventAt (message, i))
            statuses.push_back (message.getRawData()[0]);
    queue.endBlock();

    // The clock at sample 3 comes before the note at 4. The note at -5 has the same status 0x90,
    // so delivering it would show as a third entry.
    EXPECT_EQ (statuses, (std::vector<int> { 0xf8, 0x90 }));
    EXPECT_EQ (queue.getNumCarried(), 0);
}

TEST (MidiInputQueue, ResetForgetsTheCarriedEvents)
{
    MidiInputQueue queue;
    runBlock (queue, notesAt ({ { 100, 1 } }), 64);
    queue.reset();
    EXPECT_EQ (queue.getNumCarried(), 0);
    EXPECT_TRUE (runBlock (queue, noMidi, 64).empty());
}

TEST (MidiInputQueue, SkippingToTheNextEventPositionDeliversWhatTheSampleLoopDoes)
{
    // The callback jumps from event to event; over two blocks (the second
    // receiving what the first carried) it must deliver exactly what asking
    // at every sample delivers.
    const juce::uint8 clock[] = { 0xf8 };
    const juce::uint8 loneSysEx[] = { 0xf0 };
    // Covers a negative position, two events at one sample, the last sample of the block and three
    // events past it. In the second block those land at 0, 26 and again 0, where the last case
    // adds notes of its own.
    auto mixed = notesAt ({ { -3, 1 }, { 0, 2 }, { 0, 3 }, { 17, 4 }, { 63, 5 }, { 64, 6 }, { 90, 7 }, { 200, 8 } });
    mixed.addEvent (loneSysEx, 1, 5);
    mixed.addEvent (clock, 1, 40);

    for (const auto& [name, first, second] :
         { std::tuple { "empty", juce::MidiBuffer(), juce::MidiBuffer() },
           std::tuple { "mixed, then carried only", mixed, juce::MidiBuffer() },
           std::tuple { "mixed, then more at the carried positions", mixed, notesAt ({ { 0, 9 }, { 26, 10 } }) } })
    {
        // Two queues receive the same blocks, one asked at each sample and the other by jumping,
        // so their carried events can be compared as well.
        MidiInputQueue everySample, skipping;
        for (const auto* midi : { &first, &second })
        {
            const auto expected = runBlock (everySample, *midi, 64);

            std::vector<Delivered> delivered;
            skipping.addBlock (*midi, 64);
            juce::MidiMessage message;
            for (int i = 0; i < 64; ++i)
            {
                // Taking the larger value keeps the loop from stepping back. A position past the
                // block ends the loop, and endBlock still has to run afterwards.
                i = std::max (i, skipping.nextEventPosition());
                if (i >= 64)
                    break;
                while (skipping.nextEventAt (message, i))
                    delivered.push_back ({ i, numberOf (message) });
            }
            skipping.endBlock();
            EXPECT_EQ (delivered, expected) << name;
        }
    }
}

} // namespace MidiInputQueueTest
