/*
 * Tests a numeric readout, which draws its value over a template of unlit "8"s, and an image
 * animation, which picks a frame from its parameter's value. Expected texts, widths and frames are
 * worked out from the range, the font and the image, and painted glyphs are located by the columns
 * of ink they leave. A manager loaded from inline definitions supplies the parameters and a skin
 * passes them on to the widgets, so both are declared before the widgets. Drags are played by
 * calling the mouse handlers in the order down, drag, up, and the parameter is read between the
 * calls.
 */
#include "framework/parameters/ParameterManager.h"
#include "gui/drawing/DrawingHelpers.h"
#include "gui/skin/PlaceholderIcons.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/MemorySkin.h"
#include "gui/widgets/ImgAnim.h"
#include "gui/widgets/NumericDisplay.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ValueDisplaysTest
{

namespace
{
// The tests bind by name but fetch by index: getParameter (1) is Note, so changing an index here
// changes which parameter they read.
const char* const definitions = R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginParameters application="GuiTest">
  <param name="Cutoff" index="0" type="float" min="-24" max="24" value="0" format="decimal_nosign.1"/>
  <param name="Note" index="1" type="int" min="0" max="127" value="60"/>
  <param name="Big" index="2" type="int" min="0" max="2000000" value="1500000"/>
  <param name="Accent" index="3" type="bool" value="off"/>
</PluginParameters>)";

struct TestManager : ParameterManager
{
    // The length leaves out the terminating zero. Loading happens in the constructor, so a test
    // can bind widgets as soon as the manager exists.
    TestManager() : ParameterManager (definitions, (int) std::strlen (definitions)) { loadDefinitions(); }
};

juce::ValueTree element (const char* xml)
{
    return juce::ValueTree::fromXml (xml);
}

// The middles of the runs of columns that hold ink, left to right: one per
// glyph of a readout whose glyphs do not touch.
std::vector<float> inkRunMiddles (const juce::Image& image)
{
    std::vector<float> middles;
    int start = -1;

    // Runs one step past the last column. That extra step counts as blank, which closes a run that
    // reaches the right edge.
    for (int x = 0; x <= image.getWidth(); ++x)
    {
        // The width test comes first so that no pixel is read outside the image on the extra step.
        // Alpha up to 0x60 counts as blank, which keeps faint glyph edges from joining
        // neighbouring runs.
        const auto inked = x < image.getWidth()
                           && GuiTestSupport::countPixels (image, { x, 0, 1, image.getHeight() },
                                                           [] (juce::Colour c) { return c.getAlpha() > 0x60; })
                                  > 0;

        if (inked && start < 0)
            start = x;

        if (! inked && start >= 0)
        {
            // Here x is the first blank column after the run. Ink in columns 4 to 7 gives (4 + 8)
            // / 2 = 6, the middle of the area they cover.
            middles.push_back ((float) (start + x) * 0.5f);
            start = -1;
        }
    }

    return middles;
}

juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position, juce::Point<float> down)
{
    // A drag is described by its current point and the point of the press, so both are passed each
    // time. The event holds no modifier keys and counts as a single click.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &component, &component, juce::Time(), down, juce::Time(), 1, false);
}
} // namespace

