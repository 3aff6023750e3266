/*
 * Translates between MIDI note numbers and three-character names made of a letter, an accidental
 * and an octave character: 60 is "C-5" and 61 is "C#5". Dividing by 12 gives the octave, and the
 * remainder is the pitch class that indexes the tables. Parsing reverses this, so each name that
 * noteName builds for 0 to 127 gives its number back.
 */
#include "framework/parameters/NoteNames.h"

namespace
{
const char* const letters[12] = { "C", "C", "D", "D", "E", "F", "F", "G", "G", "A", "A", "B" };
const bool sharps[12] = { false, true, false, true, false, false, true, false, true, false, true, false };
const int naturalIndices[12] = { 0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6 };
} // namespace

juce::String noteName (int noteNumber)
{
    if (noteNumber < 0 || noteNumber > 127)
        return {};

    return noteLetter (noteNumber) + noteAccidental (noteNumber) + noteOctaveText (noteNumber);
}

juce::String noteLetter (int noteNumber)
{
    const auto pitchClass = noteNumber % 12;
    // The remainder takes the sign of the note number, so -1 gives -1, which must not index the
    // table.
    return pitchClass < 0 ? juce::String() : juce::String (letters[pitchClass]);
}

juce::String noteAccidental (int noteNumber)
{
    return isSharpNote (noteNumber) ? "#" : "-";
}

juce::String noteOctaveText (int noteNumber)
{
    const auto octave = noteNumber / 12;

    if (octave >= 0 && octave <= 9)
        return juce::String (octave);

    // Octave 10 is written as one character, which keeps names at the three characters the parser
    // insists on.
    return octave == 10 ? juce::String ("H") : juce::String();
}

int noteNumberFromName (const juce::String& name)
{
    if (name.length() != 3)
        return -1;

    const auto accidental = name[1];

    if (accidental != '-' && accidental != '#')
        return -1;

    const auto sharp = accidental == '#';
    int pitchClass = 0;

    // E and B have no sharp of their own; "E#" and "B#" stay on the natural.
    switch (name[0])
    {
        case 'C': pitchClass = sharp ? 1 : 0; break;
        case 'D': pitchClass = sharp ? 3 : 2; break;
        case 'E': pitchClass = 4; break;
        case 'F': pitchClass = sharp ? 6 : 5; break;
        case 'G': pitchClass = sharp ? 8 : 7; break;
        case 'A': pitchClass = sharp ? 10 : 9; break;
        case 'B': pitchClass = 11; break;
        default: return -1;
    }

    const auto octaveCharacter = name[2];
    int octave = 0;

    if (octaveCharacter >= '0' && octaveCharacter <= '9')
        octave = (int) (octaveCharacter - '0');
    else if (octaveCharacter == 'H')
        octave = 10;
    else
        return -1;

    // The top octave can run past the MIDI range: "B-H" is 11 + 120 = 131 and becomes 127.
    return juce::jmin (127, pitchClass + 12 * octave);
}

int noteOctave (int noteNumber)
{
    return noteNumber / 12;
}

bool isNaturalNote (int noteNumber)
{
    const auto pitchClass = noteNumber % 12;
    return pitchClass >= 0 && ! sharps[pitchClass];
}

bool isSharpNote (int noteNumber)
{
    const auto pitchClass = noteNumber % 12;
    return pitchClass >= 0 && sharps[pitchClass];
}

int naturalNoteIndex (int noteNumber)
{
    const auto pitchClass = noteNumber % 12;
    // A sharp shares the index of the natural below it: 61 gives 0, like 60.
    return pitchClass < 0 ? 0 : naturalIndices[pitchClass];
}
