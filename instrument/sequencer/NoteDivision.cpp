/*
 * Turns a division index and a modifier code into a step rate, and translates both to and from
 * their names. The setters funnel through set(), whose update() looks up two factors with the free
 * functions below and publishes their product. Codes out of range are stored as given and show up
 * as a zero product.
 */
#include "instrument/sequencer/NoteDivision.h"

#include <cmath>

namespace
{
// The position is the division index, so the order must match the exponents in getDivisionValue():
// each entry doubles the rate before it.
const char* const divisionNames[NoteDivision::numDivisions] = { "64/1", "32/1", "16/1", "8/1",  "4/1",  "2/1", "1/1",
                                                                "1/2",  "1/4",  "1/8",  "1/16", "1/32", "1/64" };

const char* const modifierNames[NoteDivision::numModifiers] = { "Full", "Dotted", "Triplet" };
} // namespace

NoteDivision::NoteDivision() noexcept = default;

NoteDivision::NoteDivision (int divisionIndex, int modifier) noexcept : index (divisionIndex), modifierCode (modifier)
{
    update();
}

// Written out because std::atomic cannot be copied; the product is carried over, not recomputed.
NoteDivision::NoteDivision (const NoteDivision& other) noexcept
    : index (other.index),
      modifierCode (other.modifierCode),
      divisionValue (other.divisionValue),
      modifierFactor (other.modifierFactor),
      stepsPerBeat (other.stepsPerBeat.load())
{
}

NoteDivision& NoteDivision::operator= (const NoteDivision& other) noexcept
{
    index = other.index;
    modifierCode = other.modifierCode;
    divisionValue = other.divisionValue;
    modifierFactor = other.modifierFactor;
    stepsPerBeat.store (other.stepsPerBeat.load());
    return *this;
}

bool NoteDivision::set (int divisionIndex, int modifier) noexcept
{
    // Compared before the members are overwritten, or nothing would ever count as changed.
    const auto changed = divisionIndex != index || modifier != modifierCode;
    index = divisionIndex;
    modifierCode = modifier;
    update();
    return changed;
}

bool NoteDivision::setIndex (int divisionIndex) noexcept
{
    return set (divisionIndex, modifierCode);
}

bool NoteDivision::setModifier (int modifier) noexcept
{
    return set (index, modifier);
}

void NoteDivision::update() noexcept
{
    // The leading :: is needed: inside the class the plain name finds the getter without
    // arguments.
    divisionValue = ::getDivisionValue (index);
    modifierFactor = ::getModifierFactor (modifierCode);
    stepsPerBeat.store (divisionValue * modifierFactor);
}

double getDivisionValue (int divisionIndex) noexcept
{
    if (divisionIndex < 0 || divisionIndex >= NoteDivision::numDivisions)
        return 0.0;

    // Index 8, "1/4", gives 2^0 = 1; index 0 gives 1/256.
    return std::ldexp (1.0, divisionIndex - 8);
}

double getModifierFactor (int modifier) noexcept
{
    switch (modifier)
    {
        case NoteDivision::full: return 1.0;
        // A dotted step lasts 1.5 times as long, so 1 / 1.5 as many fit.
        case NoteDivision::dotted: return 2.0 / 3.0;
        case NoteDivision::triplet: return 1.5;
        default: return 0.0;
    }
}

juce::String getDivisionName (int divisionIndex)
{
    if (divisionIndex < 0 || divisionIndex >= NoteDivision::numDivisions)
        return {};

    return divisionNames[divisionIndex];
}

int parseDivisionName (const juce::String& name)
{
    for (int i = 0; i < NoteDivision::numDivisions; ++i)
        if (name == divisionNames[i])
            return i;

    // Unknown text thus reads as "64/1", the slowest division.
    return 0;
}

juce::String getModifierName (int modifier)
{
    if (modifier < 0 || modifier >= NoteDivision::numModifiers)
        return {};

    return modifierNames[modifier];
}

int parseModifierName (const juce::String& name)
{
    for (int i = 0; i < NoteDivision::numModifiers; ++i)
        if (name == modifierNames[i])
            return i;

    // Unknown text reads as "Full", which leaves the division's rate unchanged.
    return 0;
}
