/*
 * Pins down the shared GUI theme: which names select which palette, when listeners hear of it, how
 * the icons are recoloured, whether the listed text colours read on their backgrounds, and how
 * long the shared instance lives. All tests but the contrast one reach the theme through a
 * SharedGuiTheme holder, and the instance lasts until its last holder goes. A test that expects a
 * fresh light theme therefore needs all earlier holders to be gone.
 */
#include "gui/theme/GlobalGuiTheme.h"
#include "gui/drawing/ColourContrast.h"
#include "gui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace GlobalGuiThemeTest
{

namespace
{
struct CountingListener : GlobalGuiTheme::Listener
{
    void themeChanged() override { ++calls; }
    int calls = 0;
};

// The colour a recolourable icon shows at its middle, drawn into a small image.
juce::uint32 iconColourAt (const juce::Drawable* icon, float relativeX, float relativeY)
{
    // Stretching to the whole 48 by 64 image makes relative positions independent of the drawing's
    // own proportions.
    const auto image = GuiTestSupport::renderDrawing (
        48, 64, juce::Colours::transparentBlack,
        [icon] (auto& g) {
            icon->drawWithin (g, { 0.0f, 0.0f, 48.0f, 64.0f }, juce::RectanglePlacement::stretchToFit, 1.0f);
        });
    // Truncated to whole pixels: (0.5, 0.3) reads pixel (24, 19), as 0.3 * 64 is 19.2.
    return GuiTestSupport::pixelAt (image, (int) (relativeX * 48.0f), (int) (relativeY * 64.0f));
}

// Expected ARGB values, indexed by the number of each ThemeColour. Reordering or inserting an
// enumerator shifts the later entries, so both tables have to change with the enum.
constexpr juce::uint32 lightTable[30] = { 0xff000000, 0xff505050, 0xffa80000, 0xff838383, 0xfff25e0d, 0xff871d1d,
                                          0xff72833f, 0xffe5e5e5, 0xff514747, 0xffc9c9c9, 0xff000000, 0xffffffff,
                                          0xffffffff, 0xff747474, 0xff707070, 0xff6e6e6e, 0xff838383, 0xff727272,
                                          0xfff25e0d, 0xffffffff, 0xffb4b4b4, 0xffe2e2e2, 0xff252525, 0xffe5e5e5,
                                          0xff000000, 0xffffffff, 0xffffffff, 0xfff2af0d, 0xffd3d3d3, 0xff505050 };
constexpr juce::uint32 darkTable[30] = { 0xffe0e0e0, 0xff9a9a9a, 0xffff6666, 0xffb7b7b7, 0xfff25e0d, 0xffff8080,
                                         0xffa7b96e, 0xff3a3a3a, 0xff998c8c, 0xff2a2d32, 0xff000000, 0xffffffff,
                                         0xff1e1e1e, 0xff8a8a8a, 0xff8a8a8a, 0xff979797, 0xffb7b7b7, 0xff4d4d4d,
                                         0xfff25e0d, 0xffdedede, 0xff6f6f6f, 0xff838383, 0xffe9e9e9, 0xff1e1e1e,
                                         0xffe0e0e0, 0xffffffff, 0xff3a3a3a, 0xffb6730a, 0xff5e5e5e, 0xff9a9a9a };

// The reference to an array of exactly 30 keeps a table of another length from compiling. A
// mismatch does not stop the loop, so one run lists all wrong slots.
void expectPalette (const GlobalGuiTheme& theme, const juce::uint32 (&table)[30])
{
    for (int slot = 0; slot < 30; ++slot)
        EXPECT_EQ (theme.getColour (static_cast<ThemeColour> (slot)).getARGB(), table[slot]) << "slot " << slot;
}
} // namespace

TEST (GlobalGuiTheme, FreshThemeIsLightWithAnEmptyNameAndTheEmptyNameChangesNothing)
{
    SharedGuiTheme theme;
    CountingListener listener;
    theme->addListener (&listener);

    expectPalette (*theme, lightTable);
    EXPECT_TRUE (theme->getThemeName().isEmpty());

    theme->setTheme ({});
    EXPECT_EQ (listener.calls, 0);

    // Unlike the empty name, this one is applied although the palette is already light: listeners
    // hear of an application, not of a change of colours.
    theme->setTheme (".");
    EXPECT_EQ (listener.calls, 1);
    expectPalette (*theme, lightTable);
    theme->removeListener (&listener);
}

TEST (GlobalGuiTheme, NamesSelectPalettesAndTellListenersOnlyWhenAPaletteIsApplied)
{
    struct Step
    {
        const char* name;
        bool dark;
        // Running total since the start, not the calls of one step.
        int calls;
    };

    // Each step continues from the previous one on one shared theme.
    const Step steps[] = {
        { "dark", true, 1 },   { "Dark", true, 1 },   { "DARK", true, 1 }, { "Orange", true, 1 }, { "orange", true, 1 },
        { "light", false, 2 }, { "Light", false, 2 }, { "Dark", true, 3 }, { ".", false, 4 },     { "", false, 5 },
    };

    SharedGuiTheme theme;
    CountingListener first, second;
    theme->addListener (&first);
    theme->addListener (&second);
    // Registering a listener again must not double its calls, so its totals are compared with
    // those of the other; one removal is enough at the end.
    theme->addListener (&first);

    // Case does not matter, and repeating the current name tells nobody. Orange selects no
    // palette: it leaves the theme dark and the total at 1. The empty name counts here, since it
    // follows another name, whereas a fresh theme already has it.
    for (const auto& step : steps)
    {
        theme->setTheme (step.name);
        EXPECT_EQ (theme->isDark(), step.dark) << step.name;
        EXPECT_EQ (first.calls, step.calls) << step.name;
        EXPECT_EQ (second.calls, step.calls) << step.name;
        expectPalette (*theme, step.dark ? darkTable : lightTable);
    }

    theme->removeListener (&first);
    theme->removeListener (&second);
}

TEST (GlobalGuiTheme, AListenerMayRemoveItselfWhileItIsCalled)
{
    struct SelfRemoving : GlobalGuiTheme::Listener
    {
        explicit SelfRemoving (GlobalGuiTheme& themeToLeave) : theme (themeToLeave) {}
        void themeChanged() override
        {
            ++calls;
            theme.removeListener (this);
        }
        GlobalGuiTheme& theme;
        int calls = 0;
    };

    SharedGuiTheme theme;
    CountingListener before, after;
    theme->addListener (&before);
    SelfRemoving leaving (*theme);
    // Stands between the other two, so a removal that shifts the list during the calls would show:
    // if skipped once, after would end with one call instead of two.
    theme->addListener (&leaving);
    theme->addListener (&after);

    theme->setTheme ("Dark");
    theme->setTheme ("Light");

    EXPECT_EQ (leaving.calls, 1);
    EXPECT_EQ (before.calls, 2);
    EXPECT_EQ (after.calls, 2);
    theme->removeListener (&before);
    theme->removeListener (&after);
}

TEST (GlobalGuiTheme, IconsFollowThePaletteExactlyThroughLightDarkLight)
{
    SharedGuiTheme theme;
    theme->setTheme ("Light");

    // Points well inside each drawing: the thumbtack's shaft, the heart's middle.
    const auto pinned = [&] { return iconColourAt (theme->getPinnedIcon(), 0.5f, 0.3f); };
    // Each reading fetches the icon anew, so no pointer is held across a change of theme.
    const auto unpinned = [&] { return iconColourAt (theme->getUnpinnedIcon(), 0.5f, 0.3f); };
    const auto favourite = [&] { return iconColourAt (theme->getFavouriteIcon(), 0.5f, 0.5f); };
    const auto notFavourite = [&] { return iconColourAt (theme->getNotFavouriteIcon(), 0.5f, 0.5f); };

    // In either palette the pinned colour equals the table's first entry, and the unpinned and
    // not-favourite ones its second; the favourite's red is the same in both.
    EXPECT_EQ (pinned(), 0xff000000u);
    EXPECT_EQ (unpinned(), 0xff505050u);
    EXPECT_EQ (favourite(), 0xffff0000u);
    EXPECT_EQ (notFavourite(), 0xff505050u);

    theme->setTheme ("Dark");
    EXPECT_EQ (pinned(), 0xffe0e0e0u);
    EXPECT_EQ (unpinned(), 0xff9a9a9au);
    EXPECT_EQ (favourite(), 0xffff0000u);
    EXPECT_EQ (notFavourite(), 0xff9a9a9au);

    // Going back must give the first colours exactly; recolouring that builds on the previous
    // result could drift or merge two colours here.
    theme->setTheme ("Light");
    EXPECT_EQ (pinned(), 0xff000000u);
    EXPECT_EQ (unpinned(), 0xff505050u);
    EXPECT_EQ (favourite(), 0xffff0000u);
    EXPECT_EQ (notFavourite(), 0xff505050u);
}

// The text colours on the backgrounds the program draws them on; texts on
// the accent and on the selection take black or white (ColourContrast).
TEST (GlobalGuiTheme, EveryTextColourReadsOnTheBackgroundsItIsDrawnOnInBothPalettes)
{
    // A pairing of text and background is covered only once it has a row here; where serves the
    // failure message alone.
    const struct
    {
        ThemeColour text, background;
        const char* where;
    } pairs[] = {
        { ThemeColour::text, ThemeColour::windowBackground, "text on the window and in menus" },
        { ThemeColour::text, ThemeColour::fieldBackground, "text in fields" },
        { ThemeColour::text, ThemeColour::listBackground, "results on the list" },
        { ThemeColour::text, ThemeColour::resultHovered, "a hovered result" },
        { ThemeColour::text, ThemeColour::readOnlyBackground, "a read-only field of a skin" },
        { ThemeColour::text, ThemeColour::buttonBackground, "table headers" },
        { ThemeColour::secondaryText, ThemeColour::windowBackground, "a switched-off source" },
        { ThemeColour::warningText, ThemeColour::windowBackground, "the hint line of a prompt" },
        { ThemeColour::accentText, ThemeColour::buttonBackground, "button text" },
        { ThemeColour::accentText, ThemeColour::windowBackground, "hovered labels and sources" },
        { ThemeColour::placeholderText, ThemeColour::fieldBackground, "placeholders in fields" },
        { ThemeColour::tagText, ThemeColour::tagOff, "tags that are off" },
    };

    // The palette is chosen by flag, so no theme is held or switched: 12 rows in two palettes give
    // 24 checks.
    for (const auto dark : { false, true })
        for (const auto& pair : pairs)
            EXPECT_GE (ColourContrast::ratio (GlobalGuiTheme::getPaletteColour (pair.text, dark),
                                              GlobalGuiTheme::getPaletteColour (pair.background, dark)),
                       ColourContrast::minimumTextRatio)
                << pair.where << (dark ? " (dark)" : " (light)");
}

TEST (GlobalGuiTheme, HoldersShareOneInstanceAndTheLastReleaseEndsIt)
{
    // Held by pointers so that each holder can be released at a chosen moment within the test.
    auto first = std::make_unique<SharedGuiTheme>();
    auto second = std::make_unique<SharedGuiTheme>();
    EXPECT_EQ (&first->get(), &second->get());

    (*first)->setTheme ("Dark");
    EXPECT_TRUE ((*second)->isDark());

    // The holder that set the theme goes first: the name and palette belong to the instance, not
    // to the holder.
    first.reset();
    EXPECT_TRUE ((*second)->isDark());
    EXPECT_EQ ((*second)->getThemeName(), "Dark");

    // Must come before fresh is built: with second still alive, fresh would join the old instance
    // and be dark.
    second.reset();
    SharedGuiTheme fresh;
    EXPECT_FALSE (fresh->isDark());
    EXPECT_TRUE (fresh->getThemeName().isEmpty());
}

} // namespace GlobalGuiThemeTest
