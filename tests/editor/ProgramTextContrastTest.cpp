#include "editor/ParameterTooltip.h"
#include "editor/PatternEditorTestSupport.h"
#include "editor/ProductReactionsFixture.h"
#include "gui/dialogs/AlertWindow.h"
#include "gui/dialogs/InputTextWindow.h"
#include "gui/dialogs/ParameterInfo.h"
#include "gui/dialogs/ScaledGUI.h"
#include "gui/dialogs/TimeLimitedAlert.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/support/RenderedTextContrast.h"
#include "instrument/patterns/StepWord.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ProgramTextContrastTest
{

// What the program draws itself with its own colours (the pattern editor,
// the browsers, dialogs, menus, tooltips and the parameter popup), measured
// on the pixels of the product's editor rendered headless on each shipped
// skin: every text reads at 4.5:1 or more against what lies behind it. The
// renders go to gui-gallery/TextContrast<Theme><Size>-<view>.png, the
// figures to gui-gallery/TextContrast<Theme><Size>.txt.

using namespace ProductReactions;

namespace
{
template<class Strip>
Strip& childOf (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* strip = dynamic_cast<Strip*> (child))
            return *strip;

    throw std::logic_error ("no such strip");
}

/** The mouse moving at that share of the component's size. */
juce::MouseEvent mouseAt (juce::Component& component, float x, float y)
{
    const juce::Point<float> at (x * (float) component.getWidth(), y * (float) component.getHeight());
    return WidgetTestSupport::makeEvent (component, WidgetTestSupport::Mouse::move, at, {}, at, 1);
}

struct Lint
{
    Lint (Fixture& fixtureToUse, const juce::String& skinName)
        : fixture (fixtureToUse), prefix ("TextContrast" + skinName)
    {
    }

    /** Menus and tooltips go when the message loop finds no mouse over
        them: they are measured as they show, without letting it run. */
    void measure (const juce::String& view, bool settleFirst = true)
    {
        if (settleFirst)
            fixture.settle();

        auto& editor = fixture.editor();
        // What a modal box's cover dims is not to be read while it shows.
        report.add (view,
                    RenderedTextContrast::measure (editor, juce::Colours::black, 1.0f,
                                                   [&editor] (juce::Component& showing, const auto&)
                                                   { return &showing == &editor.getCover(); }),
                    prefix);
    }

    Fixture& fixture;
    juce::String prefix;
    RenderedTextContrast::Report report;
};

/** The message boxes, the name prompt with its warning, the About box and
    the settings windows, over the editor. */
void measureDialogs (Lint& lint)
{
    auto& editor = lint.fixture.editor();
    {
        const auto box = Norvik::AlertWindow::showOkCancel (&editor, "Restore default state",
                                                            "Do you want to restore the default state?", nullptr);
        lint.measure ("question");
    }
    {
        Norvik::TimeLimitedAlert countdown (&editor, "GUI size was changed",
                                            "Do you want to keep this settings?\n\nPrevious size will be restored in",
                                            15, nullptr);
        lint.measure ("countdown");
    }
    {
        const auto prompt =
            Norvik::InputTextWindow::show (&editor, "Save preset", "Enter name:", "Acid Walk", { "Acid Walk" },
                                           "File already exists.", false, nullptr, nullptr);
        lint.measure ("name-prompt");
    }

    editor.showAbout();
    lint.measure ("about");
    editor.hideAll();

    auto& velocities = editor.getNoteVelocitySettings();
    velocities.showRelativeTo (editor, *editor.getSettingsButton());
    lint.measure ("velocity-settings");
    velocities.setVisible (false);

    auto& synthesis = editor.getSynthesisSettings();
    synthesis.showRelativeTo (editor, *editor.getSettingsButton());
    lint.measure ("synthesis-settings");
    synthesis.setVisible (false);
}

/** The popup of a knob's parameter, folded and unfolded, and the value
    shown while the knob turns. */
void measureParameterPopups (Lint& lint)
{
    auto& editor = lint.fixture.editor();
    auto& knob = lint.fixture.widget ("Cutoff Knob");
    auto& cutoff = *lint.fixture.parameters().getParameter (ParamId::cutoff);

    editor.openParameterInfo (&cutoff, knob);
    lint.measure ("parameter-popup");
    // The next popup opens as the last one was left: unfolded.
    editor.getParameterInfo()->getExpandButton().setToggleState (true, juce::dontSendNotification);
    editor.openParameterInfo (&cutoff, knob);
    lint.measure ("parameter-popup-unfolded");
    editor.hideAll();

    ParameterTooltip tooltip (editor, &cutoff, knob);
    cutoff.beginGesture();
    cutoff.setValue (0.75f, true);
    lint.measure ("parameter-value");
    cutoff.endGesture();
    GuiTestSupport::pumpMessages (60);
}

/** A menu drawn row by row as JUCE's menu window draws it: plain, ticked
    and highlighted rows, a header and a separator. */
void drawMenuRows (juce::LookAndFeel& lookAndFeel, juce::Graphics& g, int width, int rowHeight)
{
    lookAndFeel.drawPopupMenuBackground (g, width, 6 * rowHeight);
    const char* rows[] = { "Plain choice", "Ticked choice", "Highlighted choice", "Highlighted and ticked" };

    for (int row = 0; row < 4; ++row)
        lookAndFeel.drawPopupMenuItem (g, { 0, row * rowHeight, width, rowHeight }, false, true, row >= 2, row % 2 == 1,
                                       row == 0, rows[row], "Ctrl+S", nullptr, nullptr);

    lookAndFeel.drawPopupMenuItem (g, { 0, 4 * rowHeight, width, rowHeight }, true, false, false, false, false, {}, {},
                                   nullptr, nullptr);
    lookAndFeel.drawPopupMenuSectionHeader (g, { 0, 5 * rowHeight, width, rowHeight }, "Section");
}

/** The settings menu and each of its submenus in the editor, the menu rows
    of the editor's and the browsers' look, and a tooltip. */
void measureMenusAndTooltips (Lint& lint)
{
    auto& editor = lint.fixture.editor();
    editor.setMenuShower (
        [&editor] (juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int)> chosen)
        { menu.showMenuAsync (options.withParentComponent (&editor), std::move (chosen)); });
    const auto showMenu = [&] (juce::PopupMenu menu, const juce::String& view)
    {
        editor.showMenu (std::move (menu), editor.getSettingsButton(), [] (int) {});
        lint.measure (view, false);
        juce::PopupMenu::dismissAllActiveMenus();
        GuiTestSupport::pumpMessages (60);
    };

    const auto settings = editor.createSettingsMenu();
    showMenu (settings, "settings-menu");

    for (juce::PopupMenu::MenuItemIterator items (settings); items.next();)
        if (const auto* submenu = items.getItem().subMenu.get())
            showMenu (*submenu, "settings-menu-"
                                    + items.getItem().text.retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                             "abcdefghijklmnopqrstuvwxyz"));

    const auto scale = ScaledGUI::getInstance().scale;
    const auto rowHeight = juce::roundToInt (22.0f * scale), width = juce::roundToInt (260.0f * scale);

    for (auto* lookAndFeel : { &editor.getLookAndFeel(), (juce::LookAndFeel*) &editor.getBrowserLookAndFeel() })
    {
        const auto background = lookAndFeel->findColour (juce::PopupMenu::backgroundColourId);
        lint.report.add (lookAndFeel == &editor.getLookAndFeel() ? "menu-rows" : "browser-menu-rows",
                         RenderedTextContrast::measureDrawing (width, 6 * rowHeight, background.withAlpha (1.0f),
                                                               [&] (juce::Graphics& g)
                                                               { drawMenuRows (*lookAndFeel, g, width, rowHeight); }),
                         lint.prefix);
    }

    auto* tooltips = editor.getTooltipWindow();
    tooltips->displayTip (editor.localPointToGlobal (editor.getLocalBounds().getCentre()),
                          "Drag to set the cutoff; double-click to reset it");
    lint.measure ("tooltip", false);
    tooltips->hideTip();
}
} // namespace

