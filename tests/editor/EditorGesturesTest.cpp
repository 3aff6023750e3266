/*
 * Drives an editor that has no window with synthesized presses, drags and clicks, then checks what
 * they do to a parameter, its value tooltip, its controller popup and the host. The product tests
 * take widgets and parameters by skin name or parameter name from ProductFixture, whose plugin
 * creates a RecordingEditor that notes the resets reported to it; the last test builds its own
 * small skin instead. Much of an event's effect arrives through the message loop, so the tests
 * pump messages, or wait for a condition, before they check such effects. A skin load replaces the
 * widget tree, after which widgets have to be looked up again.
 */
#include "editor/EditorMouse.h"
#include "editor/EditorTestSupport.h"
#include "editor/ParameterTooltip.h"
#include "editor/ProductEditorFixture.h"
#include "editor/VelmoraEditor.h"
#include "gui/support/GuiTestSupport.h"
#include "support/TestPlugin.h"

#include <gtest/gtest.h>

#include <thread>

namespace EditorGesturesTest
{

// The gestures on the widgets of the bundle's own generated skin, in the
// product's editor without a window: synthesized mouse events reach the
// widget first and the editor after it, as in a window.

namespace
{
/** The product's editor, with what the base's hooks were told. */
class RecordingEditor : public VelmoraEditor
{
public:
    using VelmoraEditor::VelmoraEditor;

    // Parameter indices in the order they were reported. They add up until a test clears them, so
    // a test that shares one editor between cases clears them before each gesture.
    juce::Array<int> resets;
    std::function<bool (int)> tooltipFor;

protected:
    // Records the index and does not call the base class. The tests check the restored value
    // separately, through the parameter itself.
    void parameterReset (Parameter& parameter) override { resets.add (parameter.getIndex()); }
    // Without a function set the answer is false. The null check comes first because calling an
    // empty std::function throws.
    bool showsTooltipFor (int index) override { return tooltipFor != nullptr && tooltipFor (index); }
};

class RecordingVelmora : public Velmora
{
public:
    // This override is what makes the cast in ProductFixture::editor() succeed.
    PluginEditorInterface* createEditor() override { return new RecordingEditor (*this); }
};

/** What the host hears of one of its parameters. */
struct HostParameterWatch : juce::AudioProcessorParameter::Listener
{
    // Registers for as long as the watch lives, so the watched parameter has to outlive it. In a
    // test, declare the watch after the fixture: locals are destroyed in reverse order.
    explicit HostParameterWatch (juce::AudioProcessorParameter& watched) : parameter (watched)
    {
        parameter.addListener (this);
    }
    ~HostParameterWatch() override { parameter.removeListener (this); }

    // JUCE passes the normalised value, from 0 to 1, so entries compare directly with
    // getNormalisedValue().
    void parameterValueChanged (int, float value) override { values.add (value); }
    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessorParameter& parameter;
    juce::Array<float> values;
};

struct ProductFixture : ProductEditorFixture<RecordingVelmora>
{
    ProductFixture() : window (openWindow (false)) {}

    RecordingEditor& editor()
    {
        // A cast to a reference throws std::bad_cast on a wrong type, so an editor of another
        // class stops the test here instead of giving a null pointer.
        return dynamic_cast<RecordingEditor&> (ProductEditorFixture<RecordingVelmora>::editor());
    }

    Parameter& parameter (const juce::String& name)
    {
        // The name must be one the plugin defines, since the result of the lookup is dereferenced
        // at once.
        return *processor->getPlugin().getParameterManager().getParameterByName (name);
    }

    /** The widget of that skin name in the shown tree. */
    juce::Component& widget (const juce::String& name)
    {
        auto* found = find (editor().getRootComponent(), name);
        // A fatal ASSERT cannot be used in a function that returns a value. The miss is recorded
        // as a failure, and the root stands in so that the caller still gets a valid reference.
        EXPECT_NE (found, nullptr) << name;
        return found != nullptr ? *found : *editor().getRootComponent();
    }

    // Searches depth first, a component before its children, and the first match wins. If two
    // widgets share a name, the one in the earlier branch is found. It is static so that a test
    // with another fixture can use it too.
    static juce::Component* find (juce::Component* component, const juce::String& name)
    {
        if (component == nullptr)
            return nullptr;

        if (component->getName() == name || component->getComponentID() == name)
            return component;

        for (auto* child : component->getChildren())
            if (auto* found = find (child, name))
                return found;

        return nullptr;
    }

