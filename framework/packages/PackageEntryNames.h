#pragma once

#include <juce_core/juce_core.h>

/** Names of the entries inside a package's content. Users of a package join
    entry names to folders (an export writes an item under its entry's name),
    so a name that could lead out of a folder is never listed at all. */
namespace PackageEntryNames
{
/** The entry that describes the package; never listed as an item. */
inline const char* const description = "__desc__";

/** True for a relative path of one or more non-empty parts joined by "/",
    none of them "." or "..", in well-formed UTF-8 of at most
    PackageLimits::maximumEntryNameBytes bytes, without control characters,
    backslashes or colons (which make drive letters and stream names on other
    systems). A folder entry (ending in "/") is not a safe entry name. */
bool isSafe (const juce::String& name);
} // namespace PackageEntryNames
