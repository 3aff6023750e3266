#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

/** One input through the filter design reader, with what must hold whatever
    the input: it is refused as a whole, or the design read keeps the bounds
    and the invariants (no two groups named alike ignoring case, no tag in two
    groups, an unnamed group only last, no tag holding "|" or ":") and reads
    back the same from the text it writes.

    Runs under libFuzzer (FuzzFilterDesign.cpp) and over the corpus in
    tests/fixtures/filter-designs in the framework's tests. An empty text when
    everything held, else what went wrong. Any single thread; allocates. */
namespace FilterDesignCheck
{
juce::String check (const std::uint8_t* data, size_t size);
}
