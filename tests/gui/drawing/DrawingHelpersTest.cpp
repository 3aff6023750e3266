/*
 * Paints with the drawing helpers and the look-and-feel into small images and compares single
 * pixels, or counts of pixels, with what the style asks for. Most drawing goes through
 * renderDrawing(), which takes a size, a background and a painting function; whole components go
 * through renderComponent(). Pixel checks at one spot show that something is painted there, while
 * counts over an area and over the whole image together show that nothing strays outside it.
 * Colour choices and rectangle rounding are checked by value, without painting.
 */
#include "gui/drawing/DrawingHelpers.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace DrawingHelpersTest
{

using namespace DrawingHelpers;
using GuiTestSupport::pixelAt;
using GuiTestSupport::renderDrawing;

namespace
{
// Opaque colours with each channel at 0 or 255, so that a pixel blended at an edge differs clearly
// from all three.
const juce::Colour red { 0xffff0000 };
const juce::Colour blue { 0xff0000ff };
const juce::Colour white { 0xffffffff };

// One check of one pixel: paint runs on a fresh image, then the pixel at point is compared with
// expected. std::function lets lambdas of different types share one table.
struct PixelCase
{
    const char* what;
    std::function<void (juce::Graphics&)> paint;
    juce::Point<int> point;
    juce::uint32 expected;
};
} // namespace

TEST (DrawingHelpers, BoxesPaintTheirCornersRimsAndInsidesAsTheStyleSays)
{
    // The box covers the whole image, so its corner pixels are those at 0 and 19, not 20.
    const juce::Rectangle<int> box (0, 0, 20, 20);
    const auto outlined = [box] (auto& g) { fillOutlinedBox (g, box, red, blue, 4.0f, 1.0f); };
    // Here the first colour fills the corners outside the rounding and the second draws the rim;
    // the inside must keep whatever was there, in these cases the white background.
    const auto twoTone = [box] (auto& g) { fillTwoToneBox (g, box, red, blue, 4.0f, 1.0f); };
    // Makes a painter for one side. The inner lambda copies box and which, because it is stored in
    // the table and runs after this call has returned; references to the parameter would dangle.
    const auto side = [box] (RoundedSide which)
    { return [box, which] (juce::Graphics& g) { fillSideRoundedRectangle (g, box, which, red, 4.0f); }; };

    const PixelCase cases[] = {
        { "outlined inside", outlined, { 10, 10 }, red.getARGB() },
        { "outlined top edge", outlined, { 10, 0 }, blue.getARGB() },
        { "outlined corner", outlined, { 0, 0 }, white.getARGB() },
        { "two-tone inside stays", twoTone, { 10, 10 }, white.getARGB() },
        { "two-tone corner", twoTone, { 0, 0 }, red.getARGB() },
        { "two-tone edge", twoTone, { 10, 0 }, blue.getARGB() },
        { "left side: top-left round", side (RoundedSide::left), { 0, 0 }, white.getARGB() },
        { "left side: top-right square", side (RoundedSide::left), { 19, 0 }, red.getARGB() },
        { "right side: top-right round", side (RoundedSide::right), { 19, 0 }, white.getARGB() },
        { "right side: bottom-left square", side (RoundedSide::right), { 0, 19 }, red.getARGB() },
        { "bottom: top-left square", side (RoundedSide::bottom), { 0, 0 }, red.getARGB() },
        { "bottom: bottom-right round", side (RoundedSide::bottom), { 19, 19 }, white.getARGB() },
        { "top: top-left round", side (RoundedSide::top), { 0, 0 }, white.getARGB() },
        { "top: bottom-left square", side (RoundedSide::top), { 0, 19 }, red.getARGB() },
    };

    for (const auto& entry : cases)
    {
        const auto image = renderDrawing (20, 20, white, entry.paint);
        // Edge-table rounding may leave a square corner a step short of full.
        const auto actual = image.getPixelAt (entry.point.x, entry.point.y);
        const juce::Colour expected (entry.expected);
        // The channels are 8-bit but subtract as int, so a difference can be negative and needs
        // abs().
        EXPECT_LE (std::abs (actual.getRed() - expected.getRed()), 3) << entry.what;
        EXPECT_LE (std::abs (actual.getGreen() - expected.getGreen()), 3) << entry.what;
        EXPECT_LE (std::abs (actual.getBlue() - expected.getBlue()), 3) << entry.what;
    }
}

TEST (DrawingHelpers, ColourChoicesAndButtonThemeColours)
{
    // The first flag picks between the two colours; the second, when false, halves the alpha of
    // the one picked.
    EXPECT_EQ (pickStateColour (true, true, red, blue), red);
    EXPECT_EQ (pickStateColour (false, true, red, blue), blue);
    EXPECT_EQ (pickStateColour (true, false, red, blue), red.withAlpha (0.5f));
    EXPECT_EQ (darkerIf (red, true), red.darker (0.15f));
    EXPECT_EQ (darkerIf (red, false), red);
    EXPECT_EQ (brighterIf (blue, true), blue.brighter (0.15f));

    SharedGuiTheme theme;
    juce::TextButton button;
    applyButtonThemeColours (button, *theme);
    EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId), theme->getColour (ThemeColour::confirmButton));
    // White reads on neither the light palette's green nor the accent.
    EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId), juce::Colours::black);
    EXPECT_EQ (button.findColour (juce::TextButton::textColourOnId), juce::Colours::black);
    EXPECT_FLOAT_EQ (scaledLabelFont (20.0f).getHeight(), 16.0f);
}

