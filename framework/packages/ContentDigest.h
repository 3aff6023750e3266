#pragma once

#include <juce_core/juce_core.h>

/** The MD5 digest of a package's content as 32 lower-case hexadecimal
    digits: what the package's signature carries. The writer and the reader
    both take it from here so that they always hash the same way. */
juce::String contentDigestOf (const juce::MemoryBlock& content);
