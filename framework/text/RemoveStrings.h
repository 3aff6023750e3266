#pragma once

#include <juce_core/juce_core.h>

/** The entries of `from` that `toRemove` does not hold (exact comparison),
    in their order, duplicates kept.

    Pure; any thread. */
juce::StringArray removeStrings (const juce::StringArray& from, const juce::StringArray& toRemove);
