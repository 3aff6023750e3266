/*
 * Checks the built-in SVG drawings in two groups, the icons reached by index and the others
 * reached by the Drawing enum, and then the reader that turns SVG text into a drawable. Both
 * groups go through the same helpers: one renders a drawable and inspects its pixels, the other
 * cuts the view box out of the SVG text. The drawable shows that the text can be read and painted,
 * the view box that it has the expected proportions.
 */
#include "gui/drawing/EmbeddedDrawings.h"
#include "gui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace EmbeddedDrawingsTest
{

namespace
{
// The icon drawn large on transparent: every painted pixel must be black, at
// any alpha, since the program recolours icons by replacing opaque black.
void expectOnlyBlack (const juce::Drawable& drawable, const juce::String& what)
{
    const auto image = GuiTestSupport::renderDrawing (
        64, 64, juce::Colours::transparentBlack,
        [&] (auto& g) {
            // The centred placement keeps the proportions, so a narrow drawing leaves transparent
            // margins; these are neither black nor wrong, and notBlack passes over them by their
            // alpha.
            drawable.drawWithin (g, { 0.0f, 0.0f, 64.0f, 64.0f }, juce::RectanglePlacement::centred, 1.0f);
        });
    const auto notBlack = [] (juce::Colour c)
    { return c.getAlpha() > 0 && (c.getRed() | c.getGreen() | c.getBlue()) != 0; };
    const auto opaque = [] (juce::Colour c) { return c.getAlpha() == 255; };
    EXPECT_EQ (GuiTestSupport::countPixels (image, image.getBounds(), notBlack), 0) << what;
    // A drawing that paints nothing would pass the check above, so a number of fully opaque pixels
    // is required too.
    EXPECT_GT (GuiTestSupport::countPixels (image, image.getBounds(), opaque), 40) << what;
}

// Takes the text between viewBox=" and the next quote and splits it at spaces, so "0 0 32 32"
// gives four numbers. A StringArray returns an empty string for an index past its end, so a
// missing view box reads as four zeros and matches no expected one.
juce::Rectangle<float> viewBoxOf (const juce::String& svgText)
{
    const auto numbers = juce::StringArray::fromTokens (
        svgText.fromFirstOccurrenceOf ("viewBox=\"", false, false).upToFirstOccurrenceOf ("\"", false, false), " ", {});
    return { numbers[0].getFloatValue(), numbers[1].getFloatValue(), numbers[2].getFloatValue(),
             numbers[3].getFloatValue() };
}
} // namespace

TEST (EmbeddedDrawings, TheIconSetHas29BlackIconsInTheirViewBoxes)
{
    for (int index = 0; index < EmbeddedDrawings::numIcons; ++index)
    {
        const auto icon = EmbeddedDrawings::createIconDrawable (index);
        // Ends the test on null, since the next line dereferences the icon.
        ASSERT_NE (icon, nullptr) << index;
        expectOnlyBlack (*icon, "icon " + juce::String (index));

        const auto viewBox = viewBoxOf (EmbeddedDrawings::getIconSvgText (index));
        const auto expected =
            index == 0 ? juce::Rectangle<float> (0, 0, 320, 512) : juce::Rectangle<float> (0, 0, 32, 32);
        EXPECT_EQ (viewBox, expected) << index;
    }

    // Icons 17 and 18 share one drawing; the comparison with 16 shows that the texts are not
    // simply all alike.
    EXPECT_EQ (EmbeddedDrawings::getIconSvgText (17), EmbeddedDrawings::getIconSvgText (18));
    EXPECT_NE (EmbeddedDrawings::getIconSvgText (16), EmbeddedDrawings::getIconSvgText (17));

    // The loop above needs a drawable for every index below numIcons, while 29 must give none
    // here, so adding an icon means changing this number as well.
    for (const auto outside : { -1, 29, 1000 })
    {
        EXPECT_EQ (EmbeddedDrawings::createIconDrawable (outside), nullptr) << outside;
        EXPECT_TRUE (EmbeddedDrawings::getIconSvgText (outside).isEmpty()) << outside;
    }
}

TEST (EmbeddedDrawings, OtherDrawingsAreBlackAndTheFolderIsIconFifteen)
{
    using EmbeddedDrawings::Drawing;
    // The list is kept by hand: a new Drawing is checked only once it has a row here.
    const std::pair<Drawing, juce::Rectangle<float>> drawings[] = {
        { Drawing::thumbtack, { 0, 0, 384, 512 } },
        { Drawing::heart, { 0, 0, 512, 512 } },
        { Drawing::folder, { 0, 0, 32, 32 } },
        { Drawing::document, { 0, 0, 32, 32 } },
        { Drawing::checkMark, { 0, 0, 448, 512 } },
        { Drawing::chevron, { 0, 0, 320, 512 } },
        { Drawing::knobPlaceholder, { 0, 0, 32, 32 } },
        { Drawing::buttonPlaceholder, { 0, 0, 32, 32 } },
        { Drawing::sliderPlaceholder, { 0, 0, 32, 32 } },
        { Drawing::switchPlaceholder, { 0, 0, 32, 32 } },
        { Drawing::animationPlaceholder, { 0, 0, 32, 32 } },
        { Drawing::mixerPlaceholder, { 0, 0, 32, 32 } },
        { Drawing::enumPlaceholder, { 0, 0, 32, 32 } },
        { Drawing::includePlaceholder, { 0, 0, 512, 512 } },
        { Drawing::previousChevron, { 0, 0, 256, 512 } },
        { Drawing::nextChevron, { 0, 0, 256, 512 } },
        { Drawing::dial, { 0, 0, 576, 512 } },
        { Drawing::midiConnector, { 0, 0, 32, 32 } },
        { Drawing::caretDown, { 0, 0, 320, 512 } },
        { Drawing::caretUp, { 0, 0, 320, 512 } },
        { Drawing::aboutLogo, { 0, 0, 1000, 1000 } },
    };

    for (const auto& [drawing, viewBox] : drawings)
    {
        const auto drawable = EmbeddedDrawings::create (drawing);
        ASSERT_NE (drawable, nullptr) << (int) drawing;
        expectOnlyBlack (*drawable, "drawing " + juce::String ((int) drawing));
        EXPECT_EQ (viewBoxOf (EmbeddedDrawings::getSvgText (drawing)), viewBox) << (int) drawing;
        // The outline is also available as a path, which must hold something for every drawing.
        EXPECT_FALSE (EmbeddedDrawings::getPath (drawing).isEmpty()) << (int) drawing;
    }

    const auto iconFolder = EmbeddedDrawings::getIconSvgText (15);
    EXPECT_EQ (iconFolder, EmbeddedDrawings::getSvgText (Drawing::folder));
}

TEST (EmbeddedDrawings, SvgReaderRefusesAnythingButAnSvgDocument)
{
    // In turn: no text, no XML, well-formed XML with another root element, a tag cut short, and an
    // element closed in the wrong order.
    const char* refused[] = { "", "not xml at all", "<html><body/></html>", "<svg", "<svg><g></svg>" };

    for (const auto* text : refused)
        EXPECT_EQ (EmbeddedDrawings::createDrawableFromSvg (text, (int) strlen (text)), nullptr) << text;

    const char* accepted =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4 4\"><path d=\"M0 0H4V4z\"/></svg>";
    EXPECT_NE (EmbeddedDrawings::createDrawableFromSvg (accepted, (int) strlen (accepted)), nullptr);
    // The same valid text with a length of 0 is refused: the reader goes by the length it is
    // given, not by the terminating zero.
    EXPECT_EQ (EmbeddedDrawings::createDrawableFromSvg (accepted, 0), nullptr);
}

} // namespace EmbeddedDrawingsTest
