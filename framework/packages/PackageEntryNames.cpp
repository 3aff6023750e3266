/*
 * Decides in one pass over a name's UTF-8 bytes whether it can serve as a relative path, refusing
 * at the first bad byte or part.
 */
#include "framework/packages/PackageEntryNames.h"

#include "framework/packages/PackageLimits.h"

namespace PackageEntryNames
{
bool isSafe (const juce::String& name)
{
    const auto* utf8 = name.toRawUTF8();
    const auto numBytes = name.getNumBytesAsUTF8();

    if (numBytes == 0 || numBytes > (size_t) PackageLimits::maximumEntryNameBytes)
        return false;

    if (! juce::CharPointer_UTF8::isValidString (utf8, (int) numBytes))
        return false;

    size_t partStart = 0;

    // Runs one step past the end, where a pretended "/" closes the last part through the same
    // checks. In "a/../b" the slash at 4 closes the part starting at 2, whose two dots refuse the
    // name.
    for (size_t i = 0; i <= numBytes; ++i)
    {
        const auto byte = i < numBytes ? (unsigned char) utf8[i] : (unsigned char) '/';

        if (byte < 0x20 || byte == 0x7f || byte == '\\' || byte == ':')
            return false;

        if (byte != '/')
            continue;

        const auto partLength = i - partStart;
        const auto* part = utf8 + partStart;

        if (partLength == 0 || (partLength == 1 && part[0] == '.')
            || (partLength == 2 && part[0] == '.' && part[1] == '.'))
            return false;

        partStart = i + 1;
    }

    return true;
}
} // namespace PackageEntryNames
