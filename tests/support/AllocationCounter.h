#pragma once

/** Counts the memory allocations (malloc, calloc, realloc, and so operator
    new and JUCE's heap blocks) that the calling thread makes, for tests that
    show a path never allocates. The counting functions are defined in
    AllocationCounter.cpp, which a test executable compiles in only when one
    of its tests asks. */
namespace AllocationCounter
{
/** False in a build under AddressSanitizer or ThreadSanitizer, which own
    malloc: there the count stays 0, and tests that need a count above 0
    skip. */
bool isCounting() noexcept;

/** Allocations by this thread since the program started. */
long long onThisThread() noexcept;
} // namespace AllocationCounter
