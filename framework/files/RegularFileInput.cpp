#include "framework/files/RegularFileInput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using Status = RegularFileInput::Status;

void report (Status* destination, Status status)
{
    if (destination != nullptr)
        *destination = status;
}

void report (juce::Result* destination, const juce::Result& result, Status* statusDestination, Status status)
{
    if (destination != nullptr)
        *destination = result;

    report (statusDestination, status);
}

// strerror_r comes in two forms: the GNU one returns the text, which need
// not be in the buffer; the XSI one fills the buffer and returns 0. The
// overload taken follows the form the C library declares. (std::strerror
// may share one buffer between threads, and files are read on the loader's
// thread and the message thread at once.)
[[maybe_unused]] const char* errorTextFrom (const char* text, const char*)
{
    return text;
}

[[maybe_unused]] const char* errorTextFrom (int result, const char* buffer)
{
    return result == 0 ? buffer : "unknown error";
}

juce::String describeError (int code)
{
    char buffer[256] {};
    return juce::String (errorTextFrom (strerror_r (code, buffer, sizeof (buffer)), buffer));
}
} // namespace

std::unique_ptr<RegularFileInput> RegularFileInput::open (const juce::File& file, juce::Result* refusal,
                                                          Status* status)
{
    if (file == juce::File())
    {
        report (refusal, juce::Result::fail ("no file named"), status, Status::missing);
        return nullptr;
    }

    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer. It
    // changes nothing for a regular file.
    const auto descriptor =
        ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (descriptor < 0)
    {
        const auto error = errno;

        if (error == ENOENT)
            report (refusal, juce::Result::fail ("no such file"), status, Status::missing);
        else
            report (refusal, juce::Result::fail ("cannot be opened: " + describeError (error)), status,
                    Status::cannotOpen);

        return nullptr;
    }

    struct stat fileStatus;

    if (::fstat (descriptor, &fileStatus) != 0 || ! S_ISREG (fileStatus.st_mode))
    {
        ::close (descriptor);
        report (refusal, juce::Result::fail ("not a regular file"), status, Status::notRegularFile);
        return nullptr;
    }

    report (refusal, juce::Result::ok(), status, Status::ok);
    return std::unique_ptr<RegularFileInput> (new RegularFileInput (descriptor, (juce::int64) fileStatus.st_size));
}

juce::Result RegularFileInput::readAll (const juce::File& file, juce::int64 maximumBytes, juce::MemoryBlock& bytes,
                                        Status* status)
{
    auto refusal = juce::Result::ok();
    const auto input = open (file, &refusal, status);

    if (input == nullptr)
        return refusal;

    const auto length = input->getTotalLength();

    if (length > maximumBytes)
    {
        report (status, Status::tooLarge);
        return juce::Result::fail ("too large: " + juce::String (length) + " bytes, at most "
                                   + juce::String (maximumBytes));
    }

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
    {
        report (status, Status::cutShort);
        return juce::Result::fail ("reading failed before the end");
    }

    bytes.swapWith (content);
    return juce::Result::ok();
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
