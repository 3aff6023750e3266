/*
 * Sizes a C heap block, new or existing.
 */
#include "engine/blocks/ReallocBuffer.h"

#include <cstdlib>

void* reallocBuffer (void* buffer, int count, std::size_t elementSize) noexcept
{
    // A negative count becomes 0 first; the cast would wrap it to a huge size.
    const std::size_t bytes = (std::size_t) (count > 0 ? count : 0) * elementSize;
    return buffer == nullptr ? std::malloc (bytes) : std::realloc (buffer, bytes);
}
