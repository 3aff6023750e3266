#pragma once

#include <juce_core/juce_core.h>

/** Reads one entry of a juce::ZipFile whole into memory, refusing it unless
    it holds exactly the uncompressed size its directory record declares and
    that size is within a bound. A deflated entry therefore never expands
    beyond the bound, and a truncated or damaged one is not taken for a short
    one. Memory grows with the bytes actually read, not with the declared
    size. */
namespace ZipEntryBytes
{
/** True with the entry's bytes in `bytes`; false (and `bytes` empty) for a
    missing entry, a declared size above maximumBytes, or a stream that ends
    early, runs on past the declared size or cannot be opened. */
bool read (juce::ZipFile& archive, int index, juce::int64 maximumBytes, juce::MemoryBlock& bytes);
} // namespace ZipEntryBytes