TEST (DefaultLookAndFeelDrawing, TextButtonsFillFrameAndDimWhenDisabled)
{
    // Declared before the button and so destroyed after it: setLookAndFeel() takes no ownership,
    // and the button must not outlive what it points to.
    DefaultLookAndFeel lookAndFeel;
    juce::TextButton button;
    button.setLookAndFeel (&lookAndFeel);
    button.setBounds (0, 0, 60, 24);
    button.setColour (juce::TextButton::buttonColourId, red);

    // Captures by reference, so each call draws the button as it is at that moment. An image
    // already taken does not follow later changes, which is why every change below is followed by
    // a new render().
    const auto render = [&] { return GuiTestSupport::renderComponent (button); };

    // Framed by default (the theme's frame colour), inside filled.
    auto image = render();
    EXPECT_EQ (pixelAt (image, 30, 0), lookAndFeel.findColour (DefaultLookAndFeel::buttonFrameOffColourId).getARGB());
    EXPECT_EQ (pixelAt (image, 3, 12), red.getARGB());

    // A transparent frame colour: no outline, the fill reaches the edge.
    button.setColour (DefaultLookAndFeel::buttonFrameOffColourId, juce::Colours::transparentBlack);
    image = render();
    EXPECT_EQ (pixelAt (image, 30, 0), red.getARGB());

    // Disabled: the fill at half alpha.
    button.setEnabled (false);
    image = render();
    // The image has a transparent background, so the fill's own alpha can be read from it: half of
    // 255 is 127.5, hence the tolerance of one.
    EXPECT_NEAR (image.getPixelAt (3, 12).getAlpha(), 128, 1);
    button.setLookAndFeel (nullptr);
}

TEST (DefaultLookAndFeelDrawing, LabelsDrawAnOutlineOnlyWhenItHasAColour)
{
    DefaultLookAndFeel lookAndFeel;
    juce::Label label ({}, {});
    label.setLookAndFeel (&lookAndFeel);
    label.setBounds (0, 0, 60, 20);

    // Zero is fully transparent: the label has no text, and without an outline colour nothing
    // touches its top edge.
    EXPECT_EQ (pixelAt (GuiTestSupport::renderComponent (label), 30, 0), 0u);
    label.setColour (juce::Label::outlineColourId, blue);
    EXPECT_EQ (pixelAt (GuiTestSupport::renderComponent (label), 30, 0), blue.getARGB());
    label.setLookAndFeel (nullptr);
}

