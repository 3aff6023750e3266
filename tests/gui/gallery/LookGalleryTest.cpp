/*
 * Renders a sheet that exercises the look-and-feel in two ways: child widgets that it draws
 * through JUCE, and shapes, icons, menu rows and a tooltip that the sheet's paint method draws by
 * calling the helpers and the look-and-feel directly. The test sets the scheme, builds the
 * look-and-feel and sheet, then saves and checks the image. Contrast is checked on the components,
 * on the rendered text and on a list of menu and tooltip colours, the last because those items are
 * painted and are not child components.
 */
#include "gui/drawing/ColourContrast.h"
#include "gui/drawing/DrawingHelpers.h"
#include "gui/drawing/EmbeddedDrawings.h"
#include "gui/fonts/EmbeddedFonts.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/support/ContrastAudit.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/RenderedTextContrast.h"
#include "gui/widgets/TextButtonWithIcon.h"

#include <gtest/gtest.h>

namespace LookGalleryTest
{

// Renders the look in both schemes into PNGs of the build's gallery folder,
// for a person to look at; the assertions only check that each was written
// and shows the scheme's window colour behind it.
namespace
{
class LookSheet : public juce::Component
{
public:
    // Keeps a reference as well as installing the look-and-feel, because paint calls its drawing
    // methods itself. The caller's object must therefore outlive the sheet.
    explicit LookSheet (DefaultLookAndFeel& lookAndFeelToUse) : lookAndFeel (lookAndFeelToUse)
    {
        setLookAndFeel (&lookAndFeel);

        const char* captions[] = { "Normal", "On", "Disabled" };

        // The index selects the state: 0 is plain, 1 is toggled on and 2 is disabled. Both kinds
        // of button follow the same pattern, so each state can be compared with and without an
        // icon.
        for (int index = 0; index < 3; ++index)
        {
            auto* button = buttons.add (new juce::TextButton (captions[index]));
            button->setBounds (10 + index * 90, 10, 80, 24);
            // Sent without notification, as this only sets up a look and no click should be
            // reported.
            button->setToggleState (index == 1, juce::dontSendNotification);
            button->setEnabled (index != 2);
            addAndMakeVisible (button);

            // The drawable belongs to this pass of the loop and is released at its end; the button
            // is handed a plain pointer through get. The indices used are 13, 14 and 15.
            auto icon = EmbeddedDrawings::createIconDrawable (13 + index);
            auto* withIcon = iconButtons.add (new TextButtonWithIcon (captions[index], icon.get()));
            withIcon->setButtonText (captions[index]);
            withIcon->setBounds (10 + index * 110, 44, 100, 24);
            withIcon->setToggleState (index == 1, juce::dontSendNotification);
            withIcon->setEnabled (index != 2);
            addAndMakeVisible (withIcon);
        }

        defaultButton.setButtonText ("OK");
        // Gives this button the theme's button colours explicitly, unlike the plain buttons above,
        // which rely on the look-and-feel alone.
        DrawingHelpers::applyButtonThemeColours (defaultButton, lookAndFeel.getTheme());
        defaultButton.setBounds (290, 10, 60, 24);
        addAndMakeVisible (defaultButton);

        label.setText ("Label text", juce::dontSendNotification);
        label.setBounds (10, 78, 120, 20);
        addAndMakeVisible (label);
        outlinedLabel.setText ("Outlined", juce::dontSendNotification);
        // Labels have a transparent outline unless one is set, so the theme's line colour is given
        // to this one to bring the outline out.
        outlinedLabel.setColour (juce::Label::outlineColourId, lookAndFeel.getTheme().getColour (ThemeColour::line));
        outlinedLabel.setBounds (140, 78, 120, 20);
        addAndMakeVisible (outlinedLabel);

        // Added first: a text editor colours its text when it is set.
        editor.setBounds (10, 108, 160, 22);
        addAndMakeVisible (editor);
        editor.setText ("Text editor");

        scrollBar.setRangeLimits (0.0, 100.0);
        // The second argument is a size, not an end: the thumb covers 20 to 50 of the range 0 to
        // 100.
        scrollBar.setCurrentRange (20.0, 30.0);
        scrollBar.setBounds (360, 10, 10, 120);
        addAndMakeVisible (scrollBar);

        // The order matters: JUCE accepts a minimum and maximum pair only in a two- or three-value
        // style, and it limits the values to the range in force, so style and range come before
        // the values.
        slider.setSliderStyle (juce::Slider::TwoValueHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange (0.0, 1.0);
        slider.setMinAndMaxValues (0.25, 0.75, juce::dontSendNotification);
        slider.setBounds (180, 108, 170, 22);
        addAndMakeVisible (slider);

        setSize (380, 330);
    }

    ~LookSheet() override { setLookAndFeel (nullptr); }

    // JUCE calls this before the children paint, so the fill lies behind them. The shapes start at
    // y 140, below the last child, which ends at y 130.
    void paint (juce::Graphics& g) override
    {
        using namespace DrawingHelpers;
        const auto& theme = lookAndFeel.getTheme();
        g.fillAll (findColour (DefaultLookAndFeel::windowBackgroundColourId));

        const auto accent = theme.getColour (ThemeColour::accent), edge = theme.getColour (ThemeColour::line),
                   fill = theme.getColour (ThemeColour::fieldBackground);
        // One row of shapes, 50 apart up to the stroked rectangle at x 310, goes through the fill
        // and stroke helpers with differing corners, sides and line widths.
        fillRoundedRectangle (g, { 10, 140, 40, 30 }, accent, 4.0f);
        strokeRoundedRectangle (g, { 60, 140, 40, 30 }, edge, 4.0f, 1.0f);
        fillOutlinedBox (g, { 110, 140, 40, 30 }, fill, edge, 4.0f, 1.2f);
        fillSideRoundedRectangle (g, { 160, 140, 40, 30 }, RoundedSide::left, accent, 8.0f);
        fillSideRoundedRectangle (g, { 210, 140, 40, 30 }, RoundedSide::bottom, accent, 8.0f);
        fillTwoToneBox (g, { 260, 140, 40, 30 }, accent, edge, 6.0f, 1.0f);
        strokeRectangle (g, { 310, 140, 40, 30 }, edge, 2);
        fillRectangle (g, { 356, 140, 6, 30 }, accent);

        // A toggle background, plain and highlighted, and the theme's drawings.
        juce::ToggleButton toggle;
        // This button is never shown; it just supplies the component argument that the helper asks
        // for, with the size of the area drawn.
        toggle.setSize (30, 16);
        drawToggleBackground (g, { 220, 300, 30, 16 }, toggle, accent, false);
        drawToggleBackground (g, { 256, 300, 30, 16 }, toggle, theme.getColour (ThemeColour::confirmButton), true);
        theme.getPinnedIcon()->drawWithin (g, { 296, 298, 16, 20 }, juce::RectanglePlacement::centred, 1.0f);
        theme.getUnpinnedIcon()->drawWithin (g, { 316, 298, 16, 20 }, juce::RectanglePlacement::centred, 1.0f);
        theme.getFavouriteIcon()->drawWithin (g, { 336, 298, 20, 20 }, juce::RectanglePlacement::centred, 1.0f);
        theme.getNotFavouriteIcon()->drawWithin (g, { 356, 298, 20, 20 }, juce::RectanglePlacement::centred, 1.0f);

        // The icon set, recoloured to the scheme's text colour.
        for (int index = 0; index < EmbeddedDrawings::numIcons; ++index)
        {
            // A new drawable is made for each icon on each paint, so the recolouring stays with
            // this copy. It replaces black with the theme's text colour; parts in other colours
            // keep theirs.
            auto icon = EmbeddedDrawings::createIconDrawable (index);
            icon->replaceColour (juce::Colours::black, theme.getColour (ThemeColour::text));
            // Fifteen icons to a row, 24 apart: index 16 falls in column 1 of row 1, so its cell
            // starts at x 34, y 204.
            const juce::Rectangle<float> cell ((float) (10 + (index % 15) * 24), (float) (180 + (index / 15) * 24), 20,
                                               20);
            icon->drawWithin (g, cell, juce::RectanglePlacement::centred, 1.0f);
        }

        // Popup-menu rows: plain, highlighted and ticked, a sub-menu, a separator.
        juce::Graphics::ScopedSaveState state (g);
        // Moves the origin so that the menu can be drawn from 0, 0. The saved state above puts it
        // back when paint returns.
        g.setOrigin (10, 232);
        lookAndFeel.drawPopupMenuBackground (g, 200, 90);
        // The flags after the area are separator, active, highlighted, ticked and sub-menu, in
        // that order. The areas stack without gaps: rows start at y 1, 25, 49 and 61, and the last
        // ends at 85, inside the background's height of 90.
        lookAndFeel.drawPopupMenuItem (g, { 1, 1, 198, 24 }, false, true, false, true, false, "Ticked", "Ctrl+T",
                                       nullptr, nullptr);
        lookAndFeel.drawPopupMenuItem (g, { 1, 25, 198, 24 }, false, true, true, false, true, "Sub-menu", {}, nullptr,
                                       nullptr);
        lookAndFeel.drawPopupMenuItem (g, { 1, 49, 198, 12 }, true, true, false, false, false, {}, {}, nullptr,
                                       nullptr);
        lookAndFeel.drawPopupMenuItem (g, { 1, 61, 198, 24 }, false, false, false, false, false, "Inactive", {},
                                       nullptr, nullptr);
        // Origins add up, so this is 210 to the right of the menu's origin: x 220, y 232 on the
        // sheet.
        g.setOrigin (210, 0);
        lookAndFeel.drawTooltip (g, "A tooltip", 100, 21);
    }

private:
    DefaultLookAndFeel& lookAndFeel;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::OwnedArray<TextButtonWithIcon> iconButtons;
    juce::TextButton defaultButton;
    juce::Label label, outlinedLabel;
    juce::TextEditor editor;
    juce::ScrollBar scrollBar { true };
    juce::Slider slider;
};
} // namespace

TEST (LookGallery, RendersTheLookReadablyInBothSchemes)
{
    SharedGuiTheme theme;

    for (const auto* scheme : { "Light", "Dark" })
    {
        theme->setTheme (scheme);
        DefaultLookAndFeel lookAndFeel;
        LookSheet sheet (lookAndFeel);
        const auto image = GuiTestSupport::renderComponent (sheet);

        ASSERT_TRUE (GuiTestSupport::saveToGallery (image, juce::String ("look-") + scheme));
        // The menu ends at y 322 and the favourite icons at y 318, so y 325 is below what paint
        // draws and shows the window fill.
        EXPECT_EQ (GuiTestSupport::pixelAt (image, 375, 325),
                   theme->getColour (ThemeColour::windowBackground).getARGB())
            << scheme;
        EXPECT_EQ (ContrastAudit::Auditor().findUnreadable (sheet, theme->getColour (ThemeColour::windowBackground)),
                   "")
            << scheme;
        // The greyed row of a choice that does nothing need not stand out.
        const auto greyedRow = [] (juce::Component&, const RenderedTextContrast::Text& text)
        { return text.text == "Inactive"; };
        EXPECT_EQ (RenderedTextContrast::findUnreadable (sheet, theme->getColour (ThemeColour::windowBackground),
                                                         { 1.0f, 2.0f }, greyedRow),
                   "")
            << scheme;

        // The menu rows and the tooltip it paints itself.
        auto texts = ContrastAudit::Auditor::readMenuColours (lookAndFeel, "menu");
        const auto tooltipText = lookAndFeel.findColour (juce::TooltipWindow::textColourId);
        const auto tooltipBackground = lookAndFeel.findColour (juce::TooltipWindow::backgroundColourId);
        // The ratio is worked out here because this entry is written by hand, from the two colours
        // the look-and-feel gives for tooltips. It joins the menu entries so that one call
        // describes whichever are unreadable.
        texts.push_back (
            { "tooltip", tooltipText, tooltipBackground, ColourContrast::ratio (tooltipText, tooltipBackground) });
        EXPECT_EQ (ContrastAudit::describeUnreadable (texts), "") << scheme;
    }

    // Sets the shared theme back to Light once the Dark pass is over.
    theme->setTheme ("Light");
}

} // namespace LookGalleryTest
