/*
 * Builds a sheet of block widgets, paints it into an image once per colour scheme and checks that
 * image. The sheet's constructor reads theme colours and hands them to its children, so the scheme
 * has to be set before the look-and-feel and the sheet are made. Each pass saves the image,
 * compares one bare background pixel and runs two contrast checks, which report trouble as text
 * and so must return an empty string.
 */
#include "gui/drawing/EmbeddedDrawings.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/support/ContrastAudit.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/RenderedTextContrast.h"
#include "gui/widgets/ComponentRow.h"
#include "gui/widgets/FrameComponent.h"
#include "gui/widgets/HorizontalLine.h"
#include "gui/widgets/Icon.h"
#include "gui/widgets/MultiLineText.h"
#include "gui/widgets/TextEditorEx.h"

#include <gtest/gtest.h>

namespace BlocksGalleryTest
{

// Frames with headers on every side, a row of icons, text blocks and lines,
// in both schemes, written to the gallery folder.
namespace
{
class BlocksSheet : public juce::Component
{
public:
    explicit BlocksSheet (DefaultLookAndFeel& lookAndFeel)
    {
        setLookAndFeel (&lookAndFeel);
        setSize (420, 320);
        const auto& theme = lookAndFeel.getTheme();

        const char* positions[] = { "top", "bottom", "left", "right" };

        // Lays the four frames out two by two: index 3 gives column 1 and row 1, so it lands at x
        // 210, y 100.
        for (int index = 0; index < 4; ++index)
        {
            juce::ValueTree element ("Frame");
            element.setProperty ("border", "2", nullptr);
            element.setProperty ("header", juce::String ("Header ") + positions[index], nullptr);
            element.setProperty ("hdrPos", positions[index], nullptr);
            // The description holds its colours as text, so each theme colour goes in as the ARGB
            // hex digits that toString gives.
            element.setProperty ("bkgCol", theme.getColour (ThemeColour::listBackground).toString(), nullptr);
            element.setProperty ("borderCol", theme.getColour (ThemeColour::tagOff).toString(), nullptr);
            element.setProperty ("textCol", theme.getColour (ThemeColour::tagText).toString(), nullptr);
            auto* frame = frames.add (new FrameComponent (element));
            frame->setBounds (10 + (index % 2) * 200, 10 + (index / 2) * 90, 190, 80);
            addAndMakeVisible (frame);
        }

        // Takes six neighbouring drawings, indices 19 to 24, from the embedded set.
        for (int index = 0; index < 6; ++index)
        {
            auto* icon = icons.add (
                new Icon (EmbeddedDrawings::createIconDrawable (19 + index), theme.getColour (ThemeColour::text)));
            icon->setSize (20, 20);
            row.addAndMakeVisible (icon);
        }

        row.setTopLeftPosition (10, 195);
        addAndMakeVisible (row);

        line.setBounds (0, 220, 420, 0);
        line.setWidthAndFit (420);
        addAndMakeVisible (line);

        text.setColour (juce::Label::textColourId, theme.getColour (ThemeColour::text));
        text.setTopLeftPosition (10, 235);
        addAndMakeVisible (text);
        // Starting at x 10, a width of 220 ends the text at x 230, clear of the editors that begin
        // at x 250.
        text.fitToWidth (220);

        editor.setBounds (250, 235, 160, 24);
        addAndMakeVisible (editor);
        // The text is set once the editor has joined the sheet, because a JUCE text editor stores
        // the colour in force when text goes in.
        editor.setText ("Text editor");
        readOnly.setBounds (250, 265, 160, 24);
        addAndMakeVisible (readOnly);
        readOnly.setText ("Read only");
        readOnly.setReadOnlyLook (true);
    }

    // JUCE requires that no component still uses a look-and-feel when that is destroyed, so the
    // sheet lets go of it here.
    ~BlocksSheet() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (findColour (DefaultLookAndFeel::windowBackgroundColourId)); }

private:
    // A JUCE parent does not own its children; these arrays delete the frames and icons.
    juce::OwnedArray<FrameComponent> frames;
    juce::OwnedArray<Icon> icons;
    ComponentRow row { ComponentRow::Direction::horizontal, ComponentRow::Alignment::centre, ComponentRow::Gap (6) };
    HorizontalLine line;
    MultiLineText text { "A multi-line text wraps at its width and takes the height its lines need." };
    TextEditorEx editor, readOnly;
};
} // namespace

TEST (BlocksGallery, RendersFramesRowsAndTextBlocksReadablyInBothSchemes)
{
    SharedGuiTheme theme;

    for (const auto* scheme : { "Light", "Dark" })
    {
        theme->setTheme (scheme);
        DefaultLookAndFeel lookAndFeel;
        BlocksSheet sheet (lookAndFeel);
        const auto image = GuiTestSupport::renderComponent (sheet);
        ASSERT_TRUE (GuiTestSupport::saveToGallery (image, juce::String ("blocks-") + scheme));
        // The point lies inside the 420 by 320 sheet but right of and below the children placed
        // there, so it shows the plain fill.
        EXPECT_EQ (GuiTestSupport::pixelAt (image, 415, 315),
                   theme->getColour (ThemeColour::windowBackground).getARGB())
            << scheme;
        EXPECT_EQ (ContrastAudit::Auditor().findUnreadable (sheet, theme->getColour (ThemeColour::windowBackground)),
                   "")
            << scheme;
        EXPECT_EQ (RenderedTextContrast::findUnreadable (sheet, theme->getColour (ThemeColour::windowBackground)), "")
            << scheme;
    }

    // Leaves the shared theme on Light after the Dark pass, so that later tests do not start from
    // Dark.
    theme->setTheme ("Light");
}

} // namespace BlocksGalleryTest
