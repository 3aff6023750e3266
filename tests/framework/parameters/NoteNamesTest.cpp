/*
 * Checks the helpers that turn a note number into text and back. A table feeds single notes to the
 * helpers for name parts, octave and natural or sharp, including numbers outside 0 to 127, and a
 * loop over the keyboard compares the key helpers with a twelve-entry pattern. Parsing is checked
 * on good, sharp and malformed names, and then by sending each number from 0 to 127 through
 * noteName and back.
 */
#include "framework/parameters/NoteNames.h"

#include <gtest/gtest.h>

namespace NoteNamesTest
{

namespace
{
struct NoteCase
{
    int note;
    const char* name;
    const char* letter;
    const char* accidental;
    // Octave 10 is written as the single character H, and octaves 11 and -1 give an empty text.
    // Note -1 still shows 0, because -1 / 12 is 0.
    const char* octaveText;
    int octave;
    bool natural;
    bool sharp;
    // Position among the seven letters C to B. A sharp shares the index of its letter, so 61 gives
    // 0 just as 60 does; the negative notes also give 0, so the index alone can't tell them from
    // C.
    int naturalIndex;
};

// Negative numbers follow C++'s remainder and quotient: -1 has remainder -1
// (no letter, not natural) and quotient 0.
const NoteCase noteCases[] = {
    { 0, "C-0", "C", "-", "0", 0, true, false, 0 },    { 11, "B-0", "B", "-", "0", 0, true, false, 6 },
    { 60, "C-5", "C", "-", "5", 5, true, false, 0 },   { 61, "C#5", "C", "#", "5", 5, false, true, 0 },
    { 63, "D#5", "D", "#", "5", 5, false, true, 1 },   { 64, "E-5", "E", "-", "5", 5, true, false, 2 },
    { 66, "F#5", "F", "#", "5", 5, false, true, 3 },   { 70, "A#5", "A", "#", "5", 5, false, true, 5 },
    { 119, "B-9", "B", "-", "9", 9, true, false, 6 },  { 120, "C-H", "C", "-", "H", 10, true, false, 0 },
    { 127, "G-H", "G", "-", "H", 10, true, false, 4 }, { 128, "", "G", "#", "H", 10, false, true, 4 },
    { 132, "", "C", "-", "", 11, true, false, 0 },     { -1, "", "", "-", "0", 0, false, false, 0 },
    { -13, "", "", "-", "", -1, false, false, 0 },
};

TEST (NoteNames, HelpersFollowPitchClassAndOctave)
{
    for (const auto& c : noteCases)
    {
        SCOPED_TRACE (c.note);
        EXPECT_EQ (noteName (c.note), juce::String (c.name));
        EXPECT_EQ (noteLetter (c.note), juce::String (c.letter));
        EXPECT_EQ (noteAccidental (c.note), juce::String (c.accidental));
        EXPECT_EQ (noteOctaveText (c.note), juce::String (c.octaveText));
        EXPECT_EQ (noteOctave (c.note), c.octave);
        EXPECT_EQ (isNaturalNote (c.note), c.natural);
        EXPECT_EQ (isSharpNote (c.note), c.sharp);
        EXPECT_EQ (naturalNoteIndex (c.note), c.naturalIndex);
    }
}

TEST (NoteNames, EveryOctaveOfTheKeyboardHasItsSevenWhiteAndFiveBlackKeys)
{
    // The white key at or left of each pitch class, and the black ones.
    const int whiteKeys[] = { 0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6 };
    const bool blackKeys[] = { false, true, false, true, false, false, true, false, true, false, true, false };

    // The last octave is cut short: 127 % 12 is 7, so it ends on G.
    for (int note = 0; note < 128; ++note)
    {
        EXPECT_EQ (whiteKeyIndex (note), whiteKeys[note % 12]) << note;
        EXPECT_EQ (isBlackKey (note), blackKeys[note % 12]) << note;
    }
}

TEST (NoteNames, NumberFromName)
{
    // The number is octave * 12 plus the place in the octave: F#3 is 3 * 12 + 6 = 42. E and B take
    // no sharp, so E#4 stays 52 and B#0 stays 11. G#H would be 128 and is held at 127. A wrong
    // length, letter, accidental or octave gives -1, and so does lower case.
    const std::pair<const char*, int> cases[] = {
        { "C-5", 60 }, { "C#5", 61 }, { "G-H", 127 }, { "G#H", 127 }, { "A-H", 127 }, { "C-0", 0 },
        { "E#4", 52 }, { "B#0", 11 }, { "F#3", 42 },  { "c-5", -1 },  { "C-", -1 },   { "C-55", -1 },
        { "CX5", -1 }, { "C-X", -1 }, { "H-5", -1 },  { "C-h", -1 },  { "", -1 },
    };

    for (const auto& [name, expected] : cases)
        EXPECT_EQ (noteNumberFromName (name), expected) << name;
}

TEST (NoteNames, EveryMidiNoteRoundTrips)
{
    // Stops at 127 because noteName gives an empty text for 128, which would parse to -1.
    for (int note = 0; note <= 127; ++note)
        EXPECT_EQ (noteNumberFromName (noteName (note)), note) << note;
}
} // namespace

} // namespace NoteNamesTest
