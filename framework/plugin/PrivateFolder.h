#pragma once

#include <juce_core/juce_core.h>

/** Folders that only the current user can read, write or plant files in,
    for the temporary files of a plug-in instance in a temporary folder that
    every user of the machine shares.

    A folder counts as private when it is a directory reached without a
    symbolic link at its own name, owned by the effective user, with mode
    0700. Nothing here changes a folder that someone else made: a folder
    that fails the checks is left alone and a fresh one is made beside it.

    Any thread; each call touches the file system. */
namespace PrivateFolder
{
/** True when the folder is private as described above. */
bool isPrivate (const juce::File& folder);

/** The folder itself when it is private, or when it did not exist and was
    made so (its parent must exist); the empty file otherwise. */
juce::File make (const juce::File& folder);

/** A new private folder next to `stem`, named after it with "-" and six
    random characters; the empty file when none can be made. */
juce::File makeFresh (const juce::File& stem);

/** The temporary folder of one plug-in instance: <root>/<product>/<a new
    UUID>, every level private. When the root or the product folder fails
    the checks, a fresh private folder beside it is the instance's folder
    instead, so deleting the instance's folder leaves nothing behind. The
    empty file when no private folder can be made. */
juce::File makeInstanceFolder (const juce::File& root, const juce::String& productName);
} // namespace PrivateFolder
