/*
 * Checks the MIDI file made from a pattern and the export to a folder. One test compares the bytes
 * of a whole file; the others write the file to memory, read it back with JUCE and compare notes,
 * controller events and their ticks. A quarter note has 960 ticks, so a plain sixteenth step has
 * 240, and the expected times build on that. The export tests work in a temporary folder and check
 * the file names, the files written and the empty result after a failure.
 */
#include "PatternTestKit.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace PatternMidiExportTest
{

using namespace PatternTestKit;

namespace
{
// The three values handed to the export: the velocity of accented notes, that of other notes, and
// the value of controller 1 on a step with vibrato. They differ, so a mix-up of the arguments
// would show.
constexpr int accented = 127;
constexpr int normal = 100;
constexpr int vibrato = 90;

// An event of the exported track, read back from the file's bytes.
struct Event
{
    int tick;
    std::vector<juce::uint8> bytes;

    bool operator== (const Event& other) const { return tick == other.tick && bytes == other.bytes; }
};

// GoogleTest prints events with this when a comparison fails, and finds it because it is in the
// same namespace as Event. Bytes are cast to int, or they would print as characters, and decimal
// output is restored for the next tick.
std::ostream& operator<< (std::ostream& stream, const Event& event)
{
    stream << "@" << event.tick << ":";

    for (auto byte : event.bytes)
        stream << " " << std::hex << (int) byte << std::dec;

    return stream;
}

juce::MemoryBlock fileBytes (const Pattern& pattern)
{
    juce::MemoryOutputStream stream;
    EXPECT_TRUE (pattern.toMidiFile (accented, normal, vibrato).writeTo (stream, 1));
    return stream.getMemoryBlock();
}

// The note and controller events as another program reads them, in order.
std::vector<Event> readBack (const Pattern& pattern)
{
    // The input stream reads this block without copying it, so the block has to outlive the
    // stream.
    const auto bytes = fileBytes (pattern);
    juce::MemoryInputStream input (bytes, false);
    juce::MidiFile file;
    int fileType = -1;
    EXPECT_TRUE (file.readFrom (input, true, &fileType));
    EXPECT_EQ (fileType, 1);
    EXPECT_EQ (file.getTimeFormat(), 960);
    EXPECT_EQ (file.getNumTracks(), 1);

    std::vector<Event> events;

    for (const auto* holder : *file.getTrack (0))
    {
        const auto& message = holder->message;

        // Meta events such as the track name and the end of the track are left out, so that the
        // expected lists hold only what is played.
        if (! message.isMetaEvent())
        {
            EXPECT_EQ (message.getChannel(), 1);
            events.push_back ({ juce::roundToInt (message.getTimeStamp()),
                                { message.getRawData(), message.getRawData() + message.getRawDataSize() } });
        }
    }

    return events;
}

Event on (int tick, int pitch, int velocity)
{
    return { tick, { 0x90, (juce::uint8) pitch, (juce::uint8) velocity } };
}
Event off (int tick, int pitch)
{
    return { tick, { 0x80, (juce::uint8) pitch, 0 } };
}
// Controller 64 carries a held slide: 127 while it is on, 0 when it is released.
Event slide (int tick, int value)
{
    return { tick, { 0xb0, 64, (juce::uint8) value } };
}
Event wobble (int tick, int value)
{
    return { tick, { 0xb0, 1, (juce::uint8) value } };
}
} // namespace

// The whole file, byte by byte: header, the track name, a note of 132 ticks
// (50 % step length of a 240-tick sixteenth), slide off at the start, vibrato
// off on both steps, running status, and the end of the track.
TEST (PatternMidiExport, FileBytes)
{
    Pattern pattern ("P");
    setWords (pattern, { 0x308, 0x300 });

    // The track length 29 counts the bytes from the first delta time to the end of the track.
    // Delta times hold seven bits per byte, so 0x81 0x04 is 1 x 128 + 4 = 132, the note's end, and
    // 0x6c adds 108 to reach the second step at 240. After the first controller event the status
    // byte 0xb0 is left out once, as the next event has the same one; after the note-off it has to
    // be written again.
    const juce::uint8 expected[] = {
        'M', 'T',  'h', 'd', 0,    0,    0,    6,    0,    1,    0,    1,    0x03, 0xc0, 'M',  'T',  'r',
        'k', 0,    0,   0,   29,   0x00, 0xff, 0x03, 0x01, 'P',  0x00, 0x90, 36,   100,  0x00, 0xb0, 64,
        0,   0x00, 1,   0,   0x81, 0x04, 0x80, 36,   0,    0x6c, 0xb0, 1,    0,    0x00, 0xff, 0x2f, 0x00,
    };

    const auto bytes = fileBytes (pattern);
    // The sizes must agree before memcmp, which reads as many bytes as are expected.
    ASSERT_EQ (bytes.getSize(), sizeof (expected));
    EXPECT_EQ (std::memcmp (bytes.getData(), expected, sizeof (expected)), 0);
}

TEST (PatternMidiExport, SixteenthsWithAccentAndVibrato)
{
    Pattern pattern;
    pattern.setLength (16);

    for (int i = 0; i < 16; ++i)
    {
        setStepPitch (pattern.getStep (i), 40 + i);
        setStepFlags (pattern.getStep (i), StepBits::accent, i == 3);
        setStepFlags (pattern.getStep (i), StepBits::vibrato, i == 5);
    }

    const auto events = readBack (pattern);
    // Controller 64 is sent just once, at the start, because no step slides and its value never
    // changes. Controller 1, by contrast, is sent on each step.
    std::vector<Event> expected { slide (0, 0) };

    for (int i = 0; i < 16; ++i)
    {
        expected.push_back (on (240 * i, 40 + i, i == 3 ? accented : normal));
        expected.push_back (wobble (240 * i, i == 5 ? vibrato : 0));
        expected.push_back (off (240 * i + 132, 40 + i));
    }

    std::stable_sort (expected.begin(), expected.end(), [] (auto& a, auto& b) { return a.tick < b.tick; });
    auto sorted = events;
    std::stable_sort (sorted.begin(), sorted.end(), [] (auto& a, auto& b) { return a.tick < b.tick; });
    // Events of one tick may come in any order in a reader; compare as sets per tick.
    ASSERT_EQ (sorted.size(), expected.size());

    // The expected events all differ, so with equal sizes, finding each of them means that the
    // track holds nothing else.
    for (const auto& event : expected)
        EXPECT_NE (std::find (sorted.begin(), sorted.end(), event), sorted.end()) << event;
}

// A slide into another pitch is made by overlap and leaves controller 64 at 0: the second note
// starts at 240 and the first ends at 240 + 24 = 264. Into the same pitch there can be no overlap,
// so the notes become one that ends at 240 + 132 = 372, unless an accent asks for a new note. Only
// then, or with no note to follow, does the controller go to 127.
TEST (PatternMidiExport, SlidesGlideTieAndHold)
{
    struct Case
    {
        const char* what;
        std::initializer_list<std::int32_t> words;
        std::vector<Event> events;
    };

    // Pitches: 0x308 = 36, 0x328 = 38; 0x30a slides, 0x309 is accented.
    const Case cases[] = {
        { "glide to another pitch: the first note ends 24 ticks (a tenth of the step) into the second",
          { 0x30a, 0x328 },
          { on (0, 36, normal), slide (0, 0), wobble (0, 0), on (240, 38, normal), off (264, 36), wobble (240, 0),
            off (372, 38) } },
        { "tie into the same pitch: one note over both steps",
          { 0x30a, 0x308 },
          { on (0, 36, normal), slide (0, 0), wobble (0, 0), wobble (240, 0), off (372, 36) } },
        { "the same pitch accented anew: the slide is held, then released for the new note",
          { 0x30a, 0x309 },
          { on (0, 36, normal), slide (0, 127), off (132, 36), wobble (0, 0), on (240, 36, accented), slide (240, 0),
            wobble (240, 0), off (372, 36) } },
        { "a slide on the last note leaves controller 64 on",
          { 0x308, 0x30a },
          { on (0, 36, normal), slide (0, 0), off (132, 36), wobble (0, 0), on (240, 36, normal), slide (240, 127),
            off (372, 36), wobble (240, 0) } },
        { "a slide over a rest glides into the next note",
          { 0x30a, 0x300, 0x328 },
          { on (0, 36, normal), slide (0, 0), wobble (0, 0), wobble (240, 0), on (480, 38, normal), off (504, 36),
            wobble (480, 0), off (612, 38) } },
    };

    for (const auto& c : cases)
    {
        Pattern pattern;
        setWords (pattern, c.words);
        auto expected = c.events;
        // The lists above are written note by note, not by time: in the first case the end at 264
        // stands before the vibrato at 240. The stable sort keeps the written order within a tick,
        // and unlike in the test before, that order has to match.
        std::stable_sort (expected.begin(), expected.end(), [] (auto& a, auto& b) { return a.tick < b.tick; });
        EXPECT_EQ (readBack (pattern), expected) << c.what;
    }
}

TEST (PatternMidiExport, ShuffleAndRatesSetTheStepTimes)
{
    struct Case
    {
        int rate, modifier;
        float shuffle;
        int secondStepTick, thirdStepTick;
    };

    // Each rate code doubles the step: 240 ticks for code 2, 480 for 3, and 240 x 16 = 3840 for 6.
    // Dotted makes it 1.5 times as long, triplet two thirds. Shuffle is given here as a fraction
    // from 0 to 1 and delays the second step but not the third, which stays at two full steps.
    const Case cases[] = {
        { 2, 0, 0.0f, 240, 480 }, // 1/16
        { 2, 0, 0.5f, 283, 480 }, // 240 + 0.5 x 0.36 x 240 = 283.2
        { 2, 0, 1.0f, 326, 480 }, // 240 x 1.36 = 326.4
        { 3, 0, 0.0f, 480, 960 }, // 1/8
        { 2, 1, 0.0f, 360, 720 }, // dotted 1/16
        { 2, 2, 0.0f, 160, 320 }, // triplet 1/16
        { 6, 0, 0.0f, 3840, 7680 } // 1/1
    };

    for (const auto& c : cases)
    {
        Pattern pattern;
        // Three pitches without slides, so that each step starts a note of its own and gives one
        // tick to compare.
        setWords (pattern, { 0x308, 0x318, 0x328 });
        pattern.setRate (c.rate);
        pattern.setModifier (c.modifier);
        pattern.setShuffle (c.shuffle);

        std::vector<int> noteOnTicks;

        for (const auto& event : readBack (pattern))
            if (event.bytes[0] == 0x90)
                noteOnTicks.push_back (event.tick);

        EXPECT_EQ (noteOnTicks, (std::vector<int> { 0, c.secondStepTick, c.thirdStepTick }))
            << c.rate << " " << c.modifier << " " << c.shuffle;
    }
}

struct PatternExport : testing::Test
{
    PatternExport() { folder.createDirectory(); }
    ~PatternExport() override { folder.deleteRecursively(); }

    const juce::File folder { juce::File::createTempFile ("velmora-export") };
};

TEST_F (PatternExport, FileNamesStayInTheFolder)
{
    struct Case
    {
        const char* name;
        int format;
        const char* fileName; // empty: refused
    };

    // The asterisk of a modified pattern is dropped from the name, and so are path separators and
    // leading dots, so a name cannot lead out of the folder.
    const Case cases[] = {
        { "*Acid Line", Pattern::exportAsPatternFile, "Acid Line.vl2seq" },
        { "*Acid Line", Pattern::exportAsMidiFile, "Acid Line.mid" },
        { "../../escape", Pattern::exportAsMidiFile, "escape.mid" },
        { "/etc/passwd", Pattern::exportAsPatternFile, "etcpasswd.vl2seq" },
        // Nothing legal left: a file all the same, named for what it is.
        { "..", Pattern::exportAsMidiFile, "Pattern.mid" },
        { "*", Pattern::exportAsPatternFile, "Pattern.vl2seq" },
        { "Fine", 2, "" },
    };

    for (const auto& c : cases)
    {
        Pattern pattern (c.name);
        setWords (pattern, { 0x308, 0x30b });
        const auto file = pattern.exportToFile (folder, c.format, ".vl2seq", accented, normal, vibrato);

        // Format 2 is neither of the two known ones, and the refusal is reported as a default
        // File.
        if (juce::String (c.fileName).isEmpty())
        {
            EXPECT_EQ (file, juce::File()) << c.name;
            continue;
        }

        EXPECT_EQ (file, folder.getChildFile (c.fileName)) << c.name;
        EXPECT_TRUE (file.existsAsFile()) << c.name;
    }

    // Seven cases less the refused one leave six files. The search is recursive and counts
    // folders, so a stray file or subfolder would show as well.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, true).size(), 6);
    EXPECT_FALSE (folder.getParentDirectory().getChildFile ("escape.mid").exists());

    const Pattern reloaded (folder.getChildFile ("Acid Line.vl2seq"));
    EXPECT_EQ (playedWords (reloaded), (std::vector<std::int32_t> { 0x308, 0x30b }));

    juce::FileInputStream input (folder.getChildFile ("Acid Line.mid"));
    juce::MidiFile midi;
    ASSERT_TRUE (midi.readFrom (input));
    EXPECT_EQ (midi.getNumTracks(), 1);
}

TEST_F (PatternExport, AFailedWriteGivesNoFile)
{
    Pattern pattern ("Lost");
    // The target folder does not exist and the export does not create it, so the write fails and
    // the caller gets a default File instead of a path to nothing.
    EXPECT_EQ (pattern.exportToFile (folder.getChildFile ("missing"), Pattern::exportAsMidiFile, ".vl2seq", 1, 1, 1),
               juce::File());
}

} // namespace PatternMidiExportTest