TEST (DefaultLookAndFeelDrawing, PopupRowsSeparatorAndSubMenuChevronSitWhereTheStyleSays)
{
    DefaultLookAndFeel lookAndFeel;
    const auto separatorColour = lookAndFeel.getTheme().getColour (ThemeColour::line);

    // The line must stay at y = 5 for every height. In a row of 11 that is also the middle, but in
    // rows of 24 and 40 a centred line would lie near 12 and 20, so the taller rows show that it
    // is placed from the top.
    for (const auto rowHeight : { 11, 24, 40 })
    {
        const auto image =
            renderDrawing (100, rowHeight, white,
                           [&] (auto& g)
                           {
                               // The flags after the area are, in order: separator, active,
                               // highlighted, ticked, has a sub-menu. Only the first two are set
                               // here, and a null text colour leaves the choice to the
                               // look-and-feel.
                               lookAndFeel.drawPopupMenuItem (g, { 0, 0, 100, rowHeight }, true, true, false, false,
                                                              false, {}, {}, nullptr, nullptr);
                           });
        EXPECT_EQ (pixelAt (image, 50, 5), separatorColour.getARGB()) << rowHeight;
        EXPECT_EQ (pixelAt (image, 50, 4), white.getARGB()) << rowHeight;
        EXPECT_EQ (pixelAt (image, 50, 6), white.getARGB()) << rowHeight;
        // The line stops short of both ends of the row, leaving at least five pixels free on each
        // side.
        EXPECT_EQ (pixelAt (image, 4, 5), white.getARGB()) << rowHeight;
        EXPECT_EQ (pixelAt (image, 95, 5), white.getARGB()) << rowHeight;
    }

    // A sub-menu row of 24: the chevron lies inside the 22-pixel box at the
    // right, inset by 5.5 pixels.
    const juce::Colour textColour (0xff00ff00);
    const auto image = renderDrawing (200, 24, white,
                                      [&] (auto& g)
                                      {
                                          // Active with a sub-menu. The text is empty, so the
                                          // green handed over as text colour can show only in the
                                          // chevron.
                                          lookAndFeel.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, false,
                                                                         false, true, {}, {}, nullptr, &textColour);
                                      });
    // The box starts at 199 - 22 = 177, so the chevron's 11 pixels run from 182.5 to 193.5 across
    // and from 6.5 to 17.5 down. The area of 12 from (182, 6) takes in the half-covered pixels at
    // both ends.
    const juce::Rectangle<int> chevronArea (199 - 22 + 5, 1 + 5, 12, 12);
    // Counts a softened edge pixel as green while it is more than half covered; the white
    // background fails on its red channel.
    const auto green = [] (juce::Colour c) { return c.getGreen() > 0x80 && c.getRed() < 0x80; };
    EXPECT_GT (GuiTestSupport::countPixels (image, chevronArea, green), 10);
    // Equal counts in the whole image and in the area mean that no green lies outside the area.
    EXPECT_EQ (GuiTestSupport::countPixels (image, image.getBounds(), green),
               GuiTestSupport::countPixels (image, chevronArea, green));
}

TEST (DefaultLookAndFeelDrawing, ScrollbarThumbIsInsetByThreePixels)
{
    DefaultLookAndFeel lookAndFeel;
    juce::ScrollBar bar (true);
    bar.setLookAndFeel (&lookAndFeel);
    const auto thumb = lookAndFeel.findColour (juce::ScrollBar::thumbColourId);

    // The thumb starts at 20 and is 40 long, so it spans y from 20 to 59. With 3 pixels off each
    // side of a width of 10 it covers x from 3 to 6, which leaves columns 2 and 7 white, as well
    // as the rows at 15 and 65.
    const auto image = renderDrawing (
        10, 100, white,
        [&] (auto& g) { lookAndFeel.drawScrollbar (g, bar, 0, 0, 10, 100, true, 20, 40, false, false); });
    EXPECT_EQ (pixelAt (image, 5, 40), thumb.getARGB());
    EXPECT_EQ (pixelAt (image, 2, 40), white.getARGB());
    EXPECT_EQ (pixelAt (image, 7, 40), white.getARGB());
    EXPECT_EQ (pixelAt (image, 5, 15), white.getARGB());
    EXPECT_EQ (pixelAt (image, 5, 65), white.getARGB());
    bar.setLookAndFeel (nullptr);
}

