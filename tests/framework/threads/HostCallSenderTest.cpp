/*
 * Tests the outbox that carries a plug-in's calls to its host: the order and folding of queued
 * calls, the change or loss of a handler, and the thread that sends. Several tests hold a first
 * call inside the fake host, post more through the outbox, then let the call go and compare the
 * shared log with what they expect. The hold has to come before the posts, since a sender that is
 * free could send them before they fold. While a run loop waker is set, calls go out at the end of
 * the outermost run loop callback and not on the library's thread.
 */
#include "framework/threads/HostCallSender.h"

#include "framework/threads/HostCallFakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace HostCallSenderTest
{
using namespace HostCallFakes;
using HostCallSender::Outbox;
using Steinberg::Vst::RestartFlags;

/** The first call, which the tests hold inside the host while they post. */
constexpr Steinberg::Vst::ParamID heldParameter = 900;
/** The last call, posted once the sender is let go: everything before it has
    gone out when it has. */
constexpr Steinberg::Vst::ParamID lastParameter = 901;

/** A controller's outbox, and two handlers and two views of the host's. Each
    test sets the handler it needs; at its end the outbox is closed and the
    host's objects must be back to the test's own reference. */
class HostCallSenderOutbox : public testing::Test
{
protected:
    // Closes the outbox before it lets a held call go, so that nothing still queued follows that
    // call out. The references are checked after the held call has ended, because the sender may
    // keep its target until the call returns.
    void TearDown() override
    {
        // Null when a clearing test has closed the outbox and given up its own share.
        if (outbox != nullptr)
            outbox->close();

        log.letGo();
        EXPECT_TRUE (waitUntil ([this] { return ! log.isHolding(); })) << "the held call never ended";

        for (auto* references : { &handler.getReferences(), &otherHandler.getReferences(), &viewA.getReferences(),
                                  &viewB.getReferences() })
            EXPECT_TRUE (references->waitUntilOnlyTheTestsOwn())
                << "the sender kept " << references->get() - 1 << " references of a host's object after close";

        // Read last: a release records its fault before it lowers the count, so once the counts
        // are back at one, the faults of those releases are in the list.
        EXPECT_EQ (log.getFaults(), std::vector<std::string> {});
    }

    /** Sends a first call and holds it inside the host. */
    void holdTheSender()
    {
        // The hold is set before the post, or the call could pass through the log before anything
        // stops it.
        log.holdNextCall();
        outbox->beginEdit (heldParameter);
        // A fatal failure here leaves this helper but not the test, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE (log.waitUntilHolding()) << "the first call never reached the host";
    }

    /** Lets the held call go and returns what reached the handler after it. */
    std::vector<std::string> letGoAndTakeWhatFollows()
    {
        log.letGo();
        outbox->endEdit (lastParameter);

        // On a timeout the answer is a text that no case expects. An empty list would pass in the
        // cases where the handler should get nothing.
        if (! log.waitForCall (handler.getName(), end (lastParameter)))
            return { "the last call never reached the host" };

        auto texts = log.textsOf (handler.getName());
        EXPECT_EQ (texts.front(), begin (heldParameter));
        EXPECT_EQ (texts.back(), end (lastParameter));
        // Cuts off the held call and the closing one, which leaves what the test itself posted.
        return { texts.begin() + 1, texts.end() - 1 };
    }

    // Declared before the fakes, which keep a reference to it, so it is destroyed after them. The
    // outbox is declared last and goes first.
    HostCallLog log;
    FakeComponentHandler handler { log, "handler" };
    FakeComponentHandler otherHandler { log, "other handler" };
    FakeView viewA { log, "view A" };
    FakeView viewB { log, "view B" };
    std::shared_ptr<Outbox> outbox = Outbox::create();
};

//==============================================================================
/** Calls posted while the sender is held inside the host, and what then
    reaches the host, in order. */
struct QueueCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Runs on the test's thread while the sender is held, so the calls it posts meet in the queue.
    std::function<void (Outbox&, FakeView& viewA, FakeView& viewB)> post;
    // The texts expected between the held call and the closing one, which are not listed here.
    std::vector<std::string> handlerGets;
    std::vector<std::string> viewAGets = {};
    std::vector<std::string> viewBGets = {};
};

