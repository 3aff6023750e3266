#include "plugin/BundleFixture.h"
#include "plugin/Vst3Component.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <atomic>
#include <thread>

namespace BundleControllerConnectionTest
{

// On Linux the plug-in runs its own message thread, which tells the edit
// controllers listening to it of changes (latency, parameter information, a
// changed project) while the host connects a new controller from its own
// thread. A call that visited the controller's parameters while the host was
// still adding them read freed memory and crashed the host now and then, as
// an instance started. The controller now connects only between two calls
// of that thread, as it already terminates.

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

TEST (BundleControllerConnection, AControllerConnectsOnlyBetweenTwoCallsOfThePluginsMessageThread)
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

    // While that thread is inside its call, another controller connects.
    auto connecting = createController (*factory, *component);
    ASSERT_NE (connecting, nullptr);
    std::atomic<bool> connected { false }, connectedWell { false };
    std::thread host ([&]
    {
        connectedWell = connect (*connecting, *component);
        connected = true;
    });

    juce::Thread::sleep (300);
    EXPECT_FALSE (connected.load()) << "the controller connected while the plug-in's message thread was in a call";

    handler.released.signal();
    host.join();
    EXPECT_TRUE (connectedWell.load());

    connecting->terminate();
    listening->terminate();
}

} // namespace BundleControllerConnectionTest
