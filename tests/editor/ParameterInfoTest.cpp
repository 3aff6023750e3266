/*
 * Tests the popup that shows a parameter's MIDI controller and lets the user learn or clear it.
 * Most tests build a plugin with two assigned parameters, click the popup's real buttons, send
 * controller messages from a second thread and then compare the control map with the label. Learn
 * and Clear each open a confirmation that OK keeps and Cancel reverts, and destroying the popup
 * while it is learning also reverts. One test goes through the editor, which places the popup,
 * replaces it and deletes it. Others check layout and colours on rendered images.
 */
#include "gui/dialogs/ParameterInfo.h"
#include "editor/EditorTestSupport.h"
#include "framework/parameters/MidiControlMap.h"
#include "framework/parameters/ParameterManager.h"
#include "gui/dialogs/ScaledGUI.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/theme/GlobalGuiTheme.h"
#include "support/TestPlugin.h"

#include <gtest/gtest.h>

#include <thread>

namespace ParameterInfoTest
{

namespace
{
// Two parameters are needed so that learning a controller for one can take it away from the other.
const char* definitions = R"(<PluginParameters application="TestProduct">
  <group name="Synth">
    <param name="Cutoff" index="0" type="float" min="0" max="1" value="0.5"/>
    <param name="Resonance" index="1" type="float" min="0" max="1" value="0"/>
  </group>
</PluginParameters>)";

// Starts with Cutoff on controller 20 and Resonance on 21, the table that a cancelled session must
// bring back.
struct Fixture
{
    Fixture()
    {
        processor = std::make_unique<PluginAudioProcessor> (stereoOutputOnly(),
                                                            std::make_unique<TestPlugin> (definitions), &folders.roots);
        map().assign (&cutoff(), 20);
        map().assign (&resonance(), 21);
    }

    BasePlugin& plugin() { return processor->getPlugin(); }
    MidiControlMap& map() { return plugin().getMidiControlMap(); }
    Parameter& cutoff() { return *plugin().getParameterManager().getParameterByName ("Cutoff"); }
    Parameter& resonance() { return *plugin().getParameterManager().getParameterByName ("Resonance"); }

    /** A controller message as the audio thread hands it to the map. */
    void moveController (int number, int value)
    {
        // Runs the handler on a thread other than the test's, as in a running plugin. Joining at
        // once means the message has been handled when this returns, so the tests need no waiting
        // or polling.
        std::thread audio ([this, number, value]
                           { map().handleControllerMessage (juce::MidiMessage::controllerEvent (1, number, value)); });
        audio.join();
    }

    // Declared before the processor, which is given a pointer to its roots, so the folders are
    // destroyed after it.
    ScratchFolders folders;
    std::unique_ptr<PluginAudioProcessor> processor;
};

// Counts the popup's requests and can play the part of an owner that deletes the popup from inside
// the callback.
struct CloseRecorder : ParameterInfo::Listener
{
    void parameterInfoChanged (ParameterInfo&) override { ++changes; }
    void parameterInfoCloseRequested (ParameterInfo&) override
    {
        // Counted before the callback runs, because the popup that made the call may be gone
        // afterwards.
        ++closes;

        if (deleteOnClose)
            deleteOnClose();
    }

    int changes = 0, closes = 0;
    // Left empty by the tests where the popup must survive its close request; the check before the
    // call allows for that.
    std::function<void()> deleteOnClose;
};
} // namespace

// Follows one learn session from the click on Learn to OK, checking buttons, map and label at each
// stage.
TEST (ParameterInfo, LearnsAControllerThroughItsOwnButtonsEndToEnd)
{
    Fixture fixture;
    ParameterInfo popup (fixture.plugin(), &fixture.cutoff(), true);
    CloseRecorder recorder;
    popup.addListener (&recorder);
    EXPECT_EQ (popup.getCcLabel().getText(), "#20");
    EXPECT_EQ (popup.getValueLabel().getText(), fixture.cutoff().getDisplayText());

    popup.getLearnButton().triggerClick();
    // triggerClick only posts a message, so the click takes effect once the message loop has run.
    // The same holds for the other clicks in these tests.
    GuiTestSupport::pumpMessages (10);
    EXPECT_TRUE (fixture.map().isLearning());
    EXPECT_TRUE (popup.isConfirming());
    EXPECT_TRUE (popup.getOkButton().isVisible() && popup.getCancelButton().isVisible());
    EXPECT_FALSE (popup.getLearnButton().isVisible());

    // One controller message on the audio thread, one timer tick: the map
    // holds it and the popup shows it.
    fixture.moveController (74, 64);
    // The popup picks up the learned controller in its timer callback. Calling it directly stands
    // for one tick and keeps the test independent of real time.
    popup.timerCallback();
    EXPECT_EQ (fixture.map().getControllerFor (&fixture.cutoff()), 74);
    EXPECT_EQ (popup.getCcLabel().getText(), "#74");

    popup.getOkButton().triggerClick();
    GuiTestSupport::pumpMessages (10);
    EXPECT_FALSE (fixture.map().isLearning());
    // OK ends the session without touching what was learned: 74 stays in place of the 20 the
    // fixture assigned.
    EXPECT_EQ (fixture.map().getControllerFor (&fixture.cutoff()), 74);
    EXPECT_EQ (recorder.closes, 1);
    EXPECT_FALSE (popup.isConfirming());
}

