/*
 * Checks where a check box draws its box, tick and text, and how it exchanges its state with a
 * bool parameter. The drawing test gives box and text strong colours and counts pixels in areas of
 * the rendered image, so a part that strays outside its area is noticed. The parameter test runs
 * the message loop after each change, because the other side follows only then.
 */
#include "gui/widgets/CheckBox.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace CheckBoxTest
{

TEST (CheckBox, BoxTickAndTextSitWhereTheHeightSays)
{
    DefaultLookAndFeel lookAndFeel;
    CheckBox box ("sync");
    box.setLookAndFeel (&lookAndFeel);
    box.setButtonText ("Sync");
    box.setColour (CheckBox::boxColourId, juce::Colour (0xffff0000));
    // A transparent frame keeps the outline from mixing another colour into the pixels that are
    // counted.
    box.setColour (DefaultLookAndFeel::buttonFrameOffColourId, juce::Colours::transparentBlack);
    box.setColour (juce::Label::textColourId, juce::Colour (0xff0000ff));
    box.setBounds (0, 0, 100, 20);

    // A 16 x 16 box at (2, 2): red inside, nothing red outside it.
    auto image = GuiTestSupport::renderComponent (box);
    // The limits are loose so that blended edge pixels of the box still count as red.
    const auto red = [] (juce::Colour c) { return c.getRed() > 0xc0 && c.getBlue() < 0x40 && c.getAlpha() > 0xc0; };
    EXPECT_TRUE (red (image.getPixelAt (10, 10)));
    EXPECT_EQ (GuiTestSupport::countPixels (image, { 0, 0, 100, 2 }, red), 0);
    EXPECT_EQ (GuiTestSupport::countPixels (image, { 18, 0, 82, 20 }, red), 0);
    EXPECT_FALSE (box.getTick()->isVisible());

    // The text starts 24 pixels from the left.
    const auto blue = [] (juce::Colour c) { return c.getBlue() > 0x80 && c.getRed() < 0x80 && c.getAlpha() > 0x40; };
    EXPECT_EQ (GuiTestSupport::countPixels (image, { 0, 0, 24, 20 }, blue), 0);
    EXPECT_GT (GuiTestSupport::countPixels (image, { 24, 0, 76, 20 }, blue), 10);

    // Toggled on: the tick shows inside (3, 3, 14, 14).
    box.setToggleState (true, juce::sendNotification);
    EXPECT_TRUE (box.getTick()->isVisible());
    const auto tickArea = box.getTick()->getBoundsInParent();
    // Component bounds round outwards: within a pixel of the square.
    EXPECT_TRUE (juce::Rectangle<int> (2, 2, 16, 16).contains (tickArea)) << tickArea.toString();
    // The longer side of the tick should fill the 14 pixel square, give or take one pixel of
    // rounding.
    EXPECT_GE (juce::jmax (tickArea.getWidth(), tickArea.getHeight()), 13);

    box.setEnabled (false);
    EXPECT_NEAR (box.getTick()->getAlpha(), 0.5f, 0.01f);
    box.setLookAndFeel (nullptr);
}

TEST (CheckBox, FollowsAndWritesItsParameter)
{
    // Declared before the box, so it outlives the box attached to it.
    BoolParameter parameter (3, "Sync", 0);
    CheckBox box ("sync");
    ASSERT_TRUE (box.attachParameter (&parameter));

    parameter.setBoolValue (true, true);
    GuiTestSupport::pumpMessages (30);
    EXPECT_TRUE (box.getToggleState());
    EXPECT_TRUE (box.getTick()->isVisible());

    // triggerClick only posts the click, so the toggle and the write to the parameter happen while
    // messages are pumped.
    box.triggerClick();
    GuiTestSupport::pumpMessages (30);
    EXPECT_FALSE (box.getToggleState());
    EXPECT_FALSE (parameter.getBoolValue());
}

} // namespace CheckBoxTest
