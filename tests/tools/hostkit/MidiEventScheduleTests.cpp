/*
 * Checks that timed MIDI events reach the right block at the right offset, and that schedules are
 * built correctly from sequences, MIDI files and repeated clips. The delivery tests add events,
 * run the schedule through a block pattern and compare what came out of each block. The others
 * read the list of events directly and compare sample positions. Events at one sample must keep
 * their order throughout, since a note-off and a note-on there would otherwise swap.
 */
#include "tools/hostkit/BlockSizePattern.h"
#include "tools/hostkit/MidiEventSchedule.h"

#include <gtest/gtest.h>

namespace MidiEventScheduleTests
{

namespace
{
// One note as the plug-in would receive it; the offset counts from the start of its block.
struct Delivery
{
    int note;
    int blockIndex;
    int offset;

    bool operator== (const Delivery& other) const
    {
        return note == other.note && blockIndex == other.blockIndex && offset == other.offset;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Delivery. Failures then print notes and blocks instead of raw bytes.
void PrintTo (const Delivery& delivery, std::ostream* stream)
{
    *stream << "note " << delivery.note << " in block " << delivery.blockIndex << " at " << delivery.offset;
}

/** Hands the schedule out through the blocks of a pattern, as the render loop does. */
std::vector<Delivery> deliver (MidiEventSchedule& schedule, const char* pattern, int64_t totalSamples)
{
    std::vector<Delivery> deliveries;
    juce::MidiBuffer buffer;
    int64_t blockStart = 0;
    int blockIndex = 0;

    for (auto blockSize : BlockSizePattern::parse (pattern)->blocksFor (totalSamples))
    {
        // Without the clear, events of earlier blocks would be recorded again for this one.
        buffer.clear();
        schedule.fillBlock (blockStart, blockSize, buffer);

        for (const auto metadata : buffer)
            deliveries.push_back ({ metadata.getMessage().getNoteNumber(), blockIndex, metadata.samplePosition });

        // Empty blocks leave the start where it is but still count in the index, so the next block
        // begins at the same sample.
        blockStart += blockSize;
        ++blockIndex;
    }

    return deliveries;
}

juce::MidiMessage noteOn (int note)
{
    return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100);
}

TEST (MidiEventSchedule, PlacesEachEventInItsBlockAtItsSample)
{
    // Blocks 100,0,1,50 repeating start at 0, 100 (empty), 100, 101, 151, 251 (empty), 251, 252, 302.
    MidiEventSchedule schedule;

    // The note number is the position modulo 128, which ties each delivery to its event: 250 gives
    // 122 and 302 gives 46.
    for (auto position : { 0, 99, 100, 101, 250, 251, 301, 302 })
        schedule.add (position, noteOn (position % 128));

    // The event at 100 goes to block 2, because the empty block 1 at the same start covers no
    // samples. Block 4 covers 151 to 250, so the event at 250 is its last sample, offset 99.
    const std::vector<Delivery> expected {
        { 0, 0, 0 },    { 99, 0, 99 }, { 100, 2, 0 }, { 101, 3, 0 },
        { 122, 4, 99 }, { 123, 6, 0 }, { 45, 7, 49 }, { 46, 8, 0 },
    };

    EXPECT_EQ (deliver (schedule, "100,0,1,50", 400), expected);
    EXPECT_TRUE (schedule.isFinished());
}

TEST (MidiEventSchedule, KeepsTheOrderOfEventsAtOneSample)
{
    MidiEventSchedule schedule;
    // Added out of time order on purpose: 10 must come before 40, while 64 and 62, both at 40,
    // stay in the order they were added. With blocks of 8, 10 is block 1 offset 2 and 40 is block
    // 5 offset 0.
    schedule.add (40, noteOn (64));
    schedule.add (10, noteOn (60));
    schedule.add (40, noteOn (62));
    // A meta event is not for the plug-in, so it is missing from the expected deliveries.
    schedule.add (40, juce::MidiMessage::tempoMetaEvent (500000));

    const std::vector<Delivery> expected { { 60, 1, 2 }, { 64, 5, 0 }, { 62, 5, 0 } };
    EXPECT_EQ (deliver (schedule, "8", 64), expected);
}

TEST (MidiEventSchedule, LeavesEventsAfterTheRenderForLater)
{
    MidiEventSchedule schedule;
    schedule.add (1000, noteOn (60));

    // The render covers samples 0 to 999, so an event at 1000 is the first that falls outside. It
    // stays pending, and the schedule is not finished.
    EXPECT_TRUE (deliver (schedule, "64", 1000).empty());
    EXPECT_FALSE (schedule.isFinished());
}

// A clip looped by a host: every copy at its rounded start, events at one
// sample kept in order, nothing at or after the end.
TEST (MidiEventSchedule, RepeatsTheWholeScheduleEveryPeriodUpToTheEnd)
{
    MidiEventSchedule clip;
    clip.add (0, noteOn (36));
    clip.add (90, juce::MidiMessage::noteOff (1, 36));
    clip.add (90, noteOn (48));

    // Copies start at 0, 100.5 and 201, rounded to 0, 101 and 201. Adding a period already rounded
    // to 101 would put the third at 202. A fourth at 301.5 lies past the end.
    const auto repeated = clip.repeatedEvery (100.5, 300);
    std::vector<std::pair<int64_t, int>> seen;
    // A note-off is recorded as -1, which shows that it stays ahead of the note-on at the same
    // sample.
    for (const auto& event : repeated.getEvents())
        seen.push_back ({ event.samplePosition, event.message.isNoteOn() ? event.message.getNoteNumber() : -1 });

    EXPECT_EQ (seen, (std::vector<std::pair<int64_t, int>> {
                         { 0, 36 }, { 90, -1 }, { 90, 48 }, { 101, 36 }, { 191, -1 }, { 191, 48 }, { 201, 36 },
                         { 291, -1 }, { 291, 48 } }));
    EXPECT_TRUE (clip.repeatedEvery (100.0, 0).getEvents().empty());
}

struct SecondsCase
{
    double seconds;
    double sampleRateHz;
    int64_t expectedSample;
};

class SecondsToSamples : public ::testing::TestWithParam<SecondsCase>
{
};

TEST_P (SecondsToSamples, RoundsToTheNearestSample)
{
    const auto& testCase = GetParam();
    juce::MidiMessageSequence sequence;
    sequence.addEvent (noteOn (60), testCase.seconds);

    const auto schedule = MidiEventSchedule::fromSequenceInSeconds (sequence, testCase.sampleRateHz);
    ASSERT_EQ (schedule.getEvents().size(), 1u);
    EXPECT_EQ (schedule.getEvents()[0].samplePosition, testCase.expectedSample);
}

// 0.4 and 0.6 of a sample lie on either side of the rounding point, and a time before zero is
// moved to sample 0.
INSTANTIATE_TEST_SUITE_P (Times, SecondsToSamples,
                          ::testing::Values (SecondsCase { 0.5, 48000.0, 24000 },
                                             SecondsCase { 0.4 / 48000.0, 48000.0, 0 },
                                             SecondsCase { 0.6 / 48000.0, 48000.0, 1 },
                                             SecondsCase { 1.0, 44100.0, 44100 }, SecondsCase { -0.25, 44100.0, 0 }));

// Event times are in ticks, so scaling them by the resolution gives the same music for any
// ticksPerQuarterNote.
juce::MidiFile makeFileWithTicksPerQuarter (int ticksPerQuarterNote)
{
    // The tempo event says 60 BPM; the host plays the file at its own tempo.
    juce::MidiMessageSequence first;
    first.addEvent (juce::MidiMessage::tempoMetaEvent (1000000), 0.0);
    first.addEvent (noteOn (60), ticksPerQuarterNote); // quarter 1
    first.addEvent (juce::MidiMessage::noteOff (1, 60), ticksPerQuarterNote * 1.5);

    juce::MidiMessageSequence second;
    second.addEvent (noteOn (72), ticksPerQuarterNote); // same time, later track
    // Added after a later event, so the schedule cannot rely on the order of adding.
    second.addEvent (noteOn (48), 0.0);
    second.addEvent (juce::MidiMessage::noteOff (1, 72), ticksPerQuarterNote * 2.0);
    second.addEvent (juce::MidiMessage::noteOff (1, 48), ticksPerQuarterNote * 2.0);

    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarterNote);
    file.addTrack (first);
    file.addTrack (second);
    return file;
}

TEST (MidiEventSchedule, TimesAMidiFileAtTheHostTempo)
{
    // At 120 BPM and 48000 Hz a quarter note lasts 24000 samples.
    const auto schedule = MidiEventSchedule::fromMidiFile (makeFileWithTicksPerQuarter (96), 120.0, 48000.0);
    const auto& events = schedule.getEvents();

    // The file has seven events; the tempo event is left out. Had its 60 BPM been used, a quarter
    // would last 48000 samples instead of 24000.
    ASSERT_EQ (events.size(), 6u);
    EXPECT_EQ (events[0].samplePosition, 0);
    EXPECT_EQ (events[0].message.getNoteNumber(), 48);
    EXPECT_EQ (events[1].samplePosition, 24000);
    EXPECT_EQ (events[1].message.getNoteNumber(), 60);
    // Notes 60 and 72 share a time, and the one from the earlier track comes first.
    EXPECT_EQ (events[2].samplePosition, 24000);
    EXPECT_EQ (events[2].message.getNoteNumber(), 72);
    EXPECT_EQ (events[3].samplePosition, 36000);
    EXPECT_TRUE (events[3].message.isNoteOff());
    EXPECT_EQ (events[5].samplePosition, 48000);
}

TEST (MidiEventSchedule, ReadsAStandardMidiFile)
{
    const auto folder = juce::File::createTempFile ("hostkit-midi");
    ASSERT_TRUE (folder.createDirectory());
    const auto midiFile = folder.getChildFile ("clip.mid");
    {
        // The inner scope closes the stream, so the file is fully written before it is read below.
        juce::FileOutputStream stream (midiFile);
        ASSERT_TRUE (makeFileWithTicksPerQuarter (480).writeTo (stream));
    }
    const auto garbageFile = folder.getChildFile ("garbage.mid");
    ASSERT_TRUE (garbageFile.replaceWithText ("not a MIDI file"));

    // At 90 BPM and 44100 Hz a quarter note lasts 29400 samples.
    MidiEventSchedule schedule;
    ASSERT_TRUE (MidiEventSchedule::readMidiFile (midiFile, 90.0, 44100.0, schedule).wasOk());
    ASSERT_EQ (schedule.getEvents().size(), 6u);
    EXPECT_EQ (schedule.getEvents()[1].samplePosition, 29400);
    // The note-off at 1.5 quarters: 1.5 * 29400 = 44100.
    EXPECT_EQ (schedule.getEvents()[3].samplePosition, 44100);

    // Reuses the filled schedule, so the size check below can tell whether a failed read touched
    // it.
    EXPECT_TRUE (MidiEventSchedule::readMidiFile (garbageFile, 90.0, 44100.0, schedule).failed());
    EXPECT_TRUE (
        MidiEventSchedule::readMidiFile (folder.getChildFile ("missing.mid"), 90.0, 44100.0, schedule).failed());
    EXPECT_EQ (schedule.getEvents().size(), 6u) << "a failed read leaves the schedule as it was";

    folder.deleteRecursively();
}
} // namespace

} // namespace MidiEventScheduleTests
