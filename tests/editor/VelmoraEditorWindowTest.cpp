#include "browser/ContentBrowser.h"
#include "browser/ResultsList.h"
#include "editor/AboutWindow.h"
#include "editor/EditorMouse.h"
#include "editor/ProductEditorFixture.h"
#include "editor/VelmoraEditor.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/theme/GlobalGuiTheme.h"
#include "gui/widgets/ImgAnim.h"
#include "gui/widgets/Panel.h"
#include "support/ProductEditorPoints.h"
#include "support/TestPlugin.h"
#include "support/XServerTest.h"
#include "support/XTestInput.h"

#include <gtest/gtest.h>

namespace VelmoraEditorWindowTest
{

// The product's editor in this process, opened in a real window (an X
// server is needed: ctest runs under xvfb-run) on the bundle's own skins.

namespace
{
using ProductFixture = ProductEditorFixture<>;

struct VelmoraEditorWindow : XServerTest
{
};

/** What a drop target inside the editor hears of a drag. */
struct DropTarget : juce::Component, juce::DragAndDropTarget
{
    bool isInterestedInDragSource (const SourceDetails&) override { return true; }
    void itemDragEnter (const SourceDetails&) override { ++enters; }
    void itemDropped (const SourceDetails& details) override
    {
        description = details.description;
        source = details.sourceComponent.get();
        ++drops;
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkred); }

    int enters = 0, drops = 0;
    juce::var description;
    juce::Component* source = nullptr;
};

/** A window that counts the pointer's arrivals. */
struct PointerWatcher : juce::Component
{
    void mouseEnter (const juce::MouseEvent&) override { ++entries; }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

    int entries = 0;
};
} // namespace

// What every test here that moves the pointer or clicks relies on: an input
// that the X server sent while this process waited for a reply is read into
// Xlib's queue with the reply, and nothing more comes for the window. The
// waits still see it arrive.
TEST_F (VelmoraEditorWindow, AMoveReadIntoTheQueueWithAReplyReachesTheWindowDuringAWait)
{
    XTestInput input;
    ASSERT_TRUE (input.isAvailable()) << "the X server has no XTest extension";

    PointerWatcher watcher;
    watcher.setBounds (60, 60, 300, 200);
    watcher.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    watcher.setVisible (true);
    const auto window = (unsigned long) (juce::pointer_sized_uint) watcher.getPeer()->getNativeHandle();
    input.moveTo ({ 500, 500 });
    ASSERT_TRUE (waitFor ([&] { return input.findWindowOfWidth (window, 300) == window; }));
    // The first paint and its answers from the X server are over.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    const auto entriesBefore = watcher.entries;

    input.moveTo (input.toScreen (window, { 150, 100 }));
    // A pointer query: its reply comes after the move's events.
    juce::Desktop::getMousePosition();

    EXPECT_TRUE (waitFor ([&] { return watcher.entries > entriesBefore; }));
}