// GoogleTest finds this by argument-dependent lookup, so that a failure shows the case's name and
// not the bytes of the struct.
void PrintTo (const QueueCase& queueCase, std::ostream* stream)
{
    *stream << queueCase.name;
}

class HostCallSenderQueue : public HostCallSenderOutbox, public testing::WithParamInterface<QueueCase>
{
};

// Three different sizes, logged as 300x200, 600x400 and 900x600, so that a stale one shows in the
// text.
const Steinberg::ViewRect smallSize { 0, 0, 300, 200 }, middleSize { 0, 0, 600, 400 }, largeSize { 0, 0, 900, 600 };

const QueueCase queueCases[] = {
    { "OrderIsKept",
      [] (Outbox& outbox, FakeView&, FakeView&)
      {
          outbox.beginEdit (1);
          outbox.performEdit (1, 0.25);
          outbox.endEdit (1);
          outbox.markDirty();
          outbox.beginEdit (2);
          outbox.performEdit (2, 0.75);
          outbox.endEdit (2);
      },
      { begin (1), perform (1, 0.25), end (1), dirty(), begin (2), perform (2, 0.75), end (2) } },
    { "EditsOfOneParameterFoldToTheLastValueInThePlaceOfTheFirst",
      [] (Outbox& outbox, FakeView&, FakeView&)
      {
          // The value 0.1 takes the first place, and 0.2 and 0.3 replace it there, so parameter 1
          // still goes out ahead of parameter 2.
          outbox.performEdit (1, 0.1);
          outbox.performEdit (2, 0.5);
          outbox.performEdit (1, 0.2);
          outbox.performEdit (1, 0.3);
      },
      { perform (1, 0.3), perform (2, 0.5) } },
    { "EditsDoNotFoldAcrossTheirParametersGestureMarks",
      [] (Outbox& outbox, FakeView&, FakeView&)
      {
          // The marks cut the five edits into three groups: 0.1 before the gesture, 0.2 folded
          // into 0.3 inside it, and 0.4 folded into 0.5 after it.
          outbox.performEdit (1, 0.1);
          outbox.beginEdit (1);
          outbox.performEdit (1, 0.2);
          outbox.performEdit (1, 0.3);
          outbox.endEdit (1);
          outbox.performEdit (1, 0.4);
          outbox.performEdit (1, 0.5);
      },
      { perform (1, 0.1), begin (1), perform (1, 0.3), end (1), perform (1, 0.5) } },
    { "AnotherParametersGestureMarksDoNotStopAFold",
      [] (Outbox& outbox, FakeView&, FakeView&)
      {
          // The marks between the two edits belong to parameter 2, so 0.2 replaces 0.1 in the
          // first place and goes out before marks that were posted ahead of it.
          outbox.performEdit (1, 0.1);
          outbox.beginEdit (2);
          outbox.performEdit (2, 0.6);
          outbox.endEdit (2);
          outbox.performEdit (1, 0.2);
      },
      { perform (1, 0.2), begin (2), perform (2, 0.6), end (2) } },
    { "RestartsMergeTheirFlagsAfterTheCallsQueuedBeforeTheLast",
      [] (Outbox& outbox, FakeView&, FakeView&)
      {
          // The flags are joined bit by bit, and the merged restart stands where the latest was
          // posted. Three posts so become one call, behind the edit and the dirty mark that came
          // between them.
          outbox.restartComponent (RestartFlags::kParamValuesChanged);
          outbox.performEdit (1, 0.5);
          outbox.restartComponent (RestartFlags::kLatencyChanged);
          outbox.markDirty();
          outbox.restartComponent (RestartFlags::kLatencyChanged | RestartFlags::kIoChanged);
      },
      { perform (1, 0.5), dirty(),
        restart (RestartFlags::kParamValuesChanged | RestartFlags::kLatencyChanged | RestartFlags::kIoChanged) } },
    { "ADirtyMarkIsQueuedOnce",
      [] (Outbox& outbox, FakeView&, FakeView&)
      {
          // The first mark keeps its place ahead of the edit, and the two later ones add nothing
          // while it is queued.
          outbox.markDirty();
          outbox.performEdit (1, 0.5);
          outbox.markDirty();
          outbox.markDirty();
      },
      { dirty(), perform (1, 0.5) } },
    { "ASaveCancelsTheQueuedDirtyMarkButNotALaterOne",
      [] (Outbox& outbox, FakeView&, FakeView&)
      {
          // The cancelled mark leaves the front of the queue, and the one posted afterwards takes
          // a new place at the end.
          outbox.markDirty();
          outbox.performEdit (1, 0.5);
          outbox.cancelDirtyMark();
          outbox.performEdit (2, 0.5);
          outbox.markDirty();
      },
      { perform (1, 0.5), perform (2, 0.5), dirty() } },
    { "AHostWriteOfEveryParameterDropsQueuedEditsAndKeepsGestureMarks",
      [] (Outbox& outbox, FakeView&, FakeView&)
      {
          // Both queued values go, but begin and end stay, so the host still sees a complete
          // gesture. The 0.9 comes after the drop and is sent.
          outbox.beginEdit (1);
          outbox.performEdit (1, 0.1);
          outbox.performEdit (2, 0.2);
          outbox.markDirty();
          outbox.endEdit (1);
          outbox.dropEdits();
          outbox.performEdit (2, 0.9);
      },
      { begin (1), dirty(), end (1), perform (2, 0.9) } },
    { "AHostWriteOfOneParameterDropsOnlyItsQueuedEdits",
      [] (Outbox& outbox, FakeView&, FakeView&)
      {
          // Parameter 1 has two entries here, 0.1 inside the gesture and 0.3 after it, and both
          // must go. The 0.2 of parameter 2 keeps its place.
          outbox.beginEdit (1);
          outbox.performEdit (1, 0.1);
          outbox.performEdit (2, 0.2);
          outbox.endEdit (1);
          outbox.performEdit (1, 0.3);
          outbox.dropEdits (1);
      },
      { begin (1), perform (2, 0.2), end (1) } },
    { "AViewsResizeKeepsOnlyItsLastSize",
      [] (Outbox& outbox, FakeView& viewA, FakeView& viewB)
      {
          // View A ends with 600x400, which is its last size and not its largest. View B's entry
          // in between is neither replaced nor removed.
          outbox.resizeView (viewA, viewA, smallSize);
          outbox.resizeView (viewB, viewB, middleSize);
          outbox.resizeView (viewA, viewA, largeSize);
          outbox.resizeView (viewA, viewA, middleSize);
      },
      {},
      { resize (middleSize) },
      { resize (middleSize) } },
    { "ARemovedViewsResizeIsDropped",
      [] (Outbox& outbox, FakeView& viewA, FakeView& viewB)
      {
          // The drop names view A, so the 900x600 queued for view B still goes out.
          outbox.resizeView (viewA, viewA, smallSize);
          outbox.resizeView (viewB, viewB, largeSize);
          outbox.dropResizes (viewA);
      },
      {},
      {},
      { resize (largeSize) } },
};