TEST (NumericDisplay, DigitsComeFromTheBoundsAndTextsFollowTheTemplate)
{
    struct Case
    {
        int decimals;
        double minimum, maximum, value;
        int integerDigits;
        const char* text;
        const char* shadow;
    };

    // The integer digits come from the bound with the larger magnitude, so -2500000 to 0 needs
    // seven. A negative bound adds a column for the sign, which stays at the far left while blanks
    // fill the gap: -3.5 on -24 to 24 reads "- 3.5" over "888.8". Values outside the range are
    // clamped, so 130 shows as 127.
    const Case cases[] = {
        { 0, 0, 127, 5, 3, "  5", "888" },
        { 0, 0, 127, 130, 3, "127", "888" },
        { 1, -24, 24, -3.5, 2, "- 3.5", "888.8" },
        { 2, 0, 0.99, 0.05, 1, "0.05", "8.88" },
        { 0, 0, 999999, 7, 6, "     7", "888888" },
        // A six-significant-digit print turns a million into "1e+06".
        { 0, 0, 1000000, 1000000, 7, "1000000", "8888888" },
        { 0, -2500000, 0, -40, 7, "-     40", "88888888" },
    };

    for (const auto& c : cases)
    {
        NumericDisplay display ("d");
        // The bounds are passed here as maximum, minimum, while other tests pass minimum, maximum;
        // setRange has to accept both orders.
        display.setRange (c.decimals, c.maximum, c.minimum);
        display.setDisplayedValue (c.value, false);
        EXPECT_EQ (display.getIntegerDigits(), c.integerDigits) << c.maximum;
        EXPECT_EQ (display.getText(), juce::String (c.text)) << c.maximum;
        EXPECT_EQ (display.getTemplate(), juce::String (c.shadow)) << c.maximum;
    }
}

TEST (NumericDisplay, TakesTheWidthOfItsDigitsInItsFont)
{
    const juce::Font font (20.0f);
    NumericDisplay display ("d");
    display.setFont (font);
    display.setRange (0, 0, 127);
    EXPECT_EQ (display.getWidth(), juce::roundToInt (font.getStringWidthFloat ("999")));
    EXPECT_EQ (display.getHeight(), 20);

    // The sign's column also holds the unlit "8" of the template.
    display.setRange (1, -24, 24);
    // The sign, the integer digits, the point and the decimals are rounded one by one before they
    // are added. Rounding only the total can differ by a pixel: 10.4 and 20.4 give 10 + 20 = 30,
    // but their sum rounds to 31.
    const auto expected =
        juce::roundToInt (font.getStringWidthFloat ("8")) + juce::roundToInt (font.getStringWidthFloat ("99"))
        + juce::roundToInt (font.getStringWidthFloat (".")) + juce::roundToInt (font.getStringWidthFloat ("9"));
    EXPECT_EQ (display.getWidth(), expected);
}

// The unlit "8"s behind the value: each character of the value sits on the
// template character of its column, though a blank is narrower than a digit
// (drawn as one string, a value of 0.0 on 0..100 read as "80.08").
TEST (NumericDisplay, EachCharacterOfTheValueFallsOnTheTemplateCharacterBehindIt)
{
    const struct
    {
        int decimals;
        double minimum, maximum, value;
    } cases[] = {
        { 1, 0, 100, 0 }, { 1, 0, 100, 80 }, { 2, -24, 24, -3.5 }, { 0, 0, 127, 5 }, { 2, 0, 0.99, 0.05 },
    };

    for (const auto& c : cases)
    {
        NumericDisplay display ("d");
        display.setFont (juce::Font (20.0f, juce::Font::bold));
        display.setRange (c.decimals, c.minimum, c.maximum);
        display.setDisplayedValue (c.value, false);

        // The readout is rendered twice, first with only the template visible and then with only
        // the value, so that the ink of one cannot be mistaken for the other's.
        display.setColour (NumericDisplay::shadowColourId, juce::Colours::black);
        display.setColour (NumericDisplay::digitColourId, juce::Colours::transparentBlack);
        const auto unlit = inkRunMiddles (GuiTestSupport::renderComponent (display));
        // The unlit digits still drawn, too faint to count as ink.
        display.setColour (NumericDisplay::shadowColourId, juce::Colour (0x01000000));
        display.setColour (NumericDisplay::digitColourId, juce::Colours::black);
        const auto lit = inkRunMiddles (GuiTestSupport::renderComponent (display));

        // The loop below indexes these runs by character, so a glyph that is missing or touches
        // its neighbour has to stop the test here. The decimal point counts as a run of its own.
        ASSERT_EQ ((int) unlit.size(), display.getTemplate().length()) << display.getTemplate();
        ASSERT_EQ ((int) lit.size(), display.getText().removeCharacters (" ").length()) << display.getText();

        // The lit characters are the text's non-blank ones, in order.
        size_t next = 0;

        // The index counts blanks and next does not. For "- 3.50" over "888.88" the 3 is the
        // second lit run but is compared with the third unlit one.
        for (int index = 0; index < display.getText().length(); ++index)
            if (display.getText()[index] != ' ')
                EXPECT_NEAR (lit[next++], unlit[(size_t) index], 1.0f)
                    << "\"" << display.getText() << "\" over \"" << display.getTemplate() << "\", character " << index;
    }
}

