/*
 * Switches the message role to the plug-in's own lock and checks who holds it, who waits for it
 * and when host calls posted under it are sent. One test starts a child process that runs a single
 * long list of checks, and passes when the child exits with 0 and prints the closing line. Two
 * kinds of helper thread contend for the role with the checking thread: one gives up when told to
 * exit, the other keeps the role until let go. The blocks run in order, and each leaves the role
 * free for the next.
 */
#include "framework/threads/MessageRole.h"

#include "framework/threads/HostCallFakes.h"
#include "framework/threads/HostCallSender.h"
#include "framework/threads/ThreadRole.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace MessageRoleTest
{
using namespace HostCallFakes;
using MessageRole::ScopedTake;

/** Ends the child process at the first check that fails, with the check's
    number as its exit code and its name on stderr. */
class ChildChecks
{
public:
    void operator() (bool holds, const char* check)
    {
        // Counted before the test, so the first check is number 1 and a failure cannot exit with
        // 0, which the parent takes for success.
        ++number;

        if (holds)
            return;

        std::fprintf (stderr, "check %d failed: %s\n", number, check);
        // _Exit runs no destructors, so a helper thread still waiting for the role cannot hold up
        // the exit.
        std::_Exit (number);
    }

private:
    int number = 0;
};

/** A thread of the plug-in's own that takes the role once, as one stopped
    from the message thread does. */
class TakingThread final : public juce::Thread
{
public:
    TakingThread() : juce::Thread ("role taker") {}
    ~TakingThread() override { stopThread (10000); }

    void run() override
    {
        // The take is given its thread so that its wait can end when that thread is told to exit;
        // it then holds nothing.
        const ScopedTake take (*this);
        held = take.isHeld();
        heldByThisThread = MessageRole::isHeldByThisThread();
        // Set last, so whoever sees it true also sees the two results above.
        finished = true;
    }

    std::atomic<bool> held { false }, heldByThisThread { false }, finished { false };
};

/** Another thread that holds the role until told to let go. */
class RoleHolder
{
public:
    RoleHolder()
        : thread (
            [this]
            {
                const ScopedTake take;
                holding = take.isHeld() && MessageRole::isHeldByThisThread();

                while (! toLetGo)
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
            })
    {
    }

    ~RoleHolder()
    {
        // Set before the join, which would otherwise wait for ever on the loop. A holder still
        // waiting for the role blocks the join too, so the role must be free by then.
        toLetGo = true;
        thread.join();
    }

    // Declared before the thread, so both flags are initialised when its function starts to use
    // them.
    std::atomic<bool> holding { false }, toLetGo { false };

private:
    std::thread thread;
};

[[noreturn]] void checkTheOwnLock()
{
    ChildChecks check;
    MessageRole::useOwnLock();

    check (! MessageRole::isHeldByThisThread() && ! MessageRole::isInsideStep() && ! ThreadRole::isMessageThread(),
           "JUCE's message thread outside a step holds no role");

    {
        const ScopedTake step;
        check (step.isHeld() && MessageRole::isHeldByThisThread() && ThreadRole::isMessageThread(),
               "a take holds the role");
        check (MessageRole::isInsideStep(), "a take is a step");
        // launch::async forces a new thread, and get() waits for its answer while the step is
        // still open.
        check (std::async (std::launch::async,
                           [] { return ! MessageRole::isHeldByThisThread() && ! MessageRole::isInsideStep(); })
                   .get(),
               "another thread is neither holding the role nor in a step meanwhile");

        {
            const ScopedTake nested;
            check (nested.isHeld() && MessageRole::isHeldByThisThread(), "a nested take holds the role");
        }
        check (MessageRole::isHeldByThisThread() && MessageRole::isInsideStep(),
               "the outer take still holds the role after a nested one ends");
    }
    check (! MessageRole::isHeldByThisThread() && ! MessageRole::isInsideStep(),
           "the role is let go with the outermost take");

    {
        // An optional, so the step can end before the block does: the holder declared after it is
        // destroyed first, and its join needs the role to be free.
        std::optional<ScopedTake> step;
        step.emplace();
        RoleHolder other;
        std::this_thread::sleep_for (settleTime);
        check (! other.holding, "another thread's take waits while this thread holds the role");

        step.reset();
        check (waitUntil ([&] { return other.holding.load(); }),
               "another thread's take gets the role once it is let go");
        check (! MessageRole::isHeldByThisThread(), "this thread holds nothing while the other does");

        TakingThread taker;
        taker.startThread();
        std::this_thread::sleep_for (settleTime);
        check (! taker.finished, "a juce::Thread's take waits while another thread holds the role");

        // The holder still has the role here, so the take can only end by giving up.
        taker.signalThreadShouldExit();
        check (taker.waitForThreadToExit (10000), "a juce::Thread's take gives up once the thread is told to exit");
        check (taker.finished && ! taker.held && ! taker.heldByThisThread, "a take that gave up holds nothing");
    }

    {
        TakingThread taker;
        taker.startThread();
        check (taker.waitForThreadToExit (10000) && taker.held && taker.heldByThisThread,
               "a juce::Thread's take gets the role when no one holds it");
    }

    HostCallLog log;
    FakeComponentHandler handler { log, "handler" }, otherHandler { log, "other handler" };
    const auto outbox = HostCallSender::Outbox::create(), otherOutbox = HostCallSender::Outbox::create();
    outbox->setHandler (&handler, &handler);
    otherOutbox->setHandler (&otherHandler, &otherHandler);

    {
        const ScopedTake step;
        outbox->performEdit (1, 0.5);

        {
            // This take ends before the outer one, and its end must not start the sending: both
            // calls are still expected in the queue below.
            const ScopedTake nested;
            outbox->markDirty();
        }

        std::this_thread::sleep_for (settleTime);
        check (log.getCalls().empty(), "the calls posted in a step are not sent before it ends");
        check (outbox->queuedCount() == 2, "the calls posted in a step wait in the queue");
    }

    // The dirty call was posted last, so once it has arrived the whole list can be compared.
    check (log.waitForCall (handler.getName(), dirty()), "the calls posted in a step are sent after it ends");
    check (log.textsOf (handler.getName()) == std::vector<std::string> { perform (1, 0.5), dirty() },
           "the calls posted in a step are sent in order");
    check (log.getCalls().front().thread != std::this_thread::get_id(),
           "the calls posted in a step are not sent from its thread");

    {
        const ScopedTake step;
        outbox->performEdit (3, 0.25);
        std::thread ([&] { otherOutbox->performEdit (2, 0.5); }).join();
        check (log.waitForCall (otherHandler.getName(), perform (2, 0.5)),
               "a call posted outside a step goes out while another thread's step runs");
        // The other handler's call has already arrived, so the sender is at work and it is the
        // step that holds this one back.
        std::this_thread::sleep_for (settleTime);
        const auto sent = log.textsOf (handler.getName());
        check (std::find (sent.begin(), sent.end(), perform (3, 0.25)) == sent.end(),
               "a call posted in a step waits for its end while another thread's call goes out");
    }

    check (log.waitForCall (handler.getName(), perform (3, 0.25)),
           "the step's call goes out once it ends");

    check (log.getFaults().empty(), "no reference of the host's was let go under the sender's lock");
    std::fprintf (stderr, "every check held\n");
    std::_Exit (0);
}

/*  The role becomes the plug-in's own lock for the whole process, and for
    good: the checks run in a child process of their own. Threadsafe style,
    since the test program already runs threads (JUCE's, the sender's). */
TEST (MessageRoleDeathTest, TheOwnLockIsHeldOnlyInStepsAndTheirHostCallsGoOutAfterThem)
{
    // The style is a global flag of the test program, so it is put back for the tests that follow.
    const std::string previousStyle = GTEST_FLAG_GET (death_test_style);
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (checkTheOwnLock(), testing::ExitedWithCode (0), "every check held");
    GTEST_FLAG_SET (death_test_style, previousStyle);
}

} // namespace MessageRoleTest
