#pragma once

#include <juce_core/juce_core.h>

/** Moves a file to a new name in one step, and only when no file or folder
    has that name yet: an existing target is never replaced, so a rename can
    lose nothing. A change of letter case alone renames the same file.

    juce::File::moveFileTo deletes an existing target first, and rename()
    replaces it: neither will do for items that users name. Here the kernel
    checks and renames at once (renameat2 with RENAME_NOREPLACE); on a file
    system that cannot do that, a hard link to the new name (which fails when
    the name is taken) followed by the removal of the old one.

    Any thread that may touch files (not the audio thread). */
namespace RenameWithoutReplacing
{
/** True when the file now has the new name. False, with both names left as
    they were, when the source is missing, the target exists, or the move
    failed. */
bool move (const juce::File& source, const juce::File& target);
} // namespace RenameWithoutReplacing
