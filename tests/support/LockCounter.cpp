#include "support/LockCounter.h"

#include <array>
#include <atomic>
#include <dlfcn.h>
#include <pthread.h>

namespace
{
struct ThreadRecord
{
    LockCounter::Figures figures;
    std::array<const void*, LockCounter::maxRemembered> mutexes {};
};

thread_local ThreadRecord record;

using LockFunction = int (*) (pthread_mutex_t*);

// Looked up on first use, without a guarded static (whose guard could lock):
// other static initialisers may lock before this file's run.
std::atomic<LockFunction> realLockFunction { nullptr };

LockFunction realLock() noexcept
{
    auto function = realLockFunction.load();

    if (function == nullptr)
    {
        function = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        realLockFunction.store (function);
    }

    return function;
}

void remember (const void* mutex) noexcept
{
    auto& figures = record.figures;

    for (int i = 0; i < figures.distinctMutexes; ++i)
        if (record.mutexes[(size_t) i] == mutex)
            return;

    if (figures.distinctMutexes < LockCounter::maxRemembered)
        record.mutexes[(size_t) figures.distinctMutexes++] = mutex;
}
} // namespace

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
    ++record.figures.acquisitions;
    remember (mutex);

    if (pthread_mutex_trylock (mutex) == 0)
        return 0;

    ++record.figures.waits;
    return realLock() (mutex);
}
