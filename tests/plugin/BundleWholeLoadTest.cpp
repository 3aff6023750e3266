#include "plugin/BareBundleInstance.h"
#include "plugin/BareHostStateEdit.h"
#include "plugin/BundleWindowKit.h"
#include "plugin/barehost/EditorWindow.h"
#include "plugin/barehost/HostThread.h"
#include "plugin/barehost/Latch.h"

#include <map>
#include <thread>

namespace BundleWholeLoadTest
{

// A scene loaded from the editor tells the host every value it sets, with
// performEdit. A host's other thread may save or restore the instance from
// inside that call, while the host's handler waits for it: the save holds
// the state before the load or after it, never half of each; a restore
// stays, and the load writes none of its values over it; and neither call
// waits for more than the load's own step. The scene is loaded as a user
// loads it, by clicks in the editor's window in a bare host.

using namespace BareHost;
using namespace BundleWindowKit;
using namespace std::chrono_literals;

namespace
{
using Parameters = std::map<juce::String, juce::String>;

/** Every product parameter's value text in a saved state, by name. */
Parameters parametersOf (const std::vector<char>& state)
{
    Parameters values;
    const auto parts = Vst3State::splitJuceTrailer (juce::MemoryBlock (state.data(), state.size()));
    const auto xml = parts ? juce::AudioProcessor::getXmlFromBinary (parts->pluginData.getData(),
                                                                      (int) parts->pluginData.getSize())
                           : nullptr;
    if (xml != nullptr)
        for (auto* section : xml->getChildIterator())
            if (auto* preset = section->getChildByName ("Preset"))
                if (auto* parameters = preset->getChildByName ("Parameters"))
                    for (auto* param : parameters->getChildIterator())
                        values[param->getStringAttribute ("name")] = param->getStringAttribute ("value");
    return values;
}

/** The names whose values differ between two states. */
std::vector<juce::String> differingNames (const Parameters& first, const Parameters& second)
{
    std::vector<juce::String> names;
    for (const auto& [name, value] : first)
        if (auto it = second.find (name); it == second.end() || it->second != value)
            names.push_back (name);
    return names;
}

enum class HostCall
{
    getState,
    setState
};

struct BundleWholeLoad : XServerTest
{
    void loadASceneAndCallFromInsideItsFirstEdit (HostCall hostCall);
};
} // namespace

void BundleWholeLoad::loadASceneAndCallFromInsideItsFirstEdit (HostCall hostCall)
{
    XTestInput input;
    ASSERT_TRUE (input.isAvailable()) << "the X server has no XTest extension";

    ScratchHome home;
    HostThread ui ("bare host UI");
    BareBundle::Instance instance;
    ASSERT_NE (instance.plugin, nullptr);
    auto& plugin = *instance.plugin;
    expectWithin (1s, "activating at 44100 Hz", [&] { instance.activate (44100.0); });

    EditorWindow editor (plugin.controller(), ui, EditorWindow::Placement::onScreen);
    ASSERT_TRUE (editor.open()) << editor.error();
    unsigned long pluginWindow = 0;
    ASSERT_TRUE (waitFor (
        [&]
        {
            pluginWindow = input.findWindowOfWidth (editor.windowId(), ProductEditorPoints::editorArea.getWidth(), 1);
            return pluginWindow != 0;
        }));

    // The scene's name display shows the scene browser in place.
    const auto tile = juce::Rectangle<int> (ProductEditorPoints::secondSceneTile, ProductEditorPoints::secondSceneTile)
                          .expanded (20, 8);
    const auto beforeBrowse = input.capture (pluginWindow);
    click (input, pluginWindow, ProductEditorPoints::sceneNameDisplay);
    ASSERT_TRUE (waitFor ([&] { return differs (input, pluginWindow, beforeBrowse, tile); }));
    std::this_thread::sleep_for (300ms);

    const auto stateBefore = plugin.getState();
    const auto before = parametersOf (stateBefore);

    // From inside the load's first edit, another thread of the host's saves
    // or restores while the handler waits for it.
    Latch inside, hostCallDone;
    std::vector<char> saved;
    instance.handler->whileInside ([] (const HandlerCall& call) { return call.kind == HandlerCall::Kind::performEdit; },
                                   [&]
                                   {
                                       inside.open();
                                       std::thread other (
                                           [&]
                                           {
                                               if (hostCall == HostCall::getState)
                                                   saved = plugin.getState();
                                               else
                                                   plugin.setState (stateBefore);
                                               hostCallDone.open();
                                           });

                                       if (! hostCallDone.waitFor (stretched (1s)))
                                           leaveProcess ("the host's call from inside the load's first edit did not "
                                                         "return within a second");
                                       other.join();
                                   });

    click (input, pluginWindow, ProductEditorPoints::secondSceneTile);
    ASSERT_TRUE (inside.waitFor (stretched (10s))) << "the scene's load told the host no edit";
    ASSERT_TRUE (hostCallDone.waitFor (stretched (5s)));

    // Everything the load and the host's call set has settled.
    std::this_thread::sleep_for (500ms);
    const auto now = parametersOf (plugin.getState());

    if (hostCall == HostCall::getState)
    {
        const auto loaded = differingNames (before, now);
        ASSERT_FALSE (loaded.empty()) << "the scene changed no value";

        const auto savedValues = parametersOf (saved);
        std::vector<juce::String> asBefore, asAfter;
        for (const auto& name : loaded)
            (savedValues.at (name) == before.at (name) ? asBefore : asAfter).push_back (name);

        EXPECT_TRUE (asBefore.empty() || asAfter.empty())
            << asAfter.size() << " of the " << loaded.size() << " values the load sets were saved loaded, "
            << asBefore.size() << " as before (\"" << asBefore.front() << "\" among them)";
    }
    else
    {
        const auto overwritten = differingNames (before, now);
        EXPECT_TRUE (overwritten.empty()) << overwritten.size() << " values of the restored state were overwritten by "
                                          << "the load (\"" << overwritten.front() << "\" among them)";
    }

    editor.close();
}

TEST_F (BundleWholeLoad, ASaveFromInsideTheLoadsFirstEditHoldsTheStateBeforeOrAfterIt)
{
    loadASceneAndCallFromInsideItsFirstEdit (HostCall::getState);
}

TEST_F (BundleWholeLoad, ARestoreFromInsideTheLoadsFirstEditStaysAndTheLoadWritesNothingOverIt)
{
    loadASceneAndCallFromInsideItsFirstEdit (HostCall::setState);
}

} // namespace BundleWholeLoadTest
