#pragma once

#include <cstddef>

// Resizes a C heap block to count x elementSize bytes: realloc of the block,
// or malloc when it is null. Returns the new block, or null when the memory
// could not be had (the old block is then still valid and still the caller's
// to free). Allocates: call it only while preparing, never on the audio thread.
// Free the result with std::free.
void* reallocBuffer (void* buffer, int count, std::size_t elementSize) noexcept;
