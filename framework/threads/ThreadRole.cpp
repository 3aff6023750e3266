/*
 * Asks MessageRole about the message thread, but tracks the audio thread in a per-thread flag set
 * by a scoped marker.
 */
#include "framework/threads/ThreadRole.h"

#include "framework/threads/MessageRole.h"

namespace
{
thread_local bool insideAudioCallback = false;
}

bool ThreadRole::isMessageThread() noexcept
{
    return MessageRole::isHeldByThisThread();
}

bool ThreadRole::isAudioThread() noexcept
{
    return insideAudioCallback;
}

ThreadRole::ScopedAudioThread::ScopedAudioThread() noexcept : wasAudioThread (insideAudioCallback)
{
    insideAudioCallback = true;
}

ThreadRole::ScopedAudioThread::~ScopedAudioThread()
{
    // Restoring the saved value, not false, keeps an enclosing marker in force.
    insideAudioCallback = wasAudioThread;
}
