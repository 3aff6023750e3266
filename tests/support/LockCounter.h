#pragma once

/** Counts the mutex acquisitions (pthread_mutex_lock, and so every
    juce::CriticalSection, std::mutex and JUCE message-queue lock) that the
    calling thread makes, the ones that had to wait because another thread
    held the mutex, and the distinct mutexes it locked. For tests that show
    which locks a path takes.

    The counting is interposed for the whole test process, a loaded plug-in
    bundle included: the test executable exports its pthread_mutex_lock, which
    the bundle's calls then bind to. LockCounter.cpp is compiled into a test
    executable only when one of its tests asks. Counting never allocates or
    locks. */
namespace LockCounter
{
struct Figures
{
    long long acquisitions = 0; // pthread_mutex_lock calls
    long long waits = 0; // of those, the ones that found the mutex held by another thread
    int distinctMutexes = 0; // different mutex addresses locked (at most maxRemembered)
};

/** The most mutex addresses remembered per thread; the count stops there. */
constexpr int maxRemembered = 64;

/** Clears this thread's figures. */
void resetThisThread() noexcept;
/** This thread's figures since its last reset (or its start). */
Figures onThisThread() noexcept;
} // namespace LockCounter
