#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

/** How a render is cut into blocks: one fixed size, or a list of sizes that
    repeats from its start (sizes 0 and 1 allowed, to exercise what hosts do
    at the edges). The render takes the sizes in order and cuts the last block
    short, so the blocks always add up to exactly the requested length.

    A valid pattern has no negative size and at least one positive size;
    the factories refuse anything else, so a render always terminates. */
class BlockSizePattern
{
public:
    /** Blocks of blockSize samples (>= 1, asserted). */
    static BlockSizePattern fixed (int blockSize);

    /** The sizes in order, or nothing when a size is negative or none is positive. */
    static std::optional<BlockSizePattern> fromSizes (std::vector<int> sizes);

    /** Parses "512" or a comma-separated list such as "256,0,1,37";
        nothing when the text is not such a list or the list is not valid. */
    static std::optional<BlockSizePattern> parse (const juce::String& text);

    /** The size of the blockIndex-th block (0-based) before cutting to length. */
    int sizeOfBlock (size_t blockIndex) const { return sizes[blockIndex % sizes.size()]; }

    /** The largest size: the maximum block size to prepare the plug-in with. */
    int getMaximumBlockSize() const;

    const std::vector<int>& getSizes() const { return sizes; }

    /** Every block of a render of totalSamples (>= 0), the last one cut short.
        Zero-size blocks of the pattern are kept where they fall before the end;
        none follows the last sample. Allocates the list. */
    std::vector<int> blocksFor (int64_t totalSamples) const;

    /** "512" or "256,0,1,37". */
    juce::String toString() const;

private:
    explicit BlockSizePattern (std::vector<int> sizesToUse) : sizes (std::move (sizesToUse)) {}

    std::vector<int> sizes;
};