// In its box, the readout keeps an inset from the box's edges; without a
// box it takes exactly the width of its digits.
TEST (NumericDisplay, ABoxKeepsAnInsetAroundTheReadout)
{
    const juce::Font font (20.0f);
    NumericDisplay display ("d");
    display.setFont (font);
    display.setRange (0, 0, 127);
    display.setDisplayedValue (127, false);
    const auto digits = juce::roundToInt (font.getStringWidthFloat ("999"));
    EXPECT_EQ (display.getWidth(), digits);

    // Setting a background colour is what gives the readout its box, and the width has to grow at
    // once, without a new range or font.
    display.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    EXPECT_EQ (display.getWidth(), digits + 2 * DrawingHelpers::boxTextInset);

    display.setColour (NumericDisplay::digitColourId, juce::Colours::red);
    const auto image = GuiTestSupport::renderComponent (display);
    const auto red = [] (juce::Colour c) { return c.getRed() > 0xc0 && c.getGreen() < 0x80; };
    const auto height = image.getHeight();
    EXPECT_EQ (GuiTestSupport::countPixels (image, { 0, 0, DrawingHelpers::boxTextInset, height }, red), 0);
    EXPECT_EQ (
        GuiTestSupport::countPixels (
            image, { image.getWidth() - DrawingHelpers::boxTextInset, 0, DrawingHelpers::boxTextInset, height }, red),
        0);
    // Makes sure the digits were painted, since an empty image would also pass the two inset
    // checks.
    EXPECT_GT (GuiTestSupport::countPixels (image, image.getBounds(), red), 20);

    // A press on the first digit steps by a hundred, past the inset too.
    EXPECT_EQ (display.getCharacterColumns()[0].getX(), (float) DrawingHelpers::boxTextInset);
}

