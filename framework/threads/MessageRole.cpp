#include "framework/threads/MessageRole.h"

#include <juce_events/juce_events.h>

#include <mutex>

namespace
{
// One per loaded plug-in library, as the message thread is.
std::recursive_mutex& roleMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

thread_local int holds = 0;

bool parksTheMessageThread() noexcept
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->currentThreadHasLockedMessageManager()
           && ! manager->isThisTheMessageThread();
}
} // namespace

MessageRole::ScopedTake::ScopedTake() noexcept
{
    if (holds == 0 && parksTheMessageThread())
        return;

    roleMutex().lock();
    ++holds;
    taken = true;
}

MessageRole::ScopedTake::~ScopedTake()
{
    if (! taken)
        return;

    --holds;
    roleMutex().unlock();
}

MessageRole::ScopedGiveUp::ScopedGiveUp() noexcept : givenUp (holds)
{
    for (int i = 0; i < givenUp; ++i)
        roleMutex().unlock();

    holds = 0;
}

MessageRole::ScopedGiveUp::~ScopedGiveUp()
{
    for (int i = 0; i < givenUp; ++i)
        roleMutex().lock();

    holds = givenUp;
}

bool MessageRole::isHeldByThisThread() noexcept
{
    return holds > 0;
}