TEST_F (VelmoraEditorWindow, ShowsTheSkinsRootPanelInBothThemesAndWritesSnapshots)
{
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
        // The default scene plays patterns: the editor ends under their section.
        EXPECT_EQ (window->getHeight(), ProductEditorPoints::editorArea.getHeight());
        EXPECT_EQ (editor.getHeight(), ProductEditorPoints::editorArea.getHeight());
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

// JUCE starts no drag from synthesized mouse events: this one goes through
// the X server, as a user's hand would.
TEST_F (VelmoraEditorWindow, ARealDragFromABrowsersTileReachesADropTargetInTheEditor)
{
    XTestInput input;
    ASSERT_TRUE (input.isAvailable()) << "the X server has no XTest extension";

    ProductFixture fixture;
    auto& editor = fixture.editor();
    auto window = fixture.openWindow();
    ASSERT_TRUE (fixture.waitForLoad());

    constexpr auto synthesis = ContentKind::synthesis;
    editor.internalBrowserShow (synthesis);
    auto& results = editor.getContentBrowser (synthesis)->getResultsList();
    ASSERT_TRUE (waitFor ([&] { return results.isShowing() && results.getTile (0) != nullptr; }));
    auto& tile = *results.getTile (0);

    DropTarget target;
    editor.addAndMakeVisible (target);
    target.setBounds (editor.getWidth() - 240, editor.getHeight() - 160, 200, 100);
    target.toFront (false);

    // Press on the tile's name: the item is selected (and loads).
    const auto start = tile.getScreenBounds().getTopLeft() + juce::Point<int> (12, tile.getHeight() / 2);
    input.moveTo (start);
    ASSERT_TRUE (waitFor ([&] { return tile.isMouseOver(); }));
    input.pressLeftButton();
    ASSERT_TRUE (waitFor ([&] { return results.getSelectedItems().size() == 1 && tile.isMouseButtonDown(); }));
    const auto selected = results.getSelectedItems()[0]->name;

    // Further than the distance that starts a drag, then over the target.
    input.moveTo (start + juce::Point<int> (ResultsList::dragDistancePx + 9, 0));
    ASSERT_TRUE (waitFor ([&] { return results.isDragAndDropActive(); }));
    EXPECT_EQ (results.getCurrentDragDescription(), juce::var (ResultsList::dragDescription));

    input.moveTo (target.getScreenBounds().getCentre());
    ASSERT_TRUE (waitFor ([&] { return target.enters > 0; }));
    input.releaseLeftButton();
    ASSERT_TRUE (waitFor ([&] { return target.drops > 0; }));

    EXPECT_EQ (target.drops, 1);
    EXPECT_EQ (target.description, juce::var (ResultsList::dragDescription));
    EXPECT_EQ (target.source, &results);
    EXPECT_EQ (results.getSelectedItems().size(), 1);
    EXPECT_EQ (results.getSelectedItems()[0]->name, selected);
    EXPECT_TRUE (waitFor ([&] { return ! results.isDragAndDropActive(); }));
}

// The host-level browser test can only click at points of the bundle's
// window: here they are checked against the components they must reach.
TEST_F (VelmoraEditorWindow, ThePointsAHostClicksReachTheSceneDisplayASceneTileAndCancel)
{
    ProductFixture fixture;
    auto& editor = fixture.editor();
    auto window = fixture.openWindow();
    ASSERT_TRUE (fixture.waitForLoad());
    ASSERT_EQ (editor.getLocalBounds(), ProductEditorPoints::editorArea);

    const auto hits = [&editor] (juce::Point<int> point, juce::Component* wanted)
    {
        auto* found = editor.getComponentAt (point);
        return found != nullptr && (found == wanted || wanted->isParentOf (found));
    };

    EXPECT_TRUE (hits (ProductEditorPoints::sceneNameDisplay, editor.getPresetNameDisplay()));

    editor.internalBrowserShow (ContentKind::scene);
    auto& browser = *editor.getContentBrowser (ContentKind::scene);
    auto& results = browser.getResultsList();
    ASSERT_TRUE (waitFor ([&] { return results.isShowing() && results.getTile (1) != nullptr; }));
    EXPECT_EQ (browser.getY(), ProductEditorPoints::sceneBrowserTop); // over the bottom section
    EXPECT_TRUE (hits (ProductEditorPoints::secondSceneTile, results.getTile (1)));
    EXPECT_EQ (results.getShownNames()[1], ProductEditorPoints::secondSceneName);
    EXPECT_TRUE (hits (ProductEditorPoints::cancelButton, &browser.getCancelButton()));

    // Where the item pane shows, Cancel stays in place.
    results.selectItem (editor.getPlugin()
                            .getContentTypes()
                            .getFactorySource (ContentKind::scene)
                            ->findItem (ProductEditorPoints::secondSceneName),
                        true, true);
    editor.getContentBrowser (ContentKind::scene)->resized();
    EXPECT_TRUE (hits (ProductEditorPoints::cancelButton, &browser.getCancelButton()));
}

TEST_F (VelmoraEditorWindow, ThePointsAHostClicksReachTheSettingsTheKnobItsPopupAndTheSizeConfirmation)
{
    ProductFixture fixture;
    auto& editor = fixture.editor();
    auto window = fixture.openWindow();
    ASSERT_TRUE (fixture.waitForLoad());

    const auto hits = [&editor] (juce::Point<int> point, juce::Component* wanted)
    {
        auto* found = editor.getComponentAt (point);
        return wanted != nullptr && found != nullptr && (found == wanted || wanted->isParentOf (found));
    };

    EXPECT_TRUE (hits (ProductEditorPoints::settingsButton, editor.getSettingsButton()));
    auto* knob = editor.getComponentAt (ProductEditorPoints::envmodKnob);
    ASSERT_NE (knob, nullptr);
    EXPECT_TRUE (knob->getName() == "Envmod Knob" || knob->getComponentID() == "Envmod Knob");

    // A fresh popup is collapsed.
    EditorMouse::click (editor, *knob, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    auto* popup = editor.getParameterInfo();
    ASSERT_NE (popup, nullptr);
    ASSERT_FALSE (popup->isExpanded());
    EXPECT_EQ (popup->getBoundsInParent().getY(), ProductEditorPoints::collapsedPopupTop);
    EXPECT_TRUE (hits (ProductEditorPoints::popupExpandButton, &popup->getExpandButton()));
    popup->getExpandButton().triggerClick();
    ASSERT_TRUE (GuiTestSupport::pumpMessagesUntil ([&] { return popup->isExpanded(); }, 2000));
    EXPECT_EQ (popup->getBoundsInParent(), ProductEditorPoints::expandedPopupArea);
    EXPECT_TRUE (hits (ProductEditorPoints::popupLearnButton, &popup->getLearnButton()));
    popup->getLearnButton().triggerClick();
    ASSERT_TRUE (GuiTestSupport::pumpMessagesUntil ([&] { return popup->isConfirming(); }, 2000));
    EXPECT_TRUE (hits (ProductEditorPoints::popupOkButton, &popup->getOkButton()));
    popup->getOkButton().triggerClick();
    ASSERT_TRUE (GuiTestSupport::pumpMessagesUntil ([&] { return editor.getParameterInfo() == nullptr; }, 2000));

    editor.requestSkin ({ "Dark", "1180" }, false, true, false);
    ASSERT_TRUE (GuiTestSupport::pumpMessagesUntil ([&] { return editor.getSizeAlert() != nullptr; }, 5000));
    EXPECT_TRUE (hits (ProductEditorPoints::sizeConfirmationOkButton, editor.getSizeAlert()->getDefaultButton()));
    // Above the message: in the title bar.
    auto& message = editor.getSizeAlert()->getMessage();
    EXPECT_TRUE (hits (ProductEditorPoints::sizeConfirmationTitleBar, editor.getSizeAlert()));
    EXPECT_LT (ProductEditorPoints::sizeConfirmationTitleBar.y,
               editor.getLocalArea (&message, message.getLocalBounds()).getY());

    editor.showAbout();
    ASSERT_NE (editor.getAboutWindow(), nullptr);
    EXPECT_EQ (editor.getAboutWindow()->getBoundsInParent(), ProductEditorPoints::aboutBoxArea);
}
} // namespace VelmoraEditorWindowTest
