#pragma once

#include "plugin/barehost/Vst3Interfaces.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace BareHost
{

/** A thread of the host's: its UI thread, or an engine thread. It runs the
    tasks posted to it, in order, and is a Linux run loop for a plug-in's
    editor (Steinberg::Linux::IRunLoop): between tasks it polls the file
    descriptors that handlers registered and calls their onFDIsSet, and calls
    the timers' onTimer when due. A task that waits (on a Latch, say) blocks
    the whole thread, as a host's UI thread blocks while it waits for its
    engine; nothing else runs on it meanwhile.

    The destructor runs the tasks still queued, then stops and joins the
    thread: a thread blocked for good (a deadlock) cannot be stopped, which is
    why the deadline helpers leave the process instead. The run loop does not
    count references: it lives as long as this object, which must outlive the
    editors that use it. post, runAndWait and the IRunLoop calls: any thread. */
class HostThread final : public Steinberg::Linux::IRunLoop
{
public:
    explicit HostThread (const char* name);
    ~HostThread();

    HostThread (const HostThread&) = delete;
    HostThread& operator= (const HostThread&) = delete;

    void post (std::function<void()> task);

    /** Runs the task on this thread and returns when it has run; runs it at
        once when called on this thread. */
    void runAndWait (const std::function<void()>& task);

    /** How many (handler, descriptor) pairs are registered with the run loop. */
    size_t eventHandlerCount();

    bool isCurrentThread() const noexcept { return std::this_thread::get_id() == threadId; }
    std::thread::id id() const noexcept { return threadId; }

    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                        Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                                 Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        return queryOnly<Steinberg::Linux::IRunLoop> (this, iid, object);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    using Clock = std::chrono::steady_clock;

    struct EventHandlerEntry
    {
        Steinberg::Linux::IEventHandler* handler;
        Steinberg::Linux::FileDescriptor fd;
    };

    struct TimerEntry
    {
        Steinberg::Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        Clock::time_point due;
    };

    void run();
    void wake();
    int millisecondsToNextTimer (Clock::time_point now);
    void runQueuedTasks();
    void callReadyHandlers (const std::vector<EventHandlerEntry>& polled, const std::vector<short>& events);
    void callDueTimers();
    bool stillRegistered (const EventHandlerEntry& entry);

    std::mutex mutex;
    std::deque<std::function<void()>> tasks;
    std::vector<EventHandlerEntry> eventHandlers;
    std::vector<TimerEntry> timers;
    bool stopping = false;
    int wakeFd = -1;
    std::thread thread;
    std::thread::id threadId;
};

} // namespace BareHost
