#pragma once

#include <array>

/** Counts the mutex acquisitions (pthread_mutex_lock, and so every
    juce::CriticalSection, std::mutex and JUCE message-queue lock) that the
    calling thread makes, the ones that had to wait because another thread
    held the mutex, and the distinct mutexes it locked, telling apart the
    locks taken by the code of one library (a loaded plug-in, say) from the
    ones its host takes.

    The counting is interposed for the whole test process, a loaded plug-in
    bundle included: the test executable exports its pthread_mutex_lock, which
    the bundle's calls then bind to. LockCounter.cpp is compiled into a test
    executable only when one of its tests asks. Counting never allocates or
    locks. */
namespace LockCounter
{
/** The most mutexes remembered per thread; the count stops there. */
constexpr int maxRemembered = 64;

struct Figures
{
    long long acquisitions = 0; // pthread_mutex_lock calls
    long long waits = 0; // of those, the ones that found the mutex held by another thread
    long long acquisitionsFromLibrary = 0; // of those, the ones made by the library's code
    long long waitsFromLibrary = 0; // of the waits, the ones made by the library's code
    int distinctMutexes = 0; // different mutexes locked (at most maxRemembered)
    int distinctMutexesFromLibrary = 0; // of those, the ones the library's code locked first
};

/** The library (or executable) whose code the ...FromLibrary figures count:
    the one holding the given code address; null counts none. Call it before
    the counted threads run. */
void setLibrary (const void* addressInLibrary) noexcept;

/** Clears this thread's figures. */
void resetThisThread() noexcept;
/** This thread's figures since its last reset (or its start). */
Figures onThisThread() noexcept;
} // namespace LockCounter
