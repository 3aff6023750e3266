#include "framework/threads/MessageRole.h"

#include "framework/threads/HostCallSender.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

namespace
{
std::atomic<bool> roleIsOwnLock { false };

// One per loaded plug-in library, as the message thread is. A thread locks it
// for its outermost hold and counts the ones inside.
std::mutex& roleMutex()
{
    static std::mutex mutex;
    return mutex;
}

thread_local int holds = 0;

// Each outermost hold of the own lock is a step, numbered as it begins; one
// thread at a time runs one.
std::atomic<std::uint64_t> lastStep { 0 };
thread_local std::uint64_t heldStep = 0;

void acquiredOwnLock()
{
    if (holds++ == 0)
        heldStep = ++lastStep;
}

void releaseOwnLock()
{
    if (--holds > 0)
        return;

    const auto endedStep = std::exchange (heldStep, 0);
    roleMutex().unlock();
    // The step is over: what it asked of the host goes out now.
    HostCallSender::stepEnded (endedStep);
}
} // namespace

void MessageRole::useOwnLock() noexcept
{
    roleIsOwnLock.store (true);
}

MessageRole::ScopedTake::ScopedTake() noexcept
{
    if (roleIsOwnLock.load())
    {
        if (holds == 0)
            roleMutex().lock();

        acquiredOwnLock();
        held = lockedOwn = true;
        return;
    }

    held = true;

    if (! juce::MessageManager::existsAndIsLockedByCurrentThread())
        messageManagerLock = new juce::MessageManagerLock();
}

MessageRole::ScopedTake::ScopedTake (juce::Thread& waitingThread) noexcept
{
    if (roleIsOwnLock.load())
    {
        // Polled rather than waited for, so that the thread stops when told
        // to even while another thread's step goes on.
        while (holds == 0 && ! roleMutex().try_lock())
        {
            if (waitingThread.threadShouldExit())
                return;

            juce::Thread::sleep (1);
        }

        acquiredOwnLock();
        held = lockedOwn = true;
        return;
    }

    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
    {
        held = true;
        return;
    }

    auto* lock = new juce::MessageManagerLock (&waitingThread);
    held = lock->lockWasGained();

    if (held)
        messageManagerLock = lock;
    else
        delete lock;
}

MessageRole::ScopedTake::~ScopedTake()
{
    if (lockedOwn)
        releaseOwnLock();

    delete static_cast<juce::MessageManagerLock*> (messageManagerLock);
}

bool MessageRole::isHeldByThisThread() noexcept
{
    if (roleIsOwnLock.load())
        return holds > 0;

    return juce::MessageManager::existsAndIsLockedByCurrentThread();
}

bool MessageRole::isInsideStep() noexcept
{
    return holds > 0;
}

std::uint64_t MessageRole::currentStep() noexcept
{
    return heldStep;
}
