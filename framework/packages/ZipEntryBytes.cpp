/*
 * Copies a zip entry into a local block piece by piece and hands it to the caller only once its
 * length has proved right.
 */
#include "framework/packages/ZipEntryBytes.h"

#include <memory>

namespace ZipEntryBytes
{
bool read (juce::ZipFile& archive, int index, juce::int64 maximumBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();
    const auto* entry = archive.getEntry (index);

    if (entry == nullptr || entry->uncompressedSize < 0 || entry->uncompressedSize > maximumBytes)
        return false;

    const auto declaredBytes = entry->uncompressedSize;
    std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (index));

    if (stream == nullptr)
        return false;

    constexpr juce::int64 chunkBytes = 65536;
    juce::MemoryBlock received;
    bool complete = false;

    {
        // The inner scope matters: the output stream grows `received` beyond what is written and
        // trims it to the written length when destroyed, which must happen before the swap.
        juce::MemoryOutputStream output (received, false);
        output.preallocate ((size_t) juce::jmin (declaredBytes, chunkBytes));
        juce::HeapBlock<char> chunk ((size_t) chunkBytes);
        juce::int64 total = 0;

        while (total < declaredBytes)
        {
            const auto wanted = (int) juce::jmin (chunkBytes, declaredBytes - total);
            const auto got = stream->read (chunk.get(), wanted);

            if (got <= 0)
                break;

            output.write (chunk.get(), (size_t) got);
            total += got;
        }

        // The loop stops at the declared size, so only a request for one byte more can tell a
        // longer entry from an exact one.
        char extra = 0;
        complete = total == declaredBytes && stream->read (&extra, 1) <= 0;
    }

    if (complete)
        bytes.swapWith (received);

    return complete;
}
} // namespace ZipEntryBytes
