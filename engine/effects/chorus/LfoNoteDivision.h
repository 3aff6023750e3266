#pragma once

#include <cmath>

/** The note division an LFO follows in tempo sync, and the tempo it reads.

    A division index 0..12 names "64/1", "32/1", "16/1", "8/1", "4/1", "2/1",
    "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" and stands for
    2^(index - 8) steps per beat (a beat is a quarter note: 0.00390625 up to
    16); a modifier 0 Full, 1 Dotted, 2 Triplet multiplies that by 1, 2/3 or
    1.5. An index or modifier outside those ranges gives 0 steps per beat, so
    a synchronised LFO stands still rather than running at a made-up rate.
    Default: "1/16" Full (4 steps per beat) at 120 beats per minute.

    These are the sequencer's division values; the LFO keeps its own small
    copy until the sequencer's division type exists in the engine. A plain
    value type: no allocation, any thread that owns it. */
struct LfoNoteDivision
{
    static constexpr int numDivisions = 13;
    static constexpr int numModifiers = 3;

    static double divisionValue (int index) noexcept
    {
        return index >= 0 && index < numDivisions ? std::ldexp (1.0, index - 8) : 0.0;
    }

    static double modifierFactor (int modifier) noexcept
    {
        switch (modifier)
        {
            case 0: return 1.0;
            case 1: return 2.0 / 3.0;
            case 2: return 1.5;
            default: return 0.0;
        }
    }

    /** Steps per beat in effect: division value x modifier factor. */
    double stepsPerBeat() const noexcept { return divisionValue (index) * modifierFactor (modifier); }

    int index = 10;
    int modifier = 0;
    double tempoBpm = 120.0;
};
