#include "framework/threads/ThreadRole.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ThreadRoleTest
{

namespace
{
/** Runs the query on a thread of its own and returns its answer. */
template<typename Query>
bool askOnAnotherThread (Query&& query)
{
    bool answer = false;
    std::thread thread ([&] { answer = query(); });
    thread.join();
    return answer;
}
} // namespace

TEST (ThreadRole, TheMessageThreadIsJucesOrOneThatHoldsItsLock)
{
    EXPECT_TRUE (ThreadRole::isMessageThread()) << "the tests run on JUCE's message thread";
    EXPECT_FALSE (askOnAnotherThread ([] { return ThreadRole::isMessageThread(); }));

    // Here the role is JUCE's, as in every program that turns JUCE's message
    // loop itself: a thread that takes the message-manager lock while this
    // one turns the loop holds it for that time. (The plug-in's own lock is
    // checked in MessageRoleTest.)
    bool whileLocked = false, afterwards = true;
    std::atomic<bool> done { false };
    std::thread host (
        [&]
        {
            {
                const juce::MessageManagerLock lock;
                whileLocked = ThreadRole::isMessageThread();
            }
            afterwards = ThreadRole::isMessageThread();
            done = true;
        });

    while (! done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    host.join();
    EXPECT_TRUE (whileLocked);
    EXPECT_FALSE (afterwards);
}

TEST (ThreadRole, TheAudioMarkLastsForItsOutermostScopeOnItsOwnThread)
{
    EXPECT_FALSE (ThreadRole::isAudioThread());
    {
        const ThreadRole::ScopedAudioThread audio;
        EXPECT_TRUE (ThreadRole::isAudioThread());
        EXPECT_FALSE (askOnAnotherThread ([] { return ThreadRole::isAudioThread(); }));

        {
            const ThreadRole::ScopedAudioThread nested;
            EXPECT_TRUE (ThreadRole::isAudioThread());
        }
        EXPECT_TRUE (ThreadRole::isAudioThread()) << "the outer scope still holds the mark";
    }
    EXPECT_FALSE (ThreadRole::isAudioThread());

    EXPECT_TRUE (askOnAnotherThread (
        []
        {
            const ThreadRole::ScopedAudioThread audio;
            return ThreadRole::isAudioThread() && ! ThreadRole::isMessageThread();
        }));
}

} // namespace ThreadRoleTest
