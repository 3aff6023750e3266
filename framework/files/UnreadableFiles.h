#pragma once

#include <juce_core/juce_core.h>

/** Where a file of the user's that no longer reads is kept before a new file
    takes its name: beside it, under its name + ".unreadable". Whatever made
    it unreadable (a crash of another program, a hand edit, a disk fault),
    what it held is still the user's, so a writer moves it aside rather than
    replace it. Only the latest unreadable copy is kept.

    Any thread that may touch files (not the audio thread). */
namespace UnreadableFiles
{
/** The file's name + ".unreadable", beside it. */
juce::File copyOf (const juce::File& file);

/** Renames the file to copyOf (file), replacing an older copy. False, with
    the file where it was, when that fails. */
bool moveAside (const juce::File& file);
} // namespace UnreadableFiles
