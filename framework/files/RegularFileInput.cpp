#include "framework/files/RegularFileInput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* const missingText = "no such file";

void report (juce::Result* destination, const juce::Result& result)
{
    if (destination != nullptr)
        *destination = result;
}
} // namespace

std::unique_ptr<RegularFileInput> RegularFileInput::open (const juce::File& file, juce::Result* refusal)
{
    if (file == juce::File())
    {
        report (refusal, juce::Result::fail (missingText));
        return nullptr;
    }

    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer. It
    // changes nothing for a regular file.
    const auto descriptor =
        ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (descriptor < 0)
    {
        report (refusal, juce::Result::fail (errno == ENOENT ? juce::String (missingText)
                                                             : "cannot be opened: " + juce::String (std::strerror (errno))));
        return nullptr;
    }

    struct stat status;

    if (::fstat (descriptor, &status) != 0 || ! S_ISREG (status.st_mode))
    {
        ::close (descriptor);
        report (refusal, juce::Result::fail ("not a regular file"));
        return nullptr;
    }

    report (refusal, juce::Result::ok());
    return std::unique_ptr<RegularFileInput> (new RegularFileInput (descriptor, (juce::int64) status.st_size));
}

juce::Result RegularFileInput::readAll (const juce::File& file, juce::int64 maximumBytes, juce::MemoryBlock& bytes)
{
    auto refusal = juce::Result::ok();
    const auto input = open (file, &refusal);

    if (input == nullptr)
        return refusal;

    const auto length = input->getTotalLength();

    if (length > maximumBytes)
        return juce::Result::fail ("too large: " + juce::String (length) + " bytes, at most "
                                   + juce::String (maximumBytes));

    juce::MemoryBlock content ((size_t) length);
    juce::int64 received = 0;

    while (received < length)
    {
        const auto wanted = (int) juce::jmin<juce::int64> (length - received, 1 << 30);
        const auto got = input->read (static_cast<char*> (content.getData()) + received, wanted);

        if (got <= 0)
            break;

        received += got;
    }

    // Cut short while it was read, or a read error: what arrived may be
    // any part of the content, so none of it is given.
    if (received != length)
        return juce::Result::fail ("reading failed before the end");

    bytes.swapWith (content);
    return juce::Result::ok();
}

bool RegularFileInput::isMissing (const juce::Result& refusal)
{
    return refusal.getErrorMessage() == missingText;
}

RegularFileInput::RegularFileInput (int openDescriptor, juce::int64 fileLength) noexcept
    : descriptor (openDescriptor), length (fileLength)
{
}

RegularFileInput::~RegularFileInput()
{
    ::close (descriptor);
}

int RegularFileInput::read (void* destination, int maximumBytes)
{
    const auto wanted = juce::jmin<juce::int64> (juce::jmax (0, maximumBytes), length - position);

    if (wanted <= 0)
        return 0;

    for (;;)
    {
        const auto got = ::pread (descriptor, destination, (size_t) wanted, (off_t) position);

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            return 0;

        position += got;
        return (int) got;
    }
}

bool RegularFileInput::setPosition (juce::int64 newPosition)
{
    position = juce::jlimit<juce::int64> (0, length, newPosition);
    return true;
}
