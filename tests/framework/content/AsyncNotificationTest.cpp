#include "framework/content/AsyncNotification.h"

#include <gtest/gtest.h>

#include <memory>

namespace AsyncNotificationTest
{

namespace
{
void pumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

TEST (AsyncNotification, BurstOfNotificationsCostsOneCall)
{
    int calls = 0;
    AsyncNotification notification;
    notification.callback = [&calls] { ++calls; };

    for (int i = 0; i < 5; ++i)
        notification.notify();

    EXPECT_EQ (calls, 0) << "the callback waits for the message loop";
    EXPECT_TRUE (notification.isPending());

    pumpMessages();
    EXPECT_EQ (calls, 1);
    EXPECT_FALSE (notification.isPending());

    pumpMessages();
    EXPECT_EQ (calls, 1) << "nothing left over for a later pass";
}

TEST (AsyncNotification, NotifyFromTheCallbackSchedulesOneMoreCall)
{
    int calls = 0;
    AsyncNotification notification;
    notification.callback = [&]
    {
        if (++calls == 1)
            notification.notify();
    };

    notification.notify();
    pumpMessages();
    pumpMessages();
    EXPECT_EQ (calls, 2);
}

TEST (AsyncNotification, DestroyedWhilePendingNeverCalls)
{
    int calls = 0;
    auto notification = std::make_unique<AsyncNotification>();
    notification->callback = [&calls] { ++calls; };
    notification->notify();
    notification.reset();

    pumpMessages();
    EXPECT_EQ (calls, 0);
}

TEST (AsyncNotification, OnlyTheFlagLeadsToACall)
{
    int calls = 0;
    AsyncNotification notification;

    // Taken without a callback: the flag is cleared, so a callback set later
    // does not hear of it.
    notification.notify();
    pumpMessages();
    EXPECT_FALSE (notification.isPending());

    notification.callback = [&calls] { ++calls; };
    pumpMessages();
    EXPECT_EQ (calls, 0);

    // An update triggered without notify() calls nothing either.
    notification.triggerAsyncUpdate();
    pumpMessages();
    EXPECT_EQ (calls, 0);

    // A callback set between notify() and delivery is the one that runs.
    notification.notify();
    int laterCalls = 0;
    notification.callback = [&laterCalls] { ++laterCalls; };
    pumpMessages();
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (laterCalls, 1);
}
} // namespace

} // namespace AsyncNotificationTest