    juce::AudioProcessorParameter& hostParameter (const juce::String& name)
    {
        // At most 64 characters of the host's name are compared, so a longer name would not be
        // found by its full text.
        for (auto* candidate : processor->getParameters())
            if (candidate->getName (64) == name)
                return *candidate;

        ADD_FAILURE() << name;
        return *processor->getParameters()[0];
    }

    // As a member of the derived class it is destroyed before the base part of the fixture, so the
    // editor goes while the base is still whole. JUCE needs an editor to be deleted before its
    // processor.
    std::unique_ptr<juce::AudioProcessorEditor> window;
};

// Names no mouse button, so EditorMouse adds the left one. The right-button constant below already
// names a button and is passed on unchanged.
const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

/** A value away from the one the parameter holds. */
void moveAway (Parameter& parameter)
{
    // Goes to the farther end of the range, so the value moves by at least half of it: 0.3 becomes
    // 1, while 0.5 and 0.8 become 0. A two-state switch is flipped.
    parameter.setNormalisedValue (parameter.getNormalisedValue() < 0.5f ? 1.0f : 0.0f, true);
}
} // namespace

TEST (EditorGestures, ShiftClickAndDoubleClickPutAWidgetsParameterBackToItsPresetValue)
{
    enum class Gesture
    {
        shiftClick,
        doubleClick
    };

    struct Case
    {
        const char* widget;
        const char* parameter;
        Gesture gesture;
        bool resets;
    };

    // Switches, buttons and text displays take a double click as two clicks
    // of their own; Shift resets them all.
    const Case cases[] = {
        { "Envmod Knob", "Envmod", Gesture::shiftClick, true },
        { "Envmod Knob", "Envmod", Gesture::doubleClick, true },
        // The pattern's numbers show the edited pattern, not the scene's
        // values: a delay's number stands for the numeric displays.
        { "Delay Left Nominator", "Delay L Rate Nominator", Gesture::shiftClick, true },
        { "Delay Left Nominator", "Delay L Rate Nominator", Gesture::doubleClick, true },
        { "Waveform Switch", "Waveform", Gesture::shiftClick, true },
        { "Waveform Switch", "Waveform", Gesture::doubleClick, false },
        { "Distortion Active Switch", "Distortion Active", Gesture::shiftClick, true },
        { "Distortion Active Switch", "Distortion Active", Gesture::doubleClick, false },
        { "Envmod Value", "Envmod", Gesture::shiftClick, true },
        { "Envmod Value", "Envmod", Gesture::doubleClick, false },
    };

    // All cases share this editor, so every case has to leave its parameter as it found it.
    ProductFixture fixture;
    auto& editor = fixture.editor();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.widget) + (c.gesture == Gesture::shiftClick ? " shift-click" : " double click"));
        auto& parameter = fixture.parameter (c.parameter);
        auto& widget = fixture.widget (c.widget);
        // Read before the value is moved. It is the preset's text only because nothing has changed
        // the parameter yet, or because the previous case reverted it.
        const auto presetText = parameter.getValueText();

        moveAway (parameter);
        GuiTestSupport::pumpMessages (40);
        // Without a visible change the later comparison with the preset text would pass even if no
        // reset had happened.
        ASSERT_NE (parameter.getValueText(), presetText);
        editor.resets.clear();

        if (c.gesture == Gesture::shiftClick)
            EditorMouse::click (editor, widget, shift);
        else
            EditorMouse::doubleClick (editor, widget);

        GuiTestSupport::pumpMessages (40);

        if (c.resets)
        {
            // Exactly one entry is expected. A double click sends two presses, two releases and
            // the double-click event, and still has to count as a single reset.
            EXPECT_EQ (editor.resets, juce::Array<int> (parameter.getIndex()));
            EXPECT_EQ (parameter.getValueText(), presetText);
        }
        else
        {
            // The value is not compared here, because the two plain clicks may themselves have
            // changed it.
            EXPECT_TRUE (editor.resets.isEmpty());
        }

        // Needed above all after the cases without a reset, which leave the value moved. Several
        // cases use the same parameter, and the next one would otherwise take the moved value for
        // the preset's.
        editor.getPlugin().getContentTypes().revertParameter (parameter.getIndex());
    }
}

