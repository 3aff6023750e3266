#include "framework/plugin/PrivateFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace
{
constexpr mode_t ownerOnly = S_IRWXU;

// Opens the folder itself, refusing a symbolic link at its name; -1 on failure.
int openFolderNoFollow (const juce::File& folder)
{
    return ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool isPrivateDescriptor (int descriptor)
{
    struct stat status
    {
    };

    return ::fstat (descriptor, &status) == 0 && S_ISDIR (status.st_mode) && status.st_uid == ::geteuid()
           && (status.st_mode & 07777) == ownerOnly;
}
} // namespace

namespace PrivateFolder
{
bool isPrivate (const juce::File& folder)
{
    const auto descriptor = openFolderNoFollow (folder);
    if (descriptor < 0)
        return false;

    const auto result = isPrivateDescriptor (descriptor);
    ::close (descriptor);
    return result;
}

juce::File make (const juce::File& folder)
{
    if (folder == juce::File())
        return {};

    const auto madeHere = ::mkdir (folder.getFullPathName().toRawUTF8(), ownerOnly) == 0;
    if (! madeHere && errno != EEXIST)
        return {};

    const auto descriptor = openFolderNoFollow (folder);
    if (descriptor < 0)
        return {};

    // A umask may have taken the owner's own bits from a folder made here;
    // an existing folder is judged as it is.
    if (madeHere)
        ::fchmod (descriptor, ownerOnly);

    const auto result = isPrivateDescriptor (descriptor);
    ::close (descriptor);
    return result ? folder : juce::File();
}

juce::File makeFresh (const juce::File& stem)
{
    if (stem == juce::File())
        return {};

    const auto pattern = stem.getFullPathName() + "-XXXXXX";
    std::vector<char> path (pattern.getNumBytesAsUTF8() + 1, 0);
    pattern.copyToUTF8 (path.data(), path.size());

    // mkdtemp makes the folder with mode 0700 and never reuses a name.
    if (::mkdtemp (path.data()) == nullptr)
        return {};

    return juce::File (juce::String::fromUTF8 (path.data()));
}

juce::File makeInstanceFolder (const juce::File& root, const juce::String& productName)
{
    const auto privateRoot = make (root);
    if (privateRoot == juce::File())
        return makeFresh (root);

    const auto productFolder = root.getChildFile (productName);
    if (make (productFolder) == juce::File())
        return makeFresh (productFolder);

    const auto instanceFolder = productFolder.getChildFile (juce::Uuid().toDashedString());
    const auto made = make (instanceFolder);
    return made != juce::File() ? made : makeFresh (instanceFolder);
}
} // namespace PrivateFolder
