#pragma once

#include "framework/content/ContentItemDetails.h"
#include "instrument/patterns/StepWord.h"
#include "instrument/sequencer/NoteDivision.h"

#include <VelmoraParameterIds.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

/** One step pattern of the sequencer or the arpeggiator: up to 64 steps (see
    StepWord.h) of which the first `length` play, the note rate and its
    modifier, shuffle and step length, a name (a leading "*" marks a modified
    pattern) and its item details.

    Threads: the numeric fields and the step words are atomic 32-bit values,
    each written whole with one exchange, so the sequencer reads them on the
    audio thread without a lock while the message thread edits them; a change
    of several of them (a copy, a rotation) is not atomic as a whole, and the
    sequencer may play some old and some new steps for one step. The name, the
    details and the change callback belong to the message thread. Only the
    name, the details and the callback allocate. */
class Pattern
{
public:
    static constexpr int maxSteps = 64;
    // The lengths "Pattern Length" allows and the rate "Pattern Note Rate" starts at.
    static constexpr int minLength = (int) ParamTable::of (ParamId::patternLength).minimum;
    static constexpr int maxLength = (int) ParamTable::of (ParamId::patternLength).maximum;
    static constexpr int defaultRateCode = (int) ParamTable::of (ParamId::patternNoteRate).defaultValue; // "1/16"
    static constexpr int defaultLength = 16;
    static constexpr int defaultStepLengthPercent = 50;
    static constexpr const char* defaultName = "- Empty -";

    /** Called by markModified(); never copied with the pattern. A bank sets
        it on its own patterns. Message thread. */
    std::function<void (const Pattern&)> onChange;

    Pattern();
    explicit Pattern (const juce::String& name);
    /** A copy without the change callback. */
    Pattern (const Pattern& other);
    /** Copies name, details, the numeric fields and the steps within the
        other's length; every step from that length on becomes empty. The
        change callback stays as it is. */
    Pattern& operator= (const Pattern& other);
    ~Pattern();

    //==============================================================================
    // Message thread.
    const juce::String& getName() const noexcept { return name; }
    void setName (const juce::String& newName) { name = newName; }
    const ContentItemDetails& getDetails() const noexcept { return details; }
    void setDetails (const ContentItemDetails& newDetails) { details = newDetails; }

    /** Prefixes "*" to the name unless it starts with one, then calls the
        change callback. Call it at the end of every user edit. */
    void markModified();

    //==============================================================================
    // Numeric fields: reads from any thread, lock-free; each setter returns
    // whether the stored value changed.

    /** 0..6 = "1/64" .. "1/1"; stored as given (see getNoteDivision). */
    int getRate() const noexcept { return rateCode.load(); }
    bool setRate (int code) noexcept;

    /** NoteDivision::Modifier: 0 full, 1 dotted, 2 triplet; stored as given. */
    int getModifier() const noexcept { return modifier.load(); }
    bool setModifier (int newModifier) noexcept;

    /** The number of steps that play, minLength..maxLength; clamped. */
    int getLength() const noexcept { return length.load(); }
    bool setLength (int newLength) noexcept;

    /** Percent 0..100, set from a normalised value 0..1 (clamped, rounded to
        the nearest percent). A value that is not a number changes nothing. */
    int getShuffle() const noexcept { return shuffle.load(); }
    bool setShuffle (float normalised) noexcept;
    int getStepLength() const noexcept { return stepLength.load(); }
    bool setStepLength (float normalised) noexcept;

    /** The rate as the clock's division: index 12 - code for codes below 7,
        else 0, with the modifier. A negative code or a modifier outside 0..2
        gives a division that is not valid (NoteDivision::isValid). */
    NoteDivision getNoteDivision() const noexcept;

    //==============================================================================
    // Steps. Any thread for reading; edits on the message thread.

    /** Step word 0..63; an index outside is a programming error (asserted) and
        is clamped into range. */
    StepWord& getStep (int index) noexcept;
    const StepWord& getStep (int index) const noexcept;

    /** Empties all 64 steps; length and timing unchanged. */
    void clearSteps() noexcept;
    /** Whether every step within the length is empty (StepBits::emptyStep). */
    bool isEmpty() const noexcept;
    /** Whether both play the same: rate, modifier, length, shuffle, step
        length and the steps within the length. Name, details and steps
        beyond the length do not count. */
    bool playsSameAs (const Pattern& other) const noexcept;

    /** transposeStepWrapped on all 64 steps. */
    void transposeWrapped (int semitones, int lowPitch, int highPitch) noexcept;
    /** shiftStepNoteIndex on all 64 steps. */
    void shiftNoteIndices (int positions, int lowOctave, int highOctave) noexcept;
    /** Rotates the steps within the length: n > 0 moves them n places to the
        right, n < 0 |n| places to the left; steps beyond the length stay. */
    void rotateSteps (int n) noexcept;

private:
    juce::String name;
    ContentItemDetails details;
    std::atomic<std::int32_t> rateCode { defaultRateCode };
    std::atomic<std::int32_t> modifier { NoteDivision::full };
    std::atomic<std::int32_t> length { defaultLength };
    std::atomic<std::int32_t> shuffle { 0 };
    std::atomic<std::int32_t> stepLength { defaultStepLengthPercent };
    std::array<StepWord, maxSteps> steps;
};

/** The clock's division index for a pattern rate code: 12 - code for codes
    below 7, else 0. */
constexpr int noteDivisionIndexForRateCode (int rateCode) noexcept
{
    return rateCode < 7 ? 12 - rateCode : 0;
}
