#pragma once

#include <juce_core/juce_core.h>

/** The identifier written as text in the canonical 36-character form: five
    groups of 8, 4, 4, 4 and 12 hexadecimal digits (either case) joined by
    dashes. The dashes are dropped and the 32 digits read as the identifier's
    16 bytes, first digit pair first. Any other text (another length, a
    missing dash, a character that is not a hexadecimal digit) gives the null
    identifier, since the text comes from files.

    Pure; any thread. */
juce::Uuid uuidFromText (const juce::String& text);