// Each row clicks one button to start a change and a second to settle it, on a fresh fixture so
// that no table carries over.
TEST (ParameterInfo, CancelRestoresTheWholeTableAndClearIsUndoneOrKept)
{
    struct Case
    {
        const char* what;
        // Pointers to the popup's button getters let the table choose the buttons, so one loop
        // body serves all four rows.
        juce::TextButton& (ParameterInfo::*first)();
        bool moveWhileLearning;
        juce::TextButton& (ParameterInfo::*second)();
        // The controllers expected once the second click is handled, with -1 for none. OK asks for
        // the popup to be closed, hence closes is 1 in its rows; Cancel leaves it open and gives
        // 0.
        int cutoffAfter, resonanceAfter, closes;
        const char* text;
    };

    const Case cases[] = {
        // Learning controller 21 takes it from Resonance; Cancel gives it back.
        { "learn, cancel", &ParameterInfo::getLearnButton, true, &ParameterInfo::getCancelButton, 20, 21, 0, "#20" },
        { "learn, ok", &ParameterInfo::getLearnButton, true, &ParameterInfo::getOkButton, 21, -1, 1, "#21" },
        { "clear, cancel", &ParameterInfo::getClearButton, false, &ParameterInfo::getCancelButton, 20, 21, 0, "#20" },
        { "clear, ok", &ParameterInfo::getClearButton, false, &ParameterInfo::getOkButton, -1, 21, 1, "# ---" },
    };

    for (const auto& c : cases)
    {
        Fixture fixture;
        ParameterInfo popup (fixture.plugin(), &fixture.cutoff(), true);
        CloseRecorder recorder;
        popup.addListener (&recorder);

        (popup.*c.first)().triggerClick();
        GuiTestSupport::pumpMessages (10);

        if (c.moveWhileLearning)
        {
            fixture.moveController (21, 10);
            popup.timerCallback();
            // The label already shows the learned controller before the user has confirmed, so the
            // Cancel row really has something to revert.
            EXPECT_EQ (popup.getCcLabel().getText(), "#21") << c.what;
        }

        (popup.*c.second)().triggerClick();
        GuiTestSupport::pumpMessages (10);
        EXPECT_EQ (fixture.map().getControllerFor (&fixture.cutoff()), c.cutoffAfter) << c.what;
        EXPECT_EQ (fixture.map().getControllerFor (&fixture.resonance()), c.resonanceAfter) << c.what;
        EXPECT_EQ (popup.getCcLabel().getText(), c.text) << c.what;
        EXPECT_EQ (recorder.closes, c.closes) << c.what;
        EXPECT_FALSE (popup.isConfirming()) << c.what;
        EXPECT_FALSE (fixture.map().isLearning()) << c.what;
    }
}

