#include "gui/support/GuiTestSupport.h"
#include "plugin/BundleWindowKit.h"

#include <functional>
#include <vector>

namespace BundleEditorGesturesTest
{

// The editor's gestures, its settings menu and its about box in the
// bundle's real window: a Shift-click resets a knob, a right click opens
// its popup whose MIDI learn takes a controller the host sends, a theme is
// picked from the real menu and confirmed, and a host's controller write to
// "About" opens the about box.

namespace
{
using namespace BundleWindowKit;

struct BundleEditorGestures : EditorWindowTest
{
};

const auto popupArea = ProductEditorPoints::expandedPopupArea;
} // namespace

TEST_F (BundleEditorGestures, AShiftClickOnAKnobBringsBackItsPresetValueAndTheHostSeesIt)
{
    const auto presetText = textOf ("Envmod");
    ASSERT_TRUE (plugin->setParameterNormalised ("Envmod", 0.8f).wasOk());
    ASSERT_TRUE (waitFor ([&] { return textOf ("Envmod") != presetText; }));

    toFront();
    input->moveTo (input->toScreen (pluginWindow, ProductEditorPoints::envmodKnob));
    input->pressKey ("Shift_L");
    input->pressLeftButton();
    input->releaseLeftButton();
    input->releaseKey ("Shift_L");

    EXPECT_TRUE (waitFor ([&] { return textOf ("Envmod") == presetText; })) << textOf ("Envmod");
}

TEST_F (BundleEditorGestures, ARightClickOpensThePopupWhoseLearnTakesTheControllerTheHostSends)
{
    // The popup's black frame: its sides and its top, which moves up when
    // it expands.
    const auto framed = [this] (int top)
    {
        const auto image = input->capture (pluginWindow);
        return image.getPixelAt (popupArea.getX(), 100) == juce::Colours::black
               && image.getPixelAt (popupArea.getRight() - 1, 100) == juce::Colours::black
               && image.getPixelAt (popupArea.getCentreX(), top) == juce::Colours::black;
    };

    toFront();
    input->moveTo (input->toScreen (pluginWindow, ProductEditorPoints::envmodKnob));
    input->pressRightButton();
    input->releaseRightButton();
    ASSERT_TRUE (waitFor ([&] { return framed (ProductEditorPoints::collapsedPopupTop); }));

    clickAt (ProductEditorPoints::popupExpandButton);
    ASSERT_TRUE (waitFor ([&] { return framed (popupArea.getY()); }));

    const auto expanded = input->capture (pluginWindow);
    clickAt (ProductEditorPoints::popupLearnButton);
    ASSERT_TRUE (changesIn (expanded, popupArea));
    EXPECT_TRUE (GuiTestSupport::saveToGallery (input->capture (pluginWindow), "BundleParameterPopup"));

    // The host's controller, while learning, is the one the knob takes.
    const auto learning = input->capture (pluginWindow);
    sendMidi ({ juce::MidiMessage::controllerEvent (1, 74, 20) });
    ASSERT_TRUE (changesIn (learning, popupArea)) << "the popup shows the controller";
    clickAt (ProductEditorPoints::popupOkButton);
    ASSERT_TRUE (waitFor ([&] { return ! framed (popupArea.getY()); })) << "OK closes the popup";

    // The learned controller turns the knob inside the audio callback, which
    // reports it as the processor's output (what JUCE's hosting hands its
    // controller, not its own parameter): the plug-in's own state shows it.
    const auto envmodInState = [this]
    {
        const auto state = readStateXml (*plugin);
        return state != nullptr ? parameterValueInStateXml (*state, "Envmod").value_or ("") : juce::String();
    };

    for (const auto& [value, text] : { std::pair<int, const char*> { 0, "0" }, { 127, "100" } })
    {
        sendMidi ({ juce::MidiMessage::controllerEvent (1, 74, value) });
        EXPECT_TRUE (waitFor ([&, text = text] { return envmodInState() == text; })) << envmodInState();
    }
}

TEST_F (BundleEditorGestures, DarkPickedFromTheRealMenuAndConfirmedIsWhatTheHostSaves)
{
    // The themes are listed in the order the bundle's Skins folder lists
    // its folders.
    const auto skins = builtBundle().getChildFile ("Contents/Resources/Skins");
    juce::StringArray themes;
    for (const auto& folder : skins.findChildFiles (juce::File::findDirectories, false, "*"))
        themes.add (folder.getFileName());
    const auto darkIndex = themes.indexOf ("Dark");
    ASSERT_GE (darkIndex, 0);

    // Each key changes what the menu shows; the next waits for that, and
    // for the menu to hold still.
    const auto pressAndSee = [this] (const std::function<void()>& press)
    {
        const auto capture = [this] { return captureEditorScreenArea(); };
        const auto before = capture();
        press();
        const auto changed = waitFor ([&] { return ! sameImage (capture(), before); });
        return changed && waitUntilSteady (capture);
    };

    ASSERT_TRUE (pressAndSee ([this] { clickAt (ProductEditorPoints::settingsButton); }));

    // MIDI, GUI; into GUI, where Theme comes first; into Theme; then Dark.
    std::vector<const char*> keys { "Down", "Down", "Right", "Right" };
    keys.insert (keys.end(), (size_t) darkIndex, "Down");

    for (const auto* key : keys)
        ASSERT_TRUE (pressAndSee ([this, key] { input->typeKey (key); })) << key;

    EXPECT_TRUE (GuiTestSupport::saveToGallery (input->captureScreen(), "BundleSettingsMenu"));
    input->typeKey ("Return");

    // The dark skin comes, then the size confirmation with its black title
    // bar; OK keeps the skin, and the cover goes with the confirmation.
    const auto title = ProductEditorPoints::sizeConfirmationTitleBar;
    ASSERT_TRUE (
        waitFor ([&] { return input->capture (pluginWindow).getPixelAt (title.x, title.y) == juce::Colours::black; }));
    clickAt (ProductEditorPoints::sizeConfirmationOkButton);
    ASSERT_TRUE (waitFor ([&] { return backgroundPixel() == backgroundOf ("Dark"); }));

    const auto state = readStateXml (*plugin);
    ASSERT_NE (state, nullptr);
    const auto* skin = state->getChildByName ("Editor") != nullptr
                           ? state->getChildByName ("Editor")->getChildByName ("Skin")
                           : nullptr;
    ASSERT_NE (skin, nullptr);
    EXPECT_EQ (skin->getStringAttribute ("theme"), "Dark");
    EXPECT_EQ (skin->getStringAttribute ("name"), "1180");
}

TEST_F (BundleEditorGestures, AHostsControllerWriteOfOneToAboutOpensTheAboutBox)
{
    // "About" is no host parameter of the instrument: the host reaches it
    // through a MIDI controller mapped to it in the project's state.
    ASSERT_TRUE (mapControllerInState (*plugin, 20, "About").wasOk());

    const auto aboutArea = ProductEditorPoints::aboutBoxArea;
    ASSERT_TRUE (waitUntilSteady ([this] { return input->capture (pluginWindow); }));
    const auto before = input->capture (pluginWindow);
    sendMidi ({ juce::MidiMessage::controllerEvent (1, 20, 127) });
    ASSERT_TRUE (changesIn (before, aboutArea));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_TRUE (GuiTestSupport::saveToGallery (input->capture (pluginWindow), "BundleAboutBox"));
}
} // namespace BundleEditorGesturesTest
