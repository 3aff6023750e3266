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

// Clang tells of its sanitizers through __has_feature, GCC through macros.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELMORA_SANITIZER_OWNS_MALLOC 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMORA_SANITIZER_OWNS_MALLOC 1
#endif

#if defined(VELMORA_SANITIZER_OWNS_MALLOC)
// AddressSanitizer and ThreadSanitizer own malloc: a second definition would
// hand them blocks they never made, so an instrumented build counts nothing
// (isCounting says so).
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
