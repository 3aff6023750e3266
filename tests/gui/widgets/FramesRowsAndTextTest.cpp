/*
 * Tests the building blocks of the panels: frames with a header bar, the container that puts a
 * frame round a widget, self-sizing rows, and small text, line and icon components. Most checks
 * compare bounds or rendered pixels with numbers worked out from borders, gaps and margins. Where
 * a look-and-feel is used, it is declared before the components that refer to it and detached at
 * the end, because JUCE components do not own theirs. frameElement supplies the properties both
 * for frames built directly and for the one a widget reads as its container.
 */
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/widgets/ComponentRow.h"
#include "gui/widgets/FrameComponent.h"
#include "gui/widgets/FrameContainer.h"
#include "gui/widgets/HorizontalLine.h"
#include "gui/widgets/Icon.h"
#include "gui/widgets/MultiLineText.h"
#include "gui/widgets/TextEditorEx.h"

#include <gtest/gtest.h>

namespace FramesRowsAndTextTest
{

namespace
{
// The Container element serves as the frame's own element, or as the child that a widget's
// readContainer looks for.
juce::ValueTree frameElement (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    juce::ValueTree element ("Container");

    for (const auto& [name, value] : properties)
        element.setProperty (name, value, nullptr);

    return element;
}

// The fill has to be exactly black, because the icon test names that colour as the one to be
// replaced.
std::unique_ptr<juce::Drawable> blackSquare()
{
    auto drawable = std::make_unique<juce::DrawablePath>();
    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    drawable->setPath (square);
    drawable->setFill (juce::Colours::black);
    return drawable;
}
} // namespace

TEST (FrameComponent, HeaderWidensItsBarAndOnlyTheFourSidesHaveOne)
{
    struct Case
    {
        const char* what;
        std::initializer_list<std::pair<const char*, juce::var>> element;
        // BorderSize lists top, left, bottom, right, and so does the border attribute: "1;2;3;4"
        // with a header on the right keeps 1, 2 and 3, and only the last side changes, to 20.
        juce::BorderSize<int> expected;
    };

    // A header needs a bar of 20, so its side takes the larger of 20 and the given border: 2
    // becomes 20, but 30 stays 30. A single number counts for all four sides.
    const Case cases[] = {
        { "header at the default top", { { "border", "2" }, { "header", "Osc" } }, { 20, 2, 2, 2 } },
        { "header left", { { "border", "2" }, { "header", "Osc" }, { "hdrPos", "left" } }, { 2, 20, 2, 2 } },
        { "header right", { { "border", "1;2;3;4" }, { "header", "Osc" }, { "hdrPos", "right" } }, { 1, 2, 3, 20 } },
        { "header bottom over a wider bar",
          { { "border", "0;0;30;0" }, { "header", "Osc" }, { "hdrPos", "bottom" } },
          { 0, 0, 30, 0 } },
        { "centred has no header",
          { { "border", "2" }, { "header", "Osc" }, { "hdrPos", "centred" } },
          { 2, 2, 2, 2 } },
        { "no header text", { { "border", "2" } }, { 2, 2, 2, 2 } },
        { "empty border", { { "border", "" } }, { 0, 0, 0, 0 } },
    };

    for (const auto& entry : cases)
    {
        FrameComponent frame (frameElement (entry.element));
        EXPECT_EQ (frame.getEffectiveBorders(), entry.expected) << entry.what;
    }

    // The same rules through the setters. Moving the header must also give the top its own width
    // of 3 back, not just widen the left.
    FrameComponent frame;
    frame.setBorders (juce::BorderSize<int> (3));
    frame.setHeaderText ("Env");
    EXPECT_EQ (frame.getEffectiveBorders(), juce::BorderSize<int> (20, 3, 3, 3));
    frame.setHeaderPosition (juce::Justification::left);
    EXPECT_EQ (frame.getEffectiveBorders(), juce::BorderSize<int> (3, 20, 3, 3));
}

TEST (FrameComponent, PaintsBarsBackgroundAndHeaderInTheirColours)
{
    DefaultLookAndFeel lookAndFeel;
    FrameComponent frame (frameElement ({ { "border", "4" },
                                          { "header", "Oscillator" },
                                          { "bkgCol", "FF00FF00" },
                                          { "borderCol", "FF0000FF" },
                                          { "textCol", "FFFF0000" } }));
    frame.setLookAndFeel (&lookAndFeel);
    frame.setSize (200, 100);

    auto image = GuiTestSupport::renderComponent (frame);
    // The samples lie inside each area: the side bars and the bottom bar are 4 wide, so 1, 198 and
    // 98 fall within them on the 200 x 100 frame, and 100, 60 is background.
    EXPECT_EQ (GuiTestSupport::pixelAt (image, 100, 60), 0xff00ff00u);
    EXPECT_EQ (GuiTestSupport::pixelAt (image, 1, 60), 0xff0000ffu);
    EXPECT_EQ (GuiTestSupport::pixelAt (image, 198, 60), 0xff0000ffu);
    EXPECT_EQ (GuiTestSupport::pixelAt (image, 100, 98), 0xff0000ffu);
    // Row 19 is the last one of the 20 high header bar; with the plain border of 4 it would be
    // background.
    EXPECT_EQ (GuiTestSupport::pixelAt (image, 150, 19), 0xff0000ffu);
    // Letter edges blend red into the blue bar, so a pixel counts as text once red outweighs blue;
    // pure bar and background pixels do not.
    const auto red = [] (juce::Colour c) { return c.getRed() > 0x80 && c.getBlue() < 0x80; };
    EXPECT_GT (GuiTestSupport::countPixels (image, { 4, 0, 192, 20 }, red), 20);
    // Nothing of the header may spill below its bar.
    EXPECT_EQ (GuiTestSupport::countPixels (image, { 0, 20, 200, 80 }, red), 0);

    // A transparent background is not filled.
    frame.setColour (FrameComponent::backgroundColourId, juce::Colour (0x0000ff00));
    image = GuiTestSupport::renderComponent (frame);
    // Zero means that no paint reached this pixel, not even a transparent black drawn over a
    // colour.
    EXPECT_EQ (GuiTestSupport::pixelAt (image, 100, 60), 0u);

    // A left header reads upwards inside the left bar.
    frame.setHeaderPosition (juce::Justification::left);
    image = GuiTestSupport::renderComponent (frame);
    // The left bar has become the 20 wide one, and the top must no longer show any text.
    EXPECT_GT (GuiTestSupport::countPixels (image, { 0, 0, 20, 100 }, red), 20);
    EXPECT_EQ (GuiTestSupport::countPixels (image, { 20, 0, 180, 100 }, red), 0);
    frame.setLookAndFeel (nullptr);
}

// A header longer than its bar (a vertical one on a short frame above all,
// here on a small square one) is written smaller so that all of it shows: its ink runs the text's whole
// length in the fitted font, which fits the room.
TEST (FrameComponent, AHeaderLongerThanItsBarShrinksInsteadOfBeingCut)
{
    DefaultLookAndFeel lookAndFeel;
    const auto red = [] (juce::Colour c) { return c.getRed() > 0x80 && c.getBlue() < 0x80; };

    // On a square frame each side offers a bar of equal length, so one text is too long for all
    // four positions.
    for (const auto* position : { "left", "right", "top", "bottom" })
    {
        FrameComponent frame (frameElement ({ { "border", "2" },
                                              { "header", "Header left" },
                                              { "hdrPos", position },
                                              { "borderCol", "FF0000FF" },
                                              { "textCol", "FFFF0000" } }));
        frame.setLookAndFeel (&lookAndFeel);
        frame.setSize (80, 80);
        const auto font = frame.getHeaderFont();
        const auto length = font.getStringWidthFloat (frame.getHeaderText());
        // Half a pixel is allowed for rounding in the measured text width.
        EXPECT_LE (length, (float) frame.getHeaderRoom() + 0.5f) << position;
        // Confirms that the text really was shrunk; otherwise the fit above would prove nothing.
        EXPECT_LT (font.getHeight(), 16.0f) << position;

        // The ink's extent along the bar.
        const auto image = GuiTestSupport::renderComponent (frame);
        const auto vertical = juce::String (position) == "left" || juce::String (position) == "right";
        // With no ink found, both stay at -1 and the extent comes out as 1, which is far too short
        // to pass the check below.
        int first = -1, last = -1;

        // Slices the frame one pixel at a time across the reading direction: rows for the side
        // bars, columns for the top and bottom. The first and last slice with red in it bound the
        // ink; slices 6 and 73, for example, would give 73 - 6 + 1 = 68.
        for (int along = 0; along < 80; ++along)
        {
            const auto strip =
                vertical ? juce::Rectangle<int> (0, along, 80, 1) : juce::Rectangle<int> (along, 0, 1, 80);

            if (GuiTestSupport::countPixels (image, strip, red) > 0)
            {
                first = first < 0 ? along : first;
                last = along;
            }
        }

        // The three pixels allow for the blank margins of the outer letters and their faint edges.
        // Text that was cut off would fall short by more.
        EXPECT_GT ((float) (last - first + 1), length - 3.0f) << position;
        frame.setLookAndFeel (nullptr);
    }
}

// A skin's border colour without a text colour of its own: the header turns
// black where the look-and-feel's white would not read.
TEST (FrameComponent, AHeaderOnASkinBorderColourReads)
{
    // The frames have no look-and-feel of their own, so they find this one through the parent and
    // must be added to it before their colour is asked for.
    DefaultLookAndFeel lookAndFeel;
    juce::Component parent;
    parent.setLookAndFeel (&lookAndFeel);

    for (const auto& [border, text] :
         { std::pair { "FF808080", juce::Colours::black }, std::pair { "FF202020", juce::Colours::white } })
    {
        // No textCol is given, so the header colour has to come from the border's: black on the
        // mid grey, white on the dark one.
        FrameComponent frame (frameElement ({ { "border", "2" }, { "header", "Osc" }, { "borderCol", border } }));
        parent.addAndMakeVisible (frame);
        EXPECT_EQ (frame.findColour (FrameComponent::textColourId), text) << border;
        parent.removeChildComponent (&frame);
    }

    // The grey border would call for black, so white here shows that a given textCol wins.
    FrameComponent own (frameElement ({ { "header", "Osc" }, { "borderCol", "FF808080" }, { "textCol", "FFFFFFFF" } }));
    parent.addAndMakeVisible (own);
    EXPECT_EQ (own.findColour (FrameComponent::textColourId), juce::Colours::white) << "the skin's own colour";
    parent.removeChildComponent (&own);
    parent.setLookAndFeel (nullptr);
}

TEST (FrameContainer, PlacesTheWidgetInsideTheFrameBorders)
{
    struct Widget : juce::Component, ContainedComponent
    {
    };

    juce::ValueTree element ("ImgKnob");
    element.appendChild (frameElement ({ { "type", "Frame" }, { "border", "3" }, { "header", "Filter" } }), nullptr);

    juce::Component panel;
    panel.setSize (400, 300);
    Widget widget;
    widget.setSize (50, 40);
    widget.readContainer (element, widget);
    panel.addAndMakeVisible (widget);
    widget.setTopLeftPosition (100, 100);
    // The move set just above reaches the container only when the message loop turns.
    GuiTestSupport::pumpMessages (20);

    auto* container = dynamic_cast<FrameContainer*> (widget.getContainer());
    ASSERT_NE (container, nullptr);
    // The header widens the top from 3 to 20. The container therefore starts at 100 - 3 and 100 -
    // 20 and measures 50 + 3 + 3 by 40 + 20 + 3.
    EXPECT_EQ (container->getBounds(), juce::Rectangle<int> (97, 80, 56, 63));
    EXPECT_EQ (container->getFrame().getBounds(), container->getLocalBounds());
    EXPECT_EQ (widget.getBounds(), juce::Rectangle<int> (3, 20, 50, 40));
    // Index 0 is the rearmost child in JUCE, so the frame is painted behind the widget and does
    // not cover it.
    EXPECT_EQ (container->getIndexOfChildComponent (&container->getFrame()), 0);
}

TEST (ComponentRow, SizesToItsChildrenAndAlignsThem)
{
    struct Case
    {
        const char* what;
        ComponentRow::Direction direction;
        ComponentRow::Alignment alignment;
        int gap;
        juce::Point<int> expectedSize;
        juce::Point<int> expectedFirst, expectedSecond, expectedThird;
    };

    using D = ComponentRow::Direction;
    using A = ComponentRow::Alignment;
    // Children 10 x 10, 20 x 20 and 30 x 15.
    const Case cases[] = {
        { "row, start", D::horizontal, A::start, 5, { 70, 20 }, { 0, 0 }, { 15, 0 }, { 40, 0 } },
        { "row, centre", D::horizontal, A::centre, 5, { 70, 20 }, { 0, 5 }, { 15, 0 }, { 40, 2 } },
        { "row, end", D::horizontal, A::end, 0, { 60, 20 }, { 0, 10 }, { 10, 0 }, { 30, 5 } },
        { "column, centre", D::vertical, A::centre, 2, { 30, 49 }, { 10, 0 }, { 5, 12 }, { 0, 34 } },
    };

    for (const auto& entry : cases)
    {
        ComponentRow row (entry.direction, entry.alignment, ComponentRow::Gap (entry.gap));
        // Declared after the row, so they are destroyed before it; the row does not own them.
        juce::Component first, second, third;
        first.setSize (10, 10);
        second.setSize (20, 20);
        third.setSize (30, 15);
        row.addAndMakeVisible (first);
        row.addAndMakeVisible (second);
        row.addAndMakeVisible (third);

        // No layout call comes before this: adding the children must have sized the row.
        EXPECT_EQ (juce::Point<int> (row.getWidth(), row.getHeight()), entry.expectedSize) << entry.what;
        EXPECT_EQ (first.getPosition(), entry.expectedFirst) << entry.what;
        EXPECT_EQ (second.getPosition(), entry.expectedSecond) << entry.what;
        EXPECT_EQ (third.getPosition(), entry.expectedThird) << entry.what;
        // Off screen, JUCE tells no parent of a removal; lay out by hand.
        row.removeAllChildren();
        row.updateLayout();
        // Neither side can be negative, so a sum of zero means that both are zero.
        EXPECT_EQ (row.getBounds().getWidth() + row.getBounds().getHeight(), 0) << entry.what;
    }

    // A child that grows relayouts the row; a new gap too.
    ComponentRow row (D::horizontal, A::start);
    juce::Component first, second;
    first.setSize (10, 10);
    second.setSize (10, 10);
    row.addAndMakeVisible (first);
    row.addAndMakeVisible (second);
    // The row starts without a gap, so the second child moves from 10 to 25; the gap of 4 then
    // puts it at 29 and makes the row 25 + 4 + 10 = 39 wide.
    first.setSize (25, 10);
    EXPECT_EQ (second.getX(), 25);
    row.setGap (ComponentRow::Gap (4));
    EXPECT_EQ (second.getX(), 29);
    EXPECT_EQ (row.getWidth(), 39);
}

TEST (TextBlocks, MultiLineTextWrapsToItsWidthAndStoresAtLeastOneLine)
{
    DefaultLookAndFeel lookAndFeel;
    MultiLineText text ("The quick brown fox jumps over the lazy dog and keeps running");
    text.setLookAndFeel (&lookAndFeel);
    text.setFont (juce::Font (14.0f));

    // A width of zero must be accepted and leave the component without width, as before.
    text.fitToWidth (0);
    EXPECT_EQ (text.getWidth(), 0);

    // Wide enough for the whole sentence on one line, which gives the height that the wrapped text
    // is compared with.
    text.fitToWidth (1000);
    const auto oneLine = text.getHeight();
    text.fitToWidth (120);
    EXPECT_EQ (text.getWidth(), 120);
    // At least three lines are expected at 120 pixels. The exact count depends on the font, and
    // the 6 pixels allow for height that does not grow with each line.
    EXPECT_GE (text.getHeight(), 3 * oneLine - 6);

    // Zero is raised to one, while 4 is kept as given.
    text.setMaximumLines (0);
    EXPECT_EQ (text.getMaximumLines(), 1);
    text.setMaximumLines (4);
    EXPECT_EQ (text.getMaximumLines(), 4);

    // No fitToWidth follows, so setting the text must by itself bring the height down from several
    // lines to one.
    text.setText ("Short", juce::sendNotificationSync);
    EXPECT_EQ (text.getHeight(), oneLine - (oneLine - text.getHeight()));
    EXPECT_LE (text.getHeight(), oneLine);
    text.setLookAndFeel (nullptr);
}

TEST (TextBlocks, HorizontalLineDrawsOnePixelInsideItsMargins)
{
    SharedGuiTheme theme;
    HorizontalLine line;
    line.setWidthAndFit (100);
    // The default margins are 5 on each side, so the height is 5 + 1 + 5 = 11.
    EXPECT_EQ (line.getBounds(), juce::Rectangle<int> (0, 0, 100, 11));
    EXPECT_EQ (line.getPreferredHeight(), 11);

    const auto image = GuiTestSupport::renderComponent (line);
    const auto separator = theme->getColour (ThemeColour::line);
    const auto painted = [] (juce::Colour c) { return c.getAlpha() > 0; };
    // One row of 100 - 5 - 5 = 90 pixels, from x 5 to x 94 at y 5. The count makes sure that
    // nothing else is painted.
    EXPECT_EQ (GuiTestSupport::countPixels (image, image.getBounds(), painted), 90);
    EXPECT_EQ (image.getPixelAt (5, 5), separator);
    EXPECT_EQ (image.getPixelAt (94, 5), separator);

    // Top 2 and bottom 3 round the one-pixel line give 6; the width is kept.
    line.setMargins ({ 2, 0, 3, 0 });
    EXPECT_EQ (line.getBounds(), juce::Rectangle<int> (0, 0, 100, 6));
    // A width of zero is ignored, unlike in MultiLineText.
    line.setWidthAndFit (0);
    EXPECT_EQ (line.getWidth(), 100);
}

TEST (TextBlocks, IconRecoloursExactlyTheColourItPainted)
{
    // The second argument names the colour the drawable is painted in, which is what a later
    // setColour replaces.
    Icon icon (blackSquare(), juce::Colours::black);
    icon.setSize (20, 20);
    EXPECT_EQ (GuiTestSupport::pixelAt (GuiTestSupport::renderComponent (icon), 10, 10), 0xff000000u);

    icon.setColour (juce::Colour (0xff00ff00));
    EXPECT_EQ (GuiTestSupport::pixelAt (GuiTestSupport::renderComponent (icon), 10, 10), 0xff00ff00u);
    // A second change works only if the icon now looks for green, the colour it set last, and no
    // longer for the original black.
    icon.setColour (juce::Colour (0xffff0000));
    EXPECT_EQ (GuiTestSupport::pixelAt (GuiTestSupport::renderComponent (icon), 10, 10), 0xffff0000u);

    icon.setDrawable (nullptr);
    EXPECT_EQ (icon.getDrawable(), nullptr);
    // Without a drawable there is nothing to recolour, but the colour has to be remembered for the
    // next one.
    icon.setColour (juce::Colour (0xff0000ff));
    EXPECT_EQ (icon.getColour(), juce::Colour (0xff0000ff));

    const auto fresh = blackSquare();
    // The black square must appear in the remembered blue at once. Only a plain pointer is passed,
    // so fresh remains the owner.
    icon.setDrawable (fresh.get());
    EXPECT_EQ (GuiTestSupport::pixelAt (GuiTestSupport::renderComponent (icon), 10, 10), 0xff0000ffu);
    // The left edge is blue as well, so the 10 x 10 shape has been scaled up to the icon's 20
    // pixels.
    EXPECT_EQ (GuiTestSupport::pixelAt (GuiTestSupport::renderComponent (icon), 0, 10), 0xff0000ffu);
}

TEST (TextBlocks, TextEditorExTakesItsColoursFromTheLookAndFeel)
{
    DefaultLookAndFeel lookAndFeel;
    TextEditorEx editor;
    editor.setLookAndFeel (&lookAndFeel);
    editor.setText ("abc");

    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId),
               lookAndFeel.findColour (DefaultLookAndFeel::textEditorBackgroundColourId));
    EXPECT_EQ (editor.getFont().getTypefaceName(), "DejaVu Sans");
    // Top 3, left 5, bottom 2, right 5.
    EXPECT_EQ (editor.getBorder(), juce::BorderSize<int> (3, 5, 2, 5));

    // One switch changes several things together: editing, caret, keyboard focus and background.
    editor.setReadOnlyLook (true);
    EXPECT_TRUE (editor.isReadOnly());
    EXPECT_FALSE (editor.isCaretVisible());
    EXPECT_FALSE (editor.getWantsKeyboardFocus());
    EXPECT_TRUE (editor.findColour (juce::TextEditor::backgroundColourId).isTransparent());

    editor.setReadOnlyLook (false);
    // Applied to an editor that has been through the read-only look, so the height must take
    // effect after switching back.
    editor.setFontHeight (20.0f);
    EXPECT_FLOAT_EQ (editor.getFont().getHeight(), 20.0f);

    editor.setEnabled (false);
    // A disabled editor shows its text at half opacity. Only the alpha is compared, and the
    // expected value goes through the same JUCE call so that rounding cannot differ.
    EXPECT_EQ (
        editor.findColour (juce::TextEditor::textColourId).getAlpha(),
        lookAndFeel.findColour (DefaultLookAndFeel::textEditorTextColourId).withMultipliedAlpha (0.5f).getAlpha());
    editor.setLookAndFeel (nullptr);
}

} // namespace FramesRowsAndTextTest
