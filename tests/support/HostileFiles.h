#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

/** Files that are not what their names promise, made at run time in a
    scratch folder (never stored in the tree): a FIFO, which blocks whoever
    opens it for reading until a writer comes, and links to a device that
    never ends and to a FIFO. */
namespace HostileFiles
{
enum class Kind
{
    fifo,
    linkToDevice,
    linkToFifo
};

inline constexpr Kind allKinds[] = { Kind::fifo, Kind::linkToDevice, Kind::linkToFifo };

inline const char* describe (Kind kind)
{
    switch (kind)
    {
        case Kind::fifo:
            return "a FIFO";
        case Kind::linkToDevice:
            return "a link to /dev/zero";
        case Kind::linkToFifo:
            return "a link to a FIFO";
    }

    return "?";
}

/** Makes one under the file's name, replacing a file there; true when made.
    A linked FIFO sits beside the link, hidden. */
inline bool make (const juce::File& file, Kind kind)
{
    file.deleteFile();
    const auto path = file.getFullPathName();

    switch (kind)
    {
        case Kind::fifo:
            return ::mkfifo (path.toRawUTF8(), 0600) == 0;
        case Kind::linkToDevice:
            return ::symlink ("/dev/zero", path.toRawUTF8()) == 0;
        case Kind::linkToFifo:
        {
            const auto fifo = file.getSiblingFile ("." + file.getFileName() + ".fifo");
            fifo.deleteFile();
            return ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600) == 0
                   && ::symlink (fifo.getFullPathName().toRawUTF8(), path.toRawUTF8()) == 0;
        }
    }

    return false;
}

/** Opens every FIFO in the folder and below for writing and closes it
    again, which lets a reader blocked in opening one go on (to an empty
    read). */
inline void releaseFifos (const juce::File& folder)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
    {
        struct stat status;

        if (::lstat (entry.getFile().getFullPathName().toRawUTF8(), &status) == 0 && S_ISFIFO (status.st_mode))
        {
            const auto descriptor = ::open (entry.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);

            if (descriptor >= 0)
                ::close (descriptor);
        }
    }
}

/** Runs the step on this thread while a watchdog waits up to the time;
    true when the step finished in time. A step still waiting then is
    released from the folder's FIFOs, so that the test fails instead of
    hanging; one that reads a device for ever cannot be released. */
inline bool finishesWithin (double seconds, const juce::File& folder, const std::function<void()>& step)
{
    std::atomic<bool> finished { false }, late { false };
    std::thread watchdog (
        [&]
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);

            while (! finished.load())
            {
                if (std::chrono::steady_clock::now() > deadline)
                {
                    late.store (true);
                    releaseFifos (folder);
                }

                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }
        });

    step();
    finished.store (true);
    watchdog.join();
    return ! late.load();
}
} // namespace HostileFiles
