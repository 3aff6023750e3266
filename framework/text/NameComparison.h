#pragma once

#include <juce_core/juce_core.h>

/** Whether two names are equal with the letters A to Z taken as a to z; every
    other character compares as it is. Item names and package entry names
    compare so ("Bass" is "bass"), and the answer is the same in every host:
    JUCE's own case-insensitive comparisons go through the C library, whose
    answer for letters beyond ASCII depends on the locale the host set.

    Pure; any thread; allocates nothing. */
bool namesEqualIgnoringCase (const juce::String& first, const juce::String& second) noexcept;
