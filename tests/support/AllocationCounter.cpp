#include "support/AllocationCounter.h"

#include <cstddef>

namespace
{
thread_local long long allocations = 0;
}

long long AllocationCounter::onThisThread() noexcept
{
    return allocations;
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer owns malloc: a second definition would hand it blocks it
// never made, so an instrumented build counts nothing (isCounting says so).
bool AllocationCounter::isCounting() noexcept
{
    return false;
}
#else
bool AllocationCounter::isCounting() noexcept
{
    return true;
}

// glibc's own entry points, which the counting versions below pass on to.
extern "C" void* __libc_malloc (std::size_t size);
extern "C" void* __libc_calloc (std::size_t count, std::size_t size);
extern "C" void* __libc_realloc (void* memory, std::size_t size);

// Interposed for the whole test executable: operator new and JUCE's heap
// blocks both end up here.
extern "C" void* malloc (std::size_t size)
{
    ++allocations;
    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t count, std::size_t size)
{
    ++allocations;
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* memory, std::size_t size)
{
    ++allocations;
    return __libc_realloc (memory, size);
}
#endif
