#pragma once

#include <juce_core/juce_core.h>

/** Names of the entries inside a package's content. Users of a package join
    entry names to folders (an export writes an item under its entry's name),
    so a name that could lead out of a folder is never listed at all. */
namespace PackageEntryNames
{
/** The entry that describes the package; never listed as an item. */
inline const char* const description = "__desc__";

/** Which names a package lists. */
enum class Rules
{
    /** Content packages, whose entries may be exported into folders. */
    fileEntries,
    /** Skin packages: entries are only ever read into memory by their exact
        name, never joined to a folder, and skins name their font library's
        entries with a backslash ("font-library\\Face.ttf"), which these
        rules keep as an ordinary character. */
    skinEntries
};

/** True for a relative path of one or more non-empty parts joined by "/",
    none of them "." or "..", in well-formed UTF-8 of at most
    PackageLimits::maximumEntryNameBytes bytes, without control characters,
    backslashes or colons (which make drive letters and stream names on other
    systems); the skin rules allow backslashes. A folder entry (ending in
    "/") is not a safe entry name. */
bool isSafe (const juce::String& name, Rules rules = Rules::fileEntries);
} // namespace PackageEntryNames
