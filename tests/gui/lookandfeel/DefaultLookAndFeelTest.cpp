/*
 * Checks the look-and-feel from the outside, through the colours, fonts, shapes and sizes it
 * returns. The colour tests switch the one shared theme and look at several live objects, to see
 * that each follows without being told. The font tests compare typeface pointers and text widths
 * with the embedded fonts, first by direct calls and then with the object installed as JUCE's
 * default. The remaining tests pin sizes, so a changed factor or margin in the look-and-feel shows
 * up here as a changed number.
 */
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/fonts/EmbeddedFonts.h"
#include "gui/lookandfeel/ScopedDefaultLookAndFeel.h"

#include <gtest/gtest.h>

namespace DefaultLookAndFeelTest
{

namespace
{
// A few theme-driven ids with the theme colour each one follows.
struct ThemeId
{
    // A colour id as passed to findColour, either one of JUCE's or one that DefaultLookAndFeel
    // defines.
    int id;
    // The palette entry whose value the id must have in either scheme. Several ids may share one
    // entry, as the field text and the display text do.
    ThemeColour slot;
};

const ThemeId themeIds[] = {
    { juce::TextEditor::backgroundColourId, ThemeColour::fieldBackground },
    { juce::TextEditor::textColourId, ThemeColour::text },
    { juce::TextButton::buttonColourId, ThemeColour::buttonBackground },
    { juce::TextButton::textColourOffId, ThemeColour::accentText },
    { juce::PopupMenu::backgroundColourId, ThemeColour::windowBackground },
    { DefaultLookAndFeel::buttonFrameOffColourId, ThemeColour::buttonFrame },
    { DefaultLookAndFeel::accentTextColourId, ThemeColour::accentText },
    { DefaultLookAndFeel::displayTextColourId, ThemeColour::text },
    { juce::ScrollBar::thumbColourId, ThemeColour::scrollBarThumb },
};

// Fixed ids keep their values whatever the theme.
const std::pair<int, juce::uint32> fixedIds[] = {
    { 0x0e000000, 0xffffa35f },
    { 0x0e000001, 0xffff6c00 },
    { DefaultLookAndFeel::checkBoxColourId, 0xffffffff },
    { juce::TooltipWindow::outlineColourId, 0xff444444 },
    { 0x01001f01, 0xff000000 },
    { 3, 0xffffff00 },
    { DefaultLookAndFeel::tabOutlineColourId, 0xff5b5b5b },
};

// Compares each id with the palette of the scheme the caller names, not with the theme's current
// state. An object that missed a theme change therefore fails here. The fixed ids are checked in
// the same call, so every switch also proves them unchanged.
void expectThemeIds (DefaultLookAndFeel& lookAndFeel, bool dark)
{
    for (const auto& entry : themeIds)
        EXPECT_EQ (lookAndFeel.findColour (entry.id), GlobalGuiTheme::getPaletteColour (entry.slot, dark))
            << std::hex << entry.id;

    for (const auto& [id, argb] : fixedIds)
        EXPECT_EQ (lookAndFeel.findColour (id).getARGB(), argb) << std::hex << id;
}
} // namespace

TEST (DefaultLookAndFeel, EveryLiveLookAndFeelFollowsTheThemeAndFixedIdsStay)
{
    SharedGuiTheme theme;
    theme->setTheme ("Dark");

    // Created while dark: dark at once.
    auto first = std::make_unique<DefaultLookAndFeel>();
    // Goes through the same checks as the base type. It lives until the end of the test, after the
    // first object has gone.
    ContentBrowserLAF second;
    expectThemeIds (*first, true);
    expectThemeIds (second, true);

    // Only the theme is touched; both objects have to pick up the change by themselves.
    theme->setTheme ("Light");
    expectThemeIds (*first, false);
    expectThemeIds (second, false);

    // Destroying one leaves the other listening.
    first.reset();
    // The switch has to come after the reset: it shows that a theme change works once a listener
    // has gone, and that the remaining object still gets it.
    theme->setTheme ("Dark");
    expectThemeIds (second, true);
    theme->setTheme ("Light");
}

TEST (DefaultLookAndFeel, TextButtonAndLabelFontsTakeTheirShareOfTheHeight)
{
    DefaultLookAndFeel lookAndFeel;

    juce::TextButton button ("b");
    button.setLookAndFeel (&lookAndFeel);
    // A colour set on the button takes precedence over the look-and-feel's, so the test can turn
    // the frame off and on without touching the theme.
    button.setColour (DefaultLookAndFeel::buttonFrameOffColourId, juce::Colours::transparentBlack);
    // Without a visible frame the font takes 0.8 of the height: 0.8 * 24 = 19.2. With one, 2
    // pixels go first: 0.8 * 22 = 17.6.
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 24).getHeight(), 19.2f);
    button.setColour (DefaultLookAndFeel::buttonFrameOffColourId, juce::Colours::black);
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 24).getHeight(), 17.6f);
    button.setLookAndFeel (nullptr);

    struct LabelCase
    {
        int height;
        bool outline;
        // The sum of both borders. The loop puts all of it on the top side, as only the height
        // that is left matters.
        int borderTopAndBottom;
        float expectedHeight;
    };

    // Each height is 0.8 of what remains of 20: all 20 give 16, an outline leaves 18 and gives
    // 14.4, a border of 1 leaves 19 and gives 15.2. In the third row the border of 6 leaves 14 and
    // gives 11.2; the outline takes nothing more there.
    const LabelCase labelCases[] = {
        { 20, false, 0, 16.0f },
        { 20, true, 0, 14.4f },
        { 20, true, 6, 11.2f },
        { 20, false, 1, 15.2f },
    };

    for (const auto& entry : labelCases)
    {
        juce::Label label;
        label.setLookAndFeel (&lookAndFeel);
        label.setSize (100, entry.height);
        label.setBorderSize ({ entry.borderTopAndBottom, 0, 0, 0 });
        label.setColour (juce::Label::outlineColourId,
                         entry.outline ? juce::Colours::black : juce::Colours::transparentBlack);
        EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (label).getHeight(), entry.expectedHeight);
        label.setLookAndFeel (nullptr);
    }
}

