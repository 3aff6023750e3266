#include "plugin/BundleFixture.h"
#include "plugin/Vst3Component.h"
#include "tools/hostkit/StateParameters.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <atomic>
#include <thread>

namespace BundleControllerConnectionTest
{

// On Linux the plug-in runs its own message thread, which tells the edit
// controllers listening to it of changes (latency, parameter information, a
// changed project) while the host connects or terminates a controller from
// its own thread. A call that visited the controller's parameters while the
// host was still adding them read freed memory and crashed the host now and
// then, as an instance started. The parameters are guarded, but the host's
// thread never waits for the plug-in's message thread while that thread is
// inside a call to the host: the host's callback may be waiting for it.

namespace
{
/** A host's component handler that holds the plug-in's message thread inside
    the first restart the plug-in asks for, until the test lets it go. */
struct HoldingComponentHandler final : Steinberg::Vst::IComponentHandler
{
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::Vst::IComponentHandler::iid)
            || Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::FUnknown::iid))
        {
            *object = this;
            return Steinberg::kResultOk;
        }

        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }

    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override
    {
        if (! held.exchange (true))
        {
            entered.signal();
            // Bounded, so that a plug-in that waits for this thread cannot
            // hang the test.
            released.wait (10000);
        }

        return Steinberg::kResultOk;
    }

    std::atomic<bool> held { false };
    juce::WaitableEvent entered, released;
};

/** A second edit controller of the component, made and initialised as a
    host makes one, not yet connected. */
Steinberg::IPtr<Steinberg::Vst::IEditController> createController (Steinberg::IPluginFactory& factory,
                                                                   Steinberg::Vst::IComponent& component)
{
    Steinberg::TUID controllerId {};
    if (component.getControllerClassId (controllerId) != Steinberg::kResultOk)
        return {};

    Steinberg::Vst::IEditController* controller = nullptr;
    if (factory.createInstance (controllerId, Steinberg::Vst::IEditController::iid, (void**) &controller)
            != Steinberg::kResultOk
        || controller == nullptr)
        return {};

    Steinberg::IPtr<Steinberg::Vst::IEditController> owned (controller, false);
    return owned->initialize (nullptr) == Steinberg::kResultOk ? owned : nullptr;
}

bool connect (Steinberg::Vst::IEditController& controller, Steinberg::Vst::IComponent& component)
{
    Steinberg::FUnknownPtr<Steinberg::Vst::IConnectionPoint> controllerPoint (&controller);
    Steinberg::FUnknownPtr<Steinberg::Vst::IConnectionPoint> componentPoint (&component);
    return controllerPoint != nullptr && componentPoint != nullptr
           && controllerPoint->connect (componentPoint) == Steinberg::kResultOk;
}
} // namespace

TEST (BundleControllerConnection, AControllerConnectsAtOnceWhileThePluginsMessageThreadIsInsideACallToTheHost)
{
    auto plugin = loadBuiltBundle (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    auto* component = findComponent (plugin->getInstance());
    ASSERT_NE (component, nullptr);
    auto processor = findAudioProcessor (plugin->getInstance());
    ASSERT_NE (processor, nullptr);
    const Vst3Factory library (HostedPlugin::getBundleLibrary (builtBundle()));
    auto* factory = library.get();
    ASSERT_NE (factory, nullptr);

    // A controller whose handler the plug-in's message thread calls when the
    // latency changes, and which the test holds there.
    HoldingComponentHandler handler;
    auto listening = createController (*factory, *component);
    ASSERT_NE (listening, nullptr);
    ASSERT_EQ (listening->setComponentHandler (&handler), Steinberg::kResultOk);
    ASSERT_TRUE (connect (*listening, *component));

    auto setup = realtimeProcessSetup (96000.0, 512);
    ASSERT_EQ (processor->setupProcessing (setup), Steinberg::kResultTrue);
    ASSERT_TRUE (handler.entered.wait (10000)) << "the plug-in's message thread told the controller of the latency";

    // While that thread is inside its call, another controller connects, and
    // is whole when it has.
    auto connecting = createController (*factory, *component);
    ASSERT_NE (connecting, nullptr);
    juce::WaitableEvent connected;
    std::atomic<bool> connectedWell { false };
    std::thread host ([&]
    {
        connectedWell = connect (*connecting, *component);
        connected.signal();
    });

    EXPECT_TRUE (connected.wait (1000)) << "the connection waited for the plug-in's message thread";
    handler.released.signal();
    host.join();
    EXPECT_TRUE (connectedWell.load());
    EXPECT_GT (connecting->getParameterCount(), 0);
    EXPECT_EQ (connecting->getParameterCount(), listening->getParameterCount());

    connecting->terminate();
    listening->terminate();
}

TEST (BundleControllerConnection, ControllersComeAndGoWhileThePluginTellsThemOfChanges)
{
    // A restore that changes a setting the host does not automate makes the
    // editor tell the host of changes, and each notice visits every connected
    // controller's parameters on the plug-in's message thread, while the
    // host's thread connects and terminates controllers. Under the
    // sanitizers a visit of parameters being added or removed is a report.
    auto plugin = loadBuiltBundle (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    auto* component = findComponent (plugin->getInstance());
    ASSERT_NE (component, nullptr);
    const Vst3Factory library (HostedPlugin::getBundleLibrary (builtBundle()));
    auto* factory = library.get();
    ASSERT_NE (factory, nullptr);

    juce::MemoryBlock states[2];
    plugin->getInstance().getStateInformation (states[0]);
    ASSERT_TRUE (setParameterInState (*plugin, "Pitch Bend Range", "7").wasOk());
    plugin->getInstance().getStateInformation (states[1]);

    // A count, not a time: the sanitized builds run it some ten times slower.
    constexpr int restores = 60;
    int connections = 0, incomplete = 0;

    for (int restore = 0; restore < restores; ++restore)
    {
        const auto& state = states[restore % 2];
        plugin->getInstance().setStateInformation (state.getData(), (int) state.getSize());

        auto controller = createController (*factory, *component);
        ASSERT_NE (controller, nullptr);
        ASSERT_TRUE (connect (*controller, *component));
        incomplete += controller->getParameterCount() > 0 ? 0 : 1;
        ++connections;
        juce::Thread::sleep (1);
        controller->terminate();
    }

    EXPECT_EQ (connections, restores);
    EXPECT_EQ (incomplete, 0);
}

} // namespace BundleControllerConnectionTest