TEST (EditorGestures, AResetOfAHostParameterReachesTheHostAndTheKnobTakesNoShiftPressAsADrag)
{
    ProductFixture fixture;
    auto& editor = fixture.editor();
    auto& envmod = fixture.parameter ("Envmod");
    auto& knob = fixture.widget ("Envmod Knob");
    const auto presetValue = envmod.getNormalisedValue();
    // Starts listening before the value is set to 0.8, so the list can hold that change as well as
    // the reset. For this reason the last entry is the one compared below.
    HostParameterWatch host (fixture.hostParameter ("Envmod"));
    envmod.setNormalisedValue (0.8f, true);

    int gestures = 0;
    // Counts the gestures begun on the parameter; a knob that took the Shift press as the start of
    // a drag would begin one.
    struct GestureCount : Parameter::Listener
    {
        explicit GestureCount (int& counter) : count (counter) {}
        void parameterChanged (Parameter*) override {}
        void parameterGestureBegin (Parameter*) override { ++count; }
        int& count;
    } gestureCount (gestures);
    envmod.addListener (&gestureCount);

    EditorMouse::press (editor, knob, shift);
    EditorMouse::drag (editor, knob, { 0.0f, -30.0f }, shift);
    EditorMouse::release (editor, knob, shift, 1, { 0.0f, -30.0f });
    // The listener is a local that is destroyed before the fixture, so it has to be removed while
    // it still exists.
    envmod.removeListener (&gestureCount);

    EXPECT_EQ (gestures, 0);
    EXPECT_FLOAT_EQ (envmod.getNormalisedValue(), presetValue);
    // getLast() on an empty array returns a default 0, which could pass for a real value, so the
    // list is checked first.
    ASSERT_FALSE (host.values.isEmpty());
    EXPECT_FLOAT_EQ (host.values.getLast(), presetValue);
    EXPECT_EQ (editor.getParameterTooltip(), nullptr);
}

TEST (EditorGestures, ALeftPressOnAFloatWidgetShowsItsValueWhileItIsDragged)
{
    ProductFixture fixture;
    auto& editor = fixture.editor();
    auto& envmod = fixture.parameter ("Envmod");
    auto& knob = fixture.widget ("Envmod Knob");

    EditorMouse::press (editor, knob);
    auto* tooltip = editor.getParameterTooltip();
    ASSERT_NE (tooltip, nullptr);
    EXPECT_EQ (editor.getPopupTarget(), &knob);
    // The press creates the tooltip and sets its target but does not yet put it in the front
    // stack, hence a tooltip with no entries.
    EXPECT_EQ (editor.getNumEntries(), 0) << "shown from the first change on";

    EditorMouse::drag (editor, knob, { 0.0f, -40.0f });
    ASSERT_TRUE (GuiTestSupport::pumpMessagesUntil (
        [&] { return editor.containsComponent (tooltip, FrontWindow::transientMode); }, 2000));
    // Confirms that the pointer taken at the press is still the current tooltip before it is
    // dereferenced below.
    ASSERT_EQ (editor.getParameterTooltip(), tooltip);
    EXPECT_EQ (tooltip->getLabel().getText(), envmod.getDisplayText());
    // Above the knob (the product's 10 pixels higher), centred, in the
    // base's tooltip colours.
    const auto knobArea = editor.getLocalArea (&knob, knob.getLocalBounds());
    // Both edges are in the editor's coordinates: with the knob's top at 200, the tooltip's bottom
    // has to be at 190. The centre below may differ by one pixel, since halving an odd width
    // rounds.
    EXPECT_EQ (tooltip->getBoundsInParent().getBottom(), knobArea.getY() - 10);
    EXPECT_NEAR (tooltip->getBoundsInParent().getCentreX(), knobArea.getCentreX(), 1);
    EXPECT_EQ (tooltip->getLabel().findColour (juce::Label::backgroundColourId), juce::Colour (0xff000000));
    EXPECT_EQ (tooltip->getLabel().findColour (juce::Label::textColourId), juce::Colour (0xffffffff));
    EXPECT_EQ (tooltip->getLabel().findColour (juce::Label::outlineColourId), juce::Colour (0xff808080));
    EXPECT_TRUE (GuiTestSupport::saveToGallery (editor.createComponentSnapshot (knobArea.expanded (60, 40)),
                                                "EditorValueTooltip"));

    // The end of the drag's gesture ends it.
    EditorMouse::release (editor, knob, {}, 1, { 0.0f, -40.0f });
    EXPECT_TRUE (GuiTestSupport::pumpMessagesUntil ([&] { return editor.getParameterTooltip() == nullptr; }, 1000));
    EXPECT_EQ (editor.getNumEntries(), 0);

    // Not for a parameter that is not a float, unless the editor says so.
    auto& waveformSwitch = fixture.widget ("Waveform Switch");
    EditorMouse::click (editor, waveformSwitch);
    EXPECT_EQ (editor.getParameterTooltip(), nullptr);

    const auto waveform = fixture.parameter ("Waveform").getIndex();
    // Captures the index by value. From here on the editor asks for a tooltip on this one
    // parameter, although it is not a float.
    editor.tooltipFor = [waveform] (int index) { return index == waveform; };
    // A press without its release, because the tooltip has to be checked while the button is still
    // held.
    EditorMouse::press (editor, waveformSwitch);
    ASSERT_NE (editor.getParameterTooltip(), nullptr);
    EXPECT_EQ (editor.getPopupTarget(), &waveformSwitch);
    EditorMouse::release (editor, waveformSwitch);
}

