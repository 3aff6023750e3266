#pragma once

#include "framework/threads/HostCallSender.h"

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

/** The host's side of the host-call sender, for its tests: a component
    handler and views that write every call they get into one log, with the
    thread it came on, and that can hold a call inside the host until the test
    lets it go, so that the test can post more while the sender is held.

    The fakes count their references (the test's own is the first) and never
    delete themselves. A release is a call into the host, which may call the
    plug-in back: each one checks that the sender's lock is free meanwhile.

    Any thread. No interface identifier of the SDK's is used: queryInterface
    answers none. */
namespace HostCallFakes
{
/** Generous: only a hang or a lost call runs into it. */
constexpr std::chrono::seconds hangDeadline { 10 };

/** How long a test leaves a call that must not come to come anyway. Not a
    deadline: a slow machine only makes such a check weaker. */
constexpr std::chrono::milliseconds settleTime { 50 };

template<typename Condition>
bool waitUntil (Condition&& condition, std::chrono::milliseconds timeout = hangDeadline)
{
    const auto end = std::chrono::steady_clock::now() + timeout;

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return true;
}

/** The texts the log writes, so that a test's expectations read the same. */
inline std::string begin (Steinberg::Vst::ParamID id)
{
    return "begin " + std::to_string (id);
}
inline std::string end (Steinberg::Vst::ParamID id)
{
    return "end " + std::to_string (id);
}
inline std::string restart (Steinberg::int32 flags)
{
    return "restart " + std::to_string (flags);
}
inline std::string dirty()
{
    return "dirty";
}

inline std::string perform (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value)
{
    std::ostringstream text;
    text << "perform " << id << ' ' << value;
    return text.str();
}

inline std::string resize (Steinberg::ViewRect size)
{
    return "resize " + std::to_string (size.getWidth()) + "x" + std::to_string (size.getHeight());
}

struct LoggedCall
{
    std::string target; // the fake that got it
    std::string text;
    std::thread::id thread;
};

class HostCallLog
{
public:
    ~HostCallLog()
    {
        // A test that failed with a call still held must not leave the
        // sender stuck in it for the tests after it.
        letGo();
        waitUntil ([this] { return ! isHolding(); });

        for (auto& probe : probes)
            probe.wait();
    }

    /** A fake's call: logged, then held inside while a hold is set. */
    void enter (const std::string& target, std::string text)
    {
        std::function<void()> actionInside;
        auto wasHeld = false;

        {
            std::unique_lock<std::mutex> lock (mutex);
            calls.push_back ({ target, std::move (text), std::this_thread::get_id() });

            if (holdNext && std::this_thread::get_id() == threadAskingToHold)
            {
                // Held here, the call would hold the test itself.
                holdNext = false;
                faults.push_back (calls.back().text + " went out on the thread that asked to hold it");
            }

            if (holdNext)
            {
                holdNext = false;
                holding = wasHeld = true;
                changed.notify_all();
                changed.wait (lock, [this] { return letGoSignal; });
                letGoSignal = false;
                actionInside = std::exchange (actionWhenLetGo, {});
            }
        }

        if (! wasHeld)
            return;

        if (actionInside)
            actionInside();

        {
            const std::lock_guard<std::mutex> lock (mutex);
            holding = false;
        }
        changed.notify_all();
    }

    /** The next call that comes in stays inside until letGo, unless it
        comes on the calling thread. */
    void holdNextCall()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        holdNext = true;
        threadAskingToHold = std::this_thread::get_id();
    }

    bool waitUntilHolding()
    {
        std::unique_lock<std::mutex> lock (mutex);
        return changed.wait_for (lock, hangDeadline, [this] { return holding; });
    }

    /** The held call runs the action on its own thread, then returns. */
    void letGo (std::function<void()> actionInside = {})
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            holdNext = false;

            if (! holding)
                return;

