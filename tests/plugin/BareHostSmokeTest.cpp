#include "plugin/BareHostStateEdit.h"
#include "plugin/BundleFixture.h"
#include "plugin/barehost/BareModule.h"
#include "plugin/barehost/BarePlugin.h"
#include "plugin/barehost/Deadline.h"
#include "plugin/barehost/EditorWindow.h"
#include "plugin/barehost/HostThread.h"

#include <algorithm>
#include <cmath>

namespace BareHostSmokeTest
{

// The bare host is the fixture of the tests that need a host calling back
// synchronously and from threads of its own; this shows the kit itself works
// with the bundle before any such test leans on it.

using namespace BareHost;
using namespace std::chrono_literals;

namespace
{
float peakOf (const BlockOutput& block)
{
    float peak = 0.0f;
    for (const auto& channel : block.channels)
        for (const auto sample : channel)
            peak = std::max (peak, std::isfinite (sample) ? std::abs (sample) : INFINITY);
    return peak;
}
} // namespace

TEST (BareHostSmoke, LoadsRendersRestoresShowsTheEditorAndClosesInAHostsOrder)
{
    // Declared so that they go in a host's order: instance, UI thread,
    // library, and the handler last, to catch calls made through it late.
    auto handler = std::make_unique<ComponentHandler>();
    BareModule module (HostedPlugin::getBundleLibrary (builtBundle()).getFullPathName().toStdString());
    ASSERT_NE (module.factory(), nullptr) << module.error();
    HostThread ui ("bare host UI");

    std::string error;
    InstanceOptions options;
    options.handler = handler.get();
    auto plugin = BarePlugin::create (module, options, error);
    ASSERT_NE (plugin, nullptr) << error;

    bool started = false;
    expectWithin (10s, "activating at 48000 Hz", [&] { started = plugin->start (48000.0, 512); });
    ASSERT_TRUE (started);
    EXPECT_TRUE (handler->waitForCall (HandlerCall::Kind::restartComponent, 5s,
                                       [] (const HandlerCall& call)
                                       { return (call.restartFlags & Steinberg::Vst::kLatencyChanged) != 0; }))
        << "the host heard of the latency at 48000 Hz";

    // A held note sounds, played straight by the voice.
    ASSERT_TRUE (setParameterInBareState (*plugin, "Play Mode", "External"));
    BlockInput block;
    block.events = { noteOn (100, 45) };
    float peak = peakOf (plugin->process (block));
    block.events.clear();
    for (int i = 0; i < 20; ++i)
    {
        const auto output = plugin->process (block);
        ASSERT_EQ (output.result, Steinberg::kResultOk);
        ASSERT_EQ (output.channels.size(), 2u);
        peak = std::max (peak, peakOf (output));
    }
    EXPECT_GT (peak, 0.01f);
    EXPECT_TRUE (std::isfinite (peak));

    // A parameter point changes the state; restoring the saved state undoes it.
    const auto volume = plugin->findParameter ("Output Volume");
    ASSERT_TRUE (volume.has_value());
    const auto saved = plugin->getState();
    ASSERT_FALSE (saved.empty());
    const auto savedVolume = plugin->getParamNormalized (*volume);
    block.parameterChanges = { { *volume, 0, savedVolume > 0.5 ? 0.0 : 1.0 } };
    plugin->process (block);
    EXPECT_NE (plugin->getState(), saved);
    EXPECT_EQ (plugin->setState (saved), Steinberg::kResultOk);
    EXPECT_NEAR (plugin->getParamNormalized (*volume), savedVolume, 1.0e-6);

    // The editor opens in the host's window on the UI thread, whose run loop
    // then serves the plug-in, and closes again.
    {
        EditorWindow editor (plugin->controller(), ui);
        ASSERT_TRUE (editor.open()) << editor.error();
        EXPECT_GT (editor.size().getWidth(), 0);
        EXPECT_GT (editor.size().getHeight(), 0);
        EXPECT_GT (ui.eventHandlerCount(), 0u) << "the plug-in's events are served by the UI thread's run loop";
        std::this_thread::sleep_for (300ms);
        editor.close();
        EXPECT_FALSE (editor.isOpen());
    }

    expectWithin (10s, "closing the instance", [&] { plugin->close(); });
    for (const auto& fault : handler->faults())
        ADD_FAILURE() << fault;
    EXPECT_TRUE (handler->isPoisoned()) << "the plug-in gave back every reference to the handler it took";
}

} // namespace BareHostSmokeTest