TEST_P (HostCallSenderQueue, WhatIsPostedWhileTheSenderIsHeldGoesOutFolded)
{
    const auto& queueCase = GetParam();
    // The same fake is passed twice because it implements both IComponentHandler and
    // IComponentHandler2, and the dirty mark belongs to the second.
    outbox->setHandler (&handler, &handler);
    ASSERT_NO_FATAL_FAILURE (holdTheSender());

    queueCase.post (*outbox, viewA, viewB);
    // One entry is expected for each text, 7 in the first case. The held call has already left the
    // queue and does not count.
    const auto expectedCount = queueCase.handlerGets.size() + queueCase.viewAGets.size() + queueCase.viewBGets.size();
    EXPECT_EQ (outbox->queuedCount(), expectedCount) << "the queue folds as the calls come, not as they go out";

    // Has to run before the views' logs are read, because it waits for the closing call, which
    // follows the queued resizes.
    EXPECT_EQ (letGoAndTakeWhatFollows(), queueCase.handlerGets);
    EXPECT_EQ (log.textsOf (viewA.getName()), queueCase.viewAGets);
    EXPECT_EQ (log.textsOf (viewB.getName()), queueCase.viewBGets);

    for (const auto& call : log.getCalls())
        EXPECT_NE (call.thread, std::this_thread::get_id()) << call.text << " went out on the posting thread";

    // Checked while the outbox is still open, so the reference must go with the resize and not
    // with the close at the end of the test.
    EXPECT_TRUE (viewA.getReferences().waitUntilOnlyTheTestsOwn()) << "a sent or dropped resize kept its view";
    EXPECT_TRUE (viewB.getReferences().waitUntilOnlyTheTestsOwn()) << "a sent or dropped resize kept its view";
}

