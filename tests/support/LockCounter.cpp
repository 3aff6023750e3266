#include "support/LockCounter.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>

namespace
{
struct ThreadRecord
{
    LockCounter::Figures figures;
    std::array<const void*, LockCounter::maxRemembered> mutexes {};
};

thread_local ThreadRecord record;

// The code range of the library that the ...FromLibrary figures count.
std::atomic<std::uintptr_t> libraryStart { 0 }, libraryEnd { 0 };

using LockFunction = int (*) (pthread_mutex_t*);

// Looked up on first use, without a guarded static (whose guard could lock):
// other static initialisers may lock before this file's run.
std::atomic<LockFunction> realLockFunction { nullptr };

LockFunction realLock() noexcept
{
    auto function = realLockFunction.load();

    if (function == nullptr)
    {
        // Under ThreadSanitizer this file's definition hides its interceptor
        // and the next one is the C library's: a lock taken there would be
        // unseen by it, and what the mutex guards would show as races.
        function = reinterpret_cast<LockFunction> (dlsym (RTLD_DEFAULT, "__interceptor_pthread_mutex_lock"));

        if (function == nullptr)
            function = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        realLockFunction.store (function);
    }

    return function;
}

bool isInLibrary (const void* address) noexcept
{
    const auto value = reinterpret_cast<std::uintptr_t> (address);
    return value >= libraryStart.load (std::memory_order_relaxed)
           && value < libraryEnd.load (std::memory_order_relaxed);
}

void remember (const void* mutex, bool fromLibrary) noexcept
{
    auto& figures = record.figures;

    for (int i = 0; i < figures.distinctMutexes; ++i)
        if (record.mutexes[(size_t) i] == mutex)
            return;

    if (figures.distinctMutexes >= LockCounter::maxRemembered)
        return;

    record.mutexes[(size_t) figures.distinctMutexes++] = mutex;
    if (fromLibrary)
        ++figures.distinctMutexesFromLibrary;
}
} // namespace

void LockCounter::setLibrary (const void* addressInLibrary) noexcept
{
    libraryStart = 0;
    libraryEnd = 0;

    Dl_info info {};
    if (addressInLibrary == nullptr || dladdr (addressInLibrary, &info) == 0)
        return;

    struct Search
    {
        std::uintptr_t base = 0, start = 0, end = 0;
    } search { reinterpret_cast<std::uintptr_t> (info.dli_fbase) };

    dl_iterate_phdr (
        [] (dl_phdr_info* object, size_t, void* data)
        {
            auto& found = *static_cast<Search*> (data);
            std::uintptr_t low = UINTPTR_MAX, high = 0;

            for (int i = 0; i < object->dlpi_phnum; ++i)
            {
                const auto& segment = object->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD)
                    continue;

                low = std::min<std::uintptr_t> (low, object->dlpi_addr + segment.p_vaddr);
                high = std::max<std::uintptr_t> (high, object->dlpi_addr + segment.p_vaddr + segment.p_memsz);
            }

            if (low > found.base || found.base >= high)
                return 0;

            found.start = low;
            found.end = high;
            return 1;
        },
        &search);

    libraryStart = search.start;
    libraryEnd = search.end;
}

void LockCounter::resetThisThread() noexcept
{
    record = ThreadRecord();
}

LockCounter::Figures LockCounter::onThisThread() noexcept
{
    return record.figures;
}

// Interposed for the whole test process. A lock that the try does not get at
// once is held by another thread (a recursive mutex held by this thread is
// taken by the try), so this thread waits for it.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    const auto fromLibrary = isInLibrary (__builtin_return_address (0));

    ++record.figures.acquisitions;
    if (fromLibrary)
        ++record.figures.acquisitionsFromLibrary;
    remember (mutex, fromLibrary);

    if (pthread_mutex_trylock (mutex) == 0)
        return 0;

    ++record.figures.waits;
    if (fromLibrary)
        ++record.figures.waitsFromLibrary;

    return realLock() (mutex);
}
