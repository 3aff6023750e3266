/*
 * Filters one list by searching the other for each entry, leaving both inputs unchanged.
 */
#include "framework/text/RemoveStrings.h"

juce::StringArray removeStrings (const juce::StringArray& from, const juce::StringArray& toRemove)
{
    juce::StringArray kept;

    for (const auto& entry : from)
        if (! toRemove.contains (entry))
            kept.add (entry);

    return kept;
}
