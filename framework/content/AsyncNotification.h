#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

// Folds a burst of change notices into one call: every notify() made before
// the message loop gets round to it leads to a single call of the callback.
// The content library uses it so that a run of edits costs one refresh and one
// file write.
//
// Threads: message thread only (or under the message-manager lock), for
// notify() as for the callback. notify() posts a message, which the audio
// thread must never do; a change made there is marked in a flag of its own
// and collected by a message-thread timer instead.
//
// Lifetime: destroying the object cancels a call that is still pending, so the
// callback never runs for an object that is gone. notify() allocates only the
// message that JUCE posts, and only when none is pending yet.
class AsyncNotification : public juce::AsyncUpdater
{
public:
    AsyncNotification() = default;
    ~AsyncNotification() override = default;

    // Called once per burst of notify() calls; may be empty. It may call
    // notify() again, which schedules one further call.
    std::function<void()> callback;

    void notify();

    // Whether a notify() has not been delivered yet.
    bool isPending() const noexcept { return pending.load() != 0; }

    void handleAsyncUpdate() override;

private:
    std::atomic<int> pending { 0 };

    JUCE_DECLARE_NON_COPYABLE (AsyncNotification)
};
