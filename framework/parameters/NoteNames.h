#pragma once

#include <juce_core/juce_core.h>

// Three-character note names as shown in the pattern editor and note
// displays: letter, accidental ("-" natural, "#" sharp) and octave character
// ("0".."9", "H" for octave 10). MIDI note 60 is "C-5", 61 "C#5", 127 "G-H".
// Remainders and quotients are C++'s (sign of the note number), so negative
// numbers give the documented empty or fallback results.
//
// Free functions without state; any thread. Only the text-returning ones
// allocate.

// The full name; empty outside 0..127.
juce::String noteName (int noteNumber);

// "C", "C", "D", "D", "E", "F", "F", "G", "G", "A", "A", "B" by note mod 12;
// empty for a negative remainder.
juce::String noteLetter (int noteNumber);

// "#" for the sharp pitch classes, "-" for everything else.
juce::String noteAccidental (int noteNumber);

// note / 12 as "0".."9" or "H" for 10; empty for any other quotient.
juce::String noteOctaveText (int noteNumber);

// The inverse of noteName for the three-character form, letter in upper case
// only; E# and B# read as E and B, results above 127 are capped at 127.
// Returns -1 for any malformed name.
int noteNumberFromName (const juce::String& name);

// note / 12 (truncated toward zero).
int noteOctave (int noteNumber);

// True for the pitch classes C, D, E, F, G, A, B; false for a negative
// remainder.
bool isNaturalNote (int noteNumber);

// True for the pitch classes C#, D#, F#, G#, A#.
bool isSharpNote (int noteNumber);

// 0..6 (C..B): the natural note at or below the pitch class; 0 for a negative
// remainder.
int naturalNoteIndex (int noteNumber);

// The same answers in a keyboard's words: the index 0..6 of the white key at
// or left of the note's key, and whether the note's key is black.
inline int whiteKeyIndex (int noteNumber)
{
    return naturalNoteIndex (noteNumber);
}

inline bool isBlackKey (int noteNumber)
{
    return isSharpNote (noteNumber);
}
