/*
 * Funnels the plug-in's edit, restart, dirty, editor and group callbacks into handle(), which
 * notes a fault if the host has already let go, lists the call as inside, runs it under the
 * configured lock or on the UI thread, and then records it. Waiting tests share one mutex and one
 * condition variable, notified both on entry and on recording. Reference counting only sets a mark
 * and deletes nothing, so a late call still reaches a live object and becomes a fault line.
 */
#include "plugin/barehost/ComponentHandler.h"

#include "plugin/barehost/Deadline.h"
#include "plugin/barehost/HostThread.h"

#include <algorithm>
#include <utility>

namespace BareHost
{

ComponentHandler::ComponentHandler (HandlerBehaviour behaviourToUse) : behaviour (behaviourToUse)
{
}

Steinberg::tresult ComponentHandler::handle (HandlerCall call)
{
    // Stamped before any hand-over, because run may execute on the UI thread and later than the
    // plug-in's call.
    call.thread = std::this_thread::get_id();
    call.at = std::chrono::steady_clock::now();

    // The host's marks are read before the call counts as inside: a test
    // that waits for a call inside may clear the handler at once.
    ++inFlight;
    // Poisoned is tested first, so a call that comes after both marks yields one fault, the one
    // about the release.
    if (poisoned.load())
        addFault (std::string ("the plug-in called ") + describe (call.kind)
                  + " through the handler after the host released it");
    else if (detached.load())
        addFault (std::string ("the plug-in called ") + describe (call.kind)
                  + " after the host cleared its handler or terminated the controller");

    {
        // Numbering and listing share one lock, which keeps inside sorted by sequence with the
        // oldest call in front.
        const std::lock_guard<std::mutex> lock (mutex);
        call.sequence = nextSequence++;
        inside.push_back (call);
    }
    called.notify_all();

    // Holds call by reference, so handle() must not return before run has finished.
    const auto run = [this, &call]
    {
        // Starts out owning no mutex; if hostLock is set, it stays held through the action and the
        // recording.
        std::unique_lock<std::mutex> lock;
        if (behaviour.hostLock != nullptr)
            lock = std::unique_lock<std::mutex> (*behaviour.hostLock);

        // Taken under the mutex but run outside it, so the action may itself use calls() or
        // clearCalls().
        if (auto action = takeInsideAction (call))
            action();

        record (call);
    };

    // A call already on the UI thread runs directly, as a thread waiting for itself would never
    // reach the task.
    if (behaviour.uiThread != nullptr && ! behaviour.uiThread->isCurrentThread())
        behaviour.uiThread->runAndWait (run);
    else
        run();

    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Matched by sequence because calls may leave in another order than they came: if 0 and 1
        // are inside and 1 leaves first, 0 must stay.
        inside.erase (std::remove_if (inside.begin(), inside.end(),
                                      [&call] (const HandlerCall& entered) { return entered.sequence == call.sequence; }),
                      inside.end());
    }
    --inFlight;
    // The plug-in gets kResultOk even for a faulty call; the fault shows only in faults().
    return Steinberg::kResultOk;
}

bool ComponentHandler::waitUntilReleased (std::chrono::milliseconds timeout) const
{
    const auto until = std::chrono::steady_clock::now() + stretched (timeout);
    // The release that poisons it writes that mark last.
    while (! poisoned.load())
    {
        // Polled, since release() sets the mark without notifying the condition variable.
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}

std::optional<HandlerCall> ComponentHandler::waitForCallInside (std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock (mutex);
    if (! called.wait_for (lock, stretched (timeout), [this] { return ! inside.empty(); }))
        return std::nullopt;
    return inside.front();
}

// Appends as calls finish, so the list is in order of completion while sequence keeps the order of
// entry.
void ComponentHandler::record (const HandlerCall& call)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        recorded.push_back (call);
    }
    called.notify_all();
}

// Takes the mutex, which is not recursive, so callers must not hold it.
void ComponentHandler::addFault (std::string fault)
{
    const std::lock_guard<std::mutex> lock (mutex);
    recordedFaults.push_back (std::move (fault));
}

std::vector<HandlerCall> ComponentHandler::calls() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return recorded;
}

std::vector<HandlerCall> ComponentHandler::callsOf (HandlerCall::Kind kind) const
{
    std::vector<HandlerCall> found;
    // Works on the copy from calls(), so the mutex is free during the loop.
    for (const auto& call : calls())
        if (call.kind == kind)
            found.push_back (call);
    return found;
}

// The predicate runs with the mutex held and must not call back into this handler.
bool ComponentHandler::waitForCall (HandlerCall::Kind kind, std::chrono::milliseconds timeout,
                                    const std::function<bool (const HandlerCall&)>& matches) const
{
    std::unique_lock<std::mutex> lock (mutex);
    return called.wait_for (lock, stretched (timeout),
                            [&]
                            {
                                for (const auto& call : recorded)
                                    if (call.kind == kind && (! matches || matches (call)))
                                        return true;
                                return false;
                            });
}

