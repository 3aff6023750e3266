#include "framework/packages/ContentDigest.h"

#include <juce_cryptography/juce_cryptography.h>

juce::String contentDigestOf (const juce::MemoryBlock& content)
{
    // An empty block has no data pointer, and JUCE's hasher hands the pointer
    // to memcpy even for no bytes, which is undefined; any valid address
    // hashes no bytes the same way.
    static const char noBytes = 0;
    const void* bytes = content.isEmpty() ? &noBytes : content.getData();
    return juce::MD5 (bytes, content.getSize()).toHexString();
}
