#include "instrument/patterns/StepWord.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace StepWordTest
{

namespace
{
constexpr std::int32_t word (int octave, int note, int flags = 0)
{
    return (octave << 8) | (note >= 0 ? (StepBits::notePresent | (note << 4)) : 0) | flags;
}

TEST (StepWord, PitchIsClampedIntoMidiRange)
{
    struct Case
    {
        int pitch;
        int note;
        int octave;
        int storedPitch;
    };

    const Case cases[] = {
        { 130, 7, 10, 127 }, { -5, 0, 0, 0 },     { 127, 7, 10, 127 }, { 0, 0, 0, 0 },          { 60, 0, 5, 60 },
        { 83, 11, 6, 83 },   { 119, 11, 9, 119 }, { 120, 0, 10, 120 }, { 1 << 30, 7, 10, 127 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pitch);
        StepWord step { word (3, -1, StepBits::accent | StepBits::vibrato) };
        setStepPitch (step, c.pitch);
        EXPECT_EQ (getStepNote (step), c.note);
        EXPECT_EQ (getStepOctave (step), c.octave);
        EXPECT_EQ (getStepPitch (step), c.storedPitch);
        EXPECT_EQ (getStepFlags (step), StepBits::accent | StepBits::vibrato) << "flags survive";
        EXPECT_EQ (step.load() & ~0xFFF, 0);
    }
}

TEST (StepWord, FieldSettersClampAndKeepTheOtherFields)
{
    const auto flags = StepBits::slide;
    StepWord step { word (3, -1, flags) };

    setStepOctave (step, 12);
    EXPECT_EQ (getStepOctave (step), 10);
    setStepOctave (step, -1);
    EXPECT_EQ (getStepOctave (step), 0);
    EXPECT_EQ (getStepNote (step), -1) << "an octave alone makes no note";

    setStepOctave (step, 4);
    setStepNote (step, 14);
    EXPECT_EQ (step.load(), word (4, 11, flags));
    setStepNote (step, -3);
    EXPECT_EQ (step.load(), word (4, 0, flags));
    setStepNote (step, 9);
    EXPECT_EQ (getStepPitch (step), 57);

    clearStepNote (step);
    EXPECT_EQ (step.load(), word (4, -1, flags)) << "octave and flags survive clearing the note";
    EXPECT_EQ (getStepPitch (step), -1);
}

TEST (StepWord, PitchNeverLeavesMidiRangeWhateverTheWordHolds)
{
    // Octave 10 with a note above G, written field by field, or fields filled
    // beyond their range by a whole-word write.
    const std::pair<std::int32_t, int> cases[] = {
        { word (10, 7), 127 },
        { word (10, 8), 127 },
        { word (10, 11), 127 },
        { word (15, 11), 127 },
        { (3 << 8) | StepBits::notePresent | (15 << 4), 47 }, // note field 15 reads as B
        { word (9, 11), 119 },
    };

    for (const auto& [value, pitch] : cases)
    {
        EXPECT_EQ (getStepPitch (value), pitch) << std::hex << value;
        EXPECT_LE (getStepNote (value), 11);
    }
}

TEST (StepWord, FlagsAreSetAndClearedByMask)
{
    struct Case
    {
        std::int32_t before;
        int mask;
        bool on;
        std::int32_t after;
    };

    const Case cases[] = {
        { word (3, 5), StepBits::accent, true, word (3, 5, 1) },
        { word (3, 5, 7), StepBits::slide, false, word (3, 5, 5) },
        { word (3, -1), 0xFF, true, word (3, -1, 7) }, // only the three flag bits
        { word (3, 5, 7), 0xFF8, false, word (3, 5, 7) }, // note bits are not flags
        { word (3, 5, 2), StepBits::slide, true, word (3, 5, 2) },
    };

    for (const auto& c : cases)
    {
        StepWord step { c.before };
        setStepFlags (step, c.mask, c.on);
        EXPECT_EQ (step.load(), c.after) << std::hex << c.before << " mask " << c.mask;
    }
}

TEST (StepWord, TransposeWrapsOnceThenClamps)
{
    struct Case
    {
        int pitch;
        int n;
        int low;
        int high;
        int expected;
    };

    const Case cases[] = {
        { 83, 1, 24, 83, 24 }, // the editor's range, wrapping up
        { 24, -1, 24, 83, 83 }, // and down
        { 60, 12, 24, 83, 72 },          { 80, 12, 24, 83, 32 },
        { 60, 0, 24, 83, 60 },           { 127, 1, 24, 140, 127 }, // inside the range but above MIDI: clamped
        { 2, -5, -10, 60, 0 }, // below MIDI: clamped
        { 60, -200, 0, 127, 0 }, // one wrap only, then clamped
        { 60, 0x7fffffff, 0, 127, 127 }, { 60, -0x7fffffff - 1, 0, 127, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.pitch << " + " << c.n << " in " << c.low << ".." << c.high);
        StepWord step { StepBits::emptyStep };
        setStepPitch (step, c.pitch);
        setStepFlags (step, StepBits::accent, true);
        transposeStepWrapped (step, c.n, c.low, c.high);
        EXPECT_EQ (getStepPitch (step), c.expected);
        EXPECT_EQ (getStepFlags (step), StepBits::accent);
    }

    StepWord rest { word (4, -1, StepBits::slide) };
    transposeStepWrapped (rest, 5, 24, 83);
    EXPECT_EQ (rest.load(), word (4, -1, StepBits::slide)) << "a rest is not transposed";
}

TEST (StepWord, NoteIndexShiftCarriesIntoTheOctaveAndWraps)
{
    struct Case
    {
        int note;
        int octave;
        int n;
        int expectedNote;
        int expectedOctave;
    };

    // The arpeggiator's lane: ten positions per octave, octaves 2..6.
    const Case cases[] = {
        { 9, 6, 1, 0, 2 }, // past the top: back to the lowest octave
        { 0, 2, -1, 9, 6 }, // below the bottom: to the highest
        { 3, 4, 1, 4, 4 },    { 9, 4, 1, 0, 5 },   { 0, 4, -1, 9, 3 },
        { 5, 3, 25, 0, 6 },   { 5, 3, -16, 9, 6 }, // two octaves down, below the bottom: wraps to the top
        { 4, 3, 0, 4, 3 },    { 11, 3, 1, 2, 4 }, // an index beyond the lane carries too
        { 11, 3, -1, 10, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.note << "/" << c.octave << " + " << c.n);
        StepWord step { word (c.octave, c.note, StepBits::vibrato) };
        shiftStepNoteIndex (step, c.n, 2, 6);
        EXPECT_EQ (step.load(), word (c.expectedOctave, c.expectedNote, StepBits::vibrato));
    }

    StepWord rest { word (4, -1) };
    shiftStepNoteIndex (rest, 1, 2, 6);
    EXPECT_EQ (rest.load(), word (4, -1));
}

TEST (StepWord, OlderFilesNoteWithOctaveSwitches)
{
    struct Case
    {
        int note;
        bool down;
        bool up;
        int expectedNote;
        int expectedOctave;
    };

    const Case cases[] = {
        { 0, false, false, 0, 3 }, { 5, true, false, 5, 2 },    { 5, false, true, 5, 4 },
        { 5, true, true, 5, 5 },   { 12, false, false, 0, 4 },  { 12, true, false, 0, 3 },
        { 12, true, true, 0, 6 },  { 13, false, false, 11, 3 }, { -2, false, true, 0, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.note << " down " << c.down << " up " << c.up);
        StepWord step { word (7, -1, StepBits::accent | StepBits::slide) };
        setStepNoteWithOctaveFlags (step, c.note, c.down, c.up);
        EXPECT_EQ (step.load(), word (c.expectedOctave, c.expectedNote, StepBits::accent | StepBits::slide));
    }
}

// The sequencer reads a step while the editor writes it: it must only ever see
// a step that was written, never a note of one and the octave of another.
TEST (StepWord, AReaderSeesOnlyWholeSteps)
{
    const auto low = word (2, 0); // pitch 24
    const auto high = word (10, 7); // pitch 127
    const auto flags = StepBits::flagMask;
    StepWord step { low };
    std::atomic<bool> done { false };
    std::atomic<int> tornReads { 0 };

    std::thread reader (
        [&]
        {
            while (! done.load())
            {
                const auto value = step.load();

                if (value != low && value != high && value != (low | flags) && value != (high | flags))
                    tornReads.fetch_add (1);
            }
        });

    for (int i = 0; i < 200000; ++i)
    {
        setStepPitch (step, (i & 1) != 0 ? 127 : 24);
        setStepFlags (step, flags, (i & 2) != 0);
    }

    done.store (true);
    reader.join();
    EXPECT_EQ (tornReads.load(), 0);
}
} // namespace

} // namespace StepWordTest