            letGoSignal = true;
            actionWhenLetGo = std::move (actionInside);
        }
        changed.notify_all();
    }

    bool isHolding()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return holding;
    }

    std::vector<LoggedCall> getCalls()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return calls;
    }

    std::vector<std::string> textsOf (const std::string& target)
    {
        std::vector<std::string> texts;

        for (const auto& call : getCalls())
            if (call.target == target)
                texts.push_back (call.text);

        return texts;
    }

    bool waitForCall (const std::string& target, const std::string& text)
    {
        return waitUntil (
            [&]
            {
                for (const auto& call : getCalls())
                    if (call.target == target && call.text == text)
                        return true;

                return false;
            });
    }

    /** Fails when the sender's lock stays taken: the caller (a release) runs
        while it is held. The lock is taken on another thread, since the
        calling one could already hold it. */
    void checkSenderLockIsFree (const std::string& what)
    {
        auto probe = std::async (std::launch::async, [outbox = probeOutbox] { outbox->queuedCount(); });

        if (probe.wait_for (hangDeadline) != std::future_status::ready)
            addFault (what + " while the sender's lock was held");

        // Kept, so that a probe still waiting does not hold this call.
        const std::lock_guard<std::mutex> lock (mutex);
        probes.push_back (std::move (probe));
    }

    void addFault (std::string fault)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        faults.push_back (std::move (fault));
    }

    std::vector<std::string> getFaults()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return faults;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<LoggedCall> calls;
    std::vector<std::string> faults;
    bool holdNext = false, holding = false, letGoSignal = false;
    std::thread::id threadAskingToHold;
    std::function<void()> actionWhenLetGo;
    const std::shared_ptr<HostCallSender::Outbox> probeOutbox = HostCallSender::Outbox::create();
    std::vector<std::future<void>> probes;
};

/** Counts its references; the count starts with the test's own. */
class ReferenceCount
{
public:
    ReferenceCount (HostCallLog& logToUse, std::string nameOfOwner) : log (logToUse), name (std::move (nameOfOwner)) {}

    Steinberg::uint32 add() { return ++count; }

    Steinberg::uint32 release()
    {
        log.checkSenderLockIsFree (name + " was released");
        return --count;
    }

    int get() const { return count; }

    /** The others are let go, maybe on another thread after a call returns. */
    bool waitUntilOnlyTheTestsOwn() const
    {
        return waitUntil ([this] { return count.load() == 1; });
    }

private:
    HostCallLog& log;
    const std::string name;
    std::atomic<int> count { 1 };
};

class FakeComponentHandler final : public Steinberg::Vst::IComponentHandler, public Steinberg::Vst::IComponentHandler2
{
public:
    FakeComponentHandler (HostCallLog& logToUse, std::string nameInLog)
        : log (logToUse), name (std::move (nameInLog)), references (logToUse, name)
    {
    }

    const std::string& getName() const { return name; }
    const ReferenceCount& getReferences() const { return references; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return references.add(); }
    Steinberg::uint32 PLUGIN_API release() override { return references.release(); }

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override { return call (begin (id)); }

    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        return call (perform (id, value));
    }

    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override { return call (end (id)); }
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override { return call (restart (flags)); }
    Steinberg::tresult PLUGIN_API setDirty (Steinberg::TBool state) override
    {
        return call (state ? dirty() : "clean");
    }
    Steinberg::tresult PLUGIN_API requestOpenEditor (Steinberg::FIDString) override { return call ("open editor"); }
    Steinberg::tresult PLUGIN_API startGroupEdit() override { return call ("start group"); }
    Steinberg::tresult PLUGIN_API finishGroupEdit() override { return call ("finish group"); }

private:
    Steinberg::tresult call (std::string text)
    {
        log.enter (name, std::move (text));
        return Steinberg::kResultOk;
    }

    HostCallLog& log;
    const std::string name;
    ReferenceCount references;
};

/** A view and its resizer in one, as the plug-in's view is. */
class FakeView final : public Steinberg::IPlugView, public HostCallSender::ViewResizer
{
public:
    FakeView (HostCallLog& logToUse, std::string nameInLog)
        : log (logToUse), name (std::move (nameInLog)), references (logToUse, name)
    {
    }

    const std::string& getName() const { return name; }
    const ReferenceCount& getReferences() const { return references; }

    void resizeInHost (Steinberg::ViewRect size) override { log.enter (name, resize (size)); }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return references.add(); }
    Steinberg::uint32 PLUGIN_API release() override { return references.release(); }

    Steinberg::tresult PLUGIN_API isPlatformTypeSupported (Steinberg::FIDString) override
    {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API attached (void*, Steinberg::FIDString) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API removed() override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API onWheel (float) override { return Steinberg::kResultFalse; }

    Steinberg::tresult PLUGIN_API onKeyDown (Steinberg::char16, Steinberg::int16, Steinberg::int16) override
    {
        return Steinberg::kResultFalse;
    }

    Steinberg::tresult PLUGIN_API onKeyUp (Steinberg::char16, Steinberg::int16, Steinberg::int16) override
    {
        return Steinberg::kResultFalse;
    }

    Steinberg::tresult PLUGIN_API getSize (Steinberg::ViewRect*) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API onSize (Steinberg::ViewRect*) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API onFocus (Steinberg::TBool) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API setFrame (Steinberg::IPlugFrame*) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API canResize() override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API checkSizeConstraint (Steinberg::ViewRect*) override
    {
        return Steinberg::kResultFalse;
    }

private:
    HostCallLog& log;
    const std::string name;
    ReferenceCount references;
};
} // namespace HostCallFakes
