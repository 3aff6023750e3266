#pragma once

#include "plugin/barehost/Vst3Interfaces.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace BareHost
{

class HostThread;

/** One call of the plug-in into the host's component handler. */
struct HandlerCall
{
    enum class Kind
    {
        restartComponent,
        setDirty,
        beginEdit,
        performEdit,
        endEdit,
        requestOpenEditor,
        startGroupEdit,
        finishGroupEdit
    };

    Kind kind;
    Steinberg::int32 restartFlags = 0; // restartComponent
    bool dirty = false; // setDirty
    Steinberg::Vst::ParamID parameterId = 0; // the edits
    Steinberg::Vst::ParamValue value = 0.0; // performEdit
    std::thread::id thread; // the calling thread
    std::chrono::steady_clock::time_point at;
    int sequence = 0; // the order in which the calls came in
};

/** How a host's component handler behaves, as the hosts a test imitates do:
    - hostLock: every call takes this mutex of the host's first (a host that
      holds its plug-in lock while it sets up and activates, and takes it
      again in its callbacks);
    - uiThread: a call that arrives on another thread is run on the host's
      UI thread, and the calling thread waits for it (a host that marshals
      calls from foreign threads).
    Neither set: the handler only records. Both may be set. */
struct HandlerBehaviour
{
    std::mutex* hostLock = nullptr;
    HostThread* uiThread = nullptr;
};

/** The host's component handler (IComponentHandler and IComponentHandler2).
    Every call is recorded with its thread and time, thread-safely, and a test
    can wait for one, or run something of its own inside the next call that
    matches (whileInside). It also records faults, instead of crashing, when
    the plug-in calls it:
    - after the host cleared it (setComponentHandler (nullptr)) or terminated
      the controller: the host tells it so with hostDetached() right after
      that call returns, and a call that starts later is a fault (one that
      was already inside goes on: the host does not wait for it);
    - after the last reference was released: the object is then poisoned,
      not freed (its owner frees it, after the plug-in's library is closed).
    The host holds one reference, taken by the constructor. Any thread. */
class ComponentHandler final : public Steinberg::Vst::IComponentHandler, public Steinberg::Vst::IComponentHandler2
{
public:
    explicit ComponentHandler (HandlerBehaviour behaviour = {});

    std::vector<HandlerCall> calls() const;
    std::vector<HandlerCall> callsOf (HandlerCall::Kind kind) const;
    /** True when a call of the kind (matching the predicate, if given) arrived
        within the timeout (stretched, see Deadline.h), or had arrived before. */
    bool waitForCall (HandlerCall::Kind kind, std::chrono::milliseconds timeout,
                      const std::function<bool (const HandlerCall&)>& matches = {}) const;
    void clearCalls();

    /** Called by the host right after setComponentHandler (nullptr) or the
        controller's terminate returned: from then on a call that starts is a
        fault. */
    void hostDetached();

    /** The next call that matches runs the action inside the handler, after
        the behaviour's lock and on the thread the call runs on there, before
        it is recorded; the action then goes. For a host that does something
        of its own while a call of the plug-in's is inside its handler. */
    void whileInside (std::function<bool (const HandlerCall&)> matches, std::function<void()> action);
    /** The host's own reference, given up when it closes the instance. */
    void releaseHostReference() { release(); }
    /** True once every reference is given up, within the timeout (stretched):
        a host frees its handler then, and the plug-in may still let go of
        its own on a thread of its own just after the host's last call. */
    bool waitUntilReleased (std::chrono::milliseconds timeout) const;

    /** What went wrong, one line each; empty when nothing did. */
    std::vector<std::string> faults() const;
    int callsInFlight() const noexcept { return inFlight.load(); }
    /** The first call that is inside the handler now or comes in within the
        timeout (one that waits there for the host's lock or UI thread counts). */
    std::optional<HandlerCall> waitForCallInside (std::chrono::milliseconds timeout) const;
    bool isPoisoned() const noexcept { return poisoned.load(); }

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id,
                                               Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override;

    Steinberg::tresult PLUGIN_API setDirty (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API requestOpenEditor (Steinberg::FIDString name) override;
    Steinberg::tresult PLUGIN_API startGroupEdit() override;
    Steinberg::tresult PLUGIN_API finishGroupEdit() override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

private:
    Steinberg::tresult handle (HandlerCall call);
    std::function<void()> takeInsideAction (const HandlerCall& call);
    void record (const HandlerCall& call);
    void addFault (std::string fault);

    const HandlerBehaviour behaviour;
    mutable std::mutex mutex;
    mutable std::condition_variable called;
    std::vector<HandlerCall> recorded;
    std::vector<HandlerCall> inside;
    int nextSequence = 0;
    std::vector<std::string> recordedFaults;
    std::function<bool (const HandlerCall&)> insideMatches;
    std::function<void()> insideAction;
    std::atomic<int> references { 1 };
    std::atomic<int> inFlight { 0 };
    std::atomic<bool> detached { false };
    std::atomic<bool> poisoned { false };
};

const char* describe (HandlerCall::Kind kind);

} // namespace BareHost
