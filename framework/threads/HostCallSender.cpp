#include "framework/threads/HostCallSender.h"

#include "framework/threads/MessageRole.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace HostCallSender
{
using Call = Outbox::Call;

namespace
{
thread_local int runLoopCallbacks = 0;

// Set once the library's sender is gone, as the library unloads: a step that
// ends after that has nothing to send.
std::atomic<bool> senderGone { false };

bool isEdit (const Call& call, Call::Kind kind, Steinberg::Vst::ParamID id)
{
    return call.kind == kind && call.id == id;
}
} // namespace

/*  One per loaded library. Its mutex guards every outbox's queue and handler
    as well as the sender's own state; it is held only to read or change
    them, never while anything calls the host, and nothing that counts
    references to the host's objects or the plug-in's is let go under it
    (the host's release is a call into the host too).
*/
struct Sender
{
    static Sender& get()
    {
        static Sender sender;
        return sender;
    }

    ~Sender()
    {
        senderGone.store (true);

        {
            const std::lock_guard<std::mutex> lock (mutex);
            stopping = true;
        }

        wakeUp.notify_all();

        if (thread.joinable())
            thread.join();
    }

    /** What one call takes along: the call, its outbox and the references
        it uses. The outboxes it retires go with it, outside the lock. */
    struct Popped
    {
        std::optional<Call> call;
        std::shared_ptr<Outbox> from;
        std::shared_ptr<const Outbox::Handlers> handlers;
        std::vector<std::shared_ptr<Outbox>> retired;
    };

    /** Changes the outbox's queue in the lock and wakes a sender for it.
        The change returns the call it queued or changed: made inside a step,
        that call waits for the step's end (see stepEnded). */
    template <typename Change>
    void post (Outbox& outbox, Change&& change)
    {
        const auto step = MessageRole::currentStep();
        std::vector<Call> dropped;

        {
            const std::lock_guard<std::mutex> lock (mutex);

            if (outbox.closed)
                return;

            if (auto* call = change (outbox.calls, dropped))
                call->step = std::max (call->step, step);

            schedule (outbox);
        }

        if (step == 0)
            wake();
    }

    /** Takes calls out of the queue, to be let go outside the lock. */
    template <typename Predicate>
    void dropCalls (Outbox& outbox, Predicate&& shouldDrop)
    {
        std::vector<Call> dropped;
        const std::lock_guard<std::mutex> lock (mutex);
        takeOut (outbox.calls, dropped, shouldDrop);
    }

    template <typename Predicate>
    static void takeOut (std::deque<Call>& calls, std::vector<Call>& dropped, Predicate&& shouldDrop)
    {
        for (auto it = calls.begin(); it != calls.end();)
        {
            if (shouldDrop (*it))
            {
                dropped.push_back (std::move (*it));
                it = calls.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }

    // The lock is held.
    void schedule (Outbox& outbox)
    {
        if (outbox.scheduled || outbox.calls.empty())
            return;

        outbox.scheduled = true;
        ready.push_back (outbox.shared_from_this());
        workQueued.store (true);
    }

    // The lock is held. Whether a call can go out now: the first of an
    // outbox's calls waits for no step.
    bool hasSendable() const
    {
        return std::any_of (ready.begin(), ready.end(),
                            [] (const std::shared_ptr<Outbox>& outbox)
                            { return ! outbox->calls.empty() && outbox->calls.front().step == 0; });
    }

    /** Lets the calls of a step that ended go, and wakes a sender for them. */
    void stepEnded (std::uint64_t step)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);

            for (auto& outbox : ready)
                for (auto& call : outbox->calls)
                    if (call.step == step)
                        call.step = 0;
        }

        wake();
    }

    /** Asks whoever sends now to send what is queued. */
    void wake()
    {
        void (*askRunLoop)() = nullptr;

        {
            const std::lock_guard<std::mutex> lock (mutex);

            if (draining || ! hasSendable())
                return;

            if (runLoopWaker == nullptr)
            {
                if (! thread.joinable())
                    thread = std::thread ([this] { run(); });

                wakeUp.notify_one();
                return;
            }

            // A run-loop callback under way sends when its dispatch ends.
            if (runLoopCallbacks > 0)
                return;

            askRunLoop = runLoopWaker;
        }

        askRunLoop();
    }

    void setRunLoopWaker (void (*waker)())
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            runLoopWaker = waker;
        }

        // Whoever sends from now on takes over what is queued.
        wake();
    }

    // The lock is held. The first call that can go out, in the order of the
    // outboxes' turns; an outbox whose next call waits for its step waits
    // whole, so that its calls keep their order.
    bool popNext (Popped& popped)
    {
        for (auto it = ready.begin(); it != ready.end();)
        {
            auto& outbox = **it;

            if (! outbox.calls.empty() && outbox.calls.front().step == 0)
            {
                popped.call = std::move (outbox.calls.front());
                outbox.calls.pop_front();
                popped.from = *it;
                popped.handlers = outbox.handlers;
            }

            if (outbox.calls.empty())
            {
                outbox.scheduled = false;
                popped.retired.push_back (std::move (*it));
                it = ready.erase (it);
            }
            else
            {
                ++it;
            }

            if (popped.call)
                return true;
        }

        workQueued.store (! ready.empty());
        return false;
    }

    /** Whether the popped call still goes out: the host may have cleared or
        swapped its handler, or the controller gone, since it was taken up.
        Asked right before the call, which narrows to the call itself the
        time in which a clear can overlap it. */
    bool stillGoesOut (const Popped& popped)
    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (popped.from->closed)
            return false;

        return popped.call->kind == Call::Kind::resize || popped.from->handlers == popped.handlers;
    }

    /** Sends the queued calls one by one, in order, until none is left or,
        on the library's thread, until a run loop of the host's serves the
        plug-in. One thread sends at a time: another one that comes meanwhile
        leaves the calls to it. */
    void drain (bool onRunLoop)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);

            if (draining)
                return;

            draining = true;
        }

        for (;;)
        {
            Popped popped;
            void (*askRunLoop)() = nullptr;

            {
                const std::lock_guard<std::mutex> lock (mutex);
                const auto leaveToRunLoop = ! onRunLoop && runLoopWaker != nullptr;

                if (leaveToRunLoop || ! popNext (popped))
                {
                    draining = false;

                    if (leaveToRunLoop && hasSendable())
                        askRunLoop = runLoopWaker;
                }
            }

            if (! popped.call)
            {
                if (askRunLoop != nullptr)
                    askRunLoop();

                return;
            }

            if (stillGoesOut (popped))
                send (*popped.call, popped.handlers.get());
        }
    }

    static void send (const Call& call, const Outbox::Handlers* handlers)
    {
        if (call.kind == Call::Kind::resize)
        {
            if (call.resizer != nullptr)
                call.resizer->resizeInHost (call.size);
            return;
        }

        if (handlers == nullptr)
            return;

        if (call.kind == Call::Kind::dirty)
        {
            if (handlers->handler2 != nullptr)
                handlers->handler2->setDirty (true);
            return;
        }

        auto* handler = handlers->handler.get();
        if (handler == nullptr)
            return;

        switch (call.kind)
        {
            case Call::Kind::restart: handler->restartComponent (call.flags); break;
            case Call::Kind::beginEdit: handler->beginEdit (call.id); break;
            case Call::Kind::performEdit: handler->performEdit (call.id, call.value); break;
            case Call::Kind::endEdit: handler->endEdit (call.id); break;
            case Call::Kind::dirty:
            case Call::Kind::resize: break;
        }
    }

    void run()
    {
        std::unique_lock<std::mutex> lock (mutex);

        for (;;)
        {
            wakeUp.wait (lock, [this] { return stopping || (hasSendable() && ! draining && runLoopWaker == nullptr); });

            if (stopping)
                return;

            lock.unlock();
            drain (false);
            lock.lock();
        }
    }

    std::mutex mutex;
    std::condition_variable wakeUp;
    std::deque<std::shared_ptr<Outbox>> ready;
    std::atomic<bool> workQueued { false };
    void (*runLoopWaker)() = nullptr;
    bool draining = false;
    bool stopping = false;
    std::thread thread;
};