INSTANTIATE_TEST_SUITE_P (Cases, HostCallSenderQueue, testing::ValuesIn (queueCases),
                          [] (const testing::TestParamInfo<QueueCase>& info) { return std::string (info.param.name); });

//==============================================================================
TEST_F (HostCallSenderOutbox, CallsGoOutInOrderFromAThreadThatIsNotThePostingOne)
{
    outbox->setHandler (&handler, &handler);
    // The count starts at 1 for the test's own reference, so a higher one shows that the outbox
    // has added its own.
    EXPECT_GT (handler.getReferences().get(), 1) << "the outbox holds the handler without a reference of its own";

    outbox->beginEdit (1);
    outbox->performEdit (1, 0.5);
    outbox->endEdit (1);
    ASSERT_TRUE (log.waitForCall (handler.getName(), end (1)));

    EXPECT_EQ (log.textsOf (handler.getName()), (std::vector<std::string> { begin (1), perform (1, 0.5), end (1) }));

    for (const auto& call : log.getCalls())
        EXPECT_NE (call.thread, std::this_thread::get_id()) << call.text << " went out on the posting thread";
}

TEST_F (HostCallSenderOutbox, ASecondHandlerGetsTheCallsPostedAfterItIsSet)
{
    outbox->setHandler (&handler, &handler);
    outbox->performEdit (1, 0.25);
    // Without this wait the edit could still be queued when the handler changes, and the result
    // would depend on timing.
    ASSERT_TRUE (log.waitForCall (handler.getName(), perform (1, 0.25)));

    outbox->setHandler (&otherHandler, &otherHandler);
    EXPECT_EQ (outbox->getHandlers().handler.get(), &otherHandler);
    EXPECT_TRUE (handler.getReferences().waitUntilOnlyTheTestsOwn()) << "the first handler was kept";

    outbox->performEdit (2, 0.75);
    outbox->markDirty();
    ASSERT_TRUE (log.waitForCall (otherHandler.getName(), dirty()));

    EXPECT_EQ (log.textsOf (handler.getName()), std::vector<std::string> { perform (1, 0.25) });
    EXPECT_EQ (log.textsOf (otherHandler.getName()), (std::vector<std::string> { perform (2, 0.75), dirty() }));
}

//==============================================================================
/** A host that clears its handler or terminates the controller while a call
    of the plug-in's is inside its handler: from another thread, or from
    inside that very call. */
enum class Clearing
{
    // The outbox stays in use and can be given another handler later.
    handlerSetToNull,
    // The outbox is finished and refuses what is posted to it afterwards.
    controllerClosed
};

enum class ClearedFrom
{
    // The clearing must return while the call is still held.
    anotherThread,
    // The held call does the clearing itself, on the sender's thread, through the action given to
    // letGo.
    insideTheHeldCall
};

// This text and the one for ClearedFrom also make up the test names, so they must stay distinct
// and free of spaces.
void PrintTo (Clearing clearing, std::ostream* stream)
{
    *stream << (clearing == Clearing::handlerSetToNull ? "HandlerSetToNull" : "ControllerClosed");
}

void PrintTo (ClearedFrom clearedFrom, std::ostream* stream)
{
    *stream << (clearedFrom == ClearedFrom::anotherThread ? "FromAnotherThread" : "InsideTheHeldCall");
}

class HostCallSenderClearing : public HostCallSenderOutbox,
                               public testing::WithParamInterface<std::tuple<Clearing, ClearedFrom>>
{
};