TEST (DefaultLookAndFeelDrawing, TwoValueSliderThumbsLieOutsideTheirPositions)
{
    DefaultLookAndFeel lookAndFeel;
    juce::Slider slider (juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox);
    const auto image = renderDrawing (200, 20, white,
                                      [&] (auto& g)
                                      {
                                          // The three positions are the single value at 100, the
                                          // minimum at 60 and the maximum at 140. A two-value
                                          // slider uses the last two, and the blank range checked
                                          // below includes 100.
                                          lookAndFeel.drawLinearSliderThumb (g, 0, 0, 200, 20, 100.0f, 60.0f, 140.0f,
                                                                             juce::Slider::TwoValueHorizontal, slider);
                                      });
    const auto painted = [] (juce::Colour c) { return c != juce::Colours::white; };
    // The minimum's thumb must show in columns 53 to 60 and the maximum's in 140 to 147, with
    // columns 61 to 139 between them untouched.
    EXPECT_GT (GuiTestSupport::countPixels (image, { 53, 0, 8, 20 }, painted), 0);
    EXPECT_GT (GuiTestSupport::countPixels (image, { 140, 0, 8, 20 }, painted), 0);
    EXPECT_EQ (GuiTestSupport::countPixels (image, { 61, 0, 79, 20 }, painted), 0);
}

TEST (DrawingHelpers, CentredLinesAndEnclosingRectangles)
{
    const auto image = renderDrawing (20, 20, white,
                                      [] (auto& g)
                                      {
                                          g.setColour (red);
                                          // The arguments are the centre's y, the left end, the
                                          // length and the thickness: 2 pixels centred on y = 5
                                          // fill rows 4 and 5, from x = 2 to 11. The edges fall on
                                          // whole pixels, so the exact colour can be counted
                                          // without softened edges.
                                          drawCentredHorizontalLine (g, 5.0f, 2.0f, 10.0f, 2.0f);
                                          g.setColour (blue);
                                          // Here the centre's x comes first, then the top end:
                                          // columns 14 and 15, rows 8 to 13, which makes 12
                                          // pixels.
                                          drawCentredVerticalLine (g, 15.0f, 8.0f, 6.0f, 2.0f);
                                      });
    const auto isRed = [] (juce::Colour c) { return c == red; };
    const auto isBlue = [] (juce::Colour c) { return c == blue; };
    EXPECT_EQ (GuiTestSupport::countPixels (image, image.getBounds(), isRed), 20);
    EXPECT_EQ (GuiTestSupport::countPixels (image, { 2, 4, 10, 2 }, isRed), 20);
    EXPECT_EQ (GuiTestSupport::countPixels (image, image.getBounds(), isBlue), 12);
    EXPECT_EQ (GuiTestSupport::countPixels (image, { 14, 8, 2, 6 }, isBlue), 12);

    // The start rounds down and the end rounds up, each on its own: 1.5 to 4.5 becomes 1 to 5, a
    // width of 4 for an area 3 wide. The negative row needs a true floor, since cutting off the
    // fraction would turn -1.5 into -1 and lose a part of the area.
    const std::pair<juce::Rectangle<float>, juce::Rectangle<int>> areas[] = {
        { { 1.5f, 2.5f, 3.0f, 1.0f }, { 1, 2, 4, 2 } },
        { { 1.0f, 2.0f, 3.0f, 4.0f }, { 1, 2, 3, 4 } },
        { { -1.5f, -0.25f, 1.0f, 0.5f }, { -2, -1, 2, 2 } },
    };

    for (const auto& [area, expected] : areas)
        EXPECT_EQ (getEnclosingRectangle (area), expected) << area.toString();
}

} // namespace DrawingHelpersTest