namespace
{
void postGestureMark (Outbox& outbox, Call::Kind kind, Steinberg::Vst::ParamID id)
{
    Sender::get().post (outbox,
                        [kind, id] (std::deque<Call>& queue, std::vector<Call>&)
                        {
                            Call call { kind };
                            call.id = id;
                            queue.push_back (std::move (call));
                            return &queue.back();
                        });
}
} // namespace

//==============================================================================
std::shared_ptr<Outbox> Outbox::create()
{
    return std::shared_ptr<Outbox> (new Outbox());
}

void Outbox::setHandler (Steinberg::Vst::IComponentHandler* handler, Steinberg::Vst::IComponentHandler2* handler2)
{
    auto& sender = Sender::get();
    std::shared_ptr<const Handlers> incoming;

    if (handler != nullptr || handler2 != nullptr)
        incoming = std::make_shared<const Handlers> (Handlers { Steinberg::IPtr<Steinberg::Vst::IComponentHandler> (handler),
                                                                Steinberg::IPtr<Steinberg::Vst::IComponentHandler2> (handler2) });

    std::shared_ptr<const Handlers> outgoing;
    std::vector<Call> dropped;

    {
        const std::lock_guard<std::mutex> lock (sender.mutex);

        if (closed)
            return;

        outgoing = std::exchange (handlers, std::move (incoming));

        // What was queued for a handler that is cleared has no one to go to
        // (and must not reach whichever handler the host sets next).
        if (handlers == nullptr)
            Sender::takeOut (calls, dropped, [] (const Call&) { return true; });
    }
}

void Outbox::close()
{
    auto& sender = Sender::get();
    std::shared_ptr<const Handlers> outgoing;
    std::vector<Call> dropped;

    const std::lock_guard<std::mutex> lock (sender.mutex);
    closed = true;
    outgoing = std::move (handlers);
    Sender::takeOut (calls, dropped, [] (const Call&) { return true; });
}

