#pragma once

#include <atomic>
#include <cstdint>

/** One step of a pattern packed into a 32-bit word, so that the sequencer on
    the audio thread reads a whole step with one atomic load while the editor
    changes it on the message thread:

        bit 0      accent
        bit 1      slide
        bit 2      vibrato
        bit 3      a note is present (clear: the step is a rest)
        bits 4..7  note 0..11 within the octave (C = 0), meaningful with bit 3
        bits 8..11 octave 0..10
        bits 12+   always 0

    The pitch of a step is octave x 12 + note. In a sequencer pattern that is
    the MIDI note; in an arpeggiator pattern the note field picks one of the
    held notes (ten positions per octave) and the octave transposes it.

    The functions on a StepWord write the whole word with one exchange, so a
    reader sees either the old or the new step, never a mix; reads are single
    loads. The functions on a plain value decode a word that was loaded once.
    All are lock-free and allocation-free; any thread, though only one thread
    (the message thread) should write a given word at a time, as a
    read-modify-write from two writers may lose one of them. */
using StepWord = std::atomic<std::int32_t>;

namespace StepBits
{
constexpr std::int32_t accent = 1;
constexpr std::int32_t slide = 2;
constexpr std::int32_t vibrato = 4;
constexpr std::int32_t flagMask = accent | slide | vibrato;
constexpr std::int32_t notePresent = 8;
/** Octave 3, no note, no flags. */
constexpr std::int32_t emptyStep = 768;
} // namespace StepBits

constexpr int maxStepOctave = 10;
constexpr int maxStepPitch = 127;

//==============================================================================
// Decoding a loaded word.

/** Note 0..11, or -1 for a rest. A word built elsewhere with 12..15 in the
    note field reads as 11. */
int getStepNote (std::int32_t word) noexcept;
/** Bits 8..11 as they are (0..15 in a word built elsewhere). */
int getStepOctave (std::int32_t word) noexcept;
/** octave x 12 + note, at most 127; -1 for a rest. A word can hold octave 10
    with a note above G when written field by field: it still yields a valid
    MIDI note. */
int getStepPitch (std::int32_t word) noexcept;
/** The accent, slide and vibrato bits (StepBits::flagMask). */
int getStepFlags (std::int32_t word) noexcept;

/** A word read from a file, made one that the editors could have written:
    bits 12 and up cleared, the note clamped to 0..11 and the octave to 0..10,
    and a rest's note field cleared. A valid word comes back as it is. Every
    reader stores step words from outside through this, so that the
    sequencer never meets an octave of 15 or a note of 14. */
std::int32_t makeValidStepWord (std::int32_t word) noexcept;

inline int getStepNote (const StepWord& word) noexcept
{
    return getStepNote (word.load());
}
inline int getStepOctave (const StepWord& word) noexcept
{
    return getStepOctave (word.load());
}
inline int getStepPitch (const StepWord& word) noexcept
{
    return getStepPitch (word.load());
}
inline int getStepFlags (const StepWord& word) noexcept
{
    return getStepFlags (word.load());
}

//==============================================================================
// Editing a word in place.

/** Note clamped to 0..11 and marked present; octave and flags kept. */
void setStepNote (StepWord& word, int note) noexcept;
/** Makes the step a rest; octave and flags kept. */
void clearStepNote (StepWord& word) noexcept;
/** Octave clamped to 0..10; note and flags kept. */
void setStepOctave (StepWord& word, int octave) noexcept;
/** Pitch clamped to 0..127, stored as note (present) and octave in one
    write; flags kept. */
void setStepPitch (StepWord& word, int pitch) noexcept;
/** Sets or clears the flag bits of the mask (bits other than accent, slide
    and vibrato in the mask are ignored). */
void setStepFlags (StepWord& word, int mask, bool on) noexcept;

/** Moves a note by n semitones within [low, high], wrapping once by the width
    of the range when it leaves it, then clamps to 0..127. Rests and n = 0
    change nothing. */
void transposeStepWrapped (StepWord& word, int n, int low, int high) noexcept;

/** Moves an arpeggiator step by n positions in its lane of ten positions per
    octave, carrying into the octave; an octave beyond [low, high] wraps to
    the other end. Note and octave end clamped to 0..11 and 0..10. Rests and
    n = 0 change nothing. */
void shiftStepNoteIndex (StepWord& word, int n, int low, int high) noexcept;

/** The older pattern files' way of giving a note: note 0..12 (12 being the
    next octave's C) around octave 3, with octave-down and octave-up switches;
    both switches together mean two octaves up. Other notes are clamped to
    0..11. Flags kept. */
void setStepNoteWithOctaveFlags (StepWord& word, int note, bool down, bool up) noexcept;