TEST (DefaultLookAndFeel, FontsAreTheEmbeddedFacesAndStandInForTahomaAndTheDefaultSans)
{
    DefaultLookAndFeel lookAndFeel;

    // Regular and bold share one family name, so only the style tells them apart.
    EXPECT_EQ (EmbeddedFonts::getDefaultTypeface()->getName(), "DejaVu Sans");
    EXPECT_EQ (EmbeddedFonts::getDefaultBoldTypeface()->getName(), "DejaVu Sans");
    EXPECT_EQ (EmbeddedFonts::getDefaultBoldTypeface()->getStyle(), "Bold");
    EXPECT_FLOAT_EQ (EmbeddedFonts::defaultFont().getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getWindowTitleFont().getHeight(), 15.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 16.0f);

    for (const auto* name : { "Tahoma", "tahoma", "<Sans-Serif>", "" })
    {
        const auto typeface = lookAndFeel.getTypefaceForFont (juce::Font (name, 12.0f, juce::Font::plain));
        // Compares pointers, so the look-and-feel has to hand out the very typeface object
        // EmbeddedFonts holds, not an equal copy. The lower-case name shows that the match ignores
        // case.
        EXPECT_EQ (typeface.get(), EmbeddedFonts::getDefaultTypeface().get()) << name;
        const auto bold = lookAndFeel.getTypefaceForFont (juce::Font (name, 12.0f, juce::Font::bold));
        EXPECT_EQ (bold.get(), EmbeddedFonts::getDefaultBoldTypeface().get()) << name;
    }
}

