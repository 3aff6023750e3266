#include "gui/support/GuiTestSupport.h"
#include "plugin/BundleWindowKit.h"
#include "support/HostileFiles.h"

namespace BundleBrowserWindowTest
{

// A browser shown in place in the bundle's editor, driven as a user drives
// it: the host sees only the bundle's own X window, so the clicks go through
// the X server and the results are read back as a host reads them, from the
// parameters and from the window's pixels.

namespace
{
using namespace BundleWindowKit;

struct BundleBrowserWindow : XServerTest
{
};
} // namespace

TEST_F (BundleBrowserWindow, ABrowserShownInPlaceLoadsTheClickedItemAndCancelBringsTheParametersBack)
{
    XTestInput input;
    ASSERT_TRUE (input.isAvailable()) << "the X server has no XTest extension";

    ScratchHome home;
    auto plugin = loadBuiltBundle();
    ASSERT_NE (plugin, nullptr);
    BundleWindow window (*plugin);
    const auto pluginWindow = window.findPluginWindow (input);
    ASSERT_NE (pluginWindow, 0u);

    // A pixel of the skin's own background, away from every panel; the
    // browser's second tile; its item pane, which shows the selected item.
    const juce::Point<int> background { 4, ProductEditorPoints::editorArea.getBottom() - 4 };
    const auto tile = juce::Rectangle<int> (ProductEditorPoints::secondSceneTile, ProductEditorPoints::secondSceneTile)
                          .expanded (20, 8);
    const auto itemPane = juce::Rectangle<int> (ProductEditorPoints::editorArea.getRight() - 200,
                                                ProductEditorPoints::sceneBrowserTop + 40, 180, 40);
    const auto differs = [&input, pluginWindow] (const juce::Image& earlier, juce::Rectangle<int> area)
    { return BundleWindowKit::differs (input, pluginWindow, earlier, area); };

    for (const juce::String theme : { "Light", "Dark" })
    {
        SCOPED_TRACE (theme.toStdString());
        ASSERT_TRUE (selectTheme (*plugin, theme).wasOk());
        ASSERT_TRUE (waitFor (
            [&]
            {
                const auto image = input.capture (pluginWindow);
                return image.isValid() && image.getPixelAt (background.x, background.y) == backgroundOf (theme);
            }));

        const auto atShow = parameterTexts (*plugin);
        const auto beforeBrowse = input.capture (pluginWindow);

        // The scene's name display opens the scene browser over the editor.
        click (input, pluginWindow, ProductEditorPoints::sceneNameDisplay);
        ASSERT_TRUE (waitFor ([&] { return differs (beforeBrowse, tile); }));

        // A click on a tile loads its scene at once; the tile is highlighted
        // and the item pane shows the scene.
        const auto browsing = input.capture (pluginWindow);
        click (input, pluginWindow, ProductEditorPoints::secondSceneTile);
        ASSERT_TRUE (waitFor ([&] { return parameterTexts (*plugin) != atShow; }));
        EXPECT_TRUE (waitFor ([&] { return differs (browsing, tile) && differs (browsing, itemPane); }));
        EXPECT_TRUE (GuiTestSupport::saveToGallery (input.capture (pluginWindow), "BundleSceneBrowser" + theme));

        // Cancel closes the browser and brings back every parameter.
        click (input, pluginWindow, ProductEditorPoints::cancelButton);
        EXPECT_TRUE (waitFor ([&] { return parameterTexts (*plugin) == atShow; }));
        EXPECT_TRUE (waitFor ([&] { return ! differs (beforeBrowse, tile); }));
        EXPECT_EQ (parameterTexts (*plugin), atShow);
    }

    window.editor.reset();
    plugin.reset();
}

// The scene browser lists the user's scenes when it opens: a FIFO there used
// to hang the host, and a link to /dev/zero ended it.
TEST_F (BundleBrowserWindow, AFifoOrADeviceNamedLikeASceneNeitherHangsNorEndsTheSceneBrowser)
{
    XTestInput input;
    ASSERT_TRUE (input.isAvailable()) << "the X server has no XTest extension";

    for (const auto kind : HostileFiles::allKinds)
    {
        SCOPED_TRACE (HostileFiles::describe (kind));
        ScratchHome home;
        auto plugin = loadBuiltBundle();
        ASSERT_NE (plugin, nullptr);

        juce::File scenes;
        for (const auto& entry :
             juce::RangedDirectoryIterator (home.folder, true, "Scene Presets", juce::File::findDirectories))
            scenes = entry.getFile();

        ASSERT_TRUE (HostileFiles::make (scenes.getChildFile ("Pipe.vl2scn"), kind)) << scenes.getFullPathName();
        BundleWindow window (*plugin);
        const auto pluginWindow = window.findPluginWindow (input);
        ASSERT_NE (pluginWindow, 0u);
        const auto tile = juce::Rectangle<int> (ProductEditorPoints::secondSceneTile, ProductEditorPoints::secondSceneTile)
                              .expanded (20, 8);
        const juce::Point<int> background { 4, ProductEditorPoints::editorArea.getBottom() - 4 };
        ASSERT_TRUE (waitFor (
            [&]
            {
                const auto image = input.capture (pluginWindow);
                const auto pixel = image.isValid() ? image.getPixelAt (background.x, background.y) : juce::Colour();
                return pixel == backgroundOf ("Light") || pixel == backgroundOf ("Dark");
            }));
        const auto beforeBrowse = input.capture (pluginWindow);
        auto shown = false;

        EXPECT_TRUE (HostileFiles::finishesWithin (30.0, home.folder,
                                                   [&]
                                                   {
                                                       click (input, pluginWindow, ProductEditorPoints::sceneNameDisplay);
                                                       shown = waitFor ([&]
                                                                        { return differs (input, pluginWindow, beforeBrowse, tile); });
                                                   }));
        EXPECT_TRUE (shown);
        click (input, pluginWindow, ProductEditorPoints::cancelButton);
        window.editor.reset();
        plugin.reset();
    }
}
} // namespace BundleBrowserWindowTest
