#pragma once

#include <string>

/** The identifier under which code names a parameter, derived from its name
    in the definition table, the same way on every build:

    1. The name splits into words at every character that is not an ASCII
       letter or digit: "Resonance/Sweep Couple" gives Resonance, Sweep,
       Couple; "EQ Mid-Low Gain" gives EQ, Mid, Low, Gain.
    2. A word of two or more characters whose letters are all capitals
       ("EQ", "DC", "TM3", "BA662", "C21") is an abbreviation and is written
       as one word: "DC" becomes "Dc".
    3. The first word starts in lower case: an abbreviation entirely
       ("TM3 Cutoff Tuning" gives tm3CutoffTuning), any other word in its
       first letter only ("EnvAcc/AccVolume Couple" gives
       envAccAccVolumeCouple). Every later word starts with a capital and
       keeps its other letters as written ("Delay L Rate Nominator" gives
       delayLRateNominator, "Non-accented Note Velocity" gives
       nonAccentedNoteVelocity, "Select Pattern 10" gives selectPattern10).

    A name gives no identifier, and identifierForName throws DefinitionError,
    when it holds a character outside ASCII, has no word, starts with a digit
    or turns into a C++ keyword. */
std::string identifierForName (const std::string& name);
