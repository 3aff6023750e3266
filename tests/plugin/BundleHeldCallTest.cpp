#include "plugin/BareBundleInstance.h"
#include "plugin/barehost/EditorWindow.h"
#include "plugin/barehost/HostThread.h"
#include "plugin/barehost/Latch.h"

#include <algorithm>
#include <thread>

namespace BundleHeldCallTest
{

// A host calls the plug-in whenever it likes, also while a call of the
// plug-in's is inside the host's component handler and waits there: for the
// host's lock, which the calling thread holds, or for the host's UI thread,
// which is the calling thread or waits for it. Hosts written on the VST3
// SDK's interfaces are like that. No host call may then wait for the
// plug-in's thread that is inside the handler: each one returns within a
// second here (or the test reports the hang and leaves the process), and the
// held call reaches the host once the host lets it go. With the editor
// closed the plug-in's calls come from a thread of its own; with it open,
// from the host's UI thread, whose run loop serves the plug-in: a call made
// from the UI thread is then made from inside the handler.

using namespace BareHost;
using namespace std::chrono_literals;

namespace
{
enum class Model
{
    hostLock, // the handler takes the host's lock, which the calling thread holds
    uiThread // the handler runs on the host's UI thread, which calls or waits for the caller
};

enum class Editor
{
    closed,
    open
};

enum class Caller
{
    uiThread,
    worker
};

/** One instance in a host of the model, active at 44100 Hz, its editor
    closed or open. Torn down in a host's order. */
struct Host
{
    Host (Model model, Editor editor)
        : ui ("bare host UI"),
          instance (model == Model::hostLock ? HandlerBehaviour { &hostLock, nullptr } : HandlerBehaviour { nullptr, &ui })
    {
        if (instance.plugin == nullptr)
            return;

        expectWithin (1s, "activating at 44100 Hz", [this] { instance.activate (44100.0); });
        window = std::make_unique<EditorWindow> (instance.plugin->controller(), ui);

        if (editor == Editor::open)
        {
            EXPECT_TRUE (window->open()) << window->error();
            EXPECT_GT (ui.eventHandlerCount(), 0u) << "the UI thread serves the plug-in's messages";
        }

        // What starting up and opening asked of the host has gone out.
        std::this_thread::sleep_for (300ms);
        instance.handler->clearCalls();
    }

    ~Host()
    {
        if (window != nullptr)
            expectWithin (5s, "closing the editor", [this] { window->close(); });
        window.reset();

        if (createdView != nullptr)
            expectWithin (5s, "releasing the view made", [this] { createdView->release(); });

        if (second != nullptr)
            expectWithin (5s, "closing the second instance", [this] { second->close(); });
    }

    BarePlugin& plugin() { return *instance.plugin; }