TEST (ShippedSkins, EveryTextTheProgramDrawsReadsAgainstThePixelsBehindItInBothThemesAtBothSizes)
{
    Fixture fixture;
    auto& editor = fixture.editor();

    for (const auto& [theme, name] : { std::pair { "Light", "1180" }, std::pair { "Dark", "1180" },
                                       std::pair { "Light", "2360" }, std::pair { "Dark", "2360" } })
    {
        const auto skinName = juce::String (theme) + name;
        SCOPED_TRACE (skinName.toStdString());
        ASSERT_TRUE (fixture.switchSkin (theme, name));
        Lint lint (fixture, skinName);
        auto& patternEditor = editor.getPatternEditor();

        for (const auto playMode : { sequencer, arpeggio })
        {
            fixture.showPatterns (playMode);
            fillDemoPattern (fixture.selectedPattern(), 40, playMode == arpeggio);
            editor.refreshPatternSection();
            patternEditor.setPlayingStep (16);
            const juce::String view (playMode == arpeggio ? "arpeggio" : "sequencer");
            lint.measure (view);
            // The page numbers of the second page in full, the playing step
            // over them.
            patternEditor.getScrollBar().setCurrentRangeStart (8.0 * patternEditor.getStepWidth16());
            lint.measure (view + "-scrolled");
            patternEditor.getScrollBar().setCurrentRangeStart (0.0);
        }

        // The randomizer's selectors, lit where allowed and under the mouse.
        fixture.showPatterns (sequencer);
        patternEditor.setRandomizerEditMode (true);
        lint.measure ("randomizer");
        auto& octaveLabels = childOf<PatternEditorComp::OctLabels> (patternEditor);
        auto& attributeLabels = childOf<PatternEditorComp::AttrLabels> (patternEditor);
        octaveLabels.mouseMove (mouseAt (octaveLabels, 0.6f, 0.3f));
        attributeLabels.mouseMove (mouseAt (attributeLabels, 0.3f, 0.5f));
        lint.measure ("randomizer-hovered");
        octaveLabels.mouseExit (mouseAt (octaveLabels, 0.0f, -1.0f));
        attributeLabels.mouseExit (mouseAt (attributeLabels, 0.0f, -1.0f));
        patternEditor.setRandomizerEditMode (false);

        for (const auto kind : ContentKinds::all)
        {
            auto* browser = editor.getContentBrowser (kind);
            browser->show (false, nullptr);
            lint.measure ("browser" + juce::String (ContentKinds::indexOf (kind)));
            browser->close (true);
        }

        measureDialogs (lint);
        measureParameterPopups (lint);
        measureMenusAndTooltips (lint);

        EXPECT_EQ (lint.report.describeUnreadable(), "");
        EXPECT_GT (lint.report.size(), 100);
        EXPECT_EQ (lint.report.glyphsInLayers(), 0);
        lint.report.save (lint.prefix);
    }
}

} // namespace ProgramTextContrastTest
