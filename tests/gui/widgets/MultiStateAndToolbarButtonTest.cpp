/*
 * Drives the multi-state button and the toolbar button with parameter changes and synthetic mouse
 * events, then checks the frame shown, the pixels drawn or the action ids a listener logged. The
 * multi-state buttons are built from XML by an in-memory skin, while the toolbar button is
 * constructed directly. Where a parameter changes, the tests pump messages before they look at the
 * widget, because the update is not expected to be there at once. Results of mouse events are
 * checked straight away.
 */
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"
#include "gui/widgets/GFXMultiStateButton.h"
#include "gui/widgets/ToolbarDrawableButton.h"

#include <gtest/gtest.h>

#include <vector>

namespace MultiStateAndToolbarButtonTest
{

using namespace WidgetTestSupport;
using GuiTestSupport::pumpMessages;

namespace
{
struct ActionLog : GUIController::Listener
{
    void controllerActionTriggered (GUIController*, int id) override { actions.push_back (id); }
    std::vector<int> actions;
};

struct Fixture
{
    // The strip has six frames of 20 by 10 pixels, enough for three states with a released and a
    // pressed picture each.
    Fixture() { skin.addImage ("states", frameStrip (6, 20, 10)); }

    std::unique_ptr<GFXMultiStateButton> make (const char* xmlText)
    {
        auto component = skin.createComponent (element (xmlText));
        auto button = std::unique_ptr<GFXMultiStateButton> (dynamic_cast<GFXMultiStateButton*> (component.get()));

        // For a moment both pointers own the button, so component has to let go at once. If the
        // cast failed, component keeps the object and frees it, and the caller gets null.
        if (button != nullptr)
            component.release();

        return button;
    }

    Parameters parameters;
    // The skin holds the address of the parameters, so it is declared after them and destroyed
    // before them.
    MemorySkin skin { &parameters };
};
} // namespace

TEST (GFXMultiStateButton, ShowsTheStateOfItsParameterAndThePressIn3D)
{
    Fixture fixture;
    auto button = fixture.make (R"(<MultiStateButton name="m" x="5" y="6" w="99" h="99" style="3D" states="3">
        <gfx resource="states" framesNum="1"/><links><link as="connectedTo" param="Level"/></links>
        </MultiStateButton>)");
    ASSERT_NE (button, nullptr);
    button->setVisible (true);
    // The size comes from one frame of the strip, 20 by 10, and not from the 99 by 99 in the XML.
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (5, 6, 20, 10));
    EXPECT_EQ (button->getNumFrames(), 6);

    auto& level = *fixture.parameters.getParameterByName ("Level");
    // Three states spread over 0 to 1 give the nearest of value * 2: 0.74 gives 1.48 and state 1,
    // 0.76 gives 1.52 and state 2. The last case leaves state 1, which the frame checks below rely
    // on.
    const std::pair<float, int> cases[] = { { 0.74f, 1 }, { 0.76f, 2 }, { 0.0f, 0 }, { 0.5f, 1 } };

    for (const auto& [value, state] : cases)
    {
        level.setNormalisedValue (value, true);
        pumpMessages (20);
        EXPECT_EQ (button->getStateIndex(), state) << value;
    }

    // In 3D style a state takes two frames, so state 1 shows frame 1 * 2 = 2 when released and 3
    // while pressed.
    EXPECT_EQ (shownFrame (*button), 2);
    send (*button, Mouse::down, { 3.0f, 3.0f });
    EXPECT_EQ (shownFrame (*button), 3);
    send (*button, Mouse::up, { 3.0f, 3.0f });
    EXPECT_EQ (shownFrame (*button), 2);
    EXPECT_EQ (level.getNormalisedValue(), 0.5f) << "a click changes no parameter";

    button->startBlinking (1000);
    // Calling the tick by hand spares the test a wait for the timer. The blink shows frame 0, and
    // stopping it brings back the frame of the current state.
    button->blinkTick();
    EXPECT_EQ (shownFrame (*button), 0);
    button->stopBlinking();
    EXPECT_EQ (shownFrame (*button), 2);
}

