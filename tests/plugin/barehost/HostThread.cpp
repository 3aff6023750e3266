/*
 * Drives one thread from a single poll loop that serves queued tasks, then ready descriptors, then
 * due timers. Other threads change the shared lists under the mutex and write to an eventfd to end
 * a sleeping poll. The loop takes what it needs under the lock and makes its calls with the lock
 * released, so tasks and handlers may themselves post, register or unregister. Stopping takes
 * effect once the task queue is empty.
 */
#include "plugin/barehost/HostThread.h"

#include "plugin/barehost/Latch.h"

#include <algorithm>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace BareHost
{

HostThread::HostThread (const char* name)
{
    // Made before the thread starts, because run() polls it from its first turn.
    wakeFd = ::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC);
    Latch started;
    thread = std::thread (
        [this, &started]
        {
            // Written before the latch opens, and the constructor waits for the latch, so
            // isCurrentThread() finds the id in place once the object is built.
            threadId = std::this_thread::get_id();
            started.open();
            run();
        });
    ::pthread_setname_np (thread.native_handle(), name);
    started.wait();
}

// Must run on another thread, since a thread cannot join itself.
HostThread::~HostThread()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        stopping = true;
    }
    wake();
    // The loop polls wakeFd until it returns, so the descriptor is closed after the join.
    thread.join();
    ::close (wakeFd);
}

void HostThread::post (std::function<void()> task)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        tasks.push_back (std::move (task));
    }
    // The write stays in the eventfd until it is read. A task posted after the loop let go of the
    // lock but before it polls therefore still ends that poll at once.
    wake();
}

void HostThread::runAndWait (const std::function<void()>& task)
{
    // Queuing and waiting here would never end, because the wait would block the loop that has to
    // run the task. The direct call also goes ahead of tasks already queued.
    if (isCurrentThread())
    {
        task();
        return;
    }

    // The queued lambda refers to this latch and to the caller's task; both live until wait()
    // returns.
    Latch done;
    post (
        [&]
        {
            task();
            done.open();
        });
    done.wait();
}

size_t HostThread::eventHandlerCount()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return eventHandlers.size();
}

void HostThread::wake()
{
    const uint64_t one = 1;
    // Wakes add up in the eventfd's counter. A write that fails because the counter is full loses
    // nothing, since the descriptor is readable already.
    [[maybe_unused]] const auto written = ::write (wakeFd, &one, sizeof (one));
}

Steinberg::tresult PLUGIN_API HostThread::registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                                Steinberg::Linux::FileDescriptor fd)
{
    if (handler == nullptr)
        return Steinberg::kInvalidArgument;

    {
        const std::lock_guard<std::mutex> lock (mutex);
        // One handler may be listed for several descriptors; unregisterEventHandler() drops them
        // all together.
        eventHandlers.push_back ({ handler, fd });
    }
    wake();
    return Steinberg::kResultTrue;
}

Steinberg::tresult PLUGIN_API HostThread::unregisterEventHandler (Steinberg::Linux::IEventHandler* handler)
{
    const std::lock_guard<std::mutex> lock (mutex);
    const auto before = eventHandlers.size();
    eventHandlers.erase (std::remove_if (eventHandlers.begin(), eventHandlers.end(),
                                         [handler] (const auto& entry) { return entry.handler == handler; }),
                         eventHandlers.end());
    return eventHandlers.size() != before ? Steinberg::kResultTrue : Steinberg::kResultFalse;
}

Steinberg::tresult PLUGIN_API HostThread::registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                                         Steinberg::Linux::TimerInterval milliseconds)
{
    // A timer with interval 0 would be due on every turn and the loop would never sleep.
    if (handler == nullptr || milliseconds == 0)
        return Steinberg::kInvalidArgument;

    {
        const std::lock_guard<std::mutex> lock (mutex);
        const std::chrono::milliseconds interval (milliseconds);
        timers.push_back ({ handler, interval, Clock::now() + interval });
    }
    // The loop may be asleep without a limit or until a later timer, so it has to work out its
    // wait again.
    wake();
    return Steinberg::kResultTrue;
}

