/*
 * Pins down who hears about a Parameter change, in which order and when. Each test lets listeners
 * append to one shared event log, writes to a parameter and compares the whole log, so a missing,
 * extra or misplaced call fails alike. Synchronous listeners have logged by the time the setter
 * returns. Asynchronous ones log later, either when the message loop is turned or, for writes made
 * away from the message thread, when the deferred notifications are delivered by hand.
 */
#include "framework/parameters/Parameter.h"
#include "framework/threads/ThreadRole.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace ParameterListenerTest
{

namespace
{
using EventLog = std::vector<std::string>;

// Records "<tag>:changed", "<tag>:begin" and "<tag>:end" into a shared log and
// runs an optional action on each change.
struct RecordingListener : Parameter::Listener
{
    RecordingListener (EventLog& logToUse, std::string tagToUse) : log (logToUse), tag (std::move (tagToUse)) {}

    // Logs before running the action, so the entry is there even when the action removes this very
    // listener.
    void parameterChanged (Parameter* parameter) override
    {
        log.push_back (tag + ":changed");

        if (onChange)
            onChange (parameter);
    }

    void parameterGestureBegin (Parameter*) override { log.push_back (tag + ":begin"); }
    void parameterGestureEnd (Parameter*) override { log.push_back (tag + ":end"); }

    // Held by reference so that several listeners write into one log and their relative order can
    // be compared; the log must outlive the listener.
    EventLog& log;
    std::string tag;
    std::function<void (Parameter*)> onChange;
};

// Turns the JUCE message loop for 20 ms on the calling thread, which gives posted asynchronous
// updates a chance to arrive. Without it an asynchronous listener hears nothing in these tests.
void pumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

TEST (ParameterListeners, CalledLastRegisteredFirstWithoutDuplicates)
{
    EventLog log;
    RecordingListener a (log, "a"), b (log, "b"), c (log, "c");
    FloatParameter parameter (5, "Cutoff", 0.0f, 100.0f, 0.0f);

    parameter.addListener (&a);
    parameter.addListener (&b);
    // Neither the null pointer nor the second registration of a may change the list, which stays
    // a, b, c. The walk runs from the back, hence c, b, a, with a called once and in its first
    // place.
    parameter.addListener (nullptr);
    parameter.addListener (&a);
    parameter.addListener (&c);

    parameter.setValue (10.0f, true);
    EXPECT_EQ (log, (EventLog { "c:changed", "b:changed", "a:changed" }));

    log.clear();
    parameter.removeListener (&b);
    parameter.setValue (20.0f, true);
    // A write with the notify flag off must stay silent, so the log below holds only the c and a
    // entries of the write to 20.
    parameter.setValue (30.0f, false);
    EXPECT_EQ (log, (EventLog { "c:changed", "a:changed" }));

    parameter.removeListener (&a);
    parameter.removeListener (&c);
}

TEST (ParameterListeners, WalkToleratesRemovalDuringCallbacks)
{
    struct Case
    {
        const char* description;
        int remover; // position whose callback removes
        std::vector<int> removed; // positions it removes
        EventLog expected;
    };

    // The walk visits positions 2, 1, 0. In the first case 2 removes itself and 1, so only 0 is
    // left to call. In the last case 1 removes itself and 2, which was already called; the list
    // shrinks to one entry, and 0 must still be called exactly once.
    const Case cases[] = {
        { "last removes itself and the one before", 2, { 2, 1 }, { "2:changed", "0:changed" } },
        { "middle removes itself", 1, { 1 }, { "2:changed", "1:changed", "0:changed" } },
        { "last removes everyone", 2, { 0, 1, 2 }, { "2:changed" } },
        { "middle removes itself and the last", 1, { 1, 2 }, { "2:changed", "1:changed", "0:changed" } },
    };

    for (const auto& c : cases)
    {
        EventLog log;
        IntParameter parameter (1, "p", 0, 10, 0);
        std::vector<std::unique_ptr<RecordingListener>> listeners;

        for (int i = 0; i < 3; ++i)
            listeners.push_back (std::make_unique<RecordingListener> (log, std::to_string (i)));

        for (auto& listener : listeners)
            parameter.addListener (listener.get());

        // Capturing by reference is fine because the setter below calls the listeners before it
        // returns, while this iteration's case and listeners are still alive.
        listeners[(size_t) c.remover]->onChange = [&] (Parameter* changed)
        {
            for (auto position : c.removed)
                changed->removeListener (listeners[(size_t) position].get());
        };

        parameter.setIntValue (5, true);
        EXPECT_EQ (log, c.expected) << c.description;

        // Some of these listeners were already removed inside the callback, so this also requires
        // that removing an absent listener does no harm.
        for (auto& listener : listeners)
            parameter.removeListener (listener.get());
    }
}

TEST (ParameterListeners, AsyncListenersGetOneCoalescedChange)
{
    EventLog log;
    RecordingListener synchronous (log, "sync"), asynchronous (log, "async");
    FloatParameter parameter (5, "Cutoff", 0.0f, 100.0f, 0.0f);
    parameter.addListener (&synchronous);
    parameter.addAsyncListener (&asynchronous);

    // Three writes give three synchronous entries at once, but the asynchronous listener must
    // still be silent here and gets a single entry for all three after the pump.
    parameter.setValue (1.0f, true);
    parameter.setValue (2.0f, true);
    parameter.setValue (3.0f, true);
    EXPECT_EQ (log, (EventLog { "sync:changed", "sync:changed", "sync:changed" }));

    log.clear();
    pumpMessages();
    EXPECT_EQ (log, (EventLog { "async:changed" }));

    log.clear();
    parameter.setValue (4.0f, false);
    pumpMessages();
    EXPECT_TRUE (log.empty());

    parameter.removeListener (&synchronous);
    parameter.removeAsyncListener (&asynchronous);
}

TEST (ParameterListeners, AsyncPassDeliversChangeBeforeGestures)
{
    EventLog log;
    RecordingListener asynchronous (log, "async");
    BoolParameter parameter (1, "b", 0);
    parameter.addAsyncListener (&asynchronous);

    // The writes happen in the order begin, change, end, yet the asynchronous pass reports the
    // change first and then both gesture events.
    parameter.beginGesture();
    parameter.setBoolValue (true, true);
    parameter.endGesture();
    pumpMessages();

    EXPECT_EQ (log, (EventLog { "async:changed", "async:begin", "async:end" }));
    parameter.removeAsyncListener (&asynchronous);
}

TEST (ParameterListeners, AwayFromTheMessageThreadTheAsyncPassWaitsForTheDeferredDelivery)
{
    struct Case
    {
        const char* description;
        std::function<void (std::function<void()>)> runWrites;
    };

    // Both ways run the writes to completion before returning: the first joins its thread, so the
    // log can be read without a race, and the second marks the current thread as audio only for
    // the scope of the lambda.
    const Case cases[] = {
        { "another thread", [] (std::function<void()> writes) { std::thread (writes).join(); } },
        { "the audio callback on the message thread",
          [] (std::function<void()> writes)
          {
              const ThreadRole::ScopedAudioThread audio;
              writes();
          } },
    };

    for (const auto& c : cases)
    {
        EventLog log;
        RecordingListener synchronous (log, "sync"), asynchronous (log, "async");
        BoolParameter parameter (1, "b", 0);
        parameter.addListener (&synchronous);
        parameter.addAsyncListener (&asynchronous);

        c.runWrites (
            [&parameter]
            {
                parameter.beginGesture();
                parameter.setBoolValue (true, true);
                // The value is back where it started, but the asynchronous listener still gets one
                // change, while the synchronous one gets two.
                parameter.setBoolValue (false, true);
                parameter.endGesture();
            });
        EXPECT_EQ (log, (EventLog { "sync:begin", "sync:changed", "sync:changed", "sync:end" })) << c.description;

        log.clear();
        pumpMessages();
        EXPECT_TRUE (log.empty()) << c.description << ": nothing was posted";
        EXPECT_TRUE (parameter.hasDeferredNotifications()) << c.description;

        // Delivery empties the pending state, which is why the second delivery below must add
        // nothing.
        parameter.deliverDeferredNotifications();
        EXPECT_EQ (log, (EventLog { "async:changed", "async:begin", "async:end" })) << c.description;
        EXPECT_FALSE (parameter.hasDeferredNotifications()) << c.description;

        log.clear();
        parameter.deliverDeferredNotifications();
        pumpMessages();
        EXPECT_TRUE (log.empty()) << c.description << ": delivered once";

        parameter.removeListener (&synchronous);
        parameter.removeAsyncListener (&asynchronous);
    }
}

TEST (ParameterListeners, GesturesIgnoreNestingAndUnmatchedEnds)
{
    EventLog log;
    RecordingListener listener (log, "l");
    FloatParameter parameter (5, "Cutoff", 0.0f, 100.0f, 0.0f);
    parameter.addListener (&listener);

    parameter.endGesture();
    EXPECT_TRUE (log.empty());

    // Two begins and two ends must collapse into one pair. The active state is read only after
    // both begins and after both ends, so the test leaves open which end closes the gesture.
    parameter.beginGesture();
    parameter.beginGesture();
    EXPECT_TRUE (parameter.isGestureActive());
    parameter.endGesture();
    parameter.endGesture();
    EXPECT_FALSE (parameter.isGestureActive());

    EXPECT_EQ (log, (EventLog { "l:begin", "l:end" }));
    parameter.removeListener (&listener);
}

TEST (ParameterListeners, DestroyedParameterCancelsPendingUpdate)
{
    EventLog log;
    RecordingListener asynchronous (log, "async");

    {
        // The parameter dies at the end of this block with its update still pending and the
        // listener still registered. The pump afterwards must neither call the listener nor touch
        // the dead parameter.
        IntParameter parameter (1, "p", 0, 10, 0);
        parameter.addAsyncListener (&asynchronous);
        parameter.setIntValue (3, true);
    }

    pumpMessages();
    EXPECT_TRUE (log.empty());
}
} // namespace

} // namespace ParameterListenerTest
