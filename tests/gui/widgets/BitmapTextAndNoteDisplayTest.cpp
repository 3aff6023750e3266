/*
 * Checks the text displays, which draw characters from a glyph strip, and the note display, which
 * puts a note together from three strips. The strips are generated with a different colour for
 * each frame, so a test renders the component, reads one pixel and turns its colour back into a
 * frame number. Components are built from XML through an in-memory skin, as a skin file would
 * build them. Keys, focus and drags are passed to the components directly.
 */
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"
#include "gui/widgets/GFXDisplay.h"
#include "gui/widgets/NoteDisplay.h"

#include <gtest/gtest.h>

namespace BitmapTextAndNoteDisplayTest
{

using namespace WidgetTestSupport;

namespace
{
// Colour numbers for caret glyphs start above the 0..63 of the plain ones, so a pixel tells both
// the character and whether the caret is on it.
constexpr int caretGlyphBase = 100;

// 64 glyphs of 8 x 12 for characters 32..95, glyph i in frameColour (i) and
// its caret form in frameColour (100 + i).
juce::Image glyphStrip()
{
    // 1536 is 128 glyphs of 12 rows: 64 plain ones, then their 64 caret forms.
    juce::Image image (juce::Image::ARGB, 8, 1536, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    for (int glyph = 0; glyph < 128; ++glyph)
    {
        // Glyph 64, the caret form of the blank, gets colour 100 + 64 - 64 = 100.
        g.setColour (frameColour (glyph < 64 ? glyph : caretGlyphBase + glyph - 64));
        g.fillRect (0, glyph * 12, 8, 12);
    }

    return image;
}

struct Fixture
{
    Fixture() { skin.addImage ("font", glyphStrip()); }

    template<typename Display>
    std::unique_ptr<Display> make (const char* xmlText)
    {
        auto component = skin.createComponent (element (xmlText));
        // A component of another class gives a null pointer here.
        return std::unique_ptr<Display> (dynamic_cast<Display*> (component.release()));
    }

    // Declared before the skin, which holds its address, and so destroyed after it.
    Parameters parameters;
    MemorySkin skin { &parameters };
};

struct EditLog : GFXDisplay::Listener
{
    void displayTextEdited (GFXDisplay&) override { ++edits; }
    int edits = 0;
};

int cellGlyph (GFXDisplay& display, int cell)
{
    // Samples the middle of a cell: cells are 8 wide from x = 2, so cell 11 is read at x = 94, and
    // 6 is half the glyph height.
    return frameAt (GuiTestSupport::renderComponent (display), 2 + 8 * cell + 4, 6);
}

void press (GFXDisplay& display, int keyCode, juce::juce_wchar character = 0)
{
    display.keyPressed (juce::KeyPress (keyCode, juce::ModifierKeys(), character));
}
} // namespace

TEST (GFXDisplay, DrawsEachCellFromTheGlyphStrip)
{
    Fixture fixture;
    auto display = fixture.make<GFXDisplay> (R"(<Display name="AbZ" w="100" h="12">
        <gfx resource="font" fontHeight="12" firstASCII=" "/></Display>)");
    ASSERT_NE (display, nullptr);
    EXPECT_EQ (display->getFirstCharacter(), 32);
    EXPECT_EQ (display->getLastCharacter(), 95);
    // Twelve cells of 8 pixels from x = 2 end at 98, inside the width of 100.
    EXPECT_EQ (display->getCellCount(), 12);
    EXPECT_EQ (display->getValueText(), "AbZ");

    // The glyph index is the character code less the first character, so 'A' (65) is glyph 33.
    EXPECT_EQ (cellGlyph (*display, 0), 'A' - 32);
    EXPECT_EQ (cellGlyph (*display, 1), 63) << "lower case shows the glyph of character 95";
    EXPECT_EQ (cellGlyph (*display, 2), 'Z' - 32);
    // Cells after the end of the text show the blank, glyph 0.
    EXPECT_EQ (cellGlyph (*display, 11), 0);
    EXPECT_EQ (frameAt (GuiTestSupport::renderComponent (*display), 1, 6), -1) << "cells start at x = 2";
    GuiTestSupport::saveToGallery (GuiTestSupport::renderComponent (*display), "Display");
}

TEST (GFXDisplay, EditsWithTheKeyboardAndTellsListenersOfAChangedText)
{
    Fixture fixture;
    auto display = fixture.make<GFXDisplay> (R"(<Display name="AB" w="100" h="12">
        <gfx resource="font" fontHeight="12"/></Display>)");
    EditLog log;
    display->addDisplayListener (&log);

    // Focus starts the editing, with the caret behind the last character.
    display->focusGained (juce::Component::focusChangedDirectly);
    EXPECT_TRUE (display->isEditing());
    EXPECT_EQ (display->getCaretIndex(), 2);
    press (*display, 'C', 'C');
    EXPECT_EQ (display->getValueText(), "ABC");
    press (*display, juce::KeyPress::homeKey);
    // At index 0 there is nothing before the caret, so backspace changes nothing.
    press (*display, juce::KeyPress::backspaceKey);
    EXPECT_EQ (display->getValueText(), "ABC");
    EXPECT_EQ (display->getCaretIndex(), 0);
    press (*display, juce::KeyPress::deleteKey);
    EXPECT_EQ (display->getValueText(), "BC");
    // Escape brings back the text from before the edit, ends the editing and tells no listener.
    press (*display, juce::KeyPress::escapeKey);
    EXPECT_EQ (display->getValueText(), "AB");
    EXPECT_EQ (log.edits, 0);
    EXPECT_FALSE (display->isEditing());

    display->focusGained (juce::Component::focusChangedDirectly);
    // Moves the caret from 2 to 1, so the 7 lands between A and B. Listeners hear of the text only
    // on return.
    press (*display, juce::KeyPress::leftKey);
    press (*display, '7', '7');
    EXPECT_EQ (display->getValueText(), "A7B");
    press (*display, juce::KeyPress::returnKey);
    EXPECT_EQ (log.edits, 1);
}

TEST (GFXDisplay, TheCaretCellIsTheCaretIndexLessTheScroll)
{
    Fixture fixture;
    auto display = fixture.make<GFXDisplay> (R"(<Display name="0123456789ABCDEF" w="100" h="12">
        <gfx resource="font" fontHeight="12"/></Display>)");
    display->focusGained (juce::Component::focusChangedDirectly);
    // The caret stands at index 16 behind 16 characters. To keep it in the last cell, 11, the text
    // scrolls by 16 - 11 = 5, so cell 0 shows the character '5'.
    EXPECT_EQ (display->getScroll(), 5);
    EXPECT_EQ (display->getCaretCell(), 11);
    EXPECT_EQ (cellGlyph (*display, 11), caretGlyphBase + 0) << "the inverted blank after the text";
    EXPECT_EQ (cellGlyph (*display, 0), '5' - 32);

    // With the caret at 0 the text scrolls back, and cell 0 shows the caret form of '0': 100 + 48
    // - 32 = 116.
    press (*display, juce::KeyPress::homeKey);
    EXPECT_EQ (display->getScroll(), 0);
    EXPECT_EQ (cellGlyph (*display, 0), caretGlyphBase + '0' - 32);
}

TEST (GFXDisplayFloat, PutsABlankBeforeAValueWhosePointWouldEndTheCells)
{
    Fixture fixture;
    // Declared first: the display leaves its parameter when it is deleted.
    FloatParameter big (50, "Big", 0.0f, 10000.0f, 1234.5f);
    auto display = fixture.make<GFXDisplayFloat> (R"(<DisplayFloat w="40" h="12">
        <gfx resource="font" fontHeight="12"/></DisplayFloat>)");
    ASSERT_EQ (display->getCellCount(), 5);
    display->setParameter (&big);
    // Five cells would cut "1234.5" to "1234.", with the point last. The blank in front makes them
    // show " 1234" instead, so cell 0 is empty and cell 4 holds the '4'.
    EXPECT_EQ (display->getValueText(), " 1234.5");
    EXPECT_EQ (cellGlyph (*display, 0), 0);
    EXPECT_EQ (cellGlyph (*display, 4), '4' - 32);
}

TEST (NoteDisplay, ShowsLetterSignAndOctaveAndDragsInSteps)
{
    Fixture fixture;
    // The cells lie side by side, 10 + 6 + 10 = 26 pixels wide, so the octave starts at x = 16.
    fixture.skin.addImage ("notes", frameStrip (9, 10, 16));
    fixture.skin.addImage ("tones", frameStrip (3, 6, 16));
    fixture.skin.addImage ("octaves", frameStrip (13, 10, 16));
    auto display = fixture.make<NoteDisplay> (R"(<NoteDisplay x="4" y="5"><gfx><notes resource="notes"/>
        <tones resource="tones"/><octaves resource="octaves"/></gfx>
        <links><link as="connectedTo" param="Note"/></links></NoteDisplay>)");
    ASSERT_NE (display, nullptr);
    EXPECT_EQ (display->getBounds(), juce::Rectangle<int> (4, 5, 26, 16));
    EXPECT_EQ (display->getCellBounds (NoteDisplay::octaveCell).getX(), 16);

    auto& note = *fixture.parameters.getParameterByName ("Note");
    // 61 is 5 * 12 + 1, one semitone above a C: letter frame 1, sign frame 1 and octave frame 5 +
    // 1 = 6.
    note.setIntValue (61, true);
    // The display follows the parameter through the message loop, so it must run before rendering.
    GuiTestSupport::pumpMessages (20);
    auto image = GuiTestSupport::renderComponent (*display);
    EXPECT_EQ (frameAt (image, 3, 8), 1);
    EXPECT_EQ (frameAt (image, 12, 8), 1);
    EXPECT_EQ (frameAt (image, 20, 8), 6);
    GuiTestSupport::saveToGallery (image, "NoteDisplay");

    // Disabled, the cells fall back to frame 0, so the three numbers add up to 0.
    display->setEnabled (false);
    image = GuiTestSupport::renderComponent (*display);
    EXPECT_EQ (frameAt (image, 3, 8) + frameAt (image, 12, 8) + frameAt (image, 20, 8), 0);
    display->setEnabled (true);

    ParameterRecorder recorder (note);
    // Moving up 19 pixels is too little for a step, and 40 pixels make two, which fits one step
    // per 20 pixels. The 5000 pixel drag stops at the top value, 127.
    dragAndRelease (*display, { 5.0f, 50.0f }, { 5.0f, 31.0f });
    EXPECT_EQ (note.getIntValue(), 61);
    dragAndRelease (*display, { 5.0f, 50.0f }, { 5.0f, 10.0f });
    EXPECT_EQ (note.getIntValue(), 63);
    dragAndRelease (*display, { 5.0f, 0.0f }, { 5.0f, -5000.0f });
    EXPECT_EQ (note.getIntValue(), 127);
    // Each of the three drags opens and closes one gesture, even the first, which changed nothing.
    EXPECT_EQ (recorder.begins, 3);
    EXPECT_EQ (recorder.ends, 3);

    // With shift held the drag is ignored: no new value and no fourth gesture.
    dragAndRelease (*display, { 5.0f, 0.0f }, { 5.0f, 100.0f }, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (note.getIntValue(), 127);
    EXPECT_EQ (recorder.begins, 3);
}

} // namespace BitmapTextAndNoteDisplayTest