Steinberg::tresult PLUGIN_API HostThread::unregisterTimer (Steinberg::Linux::ITimerHandler* handler)
{
    const std::lock_guard<std::mutex> lock (mutex);
    const auto before = timers.size();
    timers.erase (std::remove_if (timers.begin(), timers.end(),
                                  [handler] (const auto& timer) { return timer.handler == handler; }),
                  timers.end());
    return timers.size() != before ? Steinberg::kResultTrue : Steinberg::kResultFalse;
}

void HostThread::run()
{
    std::vector<pollfd> descriptors;
    std::vector<EventHandlerEntry> polled;
    std::vector<short> events;

    for (;;)
    {
        // For poll, -1 means to sleep until a descriptor is ready.
        int timeoutMs = -1;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            if (stopping && tasks.empty())
                return;
            // With tasks waiting, poll merely collects what is ready and does not sleep.
            if (! tasks.empty())
                timeoutMs = 0;
            else
                timeoutMs = millisecondsToNextTimer (Clock::now());
            // Polling works on a copy, as the list may change while the lock is released.
            polled = eventHandlers;
        }

        // Slot 0 is the wake descriptor, so polled[i] sits in slot i + 1.
        descriptors.assign (1, pollfd { wakeFd, POLLIN, 0 });
        for (const auto& entry : polled)
            descriptors.push_back ({ entry.fd, POLLIN, 0 });

        ::poll (descriptors.data(), descriptors.size(), timeoutMs);

        if ((descriptors[0].revents & POLLIN) != 0)
        {
            // One read sets the counter back to zero however many wakes came in; left unread, it
            // would make every later poll return at once.
            uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read (wakeFd, &count, sizeof (count));
        }

        runQueuedTasks();

        // Drops slot 0, so that events[i] belongs to polled[i] again.
        events.clear();
        for (size_t i = 1; i < descriptors.size(); ++i)
            events.push_back (descriptors[i].revents);
        callReadyHandlers (polled, events);
        callDueTimers();
    }
}

// The caller holds the mutex. Returns -1 without timers and 0 for one that is overdue. Fractions
// are cut off: 12.7 ms gives 12, and the loop then polls with 0 until the timer is due.
int HostThread::millisecondsToNextTimer (Clock::time_point now)
{
    if (timers.empty())
        return -1;

    auto next = timers.front().due;
    for (const auto& timer : timers)
        next = std::min (next, timer.due);

    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds> (next - now).count();
    return static_cast<int> (std::max<decltype (wait)> (0, wait));
}

void HostThread::runQueuedTasks()
{
    // Tasks that a task posts are run in this same pass, before handlers and timers get their
    // turn.
    for (;;)
    {
        std::function<void()> task;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            if (tasks.empty())
                return;
            task = std::move (tasks.front());
            tasks.pop_front();
        }
        task();
    }
}

// Compares handler and descriptor, so a handler that is still listed for another descriptor does
// not count.
bool HostThread::stillRegistered (const EventHandlerEntry& entry)
{
    const std::lock_guard<std::mutex> lock (mutex);
    return std::any_of (eventHandlers.begin(), eventHandlers.end(),
                        [&] (const auto& registered)
                        { return registered.handler == entry.handler && registered.fd == entry.fd; });
}

// Any nonzero result calls the handler, including the error and hang-up flags that poll reports
// unasked.
void HostThread::callReadyHandlers (const std::vector<EventHandlerEntry>& polled, const std::vector<short>& events)
{
    // A handler may unregister itself, or another, from inside its call.
    for (size_t i = 0; i < polled.size(); ++i)
        if (events[i] != 0 && stillRegistered (polled[i]))
            polled[i].handler->onFDIsSet (polled[i].fd);
}

void HostThread::callDueTimers()
{
    // Handlers are gathered first and called later, since onTimer may change the timer list.
    std::vector<Steinberg::Linux::ITimerHandler*> due;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const auto now = Clock::now();
        for (auto& timer : timers)
            if (timer.due <= now)
            {
                due.push_back (timer.handler);
                // Counted from now and not from the missed time: a 10 ms timer served 35 ms late
                // fires once, then again 10 ms on, with no catching up.
                timer.due = now + timer.interval;
            }
    }

    for (auto* handler : due)
    {
        // A timer called earlier in this round may have unregistered this one.
        bool registered = false;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            registered = std::any_of (timers.begin(), timers.end(),
                                      [handler] (const auto& timer) { return timer.handler == handler; });
        }
        if (registered)
            handler->onTimer();
    }
}

} // namespace BareHost
