#include "plugin/BareBundleInstance.h"
#include "plugin/barehost/EditorWindow.h"
#include "plugin/barehost/HostThread.h"
#include "plugin/barehost/Latch.h"

#include <public.sdk/source/common/memorystream.h>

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
// (BundleHeldCallTest makes every other call of a host's while a call of the
// plug-in's is held inside the handler.)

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

using BareInstance = BareBundle::Instance;
using BareBundle::isLatencyRestart;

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

TEST (BundleHostThreads, TheUIThreadsCallsRunBesideAnotherThreadsSavesAndRestores)
{
    // Once an editor is attached the host's UI thread is JUCE's message
    // thread, also in the calls it makes outside its run loop's callbacks:
    // a second view, the content scale, the component's state handed to the
    // controller, parameter values, texts and information. Another thread of
    // the host's saves and restores meanwhile. (The thread-sanitized build
    // of these tests finds any access of the two that nothing orders.)
    HostThread ui ("bare host UI"), engine ("bare host engine");
    BareInstance instance ({ nullptr, &ui });
    ASSERT_NE (instance.plugin, nullptr);
    auto& plugin = *instance.plugin;
    expectWithin (
        1s, "activating at 48000 Hz", [&] { instance.activate (48000.0); }, &engine);

    EditorWindow editor (plugin.controller(), ui);
    ASSERT_TRUE (editor.open()) << editor.error();
    std::vector<char> saved;
    expectWithin (
        1s, "saving", [&] { saved = plugin.getState(); }, &engine);

    std::atomic<bool> stop { false };
    std::atomic<int> restores { 0 };
    std::thread savesAndRestores (
        [&]
        {
            while (! stop)
            {
                plugin.getState();
                plugin.setState (saved);
                ++restores;
            }
        });

    const auto cutoff = plugin.findParameter ("Cutoff");
    ASSERT_TRUE (cutoff.has_value());
    const auto until = std::chrono::steady_clock::now() + 1500ms;

    for (int turn = 0; std::chrono::steady_clock::now() < until; ++turn)
    {
        expectWithin (
            5s, "the UI thread's calls",
            [&]
            {
                auto& controller = plugin.controller();
                if (auto* second = controller.createView (Steinberg::Vst::ViewType::kEditor))
                    second->release();

                editor.setContentScale (turn % 2 == 0 ? 1.25f : 1.0f);
                Steinberg::ViewRect size;
                editor.plugView()->getSize (&size);

                Steinberg::MemoryStream stream (saved.data(), static_cast<Steinberg::TSize> (saved.size()));
                controller.setComponentState (&stream);

                controller.setParamNormalized (*cutoff, (turn % 10) / 10.0);
                Steinberg::Vst::String128 text {};
                controller.getParamStringByValue (*cutoff, controller.getParamNormalized (*cutoff), text);
                Steinberg::Vst::ParameterInfo info {};
                controller.getParameterInfo (turn % controller.getParameterCount(), info);
            },
            &ui);
    }

    stop = true;
    savesAndRestores.join();
    EXPECT_GT (restores.load(), 0);
    editor.close();
}

TEST (BundleHostThreads, AHostThatClearsItsHandlerHoldingTheLockItsCallbacksTakeDoesNotHang)
{
    // The call cannot end first: it waits for the very lock the host holds
    // while it clears the handler. The host is not kept waiting for it, and
    // the call still reaches the handler, which the host has not released.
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

    EXPECT_TRUE (instance.handler->waitForCall (HandlerCall::Kind::restartComponent, 5s, isLatencyRestart));
    std::this_thread::sleep_for (100ms);
    for (const auto& fault : instance.handler->faults())
        ADD_FAILURE() << fault;
}

} // namespace BundleHostThreadsTest