Outbox::Handlers Outbox::getHandlers()
{
    std::shared_ptr<const Handlers> current;

    {
        const std::lock_guard<std::mutex> lock (Sender::get().mutex);
        current = handlers;
    }

    return current != nullptr ? *current : Handlers {};
}

void Outbox::restartComponent (Steinberg::int32 flags)
{
    if (flags == 0)
        return;

    // One restart with every flag, after the calls queued so far.
    Sender::get().post (*this,
                        [flags] (std::deque<Call>& queue, std::vector<Call>& dropped)
                        {
                            auto merged = flags;
                            std::uint64_t mergedStep = 0;
                            Sender::takeOut (queue, dropped,
                                             [&merged, &mergedStep] (const Call& call)
                                             {
                                                 if (call.kind != Call::Kind::restart)
                                                     return false;

                                                 merged |= call.flags;
                                                 mergedStep = std::max (mergedStep, call.step);
                                                 return true;
                                             });

                            Call call { Call::Kind::restart };
                            call.flags = merged;
                            call.step = mergedStep;
                            queue.push_back (std::move (call));
                            return &queue.back();
                        });
}

void Outbox::markDirty()
{
    Sender::get().post (*this,
                        [] (std::deque<Call>& queue, std::vector<Call>&) -> Call*
                        {
                            const auto queued = std::find_if (queue.begin(), queue.end(),
                                                              [] (const Call& call) { return call.kind == Call::Kind::dirty; });

                            if (queued != queue.end())
                                return &*queued;

                            queue.push_back (Call { Call::Kind::dirty });
                            return &queue.back();
                        });
}

void Outbox::beginEdit (Steinberg::Vst::ParamID id)
{
    postGestureMark (*this, Call::Kind::beginEdit, id);
}

void Outbox::performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized)
{
    Sender::get().post (*this,
                        [id, valueNormalized] (std::deque<Call>& queue, std::vector<Call>&)
                        {
                            // The value still queued since the parameter's last
                            // gesture mark is the one this one replaces.
                            for (auto it = queue.rbegin(); it != queue.rend(); ++it)
                            {
                                if (isEdit (*it, Call::Kind::performEdit, id))
                                {
                                    it->value = valueNormalized;
                                    return &*it;
                                }

                                if (isEdit (*it, Call::Kind::beginEdit, id) || isEdit (*it, Call::Kind::endEdit, id))
                                    break;
                            }

                            Call call { Call::Kind::performEdit };
                            call.id = id;
                            call.value = valueNormalized;
                            queue.push_back (std::move (call));
                            return &queue.back();
                        });
}

void Outbox::endEdit (Steinberg::Vst::ParamID id)
{
    postGestureMark (*this, Call::Kind::endEdit, id);
}

void Outbox::resizeView (Steinberg::IPlugView& view, ViewResizer& resizer, Steinberg::ViewRect size)
{
    Call call { Call::Kind::resize };
    view.addRef();
    call.view.reset (&view);
    call.resizer = &resizer;
    call.size = size;

    Sender::get().post (*this,
                        [&call] (std::deque<Call>& queue, std::vector<Call>&)
                        {
                            for (auto& queued : queue)
                            {
                                if (queued.kind == Call::Kind::resize && queued.view == call.view)
                                {
                                    queued.size = call.size;
                                    return &queued;
                                }
                            }

                            queue.push_back (std::move (call));
                            return &queue.back();
                        });
}

void Outbox::cancelDirtyMark()
{
    Sender::get().dropCalls (*this, [] (const Call& call) { return call.kind == Call::Kind::dirty; });
}

void Outbox::dropEdits()
{
    Sender::get().dropCalls (*this, [] (const Call& call) { return call.kind == Call::Kind::performEdit; });
}

void Outbox::dropEdits (Steinberg::Vst::ParamID id)
{
    Sender::get().dropCalls (*this, [id] (const Call& call) { return isEdit (call, Call::Kind::performEdit, id); });
}

void Outbox::dropResizes (Steinberg::IPlugView& view)
{
    Sender::get().dropCalls (*this,
                             [&view] (const Call& call)
                             { return call.kind == Call::Kind::resize && call.view.get() == &view; });
}

size_t Outbox::queuedCount()
{
    const std::lock_guard<std::mutex> lock (Sender::get().mutex);
    return calls.size();
}

//==============================================================================
void setRunLoopWaker (void (*waker)())
{
    Sender::get().setRunLoopWaker (waker);
}

ScopedRunLoopCallback::ScopedRunLoopCallback() noexcept : outermost (runLoopCallbacks++ == 0)
{
}

ScopedRunLoopCallback::~ScopedRunLoopCallback()
{
    --runLoopCallbacks;

    if (outermost)
        Sender::get().drain (true);
}

void stepEnded (std::uint64_t step) noexcept
{
    if (senderGone.load())
        return;

    auto& sender = Sender::get();

    if (sender.workQueued.load())
        sender.stepEnded (step);
}
} // namespace HostCallSender
