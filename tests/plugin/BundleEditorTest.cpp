#include "plugin/BundleFixture.h"
#include "plugin/BundleWindowKit.h"
#include "support/XServerTest.h"
#include "support/XWindowEvents.h"

namespace BundleEditorTest
{

// The editor as a host opens it, in a real window (these tests need an X
// server, so ctest runs under xvfb-run). The themes are switched in the
// editor's own tests, which can reach the editor's state directly.

namespace
{
struct BundleEditor : XServerTest
{
};
} // namespace

TEST_F (BundleEditor, OpensInARealWindowAtTheSkinsWidthAgainAndAgain)
{
    auto plugin = loadBuiltBundle();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->getInstance().hasEditor());
    const auto state = plugin->getState();

    for (int opening = 0; opening < 3; ++opening)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->getInstance().createEditor());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        EXPECT_TRUE (waitFor ([&editor] { return editor->getWidth() == 1180; }))
            << opening << ": " << editor->getWidth();
        EXPECT_GT (editor->getHeight(), 0);

        // A state restored while the window is open keeps it whole.
        ASSERT_TRUE (plugin->setState (state).wasOk());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_EQ (editor->getWidth(), 1180);
        editor.reset();
    }
}

TEST_F (BundleEditor, UnloadingWhileASkinLoadsNeitherHangsNorDeadlocks)
{
    for (const auto waitMs : { 0, 60, 100 })
    {
        auto plugin = loadBuiltBundle();
        ASSERT_NE (plugin, nullptr);
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->getInstance().createEditor());
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        plugin->setState (plugin->getState());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (waitMs);
        editor.reset();
        plugin.reset();
    }
}

// The host's side of the embedding hears of every move or resize of the
// bundle's window and answers in a message of its own. A host may delete its
// window before that message runs: the message then must not touch what the
// window was (the sanitizers' build reports a use of freed memory in the
// turn of the loop after the deletion if it does).
TEST_F (BundleEditor, AHostWindowDeletedRightAfterThePluginWindowResizedLeavesNoMessageToFreedMemory)
{
    auto plugin = loadBuiltBundle();
    ASSERT_NE (plugin, nullptr);
    XTestInput input;
    ASSERT_TRUE (input.isAvailable()) << "the X server has no XTest extension";
    auto window = std::make_unique<BundleWindowKit::BundleWindow> (*plugin);
    const auto pluginWindow = window->findPluginWindow (input);
    ASSERT_NE (pluginWindow, 0u);

    const auto area = input.getWindowArea (pluginWindow);
    resizeWindowAndHandleXEventsNow (pluginWindow, area.getWidth(), area.getHeight() + 1);
    window.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    // The host goes on with the plug-in.
    window = std::make_unique<BundleWindowKit::BundleWindow> (*plugin);
    EXPECT_NE (window->findPluginWindow (input), 0u);
}
} // namespace BundleEditorTest
