/*
 * Tries the kernel's no-replace rename first and falls back to link plus unlink only where that is
 * unsupported.
 */
#include "framework/files/RenameWithoutReplacing.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace RenameWithoutReplacing
{
bool move (const juce::File& source, const juce::File& target)
{
    if (! source.existsAsFile() || source == juce::File() || target == juce::File())
        return false;

    const auto* from = source.getFullPathName().toRawUTF8();
    const auto* to = target.getFullPathName().toRawUTF8();

    if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;

    // EINVAL and ENOSYS mean the flag or the call is unsupported; another error, such as EEXIST
    // for a taken name, is final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;

    // A change of letter case names the same file, which a link cannot move.
    if (source.getFullPathName().equalsIgnoreCase (target.getFullPathName()))
        return false;

    if (::link (from, to) != 0)
        return false;

    // If the old name cannot be removed, the new link goes again.
    if (::unlink (from) != 0)
    {
        ::unlink (to);
        return false;
    }

    return true;
}
} // namespace RenameWithoutReplacing