// Destroying the popup in the middle of learning must act as Cancel does, because nobody is left
// to confirm the change.
TEST (ParameterInfo, APopupDestroyedWhileLearningEndsTheLearnSession)
{
    Fixture fixture;
    auto popup = std::make_unique<ParameterInfo> (fixture.plugin(), &fixture.cutoff(), true);
    popup->getLearnButton().triggerClick();
    GuiTestSupport::pumpMessages (10);
    fixture.moveController (21, 10);
    // Receiving a controller does not end the session by itself; it lasts until it is confirmed,
    // cancelled or cut off by the popup's destruction.
    ASSERT_TRUE (fixture.map().isLearning());

    popup.reset();
    EXPECT_FALSE (fixture.map().isLearning());
    // Controller 21 had been sent for Cutoff, so both assignments must be back: 20 here and 21 for
    // Resonance.
    EXPECT_EQ (fixture.map().getControllerFor (&fixture.cutoff()), 20);
    EXPECT_EQ (fixture.map().getControllerFor (&fixture.resonance()), 21);

    // A later controller message learns nothing for the gone popup.
    fixture.moveController (30, 10);
    EXPECT_EQ (fixture.map().getControllerFor (&fixture.cutoff()), 20);

    // A listener may delete the popup when asked to close it.
    popup = std::make_unique<ParameterInfo> (fixture.plugin(), &fixture.cutoff(), true);
    CloseRecorder recorder;
    // Deletes the popup while its own close notification is still running, so the popup must not
    // use its members after that call returns.
    recorder.deleteOnClose = [&popup] { popup.reset(); };
    popup->addListener (&recorder);
    popup->getClearButton().triggerClick();
    GuiTestSupport::pumpMessages (10);
    popup->getOkButton().triggerClick();
    GuiTestSupport::pumpMessages (10);
    EXPECT_EQ (popup, nullptr);
}

TEST (ParameterInfo, LayoutFollowsTheExpandedStateAndWritesGalleryImages)
{
    Fixture fixture;
    ParameterInfo collapsed (fixture.plugin(), &fixture.cutoff(), false);
    EXPECT_EQ (collapsed.getWidth(), ParameterInfo::popupWidth);
    // Collapsed, the label begins at 34 and is 122 wide, ending at 156. Expanded, it moves to 8,
    // and the Clear button takes over 156 as its right edge.
    EXPECT_EQ (collapsed.getCcLabel().getBounds(),
               juce::Rectangle<int> (34, collapsed.getUpperLine().getBottom() + 4, 122, 25));
    EXPECT_FALSE (collapsed.getLearnButton().isVisible() || collapsed.getClearButton().isVisible());
    // 82 is the middle of the span from 8 to 156.
    EXPECT_EQ (collapsed.getExpandButton().getBounds().getCentreX(), 82);
    GuiTestSupport::saveToGallery (GuiTestSupport::renderComponent (collapsed), "parameter-info-collapsed");

    CloseRecorder recorder;
    collapsed.addListener (&recorder);
    collapsed.getExpandButton().triggerClick();
    GuiTestSupport::pumpMessages (10);
    EXPECT_TRUE (collapsed.isExpanded());
    // The change notice tells an owner that the popup has a new size, since expanding alters the
    // layout and height.
    EXPECT_EQ (recorder.changes, 1);
    EXPECT_EQ (collapsed.getCcLabel().getX(), 8);
    EXPECT_TRUE (collapsed.getLearnButton().isVisible() && collapsed.getClearButton().isVisible());
    EXPECT_EQ (collapsed.getLearnButton().getPosition(), juce::Point<int> (8, collapsed.getCcLabel().getBottom() + 10));
    EXPECT_EQ (collapsed.getClearButton().getRight(), 156);
    // The height follows from the lowest button plus a margin of 4, so it is checked against that
    // button and not as a fixed number.
    EXPECT_EQ (collapsed.getHeight(), collapsed.getExpandButton().getBottom() + 4);
    GuiTestSupport::saveToGallery (GuiTestSupport::renderComponent (collapsed), "parameter-info-expanded");

    // The upper line follows the value, or the name where no value is shown.
    EXPECT_EQ (collapsed.getUpperLine().getY(), collapsed.getValueLabel().getBottom());
}

