#pragma once

#include <juce_core/juce_core.h>

/** The role of the calling thread, for the checks that catch a method called
    on a thread its header does not allow.

    The message thread is whichever thread holds the message thread's role
    (MessageRole): in the plug-in, the plug-in's own message thread or the
    host's UI thread while it dispatches the plug-in's messages, and a host's
    thread in a call that takes the role (construction, destruction, the
    state calls, the editor's view). JUCE's message thread outside a
    dispatch is not, even when it is the host's UI thread making another call.
    The audio thread is whichever thread is inside the plug-in's audio
    callback, which marks it for the callback's duration: a host may call
    back on different threads, and an offline render may even run on the
    message thread.

    The queries and the marker are lock-free and allocate nothing; any thread.
    The assertions check in debug builds and compile to nothing otherwise. */
namespace ThreadRole
{
/** True while the calling thread holds the message thread's role. */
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