TEST (DefaultLookAndFeel, TickArrowsAndMetrics)
{
    DefaultLookAndFeel lookAndFeel;

    const auto small = lookAndFeel.getTickShape (10.0f);
    const auto large = lookAndFeel.getTickShape (100.0f);
    EXPECT_FALSE (small.isEmpty());
    // The requested height doesn't scale the shape: 10 and 100 give the same bounds, within a box
    // of 448 by 512. Whoever draws the tick has to fit it to its place.
    EXPECT_TRUE (small.getBounds() == large.getBounds());
    EXPECT_LE (small.getBounds().getRight(), 448.0f);
    EXPECT_LE (small.getBounds().getBottom(), 512.0f);

    // Each arrow points where its name says: its head's tip lies on that side.
    const auto up = lookAndFeel.getArrowShape (0).getBounds();
    const auto right = lookAndFeel.getArrowShape (1).getBounds();
    const auto down = lookAndFeel.getArrowShape (2).getBounds();
    const auto left = lookAndFeel.getArrowShape (3).getBounds();
    // The arrows lie in a square of 13 with a margin of 1.6 at the tip, so the right and down tips
    // end at 13 - 1.6 = 11.4. Directions count clockwise from 0, up.
    EXPECT_NEAR (up.getY(), 1.6f, 0.01f);
    EXPECT_NEAR (right.getRight(), 13.0f - 1.6f, 0.01f);
    EXPECT_NEAR (down.getBottom(), 13.0f - 1.6f, 0.01f);
    EXPECT_NEAR (left.getX(), 1.6f, 0.01f);

    // Checks both edges of the range: 0 and 28 have an icon, while -1 and 29 give null rather than
    // a substitute.
    EXPECT_NE (lookAndFeel.createIcon (0), nullptr);
    EXPECT_NE (lookAndFeel.createIcon (28), nullptr);
    EXPECT_EQ (lookAndFeel.createIcon (29), nullptr);
    EXPECT_EQ (lookAndFeel.createIcon (-1), nullptr);

    EXPECT_EQ (lookAndFeel.getDefaultScrollbarWidth(), 10);
    EXPECT_FALSE (lookAndFeel.areScrollbarButtonsVisible());
    EXPECT_EQ (lookAndFeel.getTabButtonOverlap (30), 4);

    const juce::String tip ("A tooltip");
    // The point (40, 50) lies outside the 10 by 10 parent area, yet the tooltip is expected to
    // start exactly there, so it isn't moved into the area.
    const auto bounds = lookAndFeel.getTooltipBounds (tip, { 40, 50 }, { 0, 0, 10, 10 });
    EXPECT_EQ (bounds,
               juce::Rectangle<int> (40, 50, (int) EmbeddedFonts::defaultFont().getStringWidthFloat (tip) + 12, 21));

    int width = 0, height = 0;
    // A separator is 11 high when no standard height is given, and half the standard height
    // otherwise: 30 gives 15.
    lookAndFeel.getIdealPopupMenuItemSize ({}, true, 0, width, height);
    EXPECT_EQ (height, 11);
    lookAndFeel.getIdealPopupMenuItemSize ({}, true, 30, width, height);
    EXPECT_EQ (height, 15);
    lookAndFeel.getIdealPopupMenuItemSize ("Item", false, 0, width, height);
    EXPECT_EQ (height, 24);
    // The 60 added to the text is 2.5 times the row height of 24, just as the 30 below is 2.5
    // times 12.
    EXPECT_EQ (width, (int) (60.0f + lookAndFeel.getPopupMenuFont().getStringWidthFloat ("Item")));
    // A 12-pixel row lowers the 16-pixel menu font to 12 / 1.3.
    lookAndFeel.getIdealPopupMenuItemSize ("Item", false, 12, width, height);
    EXPECT_EQ (width,
               (int) (30.0f + lookAndFeel.getPopupMenuFont().withHeight (12.0f / 1.3f).getStringWidthFloat ("Item")));
}

TEST (DefaultLookAndFeel, AsJucesDefaultItMakesEveryTahomaAndSansSerifFontTheEmbeddedFace)
{
    const juce::String text ("Velmora 2 measures the same everywhere");
    // Measured before the look-and-feel becomes the default, as the reference for the widths
    // inside the scope.
    const auto embeddedWidth = EmbeddedFonts::defaultFont().withHeight (13.0f).getStringWidthFloat (text);

    DefaultLookAndFeel lookAndFeel;
    {
        const ScopedDefaultLookAndFeel scope (lookAndFeel);

        for (const auto* name : { "Tahoma", "<Sans-Serif>" })
        {
            // Created inside the scope, since JUCE asks the default look-and-feel of the moment
            // when a font needs its typeface.
            const juce::Font font (name, 13.0f, juce::Font::plain);
            EXPECT_EQ (font.getTypefacePtr().get(), EmbeddedFonts::getDefaultTypeface().get()) << name;
            EXPECT_FLOAT_EQ (font.getStringWidthFloat (text), embeddedWidth) << name;
        }

        // A font made from a height alone has JUCE's default sans-serif name, so it must end up
        // with the same face.
        EXPECT_EQ (juce::Font (13.0f).getTypefacePtr().get(), EmbeddedFonts::getDefaultTypeface().get());
    }

    // The scope must have taken the object out again: it is about to be destroyed, and JUCE would
    // be left with a default that no longer exists.
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), &lookAndFeel);
}

} // namespace DefaultLookAndFeelTest
