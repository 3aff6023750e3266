#include "tools/hostkit/BlockSizePattern.h"

#include <algorithm>

BlockSizePattern BlockSizePattern::fixed (int blockSize)
{
    jassert (blockSize >= 1);
    return BlockSizePattern ({ std::max (1, blockSize) });
}

std::optional<BlockSizePattern> BlockSizePattern::fromSizes (std::vector<int> sizes)
{
    const auto anyNegative = std::any_of (sizes.begin(), sizes.end(), [] (int size) { return size < 0; });
    const auto anyPositive = std::any_of (sizes.begin(), sizes.end(), [] (int size) { return size > 0; });

    // Only zeros would never reach the end of the render.
    if (anyNegative || ! anyPositive)
        return std::nullopt;

    return BlockSizePattern (std::move (sizes));
}

std::optional<BlockSizePattern> BlockSizePattern::parse (const juce::String& text)
{
    std::vector<int> sizes;

    for (const auto& token : juce::StringArray::fromTokens (text, ",", ""))
    {
        const auto trimmed = token.trim();

        if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789") || trimmed.length() > 9)
            return std::nullopt;

        sizes.push_back (trimmed.getIntValue());
    }

    return fromSizes (std::move (sizes));
}

int BlockSizePattern::getMaximumBlockSize() const
{
    return *std::max_element (sizes.begin(), sizes.end());
}

std::vector<int> BlockSizePattern::blocksFor (int64_t totalSamples) const
{
    std::vector<int> blocks;

    for (int64_t done = 0, blockIndex = 0; done < totalSamples; ++blockIndex)
    {
        const auto size = (int) std::min<int64_t> (sizeOfBlock ((size_t) blockIndex), totalSamples - done);
        blocks.push_back (size);
        done += size;
    }

    return blocks;
}

juce::String BlockSizePattern::toString() const
{
    juce::StringArray parts;

    for (auto size : sizes)
        parts.add (juce::String (size));

    return parts.joinIntoString (",");
}
