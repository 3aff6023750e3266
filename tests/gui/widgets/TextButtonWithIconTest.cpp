/*
 * Builds a button with an icon, renders it off screen and reads its state back from pixels, bounds
 * and toggle flags. The fixture gives each test a fresh 120 by 24 button with distinct on and off
 * text colours. The tests then change colours, layout or a bound parameter and read the result
 * again; a change that travels through the message loop is checked only after the loop has been
 * pumped.
 */
#include "gui/widgets/TextButtonWithIcon.h"
#include "gui/drawing/EmbeddedDrawings.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace TextButtonWithIconTest
{

namespace
{
struct ButtonFixture : ::testing::Test
{
    ButtonFixture()
    {
        button.setLookAndFeel (&lookAndFeel);
        button.setColour (juce::TextButton::textColourOffId, offColour);
        button.setColour (juce::TextButton::textColourOnId, onColour);
        // The local owner of this drawable goes away when the constructor ends, so the tests rely
        // on the button not needing it afterwards.
        auto icon = EmbeddedDrawings::createIconDrawable (4);
        button.setIcon (icon.get());
        button.setButtonText ("Sources");
        button.setBounds (0, 0, 120, 24);
    }

    // Members die in reverse order: button, parameter, look-and-feel. The button lets go of the
    // look-and-feel before any of them is destroyed.
    ~ButtonFixture() override { button.setLookAndFeel (nullptr); }

    // The shown copy's colour, read from the pixels it paints.
    juce::uint32 iconColour()
    {
        const auto image = GuiTestSupport::renderComponent (button);
        const auto centre = button.getIconBounds().getCentre();
        // One pixel stands for the whole icon, so the drawing has to cover its own centre.
        return GuiTestSupport::pixelAt (image, centre.x, centre.y);
    }

    const juce::Colour offColour { 0xff112233 };
    const juce::Colour onColour { 0xff00aa00 };
    DefaultLookAndFeel lookAndFeel;
    // Before the button: a bound button leaves its parameter when it is deleted.
    BoolParameter flag { 1, "Flag", 0 };
    TextButtonWithIcon button { "button" };
};
} // namespace

TEST_F (ButtonFixture, IconFollowsTheTextColoursOfEachState)
{
    // An opaque background would make the alpha at the icon's centre 255 and hide the fading of
    // the disabled icon.
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    EXPECT_EQ (iconColour(), offColour.getARGB());

    button.setToggleState (true, juce::sendNotification);
    EXPECT_EQ (iconColour(), onColour.getARGB());

    button.setEnabled (false);
    const auto image = GuiTestSupport::renderComponent (button);
    const auto centre = button.getIconBounds().getCentre();
    // Half of 255 is 127.5, so the tolerance of 1 accepts either rounding.
    EXPECT_NEAR (image.getPixelAt (centre.x, centre.y).getAlpha(), 128, 1);

    // A new look-and-feel colour recolours every copy, from the colour each has.
    button.setEnabled (true);
    const juce::Colour newOn (0xffaa00aa);
    button.setColour (juce::TextButton::textColourOnId, newOn);
    button.updateIconColours();
    EXPECT_EQ (iconColour(), newOn.getARGB());
}

TEST_F (ButtonFixture, LayoutPlacesTheIconAndFitsTheWidth)
{
    // Height 24, factor 0.75: an 18-pixel icon, 3 pixels from the top, 6 from the side.
    EXPECT_EQ (button.getIconBounds(), juce::Rectangle<int> (9, 3, 18, 18));
    button.setIconSide (TextButtonWithIcon::IconSide::right);
    EXPECT_EQ (button.getIconBounds(), juce::Rectangle<int> (120 - 18 - 6, 3, 18, 18));

    button.setIconWidthFactor (0.5f);
    EXPECT_EQ (button.getIconBounds(), juce::Rectangle<int> (120 - 12 - 6, 6, 12, 12));

    button.changeWidthToFitText (30);
    const auto font = lookAndFeel.getTextButtonFont (button, 30);
    // At height 30 the terms after the text are 15, ceil (19.5) = 20, ceil (14.625) = 15 and 6, so
    // 56 pixels are added to the text's width.
    const auto expected = font.getStringWidthFloat ("Sources") + 15.0f + std::ceil (0.65f * 30.0f)
                          + std::ceil (0.65f * 30.0f * 0.75f) + 6.0f;
    EXPECT_EQ (button.getWidth(), (int) expected);
    EXPECT_EQ (button.getHeight(), 30);
}

TEST_F (ButtonFixture, ToggleStateFollowsAndWritesItsParameter)
{
    auto& parameter = flag;
    ASSERT_TRUE (button.attachParameter (&parameter));
    EXPECT_FALSE (button.getToggleState());

    parameter.setBoolValue (true, true);
    GuiTestSupport::pumpMessages (50);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (iconColour(), onColour.getARGB());

    // A JUCE button keeps its toggle state on a click unless this is set.
    button.setClickingTogglesState (true);
    // triggerClick only posts the click, so the toggle happens while the messages are pumped.
    button.triggerClick();
    GuiTestSupport::pumpMessages (50);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_FALSE (parameter.getBoolValue());
}

} // namespace TextButtonWithIconTest