// Goes through the editor as the owner: open beside a widget, replace by a second popup, dismiss
// by a click elsewhere, and close with OK.
TEST (ParameterInfo, TheEditorShowsOneAtATimeBesideItsWidgetAndEndsLearningWhenItGoes)
{
    SkinPackageFixture packages;
    ScratchFolders folders;
    PluginAudioProcessor processor (stereoOutputOnly(),
                                    std::make_unique<EditorTestPlugin> (definitions, packages.getPublicKey(), 1200, ""),
                                    &folders.roots);
    auto& editor = *dynamic_cast<BasePluginEditor*> (processor.getPlugin().getEditorComponent());
    auto& map = processor.getPlugin().getMidiControlMap();
    auto& manager = processor.getPlugin().getParameterManager();
    auto* cutoff = manager.getParameterByName ("Cutoff");
    auto* resonance = manager.getParameterByName ("Resonance");
    map.assign (cutoff, 20);
    juce::Component left, right;
    // The two widgets sit far apart so that one has room for the popup on its right and the other
    // does not.
    left.setBounds (100, 200, 40, 40);
    right.setBounds (700, 200, 40, 40);
    editor.addAndMakeVisible (left);
    editor.addAndMakeVisible (right);

    // Right of a widget where it fits, left of one where it does not (at GUI
    // scale 1, which an earlier skin may have changed).
    ScaledGUI::getInstance().scale = 1.0f;
    editor.openParameterInfo (cutoff, left);
    auto* first = editor.getParameterInfo();
    ASSERT_NE (first, nullptr);
    EXPECT_TRUE (editor.containsComponent (first, FrontWindow::transientMode));
    // The widget ends at 100 + 40 = 140 and a gap of 5 follows. Vertically the popup is centred on
    // the widget: 200 + 20 = 220.
    EXPECT_EQ (first->getX(), 145);
    EXPECT_EQ (first->getBounds().getCentreY(), 220);

    first->getExpandButton().triggerClick();
    GuiTestSupport::pumpMessages (10);
    first->getLearnButton().triggerClick();
    GuiTestSupport::pumpMessages (10);
    std::thread audio ([&map] { map.handleControllerMessage (juce::MidiMessage::controllerEvent (1, 30, 5)); });
    audio.join();
    ASSERT_TRUE (map.isLearning());

    // A second popup replaces the first: learning ends with the map as it was,
    // and the expanded state carries over.
    juce::Component::SafePointer<ParameterInfo> watched (first);
    editor.openParameterInfo (resonance, right);
    EXPECT_EQ (watched, nullptr);
    EXPECT_FALSE (map.isLearning());
    EXPECT_EQ (map.getControllerFor (cutoff), 20);
    auto* second = editor.getParameterInfo();
    ASSERT_NE (second, nullptr);
    EXPECT_TRUE (second->isExpanded());
    // Placed on the left, the popup keeps the same gap of 5 before the widget's edge at 700.
    EXPECT_EQ (second->getRight(), 695);
    EXPECT_EQ (editor.getNumEntries(), 1);

    // A click elsewhere hides it, and the editor deletes it.
    GuiTestSupport::pumpMessages (20);
    // Starts a session on the second popup, so the click elsewhere has to end learning as well as
    // remove the popup.
    second->getLearnButton().triggerClick();
    GuiTestSupport::pumpMessages (10);
    editor.handleMouseDown (&left);
    EXPECT_EQ (editor.getParameterInfo(), nullptr);
    EXPECT_FALSE (map.isLearning());

    // OK closes it through the editor.
    editor.openParameterInfo (cutoff, left);
    editor.getParameterInfo()->getClearButton().triggerClick();
    GuiTestSupport::pumpMessages (10);
    editor.getParameterInfo()->getOkButton().triggerClick();
    GuiTestSupport::pumpMessages (10);
    // The editor is the listener here: OK must lead it to drop its pointer and its entry, while
    // the cleared assignment stays.
    EXPECT_EQ (editor.getParameterInfo(), nullptr);
    EXPECT_EQ (editor.getNumEntries(), 0);
    EXPECT_EQ (map.getControllerFor (cutoff), -1);

    // The widgets are locals that the editor does not own, so they are taken out before they go
    // out of scope.
    editor.removeChildComponent (&left);
    editor.removeChildComponent (&right);
}

// Builds a new popup after each scheme change and samples single pixels of its rendered image.
TEST (ParameterInfo, TakesItsColoursFromTheSchemeInBothSchemes)
{
    Fixture fixture;
    SharedGuiTheme theme;

    for (const auto* scheme : { "Light", "Dark" })
    {
        theme->setTheme (scheme);
        ParameterInfo popup (fixture.plugin(), &fixture.cutoff(), true);
        const auto image = GuiTestSupport::renderComponent (popup);
        ASSERT_TRUE (GuiTestSupport::saveToGallery (image, juce::String ("parameter-info-") + scheme));
        // Two pixels in from the left and bottom edges lies plain background, clear of the outline
        // and the controls.
        EXPECT_EQ (GuiTestSupport::pixelAt (image, 2, popup.getHeight() - 2),
                   theme->getColour (ThemeColour::windowBackground).getARGB())
            << scheme;
        // The corner belongs to the outline, which is opaque black in both schemes.
        EXPECT_EQ (GuiTestSupport::pixelAt (image, 0, 0), 0xff000000u) << scheme;
    }

    // The theme is shared, so the scheme is set back to Light to keep Dark from reaching tests
    // that run later.
    theme->setTheme ("Light");
}

} // namespace ParameterInfoTest
