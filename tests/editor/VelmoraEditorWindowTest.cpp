#include "editor/VelmoraEditor.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/theme/GlobalGuiTheme.h"
#include "gui/widgets/Panel.h"
#include "support/TestPlugin.h"
#include "support/XErrorHandler.h"

#include <gtest/gtest.h>

// The product's editor in this process, opened in a real window (an X
// server is needed: ctest runs under xvfb-run) on the bundle's own skins.

namespace
{
struct ProductFixture
{
    ProductFixture()
    {
        folders.roots.appDataRoot = juce::File (VELMORA_TEST_BUNDLE).getChildFile ("Contents/Resources");
        folders.roots.appDataIsBundleResources = true;
        processor = std::make_unique<PluginAudioProcessor> (Velmora::getBusesProperties(),
                                                            std::make_unique<VelmoraWithEditor>(), &folders.roots);
    }

    VelmoraEditor& editor() { return *dynamic_cast<VelmoraEditor*> (processor->getPlugin().getEditorComponent()); }

    std::unique_ptr<juce::AudioProcessorEditor> openWindow()
    {
        std::unique_ptr<juce::AudioProcessorEditor> window (processor->createEditor());
        window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window->setVisible (true);
        return window;
    }

    bool waitForLoad()
    {
        const auto end = juce::Time::getMillisecondCounter() + 5000;

        do
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        while ((editor().isLoadingSkin() || editor().isUpdatePending()) && juce::Time::getMillisecondCounter() < end);

        return ! editor().isLoadingSkin();
    }

    ScratchFolders folders;
    std::unique_ptr<PluginAudioProcessor> processor;
};

bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}
} // namespace

TEST (VelmoraEditorWindow, ShowsTheSkinsRootPanelInBothThemesAndWritesSnapshots)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X server (xvfb-run)";

    installXErrorHandler();

    ProductFixture fixture;
    auto& editor = fixture.editor();
    EXPECT_TRUE (editor.getDefaultSkin() == SkinId ("Light", "1180"));
    EXPECT_EQ (editor.getRootComponent(), nullptr); // nothing is built before a window opens

    auto window = fixture.openWindow();

    for (const auto* theme : { "Light", "Dark" })
    {
        juce::XmlElement state ("Editor");
        auto* skin = state.createNewChildElement ("Skin");
        skin->setAttribute ("theme", theme);
        skin->setAttribute ("name", "1180");
        editor.restoreStateXml (&state);
        ASSERT_TRUE (fixture.waitForLoad()) << theme;

        EXPECT_EQ (window->getChildComponent (0), &editor);
        auto* root = dynamic_cast<Panel*> (editor.getRootComponent());
        ASSERT_NE (root, nullptr) << theme;
        EXPECT_EQ (root->getParentComponent(), &editor);
        EXPECT_EQ (root->getWidth(), 1180);
        EXPECT_EQ (editor.getWidth(), 1180);
        EXPECT_EQ (window->getWidth(), 1180);
        EXPECT_EQ (window->getHeight(), root->getHeight());
        SharedGuiTheme sharedTheme;
        EXPECT_EQ (sharedTheme->isDark(), juce::String (theme) == "Dark");

        const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds());
        EXPECT_TRUE (GuiTestSupport::saveToGallery (snapshot, juce::String ("VelmoraEditor") + theme));
    }

    // Closing and reopening shows the same tree at once.
    auto* root = editor.getRootComponent();
    window.reset();
    window = fixture.openWindow();
    EXPECT_EQ (editor.getRootComponent(), root);
    EXPECT_EQ (window->getWidth(), 1180);
}