    HostThread ui;
    std::mutex hostLock;
    BareBundle::Instance instance;
    std::unique_ptr<EditorWindow> window;
    // What the rows make.
    Steinberg::IPlugView* createdView = nullptr;
    std::unique_ptr<BarePlugin> second;
};

/** One call of a host's, made from a thread while the plug-in's call is
    held: prepare runs before, on the test's thread. */
struct Row
{
    const char* call;
    Caller caller;
    Editor editor;
    std::function<void (Host&)> make;
    std::function<void (Host&)> prepare = {};
};

std::vector<Row> rows()
{
    std::vector<Row> table;

    const auto forBoth = [&table] (const char* call, std::initializer_list<Editor> editors,
                                   const std::function<void (Host&)>& make,
                                   const std::function<void (Host&)>& prepare = {})
    {
        for (const auto editor : editors)
            for (const auto caller : { Caller::uiThread, Caller::worker })
                table.push_back ({ call, caller, editor, make, prepare });
    };

    const auto bothEditors = { Editor::closed, Editor::open };

    // The plug-in builds its editor for the first view and keeps it for the
    // next: one view made and let go before leaves the call itself quick.
    forBoth (
        "createView", bothEditors, [] (Host& host) { host.createdView = host.plugin().controller().createView ("editor"); },
        [] (Host& host)
        {
            if (auto* view = host.plugin().controller().createView ("editor"))
                view->release();
        });
    table.push_back ({ "attached", Caller::uiThread, Editor::closed, [] (Host& host) { EXPECT_TRUE (host.window->attach()); },
                       [] (Host& host) { ASSERT_TRUE (host.window->prepare()) << host.window->error(); } });
    forBoth ("removed", { Editor::open }, [] (Host& host) { host.window->remove(); });
    forBoth ("setContentScaleFactor", { Editor::open },
             [] (Host& host) { EXPECT_EQ (host.window->setContentScale (1.5f), Steinberg::kResultTrue); });
    forBoth ("disconnect", bothEditors, [] (Host& host) { host.plugin().disconnect(); });
    forBoth ("terminate", bothEditors, [] (Host& host) { host.plugin().terminateController(); });
    forBoth ("setComponentHandler", bothEditors, [] (Host& host) { host.plugin().setComponentHandler (nullptr); });
    forBoth ("releaseComponent", bothEditors, [] (Host& host) { host.plugin().closeComponent(); });
    // With the editor open its view holds the controller: its release is the last.
    forBoth ("releaseController", { Editor::closed }, [] (Host& host) { host.plugin().closeController(); });
    table.push_back ({ "releaseView", Caller::uiThread, Editor::open, [] (Host& host) { host.window->close(); } });
    forBoth ("createInstance", bothEditors,
             [] (Host& host)
             {
                 std::string error;
                 host.second = BarePlugin::create (host.instance.module, {}, error);
                 EXPECT_NE (host.second, nullptr) << error;
             });

    return table;
}

struct Case
{
    Row row;
    Model model;
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const auto& row : rows())
        for (const auto model : { Model::hostLock, Model::uiThread })
            all.push_back ({ row, model });
    return all;
}

std::string nameOf (const testing::TestParamInfo<Case>& info)
{
    const auto& c = info.param;
    return std::string (c.row.call) + (c.row.caller == Caller::uiThread ? "FromTheUIThread" : "FromAWorker")
           + (c.row.editor == Editor::open ? "EditorOpen" : "EditorClosed")
           + (c.model == Model::hostLock ? "HostLock" : "UIThreadWait");
}

std::string caseText (const Case& c);

void PrintTo (const Case& c, std::ostream* stream)
{
    *stream << caseText (c);
}

std::string caseText (const Case& c)
{
    return std::string (c.row.call) + (c.row.caller == Caller::uiThread ? " from the UI thread" : " from a worker")
           + (c.row.editor == Editor::open ? " with the editor open" : " with the editor closed")
           + (c.model == Model::hostLock ? ", the handler taking the host's lock"
                                         : ", the handler waiting for the UI thread");
}
} // namespace

class BundleHeldCall : public testing::TestWithParam<Case>
{
};

TEST_P (BundleHeldCall, AHostCallReturnsAtOnceAndTheHeldCallReachesTheHostOnceItLetsGo)
{
    const auto& row = GetParam().row;
    const auto model = GetParam().model;
    const auto what = caseText (GetParam());
    Host host (model, row.editor);
    ASSERT_NE (host.instance.plugin, nullptr);

    if (row.prepare)
        row.prepare (host);

    Latch madeStarted, madeFinished, letGo, activated;
    std::optional<HandlerCall> held;

    // The call the test holds: the restart that a new rate's latency sends.
    // With the editor open and the call made from the UI thread, it is made
    // from inside the handler; otherwise the caller holds the host's lock
    // or is, or waits for, the UI thread, and the call waits there.
    const auto make = [&]
    {
        madeStarted.open();
        row.make (host);
        madeFinished.open();
    };

    const auto triggerAndHold = [&]
    {
        host.instance.activate (48000.0);
        held = host.instance.handler->waitForCallInside (5s);
        if (held)
            make();
        else
            ADD_FAILURE() << "no call of the plug-in's came into the handler";
    };

    std::thread worker;
    const auto insideTheHandler = row.editor == Editor::open && row.caller == Caller::uiThread;

    if (insideTheHandler)
    {
        // A host makes its calls on the component one at a time: the UI
        // thread's call waits until the worker's activation has returned.
        host.instance.handler->whileInside (BareBundle::isLatencyRestart,
                                            [&]
                                            {
                                                if (! activated.waitFor (stretched (5s)))
                                                    leaveProcess (what + ": activating at 48000 Hz did not return");
                                                make();
                                            });
        worker = std::thread (
            [&]
            {
                host.instance.activate (48000.0);
                activated.open();
            });
    }
    else
    {
        const auto steps = [&]
        {
            std::unique_lock<std::mutex> lock;
            if (model == Model::hostLock)
                lock = std::unique_lock<std::mutex> (host.hostLock);

            triggerAndHold();
            letGo.open();
        };

        if (model == Model::uiThread && row.caller == Caller::worker)
        {
            // The UI thread waits for the worker: inside the handler when
            // the editor is open (the call comes from there), at a task of
            // the host's otherwise.
            if (row.editor == Editor::open)
                host.instance.handler->whileInside ({}, [&] { letGo.waitFor (stretched (20s)); });
            else
                host.ui.post ([&] { letGo.waitFor (stretched (20s)); });
        }

        if (row.caller == Caller::uiThread)
            host.ui.post (steps);
        else
            worker = std::thread (steps);
    }

    if (! madeStarted.waitFor (stretched (10s)))
        leaveProcess (what + ": the held call never came, so the host's call was never made");
    if (! madeFinished.waitFor (stretched (1s)))
        leaveProcess (what + ": the host's call did not return within a second while a call of the plug-in's was "
                             "inside the host's handler");
    if (worker.joinable())
        worker.join();
    letGo.waitFor (stretched (5s));

    if (insideTheHandler)
        EXPECT_TRUE (host.instance.handler->waitForCall (HandlerCall::Kind::restartComponent, 5s,
                                                         BareBundle::isLatencyRestart))
            << what;
    else if (held)
        EXPECT_TRUE (host.instance.handler->waitForCall (held->kind, 5s, [sequence = held->sequence] (const HandlerCall& call)
                                                         { return call.sequence == sequence; }))
            << what << ": the held " << describe (held->kind) << " never reached the host";

    for (const auto& fault : host.instance.handler->faults())
        ADD_FAILURE() << what << ": " << fault;
}

