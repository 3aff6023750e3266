#include "plugin/BundleFixture.h"
#include "plugin/barehost/BareModule.h"
#include "plugin/barehost/BarePlugin.h"
#include "plugin/barehost/Deadline.h"
#include "plugin/barehost/EditorWindow.h"
#include "plugin/barehost/HostThread.h"
#include "plugin/barehost/Latch.h"

#include <mutex>
#include <optional>

namespace BundleHostThreadsTest
{

// Hosts written on the VST3 SDK's interfaces call back into their own code
// from the plug-in's calls, synchronously: a component handler that takes
// the host's plug-in lock, which the host holds while it sets up and
// activates the plug-in; one that runs a call from a foreign thread on the
// host's UI thread and waits for it; a UI thread that waits for the host's
// engine thread while the editor is open (the UI thread then dispatches the
// plug-in's messages). No call the host makes may wait for the plug-in's
// message thread, which may be inside such a callback: each of them ends
// within a second here, or the test reports the hang and leaves the process.
// And the plug-in's calls into the handler end before the host has cleared
// it or terminated the controller, and none starts after.

using namespace BareHost;
using namespace std::chrono_literals;

namespace
{
constexpr int blockSize = 512;

/** The delay of the engine's resampler at a host rate, in host samples. */
Steinberg::uint32 expectedLatency (double rateHz)
{
    if (rateHz == 48000.0)
        return 35;
    if (rateHz == 96000.0)
        return 70;
    return 0;
}

bool isLatencyRestart (const HandlerCall& call)
{
    return call.kind == HandlerCall::Kind::restartComponent
           && (call.restartFlags & Steinberg::Vst::kLatencyChanged) != 0;
}

struct BareInstance
{
    explicit BareInstance (HandlerBehaviour behaviour = {})
        : handler (std::make_unique<ComponentHandler> (behaviour)),
          module (HostedPlugin::getBundleLibrary (builtBundle()).getFullPathName().toStdString())
    {
        std::string error;
        InstanceOptions options;
        options.handler = handler.get();
        plugin = BarePlugin::create (module, options, error);
        EXPECT_NE (plugin, nullptr) << error;
    }

    ~BareInstance()
    {
        if (plugin != nullptr)
            expectWithin (5s, "closing the instance", [this] { plugin->close(); });
    }

    /** A host's activation at a rate, from the thread it runs on: off, set
        up, on. The latency is read right after the set-up. */
    Steinberg::uint32 activate (double rateHz, std::mutex* heldLock = nullptr)
    {
        std::optional<std::lock_guard<std::mutex>> held;
        if (heldLock != nullptr)
            held.emplace (*heldLock);

        plugin->setProcessing (false);
        plugin->setActive (false);
        EXPECT_EQ (plugin->setupProcessing (rateHz, blockSize), Steinberg::kResultTrue);
        const auto latency = plugin->latencySamples();
        EXPECT_EQ (plugin->setActive (true), Steinberg::kResultOk);
        plugin->setProcessing (true);
        return latency;
    }

