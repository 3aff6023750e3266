#include "framework/text/UniqueName.h"

#include "framework/text/NameComparison.h"

namespace
{
bool isTaken (const juce::StringArray& names, const juce::String& name, bool ignoreCase)
{
    if (! ignoreCase)
        return names.contains (name);

    for (const auto& existing : names)
        if (namesEqualIgnoringCase (existing, name))
            return true;

    return false;
}
} // namespace

juce::String makeUniqueName (const juce::StringArray& existingNames, const juce::String& baseName, bool ignoreCase)
{
    if (! isTaken (existingNames, baseName, ignoreCase))
        return baseName;

    // Each existing name rules out at most one number, so one of the first
    // size() + 1 numbers is free.
    for (int number = 1;; ++number)
    {
        const auto candidate = baseName + " (" + juce::String (number) + ")";

        if (! isTaken (existingNames, candidate, ignoreCase))
            return candidate;
    }
}
