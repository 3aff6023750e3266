/*
 * Packs and unpacks the fields of a step. The helpers up here turn one plain word into another,
 * clamping the field they set and dropping the bits above the octave. Each editing function loads
 * the word once, chains these helpers on the copy and stores the result with a single exchange, so
 * a change of both note and octave never shows half done.
 */
#include "instrument/patterns/StepWord.h"

#include <algorithm>

namespace
{
constexpr std::int32_t noteShift = 4;
constexpr std::int32_t octaveShift = 8;
constexpr std::int32_t usedBits = 0xFFF;
/** Everything but the note and its present bit. */
constexpr std::int32_t keptWhenNoteCleared = 0xF07;

std::int32_t withNote (std::int32_t word, int note) noexcept
{
    // The mask clears the old note before the new one is or-ed in; otherwise the bits of both
    // would mix.
    return (word & keptWhenNoteCleared) | StepBits::notePresent | (std::clamp (note, 0, 11) << noteShift);
}

std::int32_t withOctave (std::int32_t word, int octave) noexcept
{
    return (word & 0xFF) | (std::clamp (octave, 0, maxStepOctave) << octaveShift);
}

std::int32_t withPitch (std::int32_t word, int pitch) noexcept
{
    const auto clamped = std::clamp (pitch, 0, maxStepPitch);
    // Pitch 61 becomes note 1 in octave 5; the highest, 127, becomes note 7 in octave 10.
    return withOctave (withNote (word, clamped % 12), std::min (clamped / 12, maxStepOctave));
}

// Rounds towards minus infinity for a positive divisor, where C++ division rounds towards zero: -3
// / 10 gives -1 here, while -10 / 10 stays -1.
int floorDivide (int value, int divisor) noexcept
{
    const auto quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}
} // namespace

int getStepNote (std::int32_t word) noexcept
{
    if ((word & StepBits::notePresent) == 0)
        return -1;

    return std::min ((word >> noteShift) & 0xF, 11);
}

int getStepOctave (std::int32_t word) noexcept
{
    return (word >> octaveShift) & 0xF;
}

int getStepPitch (std::int32_t word) noexcept
{
    const auto note = getStepNote (word);

    if (note < 0)
        return -1;

    // Octave 10 with note 11 would be 131, hence the limit.
    return std::min (getStepOctave (word) * 12 + note, maxStepPitch);
}

int getStepFlags (std::int32_t word) noexcept
{
    return word & StepBits::flagMask;
}

std::int32_t makeValidStepWord (std::int32_t word) noexcept
{
    const auto octave = std::min (getStepOctave (word), maxStepOctave);

    if ((word & StepBits::notePresent) == 0)
        return withOctave (word & StepBits::flagMask, octave);

    // Only the flags are carried over from the old word; note and octave are rebuilt from their
    // clamped values. 0xFEF (octave 15, note 14, all flags) comes out as 0xABF.
    return withOctave (withNote (word & StepBits::flagMask, getStepNote (word)), octave);
}

void setStepNote (StepWord& word, int note) noexcept
{
    word.exchange (withNote (word.load(), note));
}

void clearStepNote (StepWord& word) noexcept
{
    word.exchange (word.load() & keptWhenNoteCleared);
}

void setStepOctave (StepWord& word, int octave) noexcept
{
    word.exchange (withOctave (word.load(), octave));
}

void setStepPitch (StepWord& word, int pitch) noexcept
{
    word.exchange (withPitch (word.load(), pitch));
}

void setStepFlags (StepWord& word, int mask, bool on) noexcept
{
    const auto old = word.load();
    const auto bits = mask & StepBits::flagMask;
    word.exchange ((on ? (old | bits) : (old & ~bits)) & usedBits);
}

void transposeStepWrapped (StepWord& word, int n, int low, int high) noexcept
{
    const auto old = word.load();
    const auto pitch = getStepPitch (old);

    // Returns before the exchange, so an unchanged step is not written at all.
    if (n == 0 || pitch < 0)
        return;

    // In 64 bits: n may be anything an editor or a file hands over.
    auto moved = static_cast<long long> (pitch) + n;
    const auto width = static_cast<long long> (high) - low + 1;

    // One wrap only. With low 36 and high 59 the width is 24: pitch 58 moved by 5 reaches 63 and
    // lands on 39. A larger n can still end outside the range.
    if (moved > high)
        moved -= width;
    else if (moved < low)
        moved += width;

    word.exchange (withPitch (old, static_cast<int> (std::clamp (moved, 0LL, static_cast<long long> (maxStepPitch)))));
}

void shiftStepNoteIndex (StepWord& word, int n, int low, int high) noexcept
{
    const auto old = word.load();
    const auto note = getStepNote (old);

    if (n == 0 || note < 0)
        return;

    constexpr int positionsPerOctave = 10;
    // Limited so that the sums below cannot overflow; any larger shift lands
    // on the same clamped octave anyway.
    auto position = note + std::clamp (n, -1000000, 1000000);
    auto octave = getStepOctave (old);

    // Carries upwards: position 8 in octave 3 moved by 5 gives 13, so octave 4, position 3.
    if (n > 0 && position >= positionsPerOctave)
    {
        octave += position / positionsPerOctave;
        position %= positionsPerOctave;
    }
    else if (n < 0 && position < 0)
    {
        // Borrows downwards: position 2 moved by -5 gives -3, so one octave less and position 7.
        // Flooring is what keeps the position from staying negative.
        octave += floorDivide (position, positionsPerOctave);
        position -= floorDivide (position, positionsPerOctave) * positionsPerOctave;
    }

    if (octave > high)
        octave = low;
    else if (octave < low)
        octave = high;

    word.exchange (withOctave (withNote (old, position), octave));
}

void setStepNoteWithOctaveFlags (StepWord& word, int note, bool down, bool up) noexcept
{
    const auto nextOctaveC = note == 12;
    // Both switches are tested first, as they mean +2 and not the sum of -1 and +1.
    const auto octaveOffset = down && up ? 2 : down ? -1 : up ? 1 : 0;
    const auto octave = 3 + octaveOffset + (nextOctaveC ? 1 : 0);
    const auto old = word.load();
    word.exchange (withOctave (withNote (old, nextOctaveC ? 0 : note), octave));
}
