#pragma once

/** The message thread's role, as a lock of the plug-in's own.

    The plug-in's objects that are not made for any thread (the editor, the
    content, the state's parts) belong to whoever holds the role. JUCE's
    message thread holds it while it dispatches (our copy of JUCE's VST3
    wrapper takes it around each pass of the plug-in's own message thread and
    around each of the host's run-loop callbacks), and a host's thread takes it
    for the calls that need those objects, the state calls above all, instead
    of the message-manager lock.

    The difference is the way out: whoever holds the role gives it up while
    it calls into the host (ScopedGiveUp, around every call the wrapper makes
    to the host's component handler, plug frame and run loop). A host's
    callback may take a lock of the host's, or wait for the host's UI thread,
    while another thread of the host holds that lock or is that thread and
    waits for the plug-in; with the message-manager lock that thread waited
    for the plug-in's message thread, which waited for it. With the role it
    waits at most for the step the message thread is on, which never
    includes a call into the host.

    A thread that holds the message-manager lock without being the message
    thread already excludes it (the message thread is parked inside its
    dispatch, holding the role): ScopedTake takes nothing there, since the
    parked thread could never let go.

    Plain C++ on purpose: the wrapper includes it before JUCE's namespace
    opens. Any thread; a take waits only for another holder's step. */
namespace MessageRole
{
/** Holds the role for the scope; nests. */
class ScopedTake
{
public:
    ScopedTake() noexcept;
    ~ScopedTake();

    ScopedTake (const ScopedTake&) = delete;
    ScopedTake& operator= (const ScopedTake&) = delete;

private:
    bool taken = false;
};

/** Gives up every hold this thread has on the role for the scope and takes
    them back at its end: around a call into the host. Nothing when this
    thread holds none. */
class ScopedGiveUp
{
public:
    ScopedGiveUp() noexcept;
    ~ScopedGiveUp();

    ScopedGiveUp (const ScopedGiveUp&) = delete;
    ScopedGiveUp& operator= (const ScopedGiveUp&) = delete;

private:
    int givenUp = 0;
};

/** True while the calling thread holds the role. Lock-free. */
bool isHeldByThisThread() noexcept;
} // namespace MessageRole
