#include "framework/files/AtomicFileWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::Result failWithError (const juce::String& what)
{
    return juce::Result::fail (what + ": " + juce::String (std::strerror (errno)));
}

// Removes the temporary file unless it was renamed into place.
struct TemporaryFileGuard
{
    explicit TemporaryFileGuard (juce::File fileToRemove) : file (std::move (fileToRemove)) {}
    ~TemporaryFileGuard()
    {
        if (! renamed)
            ::unlink (file.getFullPathName().toRawUTF8());
    }

    juce::File file;
    bool renamed = false;
};

constexpr int maximumTargetNameLength = 64;
constexpr int maximumSuffixDigits = 16;
const char* const temporaryExtension = ".tmp";

// Our own write loop rather than juce::FileOutputStream, whose flush() drops
// the result of writing its buffer: a short write on a full disk would pass
// unnoticed and the truncated file would be moved into place.
juce::Result writeAll (int descriptor, const char* bytes, size_t numBytes)
{
    while (numBytes > 0)
    {
        const auto written = ::write (descriptor, bytes, numBytes);

        if (written < 0)
        {
            if (errno == EINTR)
                continue;

            return failWithError ("writing failed");
        }

        if (written == 0)
            return juce::Result::fail ("writing failed: no progress");

        bytes += written;
        numBytes -= (size_t) written;
    }

    return juce::Result::ok();
}

juce::Result writeTemporaryFile (const juce::File& temporary, const juce::File& target, const void* data,
                                 size_t numBytes)
{
    const auto descriptor =
        ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

    if (descriptor < 0)
        return failWithError ("cannot create the temporary file");

    // A replaced file keeps the access rights it had. A link is replaced
    // by the file, not followed: what it points at (a device made 0666, say)
    // lends the new file nothing, which then takes the folder's defaults.
    struct stat targetStatus;

    if (::lstat (target.getFullPathName().toRawUTF8(), &targetStatus) == 0 && S_ISREG (targetStatus.st_mode))
        ::fchmod (descriptor, targetStatus.st_mode & 07777);

    auto result = writeAll (descriptor, static_cast<const char*> (data), numBytes);

    if (result.wasOk() && ::fsync (descriptor) != 0)
        result = failWithError ("flushing failed");

    if (::close (descriptor) != 0 && result.wasOk())
        result = failWithError ("closing failed");

    return result;
}

// Makes the rename itself survive a power cut. A folder that cannot be synced
// still holds the new file; only its durability is less certain.
void syncFolder (const juce::File& folder)
{
    const auto descriptor = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (descriptor >= 0)
    {
        ::fsync (descriptor);
        ::close (descriptor);
    }
}
} // namespace

namespace AtomicFileWrite
{
juce::Result replaceWithData (const juce::File& target, const void* data, size_t numBytes)
{
    if (target == juce::File())
        return juce::Result::fail ("no file given");

    if (data == nullptr && numBytes > 0)
        return juce::Result::fail ("no data given");

    const auto folder = target.getParentDirectory();

    if (! folder.isDirectory())
        return juce::Result::fail ("the folder does not exist");

    if (target.isDirectory())
        return juce::Result::fail ("a folder has the file's name");

    TemporaryFileGuard temporary (makeTemporaryFileFor (target));
    const auto written = writeTemporaryFile (temporary.file, target, data, numBytes);

    if (written.failed())
        return written;

    // rename() replaces the target in one step: any reader sees either file
    // whole, and there is no moment without one.
    if (std::rename (temporary.file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return failWithError ("cannot move the new file into place");

    temporary.renamed = true;
    syncFolder (folder);
    return juce::Result::ok();
}

juce::Result write (const juce::File& target, const Writer& writer)
{
    // The content is made in memory first, so that a failing writer never
    // gets as far as the disk.
    juce::MemoryOutputStream content;

    if (! writer || ! writer (content))
        return juce::Result::fail ("the content could not be made");

    return replaceWithData (target, content.getData(), content.getDataSize());
}

juce::Result replaceWithText (const juce::File& target, const juce::String& text, const char* lineEnd)
{
    return write (target, [&text, lineEnd] (juce::OutputStream& stream)
                  { return stream.writeText (text, false, false, lineEnd); });
}

juce::Result replaceWithStream (const juce::File& target, juce::InputStream& source, juce::int64 maximumBytes)
{
    const auto declared = source.getTotalLength();
    const auto remaining = declared >= 0 ? declared - source.getPosition() : (juce::int64) -1;

    if (remaining > maximumBytes)
        return juce::Result::fail ("the content is too large");

    juce::MemoryBlock content;
    // One byte more than allowed tells an over-long stream of unknown length.
    source.readIntoMemoryBlock (content, (ssize_t) juce::jmin<juce::int64> (maximumBytes + 1, INT32_MAX));

    if ((juce::int64) content.getSize() > maximumBytes)
        return juce::Result::fail ("the content is too large");

    if (remaining >= 0 && (juce::int64) content.getSize() != remaining)
        return juce::Result::fail ("the content ended early");

    return replaceWithData (target, content.getData(), content.getSize());
}

// Hidden, ending in ".tmp" so that no item extension matches it, and short
// enough that any target name that fits in a folder leaves room for it.
juce::File makeTemporaryFileFor (const juce::File& target)
{
    const auto suffix = juce::String::toHexString (juce::Random().nextInt64());
    return target.getParentDirectory().getChildFile ("." + target.getFileName().substring (0, maximumTargetNameLength)
                                                     + "." + suffix + temporaryExtension);
}

bool isTemporaryFile (const juce::File& file)
{
    // "." + up to 64 characters of the target's name + "." + the random
    // digits + ".tmp"; the target's name may hold dots itself.
    const auto name = file.getFileName();

    if (! name.startsWithChar ('.') || ! name.endsWith (temporaryExtension))
        return false;

    const auto inner = name.substring (1, name.length() - (int) std::strlen (temporaryExtension));
    const auto dot = inner.lastIndexOfChar ('.');
    const auto targetName = inner.substring (0, dot);
    const auto digits = inner.substring (dot + 1);

    return dot > 0 && targetName.length() <= maximumTargetNameLength && digits.isNotEmpty()
           && digits.length() <= maximumSuffixDigits && digits.containsOnly ("0123456789abcdef");
}

int removeStaleTemporaryFiles (const juce::File& folder, juce::RelativeTime minimumAge)
{
    if (folder == juce::File() || ! folder.isDirectory())
        return 0;

    const auto staleBefore = juce::Time::getCurrentTime() - minimumAge;
    int removed = 0;

    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, false, juce::String ("*") + temporaryExtension, juce::File::findFiles))
    {
        const auto& file = entry.getFile();

        if (isTemporaryFile (file) && entry.getModificationTime() <= staleBefore && file.deleteFile())
            ++removed;
    }

    return removed;
}
} // namespace AtomicFileWrite