// Numbering goes on: after calls 0, 1 and 2 are cleared, the next is still 3. Faults stay too.
void ComponentHandler::clearCalls()
{
    const std::lock_guard<std::mutex> lock (mutex);
    recorded.clear();
}

void ComponentHandler::hostDetached()
{
    detached.store (true);
}

// There is one slot, so a second request replaces a pending one. An empty predicate matches the
// next call of any kind.
void ComponentHandler::whileInside (std::function<bool (const HandlerCall&)> matches, std::function<void()> action)
{
    const std::lock_guard<std::mutex> lock (mutex);
    insideMatches = std::move (matches);
    insideAction = std::move (action);
}

std::function<void()> ComponentHandler::takeInsideAction (const HandlerCall& call)
{
    const std::lock_guard<std::mutex> lock (mutex);
    if (! insideAction || (insideMatches && ! insideMatches (call)))
        return {};

    insideMatches = {};
    // Emptied under the same lock that found it, so two simultaneous calls cannot both run the
    // action.
    return std::exchange (insideAction, {});
}

std::vector<std::string> ComponentHandler::faults() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return recordedFaults;
}

Steinberg::tresult PLUGIN_API ComponentHandler::beginEdit (Steinberg::Vst::ParamID id)
{
    HandlerCall call { HandlerCall::Kind::beginEdit };
    call.parameterId = id;
    return handle (call);
}

Steinberg::tresult PLUGIN_API ComponentHandler::performEdit (Steinberg::Vst::ParamID id,
                                                             Steinberg::Vst::ParamValue valueNormalized)
{
    HandlerCall call { HandlerCall::Kind::performEdit };
    call.parameterId = id;
    call.value = valueNormalized;
    return handle (call);
}

Steinberg::tresult PLUGIN_API ComponentHandler::endEdit (Steinberg::Vst::ParamID id)
{
    HandlerCall call { HandlerCall::Kind::endEdit };
    call.parameterId = id;
    return handle (call);
}

Steinberg::tresult PLUGIN_API ComponentHandler::restartComponent (Steinberg::int32 flags)
{
    HandlerCall call { HandlerCall::Kind::restartComponent };
    call.restartFlags = flags;
    return handle (call);
}

Steinberg::tresult PLUGIN_API ComponentHandler::setDirty (Steinberg::TBool state)
{
    HandlerCall call { HandlerCall::Kind::setDirty };
    call.dirty = state != 0;
    return handle (call);
}

Steinberg::tresult PLUGIN_API ComponentHandler::requestOpenEditor (Steinberg::FIDString)
{
    return handle (HandlerCall { HandlerCall::Kind::requestOpenEditor });
}

Steinberg::tresult PLUGIN_API ComponentHandler::startGroupEdit()
{
    return handle (HandlerCall { HandlerCall::Kind::startGroupEdit });
}

Steinberg::tresult PLUGIN_API ComponentHandler::finishGroupEdit()
{
    return handle (HandlerCall { HandlerCall::Kind::finishGroupEdit });
}

// Both bases derive from FUnknown, so that request is answered through the IComponentHandler side,
// which gives one stable identity pointer. A successful query adds a reference the caller must
// release.
Steinberg::tresult PLUGIN_API ComponentHandler::queryInterface (const Steinberg::TUID iid, void** object)
{
    using namespace Steinberg;
    if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, Vst::IComponentHandler::iid))
        *object = static_cast<Vst::IComponentHandler*> (this);
    else if (FUnknownPrivate::iidEqual (iid, Vst::IComponentHandler2::iid))
        *object = static_cast<Vst::IComponentHandler2*> (this);
    else
    {
        *object = nullptr;
        return kNoInterface;
    }

    addRef();
    return kResultOk;
}

Steinberg::uint32 PLUGIN_API ComponentHandler::addRef()
{
    if (poisoned.load())
        addFault ("the plug-in took a reference to the handler after the host released it");
    return static_cast<Steinberg::uint32> (++references);
}

// Going from 1 to 0 poisons the handler; a further release reaches -1, adds a fault and returns 0,
// since -1 cast to unsigned would look like a huge count.
Steinberg::uint32 PLUGIN_API ComponentHandler::release()
{
    const auto left = --references;
    if (left == 0)
        poisoned.store (true);
    else if (left < 0)
        addFault ("the plug-in released the handler more often than it took it");
    return static_cast<Steinberg::uint32> (std::max (0, left));
}

const char* describe (HandlerCall::Kind kind)
{
    switch (kind)
    {
        case HandlerCall::Kind::restartComponent: return "restartComponent";
        case HandlerCall::Kind::setDirty: return "setDirty";
        case HandlerCall::Kind::beginEdit: return "beginEdit";
        case HandlerCall::Kind::performEdit: return "performEdit";
        case HandlerCall::Kind::endEdit: return "endEdit";
        case HandlerCall::Kind::requestOpenEditor: return "requestOpenEditor";
        case HandlerCall::Kind::startGroupEdit: return "startGroupEdit";
        case HandlerCall::Kind::finishGroupEdit: return "finishGroupEdit";
    }
    return "?";
}

} // namespace BareHost