TEST (NumericDisplay, BindsFloatAndIntParametersAndWritesDragsInDigitSteps)
{
    TestManager manager;
    MemorySkin skin (&manager);
    NumericDisplay note (element (R"(<NumericDisplay name="N" x="3" y="4" param="Note" txtCol="FF102030"/>)"), skin);
    EXPECT_EQ (note.getPosition(), juce::Point<int> (3, 4));
    EXPECT_EQ (note.getDisplayedValue(), 60.0);
    // The element has no range of its own; 0 to 127 comes from the parameter, and its three digits
    // put a blank before 60.
    EXPECT_EQ (note.getText(), " 60");
    EXPECT_EQ (note.findColour (NumericDisplay::digitColourId), juce::Colour (0xff102030));

    NumericDisplay cutoff (element (R"(<NumericDisplay name="C" param="Cutoff"/>)"), skin);
    EXPECT_EQ (cutoff.getDecimals(), 1);
    EXPECT_EQ (cutoff.getMinimum(), -24.0);

    // A bool parameter is not accepted, so the range comes from the attributes. 10.25 needs two
    // decimals and -1.5 only one, so two are used, and the value shown is the minimum.
    NumericDisplay refused (element (R"(<NumericDisplay name="A" param="Accent" min="-1.5" max="10.25"/>)"), skin);
    EXPECT_EQ (refused.getNumAttachedParameters(), 0);
    EXPECT_EQ (refused.getDecimals(), 2);
    EXPECT_EQ (refused.getDisplayedValue(), -1.5);

    // The tens digit of 0..127 steps by 10 per 10 px upwards; 9 px do nothing.
    auto* parameter = manager.getParameter (1);
    // The three digits share the width, so the middle of the readout lies on the tens.
    const auto tens = juce::Point<float> ((float) note.getWidth() * 0.5f, 5.0f);
    note.mouseDown (mouseAt (note, tens, tens));
    note.mouseDrag (mouseAt (note, tens.translated (0, -9), tens));
    EXPECT_EQ (parameter->getValue(), 60.0f);
    note.mouseDrag (mouseAt (note, tens.translated (0, -10), tens));
    EXPECT_EQ (parameter->getValue(), 70.0f);
    // 200 pixels down asks for 20 steps of 10, far below the minimum, so the value stops at 0.
    note.mouseDrag (mouseAt (note, tens.translated (0, 200), tens));
    EXPECT_EQ (parameter->getValue(), 0.0f);
    note.mouseUp (mouseAt (note, tens, tens));

    // In this mode the digit under the pointer no longer sets the step. From the 0 left by the
    // last drag, 25 pixels up gives 2, where steps on the tens digit would give 20.
    note.setContinuous (true);
    note.mouseDown (mouseAt (note, tens, tens));
    note.mouseDrag (mouseAt (note, tens.translated (0, -25), tens));
    EXPECT_EQ (parameter->getValue(), 2.0f);
    note.mouseUp (mouseAt (note, tens, tens));
}

TEST (NumericDisplay, SettingTheShownValueAgainNotifiesNobody)
{
    struct Counter : NumericDisplay::Listener
    {
        void numericDisplayValueChanged (NumericDisplay*) override { ++calls; }
        int calls = 0;
    } counter;

    // Declared after the counter, so the listener outlives the display it is registered with.
    NumericDisplay display ("d");
    display.setRange (0, 0, 10);
    display.addListener (&counter);
    display.setDisplayedValue (4, true);
    display.setDisplayedValue (4, true);
    EXPECT_EQ (counter.calls, 1);
}

TEST (ImgAnim, FrameFollowsTheNormalisedValueOrShowsThePlaceholder)
{
    TestManager manager;
    MemorySkin skin (&manager);
    // At 10 by 50 pixels this strip holds five square frames, which is why the widget below
    // becomes 10 by 10 and its last frame is 4.
    skin.addImage ("anim_5.png", juce::Image (juce::Image::ARGB, 10, 50, true));

    ImgAnim bare (element (R"(<ImgAnim name="A"/>)"), skin);
    EXPECT_EQ (bare.getBounds(), juce::Rectangle<int> (0, 0, 60, 60));
    // The placeholder icon exists only while there is no image; the display with a strip has none.
    EXPECT_NE (bare.getIcon(), nullptr);

    ImgAnim anim (element (R"(<ImgAnim name="B" x="7" y="8" img="anim_5.png" param="Note"/>)"), skin);
    EXPECT_EQ (anim.getBounds(), juce::Rectangle<int> (7, 8, 10, 10));
    EXPECT_EQ (anim.getIcon(), nullptr);

    struct Case
    {
        int note;
        int frame;
    };

    // For 95 the normalised value is 95 / 127 = 0.748, and four times that is 2.99. Cutting this
    // off would give frame 2, but 3 is expected.
    for (const auto& c : { Case { 0, 0 }, Case { 64, 2 }, Case { 127, 4 }, Case { 95, 3 } })
    {
        manager.getParameter (1)->setValue ((float) c.note, false);
        // The callback is called directly, so the frame can be read without pumping messages.
        anim.parameterValueChanged (*manager.getParameter (1));
        EXPECT_EQ (anim.getCurrentFrame(), c.frame) << c.note;
    }
}

} // namespace ValueDisplaysTest
