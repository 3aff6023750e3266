#include "framework/content/AsyncNotification.h"

#include "framework/threads/ThreadRole.h"

void AsyncNotification::notify()
{
    ThreadRole::assertMessageThread();
    pending.store (1);
    triggerAsyncUpdate();
}

void AsyncNotification::handleAsyncUpdate()
{
    // The flag, not the update, decides: an update triggered by someone else
    // (or left over after the flag was taken) calls nothing.
    if (pending.exchange (0) == 1 && callback)
        callback();
}
