#pragma once

#include <cstdint>

namespace juce
{
class Thread;
}

/** The message thread's role: what JUCE calls the message thread, for the
    plug-in's objects that are not made for any thread (the editor, the
    content, the state's parts). They belong to whoever holds the role.

    In the plug-in the role is a lock of the plug-in's own, which stands in
    for JUCE's message-manager lock. Our copy of JUCE's VST3 wrapper makes it
    so as the library loads (useOwnLock) and dispatches every pass of the
    plug-in's message loop in it: each pass of the plug-in's own message
    thread and each of the host's run-loop callbacks. A host's thread takes it
    for every call that touches those objects (construction and destruction,
    the state calls, the editor's view). The role is held only while a step
    runs and never across a call into the host: the calls the plug-in makes
    to the host on its own go out after the step (HostCallSender), so a wait
    for the role ends once the step under way ends, whichever thread runs it.
    JUCE's lock instead waits for the message thread, which is the host's UI
    thread while an editor is open, or a thread that may be inside a call to
    the host: a host whose callbacks wait for its own threads hung there.

    In a program that turns JUCE's message loop itself (the tests) there is
    no such lock: the role is JUCE's, held by its message thread, and taken
    by another thread with the message-manager lock.

    Plain C++ on purpose: the wrapper includes it before JUCE's namespace
    opens. Any thread but the audio thread; a take waits only for another
    holder's step. */
namespace MessageRole
{
/** Makes the role the plug-in's own lock. Called once, before anything takes
    the role; nothing makes it JUCE's again. */
void useOwnLock() noexcept;

/** Holds the role for the scope; nests. */
class ScopedTake
{
public:
    ScopedTake() noexcept;
    /** For a thread of the plug-in's own that is stopped from the message
        thread: gives up waiting once the thread is told to exit, and then
        holds nothing (isHeld). */
    explicit ScopedTake (juce::Thread& waitingThread) noexcept;
    ~ScopedTake();

    bool isHeld() const noexcept { return held; }

    ScopedTake (const ScopedTake&) = delete;
    ScopedTake& operator= (const ScopedTake&) = delete;

private:
    bool held = false;
    bool lockedOwn = false;
    void* messageManagerLock = nullptr;
};

/** True while the calling thread holds the role. Lock-free where the role is
    the plug-in's own. */
bool isHeldByThisThread() noexcept;

/** True while the calling thread runs a step in the plug-in's own lock: a
    call into the host made now would be made in the role. Lock-free. */
bool isInsideStep() noexcept;

/** The number of the step the calling thread runs, counted from 1 as the
    steps begin; 0 outside one. Lock-free. */
std::uint64_t currentStep() noexcept;
} // namespace MessageRole
