#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** A note rate for the sequencer's clock: one of thirteen divisions from
    "64/1" (index 0) to "1/64" (index 12), played full, dotted or as
    triplets. What the clock needs of it is the product, the number of steps
    per beat (a beat being a quarter note):

        2^(index - 8) x (1 for Full, 2/3 for Dotted, 1.5 for Triplet)

    so "1/16" full gives 4 steps per beat, dotted 8/3, triplet 6. An index
    outside 0..12 or a modifier outside 0..2 gives a product of 0, which
    isValid() reports: a clock must keep its last valid rate then rather than
    divide by it.

    Threads: the owner (the clock, on the audio thread) sets it; the product
    is atomic so that the message thread may read the steps per beat while the
    clock plays. Nothing here allocates except the name functions below. */
class NoteDivision
{
public:
    enum Modifier
    {
        full = 0,
        dotted = 1,
        triplet = 2
    };

    static constexpr int numDivisions = 13;
    static constexpr int numModifiers = 3;
    static constexpr int sixteenthIndex = 10;

    /** "1/16", full: 4 steps per beat. */
    NoteDivision() noexcept;
    NoteDivision (int divisionIndex, int modifier) noexcept;
    NoteDivision (const NoteDivision& other) noexcept;
    NoteDivision& operator= (const NoteDivision& other) noexcept;

    /** Each stores what it is given, recomputes the product and returns
        whether the stored index or modifier changed. */
    bool set (int divisionIndex, int modifier) noexcept;
    bool setIndex (int divisionIndex) noexcept;
    bool setModifier (int modifier) noexcept;

    int getIndex() const noexcept { return index; }
    int getModifier() const noexcept { return modifierCode; }
    double getDivisionValue() const noexcept { return divisionValue; }
    double getModifierFactor() const noexcept { return modifierFactor; }

    /** The product: steps per beat in effect. Any thread, lock-free. */
    double getStepsPerBeat() const noexcept { return stepsPerBeat.load(); }

    /** False when the index or the modifier is out of range (product 0). */
    bool isValid() const noexcept { return getStepsPerBeat() > 0.0; }

private:
    void update() noexcept;

    int index = sixteenthIndex;
    int modifierCode = full;
    double divisionValue = 4.0;
    double modifierFactor = 1.0;
    std::atomic<double> stepsPerBeat { 4.0 };
};

/** Steps per beat of a division index, 2^(index - 8); 0 outside 0..12. */
double getDivisionValue (int divisionIndex) noexcept;

/** 1, 2/3, 1.5 for Full, Dotted, Triplet; 0 for any other modifier. */
double getModifierFactor (int modifier) noexcept;

/** "64/1" .. "1/64"; empty outside 0..12. */
juce::String getDivisionName (int divisionIndex);

/** The index of a division name, matched exactly (letter case included);
    0 for any other text. */
int parseDivisionName (const juce::String& name);

/** "Full", "Dotted", "Triplet"; empty for any other modifier. */
juce::String getModifierName (int modifier);

/** The modifier of a name, matched exactly; 0 for any other text. */
int parseModifierName (const juce::String& name);
