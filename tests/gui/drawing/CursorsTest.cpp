#include "gui/drawing/Cursors.h"
#include "gui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace CursorsTest
{

// The hand is a cursor of an image drawn here, so making and showing it
// decodes nothing: no standard cursor at all. (The test makes none of JUCE's
// dragging hand or copying cursor: with a display, that alone would run
// JUCE's GIF reader.)
TEST (Cursors, TheDraggingHandIsAnOpenHandDrawnHereWithItsHotSpotInThePalm)
{
    const auto cursor = Cursors::createDraggingHand();
    EXPECT_FALSE (GuiTestSupport::isStandardCursor (cursor));
    EXPECT_EQ (cursor, cursor);
    EXPECT_NE (Cursors::createDraggingHand(), cursor) << "each call makes a cursor of its own";

    const auto side = Cursors::draggingHandSide;
    const auto image = Cursors::createDraggingHandImage();
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (side, side));
    EXPECT_TRUE (image.hasAlphaChannel());

    const auto is = [] (juce::Colour wanted) { return [wanted] (juce::Colour c) { return c == wanted; }; };
    const auto all = image.getBounds();
    const auto outline = GuiTestSupport::countPixels (image, all, is (juce::Colours::black));
    const auto fill = GuiTestSupport::countPixels (image, all, is (juce::Colours::white));
    const auto clear = GuiTestSupport::countPixels (image, all, [] (juce::Colour c) { return c.getAlpha() == 0; });
    EXPECT_EQ (outline + fill + clear, all.getWidth() * all.getHeight()) << "only black, white and transparent";
    EXPECT_GT (outline, 40);
    EXPECT_GT (fill, outline);

    // Clear in the corners; the palm filled at the hot spot, outlined on
    // both sides of it.
    for (const auto corner : { juce::Point<int> (0, 0), { side - 1, 0 }, { 0, side - 1 }, { side - 1, side - 1 } })
        EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getAlpha(), 0) << corner.toString();

    const auto hotSpot = Cursors::draggingHandHotSpot;
    EXPECT_EQ (image.getPixelAt (hotSpot.x, hotSpot.y), juce::Colours::white);
    EXPECT_GT (GuiTestSupport::countPixels (image, { 0, hotSpot.y, hotSpot.x, 1 }, is (juce::Colours::black)), 0);
    EXPECT_GT (
        GuiTestSupport::countPixels (image, { hotSpot.x, hotSpot.y, side - hotSpot.x, 1 }, is (juce::Colours::black)),
        0);

    EXPECT_TRUE (GuiTestSupport::saveToGallery (
        GuiTestSupport::renderDrawing (128, 128, juce::Colours::lightsteelblue,
                                       [&image] (juce::Graphics& g)
                                       {
                                           g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
                                           g.drawImage (image, { 0.0f, 0.0f, 128.0f, 128.0f });
                                       }),
        "DraggingHandCursor"));
}

} // namespace CursorsTest