TEST (GFXMultiStateButton, ClicksSendTheirActionsUnlessShiftOrRightButton)
{
    Fixture fixture;
    auto button = fixture.make (R"(<MultiStateButton w="40" h="20"/>)");
    button->setVisible (true);
    button->setAction ("onClick", 7);
    ActionLog log;
    button->addListener (&log);

    const auto command = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    click (*button, { 3.0f, 3.0f });
    click (*button, { 3.0f, 3.0f }, command);
    click (*button, { 3.0f, 3.0f }, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    click (*button, { 3.0f, 3.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    button->setAction ("onClickWithCtrl", 9);
    click (*button, { 3.0f, 3.0f }, command);
    // The first command click falls back to the onClick action 7, because no onClickWithCtrl
    // action is set yet; once it is, the same click sends 9 alone. The shift click and the right
    // click add nothing.
    EXPECT_EQ (log.actions, (std::vector<int> { 7, 7, 9 }));

    auto onPress = fixture.make (R"(<MultiStateButton w="40" h="20" clickEvent="onPress"/>)");
    onPress->setVisible (true);
    onPress->setAction ("onClick", 3);
    onPress->addListener (&log);
    // No release follows, so the 3 can only come from the press. The last entry before it was 9.
    send (*onPress, Mouse::down, { 3.0f, 3.0f });
    EXPECT_EQ (log.actions.back(), 3);
}

TEST (GFXMultiStateButton, WithoutStripDrawsASquareAndACircleSizedInFloatingPoint)
{
    Fixture fixture;
    auto button = fixture.make (R"(<MultiStateButton w="40" h="20" states="4"/>)");
    EXPECT_EQ (button->getBounds().getWidth(), 40);
    auto image = GuiTestSupport::renderComponent (*button);
    EXPECT_EQ (GuiTestSupport::pixelAt (image, 12, 2), 0xff000000u) << "the square's outline at (12, 2)";
    EXPECT_EQ (GuiTestSupport::pixelAt (image, 13, 3), juce::Colour::greyLevel (0.9f).getARGB());

    // The diameter is 2 + 10 * value. At 1/3 that is 5.33, so a diameter rounded to whole pixels
    // would fail here.
    const std::pair<float, float> cases[] = {
        { 0.0f, 2.0f }, { 1.0f / 3.0f, 2.0f + 10.0f / 3.0f }, { 2.0f / 3.0f, 2.0f + 20.0f / 3.0f }, { 1.0f, 12.0f }
    };

    auto& level = *fixture.parameters.getParameterByName ("Level");
    // This button's XML has no link, so the parameter is attached by hand.
    button->setParameter (&level);

    for (const auto& [value, diameter] : cases)
    {
        level.setNormalisedValue (value, true);
        pumpMessages (20);
        EXPECT_FLOAT_EQ (button->getCircleDiameter(), diameter) << value;
    }

    GuiTestSupport::saveToGallery (GuiTestSupport::renderComponent (*button), "MultiStateButton");
}

TEST (ToolbarDrawableButton, FollowsItsParameterAndRecoloursItsIconOnEveryLookChange)
{
    Parameters parameters;
    auto& accent = *parameters.getParameterByName ("Accent");
    ToolbarDrawableButton button ("t", 3);
    button.setSize (24, 24);
    button.setClickingTogglesState (true);
    button.attachParameter (&accent);

    juce::LookAndFeel_V4 first, second;
    first.setColour (juce::DrawableButton::textColourId, juce::Colours::red);
    second.setColour (juce::DrawableButton::textColourId, juce::Colours::blue);
    button.setLookAndFeel (&first);
    EXPECT_EQ (button.getIconColour(), juce::Colours::red);
    button.setLookAndFeel (&second);
    EXPECT_EQ (button.getIconColour(), juce::Colours::blue);
    const auto image = GuiTestSupport::renderComponent (button);
    // The limits on blue and red let slightly blended edge pixels count, while anything still
    // drawn in the first look's red is left out.
    EXPECT_GT (GuiTestSupport::countPixels (image, image.getBounds(),
                                            [] (juce::Colour c) { return c.getBlue() > 0xc0 && c.getRed() < 0x40; }),
               5);
    GuiTestSupport::saveToGallery (image, "ToolbarDrawableButton");

    accent.setBoolValue (true, true);
    pumpMessages (20);
    EXPECT_TRUE (button.getToggleState());
    button.setVisible (true);
    click (button, { 5.0f, 5.0f });
    EXPECT_FALSE (accent.getBoolValue());
    // Both looks are declared after the button and are destroyed before it, so the button has to
    // drop its pointer first.
    button.setLookAndFeel (nullptr);
}

} // namespace MultiStateAndToolbarButtonTest
