#pragma once

#include <juce_core/juce_core.h>

/** A name for a new item that none of the existing names has: the base name
    itself when it is free, otherwise the base followed by " (1)", " (2)" and
    so on, the first that is free. Names compare with letter case unless
    ignoreCase is set (namesEqualIgnoringCase); item lists, whose names
    compare without it, set it so that "lead" next to "Lead" becomes
    "lead (1)".

    Pure; any thread. Takes at most one try per existing name plus one. */
juce::String makeUniqueName (const juce::StringArray& existingNames, const juce::String& baseName,
                             bool ignoreCase = false);
