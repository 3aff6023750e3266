/*
 * Creates display widgets from short XML elements and an in-memory skin, then checks what they
 * report and what they paint. Pictures in known colours let a test tell from a pixel which frame
 * is on show, and counts of coloured pixels show whether text was drawn and where. Parameter
 * changes reach a widget through the message loop, which is pumped before the widget is read;
 * simulated drags go the other way, into the parameter. Parameters are declared before the skin
 * that points to them, and the skin before its widgets, so the widgets are destroyed first.
 */
#include "gui/drawing/DrawingHelpers.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"
#include "gui/widgets/GFXMidiChannelDisplay.h"
#include "gui/widgets/ImgPictureDisplay.h"
#include "gui/widgets/TextDisplay.h"

#include <gtest/gtest.h>

namespace TextPictureChannelDisplayTest
{

using namespace WidgetTestSupport;
using GuiTestSupport::pumpMessages;

namespace
{
int countColour (const juce::Image& image, juce::Colour colour)
{
    // The match is exact, so the blended pixels at a glyph's smooth edges are not counted. Callers
    // therefore compare with low minimums instead of exact counts.
    return GuiTestSupport::countPixels (image, image.getBounds(), [colour] (juce::Colour c) { return c == colour; });
}
} // namespace

TEST (TextDisplay, ReadsItsElementWithDefaultsAndFollowsItsParameter)
{
    Parameters parameters;
    MemorySkin skin (&parameters);
    TextDisplay fallback (element (R"(<TextDisplay name="t" x="4" y="5" w="0" h="20"/>)"), skin);
    // With a width of 0 the given height of 20 is not used either: the size becomes 150 by 30,
    // while the position is kept.
    EXPECT_EQ (fallback.getBounds(), juce::Rectangle<int> (4, 5, 150, 30));
    EXPECT_EQ (fallback.getJustification(), juce::Justification::centredLeft);
    EXPECT_EQ (fallback.getShadowText(), TextDisplay::defaultShadowText());
    EXPECT_EQ (fallback.getShadowText().length(), 200);

    TextDisplay bound (element (R"(<TextDisplay w="80" h="20" param="Title" justification="centred" shadow="88"
                                    txtCol="ff112233"><font height="17"/></TextDisplay>)"),
                       skin);
    // No messages have been pumped yet, so the parameter's text has to be taken over during
    // construction.
    EXPECT_EQ (bound.getText(), "Init");
    EXPECT_EQ (bound.getJustification(), juce::Justification::centred);
    EXPECT_EQ (bound.getShadowText(), "88");
    EXPECT_FLOAT_EQ (bound.getFont().getHeight(), 17.0f);
    EXPECT_EQ (bound.findColour (TextDisplay::textColourId), juce::Colour (0xff112233));

    parameters.getParameterByName ("Title")->setValueFromText ("Acid", true);
    pumpMessages (20);
    EXPECT_EQ (bound.getText(), "Acid");
}

TEST (TextDisplay, PaintsPlaceholderShadowAndBackground)
{
    MemorySkin skin;
    TextDisplay display (element (R"(<TextDisplay w="120" h="24" placeholder="empty" bkgCol="ff203040"
                                         shdCol="ff405060" txtCol="ffff0000"/>)"),
                         skin);
    auto image = GuiTestSupport::renderComponent (display);
    EXPECT_GT (countColour (image, juce::Colour (0xff203040)), 100);
    // The limits separate the three colours: the background's green is 0x30, too low; the text's
    // red is 0xff, too high; the shadow, with green 0x50 and red 0x40, passes. Edge pixels where
    // the shadow outweighs the background pass too.
    const auto shadowPixels = GuiTestSupport::countPixels (
        image, image.getBounds(), [] (juce::Colour c) { return c.getGreen() > 0x40 && c.getRed() < 0x60; });
    EXPECT_GT (shadowPixels, 10) << "the shadow text behind the placeholder";
    EXPECT_GT (countColour (image, juce::Colour (0xffff0000)), 10) << "the placeholder in the text colour";
    GuiTestSupport::saveToGallery (image, "TextDisplay");

    display.setText ("x");
    image = GuiTestSupport::renderComponent (display);
    EXPECT_GT (countColour (image, juce::Colour (0xffff0000)), 0) << "the text replaces the placeholder";
}

// On a background the text keeps an inset from the box's edges, at either
// end; without a background it starts at the edge.
TEST (TextDisplay, TextOnABackgroundKeepsAnInsetFromTheBoxEdges)
{
    MemorySkin skin;
    // Accepts red that is blended at the glyph edges, which an exact match would miss, and still
    // rejects the background, whose red is only 0x20.
    const auto red = [] (juce::Colour c) { return c.getRed() > 0xc0 && c.getGreen() < 0x80; };
    const auto inset = DrawingHelpers::boxTextInset;

    // Each justification pushes the text against one end, so between them both insets are put to
    // the test.
    for (const auto* justification : { "centredLeft", "centredRight" })
    {
        const auto xml =
            juce::String (
                R"(<TextDisplay w="120" h="24" txtCol="ffff0000" shadow="" bkgCol="ff203040" justification=")")
            + justification + "\"/>";
        TextDisplay display (element (xml.toRawUTF8()), skin);
        display.setText ("Wide Bass");
        const auto image = GuiTestSupport::renderComponent (display);
        EXPECT_EQ (GuiTestSupport::countPixels (image, { 0, 0, inset, 24 }, red), 0) << justification;
        EXPECT_EQ (GuiTestSupport::countPixels (image, { 120 - inset, 0, inset, 24 }, red), 0) << justification;
        // The two zero counts above would also hold if no text were drawn at all; this rules that
        // out.
        EXPECT_GT (GuiTestSupport::countPixels (image, image.getBounds(), red), 20) << justification;
    }

    TextDisplay bare (element (R"(<TextDisplay w="120" h="24" txtCol="ffff0000" shadow=""/>)"), skin);
    bare.setText ("Wide Bass");
    const auto image = GuiTestSupport::renderComponent (bare);
    // The same left strip that had to stay free of red on a background must now contain some.
    EXPECT_GT (GuiTestSupport::countPixels (image, { 0, 0, inset, 24 }, red), 0);
}

TEST (ImgPictureDisplay, ClampsItsFrameToThePicturesAndDrawsAGreyBoxWithoutThem)
{
    MemorySkin skin;
    // Each picture has the colour of the frame index it should end up with, which is how
    // shownFrame can tell them apart.
    skin.addImage ("a.png", plainImage (10, 10, frameColour (0)));
    skin.addImage ("b.png", plainImage (10, 10, frameColour (1)));
    skin.addImage ("c.png", plainImage (10, 10, frameColour (2)));
    ImgPictureDisplay display (element (R"(<ImgPictureDisplay w="10" h="10"><pictures><p file="a.png"/>
                                           <p file="missing.png"/><p file="b.png"/><p file="c.png"/></pictures>
                                           </ImgPictureDisplay>)"),
                               skin);
    // The file the skin does not have takes up no index: a.png is frame 0, b.png frame 1 and c.png
    // frame 2.
    EXPECT_EQ (display.getNumFrames(), 3);

    const std::pair<int, int> cases[] = { { 7, 2 }, { -2, 0 }, { 1, 1 } };

    for (const auto& [asked, shown] : cases)
    {
        // A request outside the range still succeeds, with 7 becoming 2 and -2 becoming 0. The
        // display without pictures below returns false instead.
        EXPECT_TRUE (display.setCurrentFrame (asked));
        EXPECT_EQ (shownFrame (display, 5, 5), shown) << asked;
    }

    ImgPictureDisplay empty (element (R"(<ImgPictureDisplay w="10" h="10"/>)"), skin);
    EXPECT_FALSE (empty.setCurrentFrame (1));
    EXPECT_EQ (GuiTestSupport::pixelAt (GuiTestSupport::renderComponent (empty), 5, 5), 0xff808080u);
}

TEST (GFXMidiChannelDisplay, ShowsChannelsFromItsStripAndClampsTheFrameIntoIt)
{
    Parameters parameters;
    MemorySkin skin (&parameters);
    skin.addImage ("channels", frameStrip (18, 20, 10));
    skin.addImage ("short", frameStrip (1, 20, 10));
    auto& level = *parameters.getParameterByName ("Level");

    auto display = skin.createComponent (element (R"(<MidiChannelDisplay name="m" x="2" y="3">
        <gfx resource="channels" framesNum="18"/><links><link as="connectedTo" param="Level"/></links>
        </MidiChannelDisplay>)"));
    // The skin returns a general component; the cast proves that the element's tag chose this
    // class, and the assertion stops the test before a null pointer is used.
    auto* channel = dynamic_cast<GFXMidiChannelDisplay*> (display.get());
    ASSERT_NE (channel, nullptr);
    // The element gives no width or height, so 20 by 10 is the size of a single frame of the
    // strip.
    EXPECT_EQ (channel->getBounds(), juce::Rectangle<int> (2, 3, 20, 10));

    // Frame 0 is kept for the disabled state, so the 17 values from 0 to 16 use frames 1 to 17. A
    // normalised 1/16 is value 1 and shows frame 2.
    const std::pair<float, int> cases[] = { { 0.0f, 1 }, { 1.0f / 16.0f, 2 }, { 1.0f, 17 } };

    for (const auto& [value, frame] : cases)
    {
        level.setNormalisedValue (value, true);
        pumpMessages (20);
        EXPECT_EQ (shownFrame (*channel), frame) << value;
    }

    channel->setEnabled (false);
    EXPECT_EQ (shownFrame (*channel), 0);

    // This display is read directly instead of through the skin's factory and has no parameter, so
    // it stays on all channels.
    GFXMidiChannelDisplay shortStrip ("s");
    const auto xml =
        juce::parseXML (R"(<MidiChannelDisplay><gfx resource="short" framesNum="1"/></MidiChannelDisplay>)");
    shortStrip.readFromXml (*xml, skin);
    // All channels would be frame 1, past the strip's only frame.
    EXPECT_EQ (shortStrip.getShownFrame(), 0);
    EXPECT_EQ (shownFrame (shortStrip), 0);
}

TEST (GFXMidiChannelDisplay, DragsWriteInGesturesAndWithoutStripItWritesTheChannel)
{
    Parameters parameters;
    MemorySkin skin (&parameters);
    auto& level = *parameters.getParameterByName ("Level");
    ParameterRecorder recorder (level);
    GFXMidiChannelDisplay display ("m");
    const auto xml = juce::parseXML (R"(<MidiChannelDisplay w="40" h="20"><links>
        <link as="connectedTo" param="Level"/></links></MidiChannelDisplay>)");
    display.readFromXml (*xml, skin);
    EXPECT_EQ (display.getWidth(), 40);

    // Both drags go 125 pixels upwards between the same points. The one with shift held comes
    // first, so the recorder must still be at zero after it, and the single begin and end counted
    // later belong to the plain drag.
    dragAndRelease (display, { 5.0f, 200.0f }, { 5.0f, 75.0f }, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (recorder.begins, 0);
    dragAndRelease (display, { 5.0f, 200.0f }, { 5.0f, 75.0f });
    EXPECT_EQ (recorder.begins, 1);
    EXPECT_EQ (recorder.ends, 1);
    EXPECT_NEAR (level.getNormalisedValue(), 0.5f, 1.0e-6f);
    // Half of the range from 0 to 16 is channel 8.
    EXPECT_EQ (display.getChannel(), 8);

    const auto image = GuiTestSupport::renderComponent (display);
    EXPECT_EQ (GuiTestSupport::pixelAt (image, 0, 0), 0xff000000u);
    GuiTestSupport::saveToGallery (image, "MidiChannelDisplay");
}

} // namespace TextPictureChannelDisplayTest
