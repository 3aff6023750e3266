#pragma once

#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cstdint>
#include <deque>
#include <memory>

/** The calls the plug-in makes to the host on its own, from a step of its
    message loop, a timer or a notice: the component handler's
    restartComponent, setDirty, beginEdit, performEdit and endEdit, and the
    plug frame's resizeView. A step holds the message thread's role
    (MessageRole), which a host's thread may be waiting for while the host's
    callback waits for that thread in turn (it holds a lock the callback
    takes, or it is the UI thread the callback runs on). So a step only
    queues its calls, and they go out in order after it, holding no role and
    no lock of the plug-in's:
    - from the host's UI thread while its run loop serves the plug-in (an
      editor is open): at its next run-loop callback, after the dispatch;
    - otherwise from a thread of the library's own, which no call of the
      host's ever waits for or joins.

    A call made in a step waits for that step to end even when a call made
    outside any step wakes the sender meanwhile; an outbox's calls keep their
    order.

    A call into the host uses only what it owns: its own references to the
    handler or the view, and its arguments. An edit controller keeps its
    calls in an Outbox, which the sender keeps alive while it sends, so that
    a host may clear its handler, terminate and release the controller, or
    release the view, while a call of the plug-in's is inside the host (even
    from inside that call): none of these waits for it, and a call that ends
    after the controller is gone touches nothing of it. What is queued when
    the host clears its handler or terminates never reaches the old handler;
    the sender asks again right before each call, so that only a call being
    made at that very moment can still arrive. A handler swapped for another
    one gets what is still queued.

    Queued calls fold where the host could not tell the difference, so that a
    sender held in the host neither grows its queue nor sends stale values:
    restarts merge their flags, a dirty mark is queued once, a performEdit of
    a parameter replaces the one still queued since its last gesture mark,
    and a view's resize keeps only its last size. The host's own writes drop
    the edits they overwrite, and a save drops a dirty mark not yet sent.

    Any thread but the audio thread: queueing takes a short lock of the
    sender's own and may allocate. */
namespace HostCallSender
{
/** The view's side of a queued resize: calls its current frame's
    resizeView with the size, when the view still has a frame. */
class ViewResizer
{
public:
    virtual ~ViewResizer() = default;
    virtual void resizeInHost (Steinberg::ViewRect size) = 0;
};

/** One edit controller's calls to its host. */
class Outbox : public std::enable_shared_from_this<Outbox>
{
public:
    static std::shared_ptr<Outbox> create();

    /** The host's component handler, or none. Calls queued for a handler that
        is cleared are dropped; a call already inside the old handler goes on
        with its own reference. Both may be null; the sender takes its own
        references. Never waits for a call inside the host. */
    void setHandler (Steinberg::Vst::IComponentHandler* handler, Steinberg::Vst::IComponentHandler2* handler2);

    /** The controller is terminating: the handler is let go, what is queued is
        dropped, and later calls are refused. */
    void close();

    struct Handlers
    {
        Steinberg::IPtr<Steinberg::Vst::IComponentHandler> handler;
        Steinberg::IPtr<Steinberg::Vst::IComponentHandler2> handler2;
    };

    /** The handler as it is now, for a call made inside one of the host's own
        calls, which stays where it is. */
    Handlers getHandlers();

    void restartComponent (Steinberg::int32 flags);
    void markDirty();
    void beginEdit (Steinberg::Vst::ParamID id);
    void performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized);
    void endEdit (Steinberg::Vst::ParamID id);
    /** The resizer is the view: the queued call keeps a reference to it. */
    void resizeView (Steinberg::IPlugView& view, ViewResizer& resizer, Steinberg::ViewRect size);

    /** A save holds every change made before it: a mark not yet sent goes. */
    void cancelDirtyMark();
    /** The host wrote every parameter's value (a state), or this one's: the
        edits not yet sent are stale. Gesture marks stay. */
    void dropEdits();
    void dropEdits (Steinberg::Vst::ParamID id);
    /** The view was removed from its frame. */
    void dropResizes (Steinberg::IPlugView& view);

    /** How many calls wait to be sent (folded ones count once). */
    size_t queuedCount();

    struct Call
    {
        enum class Kind
        {
            restart,
            dirty,
            beginEdit,
            performEdit,
            endEdit,
            resize
        };

        explicit Call (Kind kindOfCall) noexcept : kind (kindOfCall) {}

        Kind kind;
        Steinberg::int32 flags = 0;
        Steinberg::Vst::ParamID id = 0;
        Steinberg::Vst::ParamValue value = 0.0;
        /** Lets go of the view's reference. (The SDK's IPtr moves by copying
            under some compilers, which would count references, and so call
            into an object, wherever a queue shifts its calls.) */
        struct ViewRelease
        {
            void operator() (Steinberg::IPlugView* view) const { view->release(); }
        };

        std::unique_ptr<Steinberg::IPlugView, ViewRelease> view;
        ViewResizer* resizer = nullptr;
        Steinberg::ViewRect size {};
        // The step (MessageRole::currentStep) that made or last changed the
        // call, until it ends; 0: the call may go out.
        std::uint64_t step = 0;
    };

private:
    Outbox() = default;
    friend struct Sender;

    std::deque<Call> calls;
    std::shared_ptr<const Handlers> handlers;
    bool closed = false;
    bool scheduled = false;
};

/** A run loop of the host's serves the plug-in now (JUCE's message thread is
    the host's UI thread): the waker asks it for a callback, and the calls go
    out from there. Null: none does, and a thread of the library's sends. */
void setRunLoopWaker (void (*waker)());

/** Around a callback of the host's run loop, with its dispatch inside: when
    it ends (after the dispatch has let go of the role) the calls queued so
    far go out from this thread. A step that ends inside it leaves them to
    it rather than asking the run loop again. */
class ScopedRunLoopCallback
{
public:
    ScopedRunLoopCallback() noexcept;
    ~ScopedRunLoopCallback();

    ScopedRunLoopCallback (const ScopedRunLoopCallback&) = delete;
    ScopedRunLoopCallback& operator= (const ScopedRunLoopCallback&) = delete;

private:
    const bool outermost;
};

/** Called by MessageRole when a step ends: sends what it queued. Lock-free
    when nothing is queued. */
void stepEnded (std::uint64_t step) noexcept;
} // namespace HostCallSender
