#pragma once

#include <juce_core/juce_core.h>

/** The role of the calling thread, for the checks that catch a method called
    on a thread its header does not allow.

    The message thread is JUCE's message thread, any thread while it holds
    the message thread's role (MessageRole: hosts on this platform make the
    state calls from a thread of their own, which takes the role and so keeps
    the message thread out meanwhile), or any thread while it holds the
    message-manager lock (construction and destruction). The audio thread is whichever thread is
    inside the plug-in's audio callback, which marks it for the callback's
    duration: a host may call back on different threads, and an offline render
    may even run on the message thread.

    The queries and the marker are lock-free and allocate nothing; any thread.
    The assertions check in debug builds and compile to nothing otherwise. */
namespace ThreadRole
{
/** True on JUCE's message thread and on a thread that holds the message
    thread's role or the message-manager lock. */
bool isMessageThread() noexcept;

/** True while the calling thread is inside the audio callback. */
bool isAudioThread() noexcept;

/** Marks the calling thread as the audio thread for the object's life. Nests:
    the mark lasts until the outermost one ends. */
class ScopedAudioThread
{
public:
    ScopedAudioThread() noexcept;
    ~ScopedAudioThread();

private:
    const bool wasAudioThread;

    JUCE_DECLARE_NON_COPYABLE (ScopedAudioThread)
};

/** For methods of the message thread: also fails inside the audio callback,
    which a host never runs on its message thread when playing live. */
inline void assertMessageThread() noexcept
{
    jassert (isMessageThread() && ! isAudioThread());
}

/** For methods that may lock, allocate or post and so must stay out of the
    audio callback, whatever other thread calls them. */
inline void assertNotAudioThread() noexcept
{
    jassert (! isAudioThread());
}
} // namespace ThreadRole