    // Declared so that they go in a host's order: instance, library, and
    // the handler last, to catch calls made through it late.
    std::unique_ptr<ComponentHandler> handler;
    BareModule module;
    std::unique_ptr<BarePlugin> plugin;
};

struct RateChange
{
    const char* what;
    std::optional<double> firstRateHz;
    double rateHz;
};

const RateChange rateChanges[] = {
    { "the first activation at 48000 Hz", std::nullopt, 48000.0 },
    { "the first activation at 96000 Hz", std::nullopt, 96000.0 },
    { "a change from 44100 to 48000 Hz", 44100.0, 48000.0 },
    { "a change from 44100 to 96000 Hz", 44100.0, 96000.0 },
    { "a change from 96000 to 44100 Hz", 96000.0, 44100.0 },
    { "a change from 44100 to 44100 Hz", 44100.0, 44100.0 },
};
} // namespace

TEST (BundleHostThreads, AHostHoldingItsPluginLockThatItsCallbacksTakeActivatesAtEveryRate)
{
    for (const auto& change : rateChanges)
    {
        SCOPED_TRACE (change.what);
        std::mutex hostLock;
        BareInstance instance ({ &hostLock, nullptr });
        ASSERT_NE (instance.plugin, nullptr);

        if (change.firstRateHz)
        {
            expectWithin (1s, std::string ("activating before ") + change.what,
                          [&] { instance.activate (*change.firstRateHz, &hostLock); });
            instance.handler->waitForCall (HandlerCall::Kind::restartComponent, 500ms, isLatencyRestart);
            instance.handler->clearCalls();
        }

        Steinberg::uint32 latency = 0;
        expectWithin (1s, change.what, [&] { latency = instance.activate (change.rateHz, &hostLock); });
        EXPECT_EQ (latency, expectedLatency (change.rateHz)) << "the latency the host reads right after the set-up";

        // The host hears of a new latency once it lets go of its lock.
        const auto latencyChanged =
            expectedLatency (change.rateHz) != expectedLatency (change.firstRateHz.value_or (44100.0));
        EXPECT_EQ (instance.handler->waitForCall (HandlerCall::Kind::restartComponent, latencyChanged ? 5s : 300ms,
                                                  isLatencyRestart),
                   latencyChanged);
    }
}

TEST (BundleHostThreads, AHostThatRunsForeignCallbacksOnItsUIThreadActivatesThereAtEveryRate)
{
    for (const auto& change : rateChanges)
    {
        SCOPED_TRACE (change.what);
        HostThread ui ("bare host UI");
        BareInstance instance ({ nullptr, &ui });
        ASSERT_NE (instance.plugin, nullptr);

        if (change.firstRateHz)
        {
            expectWithin (
                1s, std::string ("activating before ") + change.what, [&] { instance.activate (*change.firstRateHz); },
                &ui);
            instance.handler->waitForCall (HandlerCall::Kind::restartComponent, 500ms, isLatencyRestart);
            instance.handler->clearCalls();
        }

        Steinberg::uint32 latency = 0;
        expectWithin (
            1s, change.what, [&] { latency = instance.activate (change.rateHz); }, &ui);
        EXPECT_EQ (latency, expectedLatency (change.rateHz));

        const auto latencyChanged =
            expectedLatency (change.rateHz) != expectedLatency (change.firstRateHz.value_or (44100.0));
        if (latencyChanged)
            EXPECT_TRUE (instance.handler->waitForCall (HandlerCall::Kind::restartComponent, 5s, isLatencyRestart));
    }
}

TEST (BundleHostThreads, WithTheEditorOpenTheEngineThreadSetsUpActivatesAndSavesWhileTheUIThreadWaitsForIt)
{
    HostThread ui ("bare host UI"), engine ("bare host engine");
    BareInstance instance;
    ASSERT_NE (instance.plugin, nullptr);
    expectWithin (
        1s, "activating at 48000 Hz", [&] { instance.activate (48000.0); }, &engine);

    EditorWindow editor (instance.plugin->controller(), ui);
    ASSERT_TRUE (editor.open()) << editor.error();
    ASSERT_GT (ui.eventHandlerCount(), 0u) << "the UI thread serves the plug-in's messages";
    std::this_thread::sleep_for (300ms);

    std::vector<char> saved;
    expectWithin (
        1s, "saving while the UI thread runs", [&] { saved = instance.plugin->getState(); }, &engine);
    ASSERT_FALSE (saved.empty());

    // The UI thread waits for the engine thread, as a host's UI thread waits
    // for its engine to finish a change of the audio set-up.
    Latch engineDone;
    ui.post ([&] { engineDone.waitFor (10s); });

    expectWithin (
        1s, "setActive (false) while the UI thread waits", [&] { instance.plugin->setActive (false); }, &engine);
    expectWithin (
        1s, "setupProcessing at 96000 Hz while the UI thread waits",
        [&] { instance.plugin->setupProcessing (96000.0, blockSize); }, &engine);
    expectWithin (
        1s, "setActive (true) while the UI thread waits", [&] { instance.plugin->setActive (true); }, &engine);
    std::vector<char> state;
    expectWithin (
        1s, "getState while the UI thread waits", [&] { state = instance.plugin->getState(); }, &engine);
    EXPECT_FALSE (state.empty());
    expectWithin (
        1s, "setState while the UI thread waits", [&] { instance.plugin->setState (saved); }, &engine);
    EXPECT_EQ (instance.plugin->latencySamples(), 70u);

    engineDone.open();
    editor.close();
}

TEST (BundleHostThreads, ThePluginsCallsIntoTheHandlerEndBeforeTheHostClearsItOrTerminatesTheController)
{
    // A call of the plug-in's message thread into the handler that is still
    // running when the host clears the handler: here it waits for the host's
    // lock, which another thread of the host holds for a moment.
    enum class Detach
    {
        clearHandler,
        terminateController
    };

    for (const auto detach : { Detach::clearHandler, Detach::terminateController })
    {
        SCOPED_TRACE (detach == Detach::clearHandler ? "clearing the handler" : "terminating the controller");
        std::mutex hostLock;
        BareInstance instance ({ &hostLock, nullptr });
        ASSERT_NE (instance.plugin, nullptr);
        expectWithin (1s, "activating at 44100 Hz", [&] { instance.activate (44100.0); });

        Latch lockHeld;
        std::thread otherHostThread (
            [&]
            {
                const std::lock_guard<std::mutex> lock (hostLock);
                lockHeld.open();
                std::this_thread::sleep_for (150ms);
            });
        lockHeld.wait();

        // The latency of the new rate reaches the handler from the plug-in's
        // message thread, where it waits for the lock.
        expectWithin (1s, "setting up at 48000 Hz", [&] { instance.plugin->setupProcessing (48000.0, blockSize); });
        for (int wait = 0; wait < 200 && instance.handler->callsInFlight() == 0; ++wait)
            std::this_thread::sleep_for (5ms);
        EXPECT_GT (instance.handler->callsInFlight(), 0) << "the test's call into the handler did not come";

        expectWithin (1s, "detaching the handler",
                      [&]
                      {
                          if (detach == Detach::clearHandler)
                          {
                              instance.plugin->setComponentHandler (nullptr);
                          }
                          else
                          {
                              instance.plugin->controller().terminate();
                              instance.handler->hostDetached();
                          }
                      });
        otherHostThread.join();

        std::this_thread::sleep_for (100ms);
        for (const auto& fault : instance.handler->faults())
            ADD_FAILURE() << fault;
    }
}

TEST (BundleHostThreads, AHostThatClearsItsHandlerHoldingTheLockItsCallbacksTakeDoesNotHang)
{
    // The one call that cannot end first: it waits for the very lock the
    // host holds while it clears the handler. The host is not kept waiting
    // for it, and the call still reaches a handler the host had not yet
    // released.
    std::mutex hostLock;
    BareInstance instance ({ &hostLock, nullptr });
    ASSERT_NE (instance.plugin, nullptr);
    expectWithin (1s, "activating at 44100 Hz", [&] { instance.activate (44100.0); });

    expectWithin (1s, "setting up at 48000 Hz and clearing the handler under the host's lock",
                  [&]
                  {
                      const std::lock_guard<std::mutex> lock (hostLock);
                      instance.plugin->setupProcessing (48000.0, blockSize);

                      for (int wait = 0; wait < 100 && instance.handler->callsInFlight() == 0; ++wait)
                          std::this_thread::sleep_for (5ms);

                      instance.plugin->setComponentHandler (nullptr);
                  });

    std::this_thread::sleep_for (100ms);
    for (const auto& fault : instance.handler->faults())
        EXPECT_EQ (fault.find ("after the host released it"), std::string::npos) << fault;
}

} // namespace BundleHostThreadsTest