TEST (EditorGestures, ARightClickOpensThePopupOfAParameterAControllerMayDriveAndLearnsAController)
{
    ProductFixture fixture;
    auto& editor = fixture.editor();
    auto& plugin = editor.getPlugin();
    auto& map = plugin.getMidiControlMap();
    auto& envmod = fixture.parameter ("Envmod");
    auto& knob = fixture.widget ("Envmod Knob");

    // No popup for a name, which no controller can drive. (A preset name
    // display opens its own menu on a right click: not here.)
    for (const auto* name : { "PresetName", "DistortionModelName" })
    {
        auto* display = dynamic_cast<PresetNameDisplay*> (&fixture.widget (name));
        ASSERT_NE (display, nullptr) << name;
        // Takes whatever arguments it is called with and does nothing, so the right click opens no
        // real menu during the test.
        display->setMenuShower ([] (auto&&...) {});
        EditorMouse::click (editor, *display, rightButton);
        EXPECT_EQ (editor.getParameterInfo(), nullptr) << name;
    }

    EditorMouse::click (editor, knob, rightButton);
    auto* popup = editor.getParameterInfo();
    ASSERT_NE (popup, nullptr);
    EXPECT_TRUE (popup->isAttached (&envmod));
    EXPECT_EQ (editor.getPopupTarget(), &knob);
    EXPECT_TRUE (editor.containsComponent (popup, FrontWindow::transientMode));
    // The popup stands 5 pixels right of the knob: a right edge at 300 puts its left edge at 305.
    EXPECT_EQ (popup->getBoundsInParent().getX(), editor.getLocalArea (&knob, knob.getLocalBounds()).getRight() + 5);

    // The same right click again does not open it again: as any click
    // outside it, it closes it.
    ASSERT_TRUE (GuiTestSupport::pumpMessagesUntil ([&] { return editor.isListeningForOutsideClicks(); }, 2000));
    // Becomes null when the popup is deleted, so the check below can tell deletion from mere
    // hiding without touching the old pointer.
    juce::Component::SafePointer<juce::Component> first (popup);
    EditorMouse::click (editor, knob, rightButton);
    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (editor.getParameterInfo(), nullptr);

    // Learn: the next controller message on the audio thread takes the
    // parameter, and OK keeps it.
    EditorMouse::click (editor, knob, rightButton);
    popup = editor.getParameterInfo();
    ASSERT_NE (popup, nullptr);
    // triggerClick() posts the click to the message loop instead of running it at once, so every
    // button press here is followed by a wait for its effect.
    popup->getExpandButton().triggerClick();
    ASSERT_TRUE (GuiTestSupport::pumpMessagesUntil ([&] { return popup->getLearnButton().isVisible(); }, 2000));
    popup->getLearnButton().triggerClick();
    ASSERT_TRUE (GuiTestSupport::pumpMessagesUntil ([&] { return map.isLearning(); }, 2000));
    EXPECT_TRUE (
        GuiTestSupport::saveToGallery (GuiTestSupport::renderComponent (*popup), "EditorParameterPopupLearning"));

    std::thread audio ([&map] { map.handleControllerMessage (74, 10); });
    // The join makes the map's new assignment visible to this thread, so it can be checked at
    // once. The label is updated through messages and needs the wait below.
    audio.join();
    EXPECT_EQ (map.getControllerFor (&envmod), 74);
    ASSERT_TRUE (GuiTestSupport::pumpMessagesUntil ([&] { return popup->getCcLabel().getText() == "#74"; }, 1000));
    popup->getOkButton().triggerClick();
    ASSERT_TRUE (GuiTestSupport::pumpMessagesUntil ([&] { return editor.getParameterInfo() == nullptr; }, 1000));
    EXPECT_FALSE (map.isLearning());

    // The controller now drives the knob's parameter.
    std::thread controller ([&map] { map.handleControllerMessage (74, 127); });
    controller.join();
    // 127 is the top of the 7-bit controller range, so it maps to the normalised value 1. No
    // messages are pumped in between: the value is already set when the thread has ended.
    EXPECT_FLOAT_EQ (envmod.getNormalisedValue(), 1.0f);
}

