/*
 * Sets a note parameter and checks which frame each of the four digits of a PatternNumberDisplay
 * shows. The digits are, from the left, a prefix, a note letter, a sign and an octave. Frames are
 * read back from a rendered image, or asked of the digit itself where the strip is too short or no
 * images are given.
 */
#include "gui/widgets/PatternNumberDisplay.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace PatternNumberDisplayTest
{

using namespace WidgetTestSupport;
using GuiTestSupport::pumpMessages;

namespace
{
struct Fixture
{
    Fixture()
    {
        // The strip lengths matter: the fourth has 11 frames, 0 to 10, which the test with note
        // 127 runs past.
        skin.addImage ("d1", frameStrip (12, 10, 8));
        skin.addImage ("d2", frameStrip (19, 10, 8));
        skin.addImage ("d3", frameStrip (13, 10, 8));
        skin.addImage ("d4", frameStrip (11, 10, 8));
    }

    std::unique_ptr<PatternNumberDisplay> make (const char* range, bool images = true)
    {
        const auto text =
            juce::String ("<PatternNumberDisplay name=\"p\" left=\"3\" top=\"4\" width=\"48\" height=\"8\" ") + range
            + ">"
            + (images ? R"(<gfx firstDigit="d1" secondDigit="d2" thirdDigit="d3" fourthDigit="d4"/>)" : R"(<gfx/>)")
            + R"(<links><link as="connectedTo" param="Note"/></links></PatternNumberDisplay>)";
        auto component = skin.createComponent (element (text.toRawUTF8()));
        auto* display = dynamic_cast<PatternNumberDisplay*> (component.release());
        return std::unique_ptr<PatternNumberDisplay> (display);
    }

    std::array<int, 4> shown (PatternNumberDisplay& display)
    {
        const auto image = GuiTestSupport::renderComponent (display);
        // The digits are 10 pixels wide and 8 high, side by side from x = 0, so these points lie
        // in the middle of each.
        return { frameAt (image, 5, 4), frameAt (image, 15, 4), frameAt (image, 25, 4), frameAt (image, 35, 4) };
    }

    void setNote (int note)
    {
        parameters.getParameterByName ("Note")->setIntValue (note, true);
        // The display is only expected to follow after the messages have run.
        pumpMessages (20);
    }

    Parameters parameters;
    MemorySkin skin { &parameters };
};

using Frames = std::array<int, 4>;
} // namespace

TEST (PatternNumberDisplay, ShowsPrefixLetterSignAndOctaveClampedToItsRange)
{
    Fixture fixture;
    auto display = fixture.make (R"(notePatternMin="24" notePatternMax="100")");
    ASSERT_NE (display, nullptr);
    ASSERT_EQ (display->getNumDigits(), 4);
    EXPECT_EQ (display->getBounds(), juce::Rectangle<int> (3, 4, 48, 8));
    EXPECT_EQ (display->getDigit (3)->getX(), 30);

    // Letters start at frame 11 for C, the sign is 11 for a sharp and 12 for none, and the octave
    // frame is note / 12 + 1. Note 70 is A sharp: letter 16, sign 11, octave 5 + 1 = 6. Note 10 is
    // raised to 24 and gives octave 3; 120 is lowered to 100, an E, with letter 13 and octave 9.
    const struct
    {
        int note;
        Frames frames;
    } cases[] = {
        { 61, { 11, 11, 11, 6 } },  { 60, { 11, 11, 12, 6 } }, { 10, { 11, 11, 12, 3 } },
        { 120, { 11, 13, 12, 9 } }, { 70, { 11, 16, 11, 6 } },
    };

    for (const auto& entry : cases)
    {
        fixture.setNote (entry.note);
        EXPECT_EQ (fixture.shown (*display), entry.frames) << entry.note;
    }

    display->setEnabled (false);
    EXPECT_EQ (fixture.shown (*display), (Frames { 0, 0, 0, 0 }));
    display->setEnabled (true);
    // The note was not set again, so the display has to restore the frames of 70 by itself.
    EXPECT_EQ (fixture.shown (*display), (Frames { 11, 16, 11, 6 }));
    GuiTestSupport::saveToGallery (GuiTestSupport::renderComponent (*display), "PatternNumberDisplay");
}

TEST (PatternNumberDisplay, TheOctaveOfNote127IsPastItsStripAndImageLessDigitsDrawText)
{
    Fixture fixture;
    auto display = fixture.make ("");
    fixture.setNote (127);
    // 127 / 12 + 1 = 11 is one past the last frame of the strip. The digit keeps 11 as its frame,
    // but the picture stops at 10.
    EXPECT_EQ (display->getDigit (3)->getDigitFrame(), 11);
    EXPECT_EQ (fixture.shown (*display)[3], 10);

    auto plain = fixture.make ("", false);
    ASSERT_EQ (plain->getNumDigits(), 4);
    // Without images the four digits share the width evenly: 48 / 4 = 12.
    EXPECT_EQ (plain->getDigit (0)->getWidth(), 12);
    EXPECT_EQ (plain->getDigit (0)->getTextForFrame (11), "P.");
    // The note is still 127, so a display made now has to start from the parameter's present
    // value.
    EXPECT_EQ (plain->getDigit (1)->getTextForFrame (plain->getDigit (1)->getDigitFrame()), "G");
    EXPECT_EQ (plain->getDigit (2)->getTextForFrame (12), "-");
    EXPECT_EQ (plain->getDigit (3)->getTextForFrame (plain->getDigit (3)->getDigitFrame()), "10");
    GuiTestSupport::saveToGallery (GuiTestSupport::renderComponent (*plain), "PatternNumberDisplayText");

    // An empty gfx element still gives four text digits; with no gfx element at all there are
    // none.
    auto none = fixture.skin.createComponent (element (R"(<PatternNumberDisplay width="40" height="8"/>)"));
    EXPECT_EQ (dynamic_cast<PatternNumberDisplay&> (*none).getNumDigits(), 0);
}

} // namespace PatternNumberDisplayTest
