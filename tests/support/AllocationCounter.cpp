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
// never made. It calls a hook for every block it hands out instead.
// The sanitizer runtime's hook (its header does not come with GCC).
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*onMalloc) (const volatile void*, std::size_t),
                                                          void (*onFree) (const volatile void*));

namespace
{
void countAllocation (const volatile void*, std::size_t)
{
    ++allocations;
}

[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (countAllocation, nullptr);
} // namespace
#else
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