TEST_P (HostCallSenderClearing, ReturnsAtOnceAndNoQueuedCallReachesAnyHandler)
{
    const auto [clearing, clearedFrom] = GetParam();
    const auto closes = clearing == Clearing::controllerClosed;

    outbox->setHandler (&handler, &handler);
    ASSERT_NO_FATAL_FAILURE (holdTheSender());
    outbox->performEdit (1, 0.5);
    outbox->markDirty();
    outbox->restartComponent (RestartFlags::kParamValuesChanged);
    // An edit, a dirty mark and a restart do not fold into each other, so there are three entries
    // to drop.
    ASSERT_EQ (outbox->queuedCount(), 3u);

    // The clearing and what it leaves, seen from the thread that clears. The
    // outbox is used through a plain pointer: once closed, the controller
    // lets its outbox go, and only the sender may keep it alive.
    auto* const box = outbox.get();
    // Optional, so that a clearing that never ran can be told from one that left an empty queue.
    std::optional<size_t> queuedAfterClearing, queuedAfterRefusedPosts;

    // Takes the plain pointer by value, because the test resets its own outbox pointer before the
    // held call runs this.
    const auto clear = [&, box]
    {
        if (closes)
            box->close();
        else
            box->setHandler (nullptr, nullptr);

        queuedAfterClearing = box->queuedCount();

        if (closes)
        {
            // Tries an edit, a dirty mark, a resize and a new handler on the closed outbox. The
            // logs of the other handler and of view A are checked at the end to show that none got
            // through.
            box->performEdit (2, 0.5);
            box->markDirty();
            box->resizeView (viewA, viewA, largeSize);
            box->setHandler (&otherHandler, &otherHandler);
            queuedAfterRefusedPosts = box->queuedCount();
        }
    };

    std::weak_ptr<Outbox> closedOutbox;

    if (clearedFrom == ClearedFrom::anotherThread)
    {
        auto cleared = std::async (std::launch::async, clear);
        // The call is let go only further down, so a clearing that waited for it would run into
        // the deadline here.
        ASSERT_EQ (cleared.wait_for (hangDeadline), std::future_status::ready)
            << "the clearing waited for the held call";
        EXPECT_TRUE (log.isHolding()) << "the held call ended before the clearing returned";
    }

    if (closes)
    {
        // The weak pointer shows later whether the sender has dropped its share. When the clearing
        // runs inside the held call, the test gives up its own share before close has been called.
        closedOutbox = outbox;
        outbox.reset();
    }

    // When another thread has cleared already, the action is empty and the held call just returns.
    log.letGo (clearedFrom == ClearedFrom::insideTheHeldCall ? std::function<void()> (clear)
                                                             : std::function<void()> {});
    // The log ends the hold after the action has run, so the two queue counts can be read from
    // here on.
    ASSERT_TRUE (waitUntil ([this] { return ! log.isHolding(); })) << "the held call never ended";

    EXPECT_EQ (queuedAfterClearing, std::optional<size_t> (0)) << "the queued calls were not dropped";

    if (closes)
        EXPECT_EQ (queuedAfterRefusedPosts, std::optional<size_t> (0)) << "a closed outbox took a call";

    EXPECT_TRUE (handler.getReferences().waitUntilOnlyTheTestsOwn())
        << "the handler was kept after it was cleared and its call ended";

    if (closes)
    {
        EXPECT_TRUE (waitUntil ([&] { return closedOutbox.expired(); })) << "the sender kept a closed outbox";
    }
    else
    {
        // A handler set later gets what is posted later, and nothing before.
        outbox->setHandler (&otherHandler, &otherHandler);
        outbox->endEdit (lastParameter);
        EXPECT_TRUE (log.waitForCall (otherHandler.getName(), end (lastParameter)));
    }

    // Only begin 900 reached this handler; the edit, the dirty mark and the restart queued behind
    // it were dropped.
    EXPECT_EQ (log.textsOf (handler.getName()), std::vector<std::string> { begin (heldParameter) });
    EXPECT_EQ (log.textsOf (otherHandler.getName()),
               closes ? std::vector<std::string> {} : std::vector<std::string> { end (lastParameter) });
    EXPECT_EQ (log.textsOf (viewA.getName()), std::vector<std::string> {});
}

// Joins the two printed values, for example to HandlerSetToNullFromAnotherThread.
std::string nameClearingCase (const testing::TestParamInfo<std::tuple<Clearing, ClearedFrom>>& info)
{
    return testing::PrintToString (std::get<Clearing> (info.param))
           + testing::PrintToString (std::get<ClearedFrom> (info.param));
}

// Two ways of clearing, each from two places, give four tests.
INSTANTIATE_TEST_SUITE_P (Cases, HostCallSenderClearing,
                          testing::Combine (testing::Values (Clearing::handlerSetToNull, Clearing::controllerClosed),
                                            testing::Values (ClearedFrom::anotherThread,
                                                             ClearedFrom::insideTheHeldCall)),
                          nameClearingCase);

