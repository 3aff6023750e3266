#pragma once

#include <juce_core/juce_core.h>

/** Names of item files (presets, patterns, scenes): the item's name plus its
    kind's extension, directly inside one folder. Item names come from users
    and from files (package entries, imported file names), so before a name
    is joined to a folder it is made a legal file name, and the joined file
    is checked to lie directly in that folder.

    Item names compare ignoring letter case (namesEqualIgnoringCase; the
    design assumes a file system that does). The file system here does not,
    so callers look items up by comparing names, never by probing for a file.

    Pure; any thread. */
namespace ItemFileNames
{
/** Room for the extension and the suffix of a temporary file within the
    255 bytes a file name may have. */
constexpr int maximumNameBytes = 200;

/** The name with what no file name may hold taken out: "/", "\\", ":", "*",
    "?", "\"", "<", ">", "|" and control characters are removed; white space
    at both ends and dots at the start (which would hide the file or climb
    out of the folder) and at the end are trimmed; the rest is cut to
    maximumNameBytes of UTF-8 on a character boundary. Empty when nothing is
    left. */
juce::String makeLegal (const juce::String& name);

/** True when the name is already legal as it is and not empty. */
bool isLegal (const juce::String& name);

/** The file of the item `name` with the extension (which starts with "." and
    holds only letters and digits after it) directly inside the folder; the
    empty file when the name is not legal as it is, the extension is not of
    that form, or the result is not a direct child of the folder. */
juce::File fileInFolder (const juce::File& folder, const juce::String& name, const juce::String& extension);
} // namespace ItemFileNames
