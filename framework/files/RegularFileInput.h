#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Reads a file that comes from outside the program (the user's folders, the
    bundle's resources, a file the user drops) only when it is a regular file.

    Under a file's name there may be a FIFO, a socket or a device, or a link
    to one: opening a FIFO without a writer blocks for ever, and a device such
    as /dev/zero never ends. Such a file reports a size of 0, so a size check
    on the name proves nothing. Here the file is opened without blocking and
    without becoming the controlling terminal, and the opened descriptor must
    be a regular file; as the check is made on the descriptor, a name
    swapped between a check and the open changes nothing. A link to a regular
    file is followed as before.

    The stream's length is the file's size when it was opened, and it reads
    no further, so a file that grows meanwhile costs no more than it did.
    One thread at a time per stream; any thread that may touch files (never
    the audio thread). Opening and readAll allocate. */
class RegularFileInput final : public juce::InputStream
{
public:
    /** How an open or a read went: a caller tells a file that is simply not
        there from one that is there but unusable. */
    enum class Status
    {
        ok,
        /** No file of that name (or a link to nothing), or no file named. */
        missing,
        /** There, but the system refused to open it. */
        cannotOpen,
        /** A folder, a FIFO, a socket or a device, or a link to one. */
        notRegularFile,
        /** Larger than the reader's bound. */
        tooLarge,
        /** Cut short while it was read, or a read error. */
        cutShort
    };

    /** The opened file, or null with the reason in refusal and the status
        (each when given): it is missing, cannot be opened, or is no regular
        file. */
    static std::unique_ptr<RegularFileInput> open (const juce::File& file, juce::Result* refusal = nullptr,
                                                   Status* status = nullptr);

    /** The whole file, when it is a regular file of at most maximumBytes;
        otherwise the reason, with bytes left as they were. The status, when
        asked for, says which. */
    static juce::Result readAll (const juce::File& file, juce::int64 maximumBytes, juce::MemoryBlock& bytes,
                                 Status* status = nullptr);

    ~RegularFileInput() override;

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    int read (void* destination, int maximumBytes) override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;

private:
    RegularFileInput (int openDescriptor, juce::int64 fileLength) noexcept;

    const int descriptor;
    const juce::int64 length;
    juce::int64 position = 0;

    JUCE_DECLARE_NON_COPYABLE (RegularFileInput)
};