// The value tooltip and the popup hold a widget of the tree; a skin change
// (here while a knob is dragged) deletes that tree.
TEST (EditorGestures, ASkinChangeInMidDragLeavesNothingPointingIntoTheOldTree)
{
    ProductFixture fixture;
    auto& editor = fixture.editor();
    auto& envmod = fixture.parameter ("Envmod");

    for (const auto rightClick : { false, true })
    {
        SCOPED_TRACE (rightClick ? "popup" : "tooltip");
        // Looked up anew in each pass, because the previous pass replaced the tree. The reference
        // is dead once the new skin has loaded and must not be used after that.
        auto& knob = fixture.widget ("Envmod Knob");

        if (rightClick)
        {
            EditorMouse::click (editor, knob, rightButton);
            ASSERT_NE (editor.getParameterInfo(), nullptr);
        }
        else
        {
            // No release follows, so the drag is still open when the skin changes.
            EditorMouse::press (editor, knob);
            EditorMouse::drag (editor, knob, { 0.0f, -20.0f });
            ASSERT_NE (editor.getParameterTooltip(), nullptr);
        }

        // Picks the theme that is not showing, so both passes cause a real change: from Light to
        // Dark, for example, and then back.
        const auto theme = editor.getCurrentSkin().theme == "Light" ? "Dark" : "Light";
        editor.requestSkin ({ theme, "1180" }, false, false, false);
        ASSERT_TRUE (fixture.waitForLoad());
        ASSERT_EQ (editor.getCurrentSkin().theme, juce::String (theme));

        EXPECT_EQ (editor.getParameterTooltip(), nullptr);
        EXPECT_EQ (editor.getParameterInfo(), nullptr);
        EXPECT_EQ (editor.getPopupTarget(), nullptr);
        EXPECT_EQ (editor.getNumEntries(), 0);

        // The gesture that the old knob began ends; nothing shows.
        envmod.setNormalisedValue (0.3f, true);
        // Ended on the parameter itself, since the knob that would have received the release no
        // longer exists. The messages pumped next give a late notification the chance to show
        // something.
        envmod.endGesture();
        GuiTestSupport::pumpMessages (60);
        EXPECT_EQ (editor.getNumEntries(), 0);
    }
}

// A skin's graphic controller names its parameter at the event, and its
// "paramReset" lets a double click reset it or not; Shift resets it anyway.
TEST (EditorGestures, AControllerWidgetResetsTheParameterAtTheEventUnlessItKeepsItsValue)
{
    const char* definitions = R"(<PluginParameters application="TestProduct">
  <group name="Synth"><param name="Level" index="0" type="float" min="0" max="1" value="0.5"/></group>
</PluginParameters>)";
    // Both displays are connected to the same parameter and differ in paramReset, apart from name
    // and position, so a different outcome comes from that attribute.
    const juce::String description =
        R"(<PluginEditor gui_ver="10021"><Panel name="Root" w="600" h="400"><controls>
  <DisplayFloat name="Resettable" x="10" y="10" w="64" h="14"><links><link as="connectedTo" param="Level"/></links></DisplayFloat>
  <DisplayFloat name="Kept" x="10" y="40" w="64" h="14" paramReset="0"><links><link as="connectedTo" param="Level"/></links></DisplayFloat>
</controls></Panel></PluginEditor>)";
    EditorFixture fixture (
        1180, "Light", [&description] (EditorFixture& f) { f.addSkin ("Light", "1180", description); }, definitions);
    auto window = fixture.openWindow();
    auto& editor = dynamic_cast<FixtureEditor&> (fixture.editor());
    auto* resettable = ProductFixture::find (editor.getRootComponent(), "Resettable");
    auto* kept = ProductFixture::find (editor.getRootComponent(), "Kept");
    ASSERT_NE (resettable, nullptr);
    ASSERT_NE (kept, nullptr);
    ASSERT_NE (dynamic_cast<GUIController*> (kept), nullptr);

    EditorMouse::doubleClick (editor, *kept);
    EXPECT_TRUE (editor.resetParameters.isEmpty());
    EditorMouse::click (editor, *kept, shift);
    EditorMouse::doubleClick (editor, *resettable);
    // One entry from the Shift click on the kept display and one from the double click on the
    // other, both for Level at index 0. The earlier double click on the kept display added none.
    EXPECT_EQ (editor.resetParameters, juce::Array<int> ({ 0, 0 }));
}
} // namespace EditorGesturesTest