//==============================================================================
/** The host's run loop: the waker only counts that it was asked. */
std::atomic<int> runLoopWakes { 0 };

// A plain function has no state of its own, so the count it raises is a global.
void countRunLoopWake()
{
    ++runLoopWakes;
}

/** A run loop of the host's serves the plug-in for the scope. */
struct ScopedRunLoopWaker
{
    ScopedRunLoopWaker()
    {
        // Reset before the waker is set, or a wake asked for right away would be wiped out.
        runLoopWakes = 0;
        HostCallSender::setRunLoopWaker (&countRunLoopWake);
    }

    // Gives the sending back to the library's thread, also when a failed assertion leaves the test
    // early.
    ~ScopedRunLoopWaker() { HostCallSender::setRunLoopWaker (nullptr); }
};

TEST_F (HostCallSenderOutbox, WithARunLoopTheCallsGoOutAtTheEndOfItsCallbackOnItsThread)
{
    outbox->setHandler (&handler, &handler);
    const auto testThread = std::this_thread::get_id();

    {
        const ScopedRunLoopWaker waker;
        outbox->performEdit (1, 0.5);
        outbox->markDirty();
        EXPECT_TRUE (waitUntil ([] { return runLoopWakes.load() > 0; })) << "the run loop was not asked";

        std::this_thread::sleep_for (settleTime);
        EXPECT_EQ (log.getCalls().size(), 0u) << "the library's thread sent while a run loop serves";

        {
            // The callback has an empty body: its end alone must send the two queued calls.
            const HostCallSender::ScopedRunLoopCallback callback;
        }
        // Read without waiting, because the calls went out on this thread before the callback's
        // destructor returned.
        EXPECT_EQ (log.textsOf (handler.getName()), (std::vector<std::string> { perform (1, 0.5), dirty() }));

        {
            const HostCallSender::ScopedRunLoopCallback callback;
            outbox->performEdit (2, 0.5);

            {
                const HostCallSender::ScopedRunLoopCallback nested;
            }
            // Still the two calls from the first callback. The edit of parameter 2 has to wait
            // until the outer callback ends.
            EXPECT_EQ (log.getCalls().size(), 2u) << "a nested callback's end sent";
        }
        EXPECT_EQ (log.textsOf (handler.getName()).back(), perform (2, 0.5)) << "the outermost callback's end sent not";

        for (const auto& call : log.getCalls())
            EXPECT_EQ (call.thread, testThread) << call.text << " went out on another thread than the run loop's";

        // Queued when the run loop stops serving: the library's thread takes over.
        outbox->performEdit (3, 0.5);
    }

    // Nothing is posted after the waker is removed, so the removal itself must get the queued edit
    // sent.
    ASSERT_TRUE (log.waitForCall (handler.getName(), perform (3, 0.5)));
    EXPECT_NE (log.getCalls().back().thread, testThread);
}

TEST_F (HostCallSenderOutbox, ARunLoopThatStartsServingWhileTheLibrarysThreadIsInsideTheHostTakesOverTheRest)
{
    outbox->setHandler (&handler, &handler);
    ASSERT_NO_FATAL_FAILURE (holdTheSender());
    outbox->performEdit (1, 0.5);

    // Set while the library's thread is inside the held call and the edit of parameter 1 waits
    // behind it. When that call returns, the thread must ask the run loop and leave the edit
    // queued.
    const ScopedRunLoopWaker waker;
    log.letGo();
    ASSERT_TRUE (waitUntil ([this] { return ! log.isHolding(); }));
    EXPECT_TRUE (waitUntil ([] { return runLoopWakes.load() > 0; })) << "the run loop was not asked";

    std::this_thread::sleep_for (settleTime);
    EXPECT_EQ (log.textsOf (handler.getName()), std::vector<std::string> { begin (heldParameter) })
        << "the library's thread went on sending after a run loop started serving";

    {
        const HostCallSender::ScopedRunLoopCallback callback;
    }
    // The test's thread plays the run loop's here, so the edit must be logged with its identifier.
    EXPECT_EQ (log.textsOf (handler.getName()).back(), perform (1, 0.5));
    EXPECT_EQ (log.getCalls().back().thread, std::this_thread::get_id());
}

} // namespace HostCallSenderTest
