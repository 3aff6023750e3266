#include "plugin/BareBundleInstance.h"
#include "plugin/BareHostStateEdit.h"
#include "plugin/barehost/EditorWindow.h"
#include "plugin/barehost/HostThread.h"
#include "plugin/barehost/Latch.h"
#include "plugin/barehost/ProcessLists.h"

#include <thread>

namespace BundleProjectMarkTest
{

// Each change of what the plug-in stores marks the host's project changed
// once (IComponentHandler2::setDirty), however the host's own calls fall
// around it: a notice that comes while a host's thread sets up processing
// keeps its mark, a change made right after a restore from another thread
// marks it too, and a save that holds the change drops a mark still waiting
// to be sent. The change is one of the play mode, which the host
// sees as no parameter of its own: a MIDI controller mapped to it turns it
// inside the audio callback, and the plug-in notices on its message thread.

using namespace BareHost;
using namespace std::chrono_literals;

namespace
{
bool isMark (const HandlerCall& call)
{
    return call.kind == HandlerCall::Kind::setDirty && call.dirty;
}

constexpr int playModeController = 20;

/** An instance at 44100 Hz whose play mode a MIDI controller turns, its
    start-up told. */
void startWithThePlayModeMapped (BareBundle::Instance& instance)
{
    expectWithin (1s, "activating at 44100 Hz", [&] { instance.activate (44100.0); });
    ASSERT_TRUE (editBareStateXml (*instance.plugin, [] (juce::XmlElement& state)
                                   { return mapControllerInStateXml (state, playModeController, "Play Mode").wasOk(); }));
    std::this_thread::sleep_for (300ms);
    instance.handler->clearCalls();
}

/** One block in which the controller turns the play mode to its first
    value, or its last. */
void switchThePlayMode (BarePlugin& plugin, bool toTheFirst)
{
    const auto controller = plugin.midiControllerParameter (0, playModeController);
    ASSERT_TRUE (controller.has_value());

    BlockInput block;
    block.parameterChanges = { { *controller, 0, toTheFirst ? 0.0 : 1.0 } };
    ASSERT_EQ (plugin.process (block).result, Steinberg::kResultTrue);
}
} // namespace

TEST (BundleProjectMark, AChangeNoticedWhileAnotherThreadSetsUpMarksTheProject)
{
    BareBundle::Instance instance;
    ASSERT_NE (instance.plugin, nullptr);
    auto& plugin = *instance.plugin;
    startWithThePlayModeMapped (instance);
    const auto playModeBefore = parameterInBareState (plugin, "Play Mode");

    // The plug-in notices the change on its message thread within a few
    // tens of milliseconds: the host's thread sets up processing, one rate
    // after the other, the whole time.
    switchThePlayMode (plugin, playModeBefore != juce::String ("External"));
    plugin.setProcessing (false);
    plugin.setActive (false);

    const auto until = std::chrono::steady_clock::now() + 500ms;
    for (int turn = 0; std::chrono::steady_clock::now() < until; ++turn)
        plugin.setupProcessing (turn % 2 == 0 ? 96000.0 : 48000.0, 512);

    plugin.setActive (true);
    plugin.setProcessing (true);

    EXPECT_TRUE (instance.handler->waitForCall (HandlerCall::Kind::setDirty, 2s, isMark))
        << "the change never marked the project";
    EXPECT_NE (parameterInBareState (plugin, "Play Mode"), playModeBefore) << "the controller changed nothing";
}

TEST (BundleProjectMark, ASaveAfterAChangeDropsItsMarkThatWaitsBehindACallInsideTheHost)
{
    std::mutex hostLock;
    BareBundle::Instance instance ({ &hostLock, nullptr });
    ASSERT_NE (instance.plugin, nullptr);
    auto& plugin = *instance.plugin;
    startWithThePlayModeMapped (instance);
    const auto playModeBefore = parameterInBareState (plugin, "Play Mode");

    std::optional<juce::String> savedPlayMode;

    {
        // A call of the plug-in's waits inside the handler for the host's
        // lock: the restart a new rate's latency sends.
        const std::lock_guard<std::mutex> lock (hostLock);
        instance.activate (48000.0);
        ASSERT_TRUE (instance.handler->waitForCallInside (5s).has_value());

        switchThePlayMode (plugin, playModeBefore != juce::String ("External"));
        std::this_thread::sleep_for (300ms);
        savedPlayMode = parameterInBareState (plugin, "Play Mode");
    }

    EXPECT_NE (savedPlayMode, playModeBefore) << "the save does not hold the change";
    EXPECT_TRUE (instance.handler->waitForCall (HandlerCall::Kind::restartComponent, 5s, BareBundle::isLatencyRestart));
    std::this_thread::sleep_for (500ms);
    EXPECT_TRUE (instance.handler->callsOf (HandlerCall::Kind::setDirty).empty())
        << "the project was marked changed after a save that held the change";
}

TEST (BundleProjectMark, AChangeRightAfterARestoreFromAnotherThreadMarksTheProject)
{
    // The editor is open, and its UI thread, which dispatches the plug-in's
    // messages, is busy with the host's own work while a worker restores a
    // project and the controller then changes the play mode.
    HostThread ui ("bare host UI");
    BareBundle::Instance instance;
    ASSERT_NE (instance.plugin, nullptr);
    auto& plugin = *instance.plugin;
    startWithThePlayModeMapped (instance);
    EditorWindow editor (plugin.controller(), ui);
    ASSERT_TRUE (editor.open()) << editor.error();
    const auto saved = plugin.getState();
    const auto playModeBefore = parameterInBareState (plugin, "Play Mode");
    std::this_thread::sleep_for (300ms);
    instance.handler->clearCalls();

    Latch hostWorkDone;
    ui.post ([&] { hostWorkDone.waitFor (stretched (10s)); });
    expectWithin (1s, "restoring from a worker while the UI thread is busy", [&] { plugin.setState (saved); });
    switchThePlayMode (plugin, playModeBefore != juce::String ("External"));
    hostWorkDone.open();

    EXPECT_TRUE (instance.handler->waitForCall (HandlerCall::Kind::setDirty, 2s, isMark))
        << "a change made right after the restore never marked the project";
    EXPECT_NE (parameterInBareState (plugin, "Play Mode"), playModeBefore) << "the controller changed nothing";
    editor.close();
}

} // namespace BundleProjectMarkTest