INSTANTIATE_TEST_SUITE_P (HostCalls, BundleHeldCall, testing::ValuesIn (cases()), nameOf);

// A host may take the whole instance down while a call of the plug-in's is
// inside its handler, and even from inside that call. Nothing waits for the
// call, no call that had not begun reaches the old handler, and the call
// that ends afterwards touches nothing that is gone (the sanitizers' build
// runs these too).
namespace
{
/** Everything of the instance let go as a host does at the end. */
void takeDown (BarePlugin& plugin)
{
    plugin.setComponentHandler (nullptr);
    plugin.closeController();
    plugin.closeComponent();
}

int latencyRestarts (const ComponentHandler& handler)
{
    const auto calls = handler.calls();
    return (int) std::count_if (calls.begin(), calls.end(), BareBundle::isLatencyRestart);
}
} // namespace

TEST (BundleHeldCallTeardown, ACallInsideTheHostOutlivesTheHandlerTheControllerAndTheComponent)
{
    std::mutex hostLock;
    BareBundle::Instance instance ({ &hostLock, nullptr });
    ASSERT_NE (instance.plugin, nullptr);
    expectWithin (1s, "activating at 44100 Hz", [&] { instance.activate (44100.0); });
    std::this_thread::sleep_for (300ms);
    instance.handler->clearCalls();

    std::optional<HandlerCall> held;

    {
        const std::lock_guard<std::mutex> lock (hostLock);
        instance.activate (48000.0);
        held = instance.handler->waitForCallInside (5s);
        ASSERT_TRUE (held.has_value()) << "no call of the plug-in's came into the handler";

        // Another change for the host waits behind the held call.
        instance.activate (96000.0);
        std::this_thread::sleep_for (300ms);

        expectWithin (1s, "clearing the handler, terminating and letting go of the controller and the component",
                      [&] { takeDown (*instance.plugin); });
    }

    EXPECT_TRUE (instance.handler->waitForCall (held->kind, 5s, [sequence = held->sequence] (const HandlerCall& call)
                                                { return call.sequence == sequence; }));
    std::this_thread::sleep_for (300ms);
    EXPECT_EQ (instance.handler->calls().size(), 1u) << "only the held call reached the handler";

    for (const auto& fault : instance.handler->faults())
        ADD_FAILURE() << fault;
}

TEST (BundleHeldCallTeardown, AHostThatTakesTheInstanceDownFromInsideAPluginsCallGetsNoLaterCall)
{
    BareBundle::Instance instance;
    ASSERT_NE (instance.plugin, nullptr);
    expectWithin (1s, "activating at 44100 Hz", [&] { instance.activate (44100.0); });
    std::this_thread::sleep_for (300ms);
    instance.handler->clearCalls();

    Latch activated, done;
    instance.handler->whileInside (BareBundle::isLatencyRestart,
                                   [&]
                                   {
                                       // One host thread at a time activates.
                                       activated.wait();
                                       instance.activate (96000.0);
                                       std::this_thread::sleep_for (300ms);
                                       takeDown (*instance.plugin);
                                       done.open();
                                   });
    instance.activate (48000.0);
    activated.open();

    if (! done.waitFor (stretched (5s)))
        leaveProcess ("taking the instance down from inside the plug-in's call did not end");

    std::this_thread::sleep_for (300ms);
    EXPECT_EQ (latencyRestarts (*instance.handler), 1) << "the restart queued behind the one inside came after all";

    for (const auto& fault : instance.handler->faults())
        ADD_FAILURE() << fault;
}

} // namespace BundleHeldCallTest
