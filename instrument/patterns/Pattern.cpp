/*
 * Holds a step pattern's values in separate atomics and edits, copies and compares them without a
 * lock. The numeric setters swap the new value in and report whether it differed, but they neither
 * star the name nor notify, so a user edit has to end with markModified(). Assignment is the
 * shared commit step: the file and tree readers fill a separate pattern and assign it to the real
 * one once reading has succeeded.
 */
#include "instrument/patterns/Pattern.h"

#include "framework/threads/ThreadRole.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// A length of at least 1 keeps the modulo in rotateSteps from dividing by zero, and one of at most
// maxSteps keeps the loops over the playing steps inside the array.
static_assert (Pattern::minLength >= 1 && Pattern::maxLength <= Pattern::maxSteps);

namespace
{
// Shuffle and step length are whole percents, the ranges of their parameters.
constexpr auto& percentRange = ParamTable::of (ParamId::patternShuffle);
static_assert (percentRange.minimum == 0.0 && percentRange.maximum == 100.0
               && ParamTable::of (ParamId::patternStepLength).minimum == percentRange.minimum
               && ParamTable::of (ParamId::patternStepLength).maximum == percentRange.maximum);

bool exchangeChanged (std::atomic<std::int32_t>& field, std::int32_t value) noexcept
{
    return field.exchange (value) != value;
}

bool storePercent (std::atomic<std::int32_t>& field, float normalised) noexcept
{
    // NaN would pass through the min and max below unchanged, and casting it to an integer is
    // undefined.
    if (std::isnan (normalised))
        return false;

    const auto limited = std::min (std::max (static_cast<double> (normalised), 0.0), 1.0);
    // Halves round up: 0.125 gives floor (12.5 + 0.5) = 13.
    const auto percent = static_cast<std::int32_t> (std::floor (limited * 100.0 + 0.5));
    return exchangeChanged (
        field, std::clamp (percent, (std::int32_t) percentRange.minimum, (std::int32_t) percentRange.maximum));
}
} // namespace

Pattern::Pattern() : name (defaultName)
{
    // Steps beyond the default length are emptied too, so lengthening the pattern uncovers empty
    // steps.
    for (auto& step : steps)
        step.store (StepBits::emptyStep);
}

Pattern::Pattern (const juce::String& patternName) : Pattern()
{
    name = patternName;
}

Pattern::Pattern (const Pattern& other) : Pattern()
{
    *this = other;
}

Pattern::~Pattern() = default;

Pattern& Pattern::operator= (const Pattern& other)
{
    // Without this, assigning a pattern to itself would empty its steps beyond the length.
    if (this == &other)
        return *this;

    name = other.name;
    details = other.details;
    rateCode.exchange (other.rateCode.load());
    modifier.exchange (other.modifier.load());
    shuffle.exchange (other.shuffle.load());
    stepLength.exchange (other.stepLength.load());

    // Read once, so that the stored length and the range of steps copied below agree.
    const auto copiedLength = other.length.load();
    length.exchange (copiedLength);

    for (int i = 0; i < maxSteps; ++i)
        steps[(size_t) i].exchange (i < copiedLength ? other.steps[(size_t) i].load() : StepBits::emptyStep);

    return *this;
}

void Pattern::markModified()
{
    ThreadRole::assertMessageThread();

    if (! name.startsWithChar ('*'))
        name = "*" + name;

    if (onChange)
        onChange (*this);
}

bool Pattern::setRate (int code) noexcept
{
    return exchangeChanged (rateCode, code);
}

bool Pattern::setModifier (int newModifier) noexcept
{
    return exchangeChanged (modifier, newModifier);
}

bool Pattern::setLength (int newLength) noexcept
{
    return exchangeChanged (length, std::clamp (newLength, minLength, maxLength));
}

bool Pattern::setShuffle (float normalised) noexcept
{
    return storePercent (shuffle, normalised);
}

bool Pattern::setStepLength (float normalised) noexcept
{
    return storePercent (stepLength, normalised);
}

// Code 2 gives division index 12 - 2 = 10; codes from 7 up give 0.
NoteDivision Pattern::getNoteDivision() const noexcept
{
    return NoteDivision (noteDivisionIndexForRateCode (getRate()), getModifier());
}

StepWord& Pattern::getStep (int index) noexcept
{
    jassert (index >= 0 && index < maxSteps);
    return steps[(size_t) std::clamp (index, 0, maxSteps - 1)];
}

const StepWord& Pattern::getStep (int index) const noexcept
{
    jassert (index >= 0 && index < maxSteps);
    return steps[(size_t) std::clamp (index, 0, maxSteps - 1)];
}

void Pattern::clearSteps() noexcept
{
    for (auto& step : steps)
        step.exchange (StepBits::emptyStep);
}

bool Pattern::isEmpty() const noexcept
{
    const auto playing = getLength();

    for (int i = 0; i < playing; ++i)
        if (steps[(size_t) i].load() != StepBits::emptyStep)
            return false;

    return true;
}

// Compares stored values, so rate codes 7 and 8 count as different although both map to division
// index 0.
bool Pattern::playsSameAs (const Pattern& other) const noexcept
{
    if (getRate() != other.getRate() || getModifier() != other.getModifier() || getLength() != other.getLength()
        || getShuffle() != other.getShuffle() || getStepLength() != other.getStepLength())
        return false;

    const auto playing = getLength();

    for (int i = 0; i < playing; ++i)
        if (steps[(size_t) i].load() != other.steps[(size_t) i].load())
            return false;

    return true;
}

void Pattern::transposeWrapped (int semitones, int lowPitch, int highPitch) noexcept
{
    for (auto& step : steps)
        transposeStepWrapped (step, semitones, lowPitch, highPitch);
}

void Pattern::shiftNoteIndices (int positions, int lowOctave, int highOctave) noexcept
{
    for (auto& step : steps)
        shiftStepNoteIndex (step, positions, lowOctave, highOctave);
}

void Pattern::rotateSteps (int n) noexcept
{
    if (n == 0)
        return;

    const auto playing = getLength();
    // The loop below overwrites steps in place, so it has to read the old ones from a copy.
    std::array<std::int32_t, maxSteps> copy {};

    for (int i = 0; i < playing; ++i)
        copy[(size_t) i] = steps[(size_t) i].load();

    // In 64 bits so that the smallest int has a magnitude.
    auto offset = static_cast<int> (std::llabs (static_cast<long long> (n)) % playing);

    for (int j = 0; j < playing; ++j)
    {
        // With 16 steps and n = 19, offset starts at 3: old step 0 goes to 3 and old step 13 wraps
        // to 0. With n = -19, step 0 takes old step 3.
        if (n > 0)
            steps[(size_t) offset].exchange (copy[(size_t) j]);
        else
            steps[(size_t) j].exchange (copy[(size_t) offset]);

        offset = (offset + 1) % playing;
    }
}
