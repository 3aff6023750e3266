/*
 * Tests the tag filter: how clicks move a tag through its states, where group boxes and tags are
 * placed, and how operators and menu results change or report a design. Two fixtures serve most
 * tests: Filter for clicks, layout and drawing, and MenuFilter, which also writes the move and
 * remove callbacks down as text. Both set the built-in design, then the shown design, then the
 * width. Where states matter, a test then hands in its tag lists, acts, and reads the outcome from
 * the buttons, the boxes or the designs.
 */
#include "browser/FilterComp.h"
#include "browser/BrowserContrast.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"
#include "support/XErrorHandler.h"

#include <gtest/gtest.h>

#include <vector>

namespace FilterCompTest
{

using WidgetTestSupport::Mouse;

namespace
{
// The empty braces leave the design's first member at its default, as only the groups matter here.
// A group with an empty name is the unassigned one.
FilterDesign designOf (std::initializer_list<TagGroup> groups)
{
    return { {}, juce::Array<TagGroup> (groups) };
}

/** A filter over a built-in group, a user group and the unassigned group. */
struct Filter
{
    explicit Filter (int width = 180)
    {
        // Set before the full design arrives, so that Factory and its two tags can be told from
        // the user's own from the start.
        filter.builtInDesign = designOf ({ { 0, "Factory", { "Acid", "Dark" } } });
        filter.setDesign (designOf ({ { 0, "Factory", { "Acid", "Dark" } },
                                      { 0, "Mine", { "Own", "Soft", "Wide" } },
                                      { 0, {}, { "Loose" } } }));
        filter.setWidth (width);
    }

    FilterGroupComp& group (int index) { return *filter.getGroupComp (index); }
    // Searches the groups in order and returns the first button with that name. A missing one
    // throws, as there is nothing to refer to, and the test framework reports the exception as a
    // failure of that test.
    FilterTagComp& tag (const juce::String& name)
    {
        for (int i = 0; i < filter.getNumGroupComps(); ++i)
            if (auto* button = group (i).findTagButton (name))
                return *button;

        throw std::runtime_error ("no tag button " + name.toStdString());
    }

    FilterComp filter;
};

void leftClick (juce::Component& component)
{
    WidgetTestSupport::click (component, { 3.0f, 3.0f });
}
} // namespace

TEST (FilterComp, TagsCycleThroughTheirStatesOnLeftClicks)
{
    struct Case
    {
        const char* label;
        juce::StringArray on, mixed, locked;
        // State 1 is on, 2 is off and 0 is mixed.
        std::vector<int> states; // before and after each of three clicks
        // The mark shows while the state differs from the one the tag lists gave: a tag that began
        // mixed is marked at 1 and at 2, and loses the mark when it is back at 0.
        std::vector<bool> changedMarks;
    };

    // Only a tag that began mixed comes back to mixed, going 0, 1, 2, 0. One that began on or off
    // just switches between 1 and 2, and a locked one stays where it is.
    const Case cases[] = {
        { "off", {}, {}, {}, { 2, 1, 2, 1 }, { false, true, false, true } },
        { "on", { "Soft" }, {}, {}, { 1, 2, 1, 2 }, { false, true, false, true } },
        { "mixed", {}, { "Soft" }, {}, { 0, 1, 2, 0 }, { false, true, true, false } },
        { "locked", { "Soft" }, {}, { "Soft" }, { 1, 1, 1, 1 }, { false, false, false, false } },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.label);
        Filter fixture;
        int selectionChanges = 0;
        fixture.filter.onSelectionChanged = [&selectionChanges] { ++selectionChanges; };
        fixture.filter.setTagLists (true, true, test.on, test.mixed, test.locked);
        auto& soft = fixture.tag ("Soft");
        EXPECT_EQ (soft.isLockedIconVisible(), test.locked.contains ("Soft"));

        for (size_t step = 0; step < test.states.size(); ++step)
        {
            EXPECT_EQ (soft.getState(), test.states[step]) << "step " << step;
            EXPECT_EQ (soft.isChangedIconVisible(), test.changedMarks[step]) << "step " << step;
            // The filter's own lists must follow the button: state 1 puts the tag in onTags, state
            // 0 in mixedTags, and state 2 in neither.
            EXPECT_EQ (fixture.filter.onTags.contains ("Soft"), test.states[step] == 1) << "step " << step;
            EXPECT_EQ (fixture.filter.mixedTags.contains ("Soft"), test.states[step] == 0) << "step " << step;
            leftClick (soft);
        }

        // Each of the four passes ends in a click, so the last click comes after the last state
        // check and still counts. A locked tag reports nothing.
        EXPECT_EQ (selectionChanges, test.locked.isEmpty() ? 4 : 0);
    }
}

TEST (FilterComp, RightClicksAndInertOrDisabledTagsChangeNothing)
{
    Filter fixture;
    int selectionChanges = 0;
    fixture.filter.onSelectionChanged = [&selectionChanges] { ++selectionChanges; };

    fixture.filter.setTagLists (true, false, { "Own" }, {}, {});
    WidgetTestSupport::click (fixture.tag ("Own"), { 3.0f, 3.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (fixture.tag ("Own").getState(), 1);

    // With the first argument false the tags still show their states but no longer answer clicks.
    fixture.filter.setTagLists (false, false, { "Own" }, {}, {});
    leftClick (fixture.tag ("Own"));
    EXPECT_EQ (fixture.tag ("Own").getState(), 1);
    // Covers both clicks and also the two setTagLists calls, which must not report a change
    // either. It is read before selectTag below, so this test does not settle whether that call
    // reports one.
    EXPECT_EQ (selectionChanges, 0);

    // Selecting from outside turns the tag's button on.
    fixture.filter.setTagLists (true, false, {}, {}, {});
    fixture.filter.selectTag ("Loose");
    EXPECT_EQ (fixture.tag ("Loose").getState(), 1);
    EXPECT_EQ (fixture.filter.getTagsInState (1), juce::StringArray ({ "Loose" }));
    // The result follows the order of the groups and of the tags within them. Loose is absent
    // because it is on.
    EXPECT_EQ (fixture.filter.getTagsInState (2), juce::StringArray ({ "Acid", "Dark", "Own", "Soft", "Wide" }));
}

TEST (FilterComp, GroupBoxesSitAtTheirIndentsAndTagsFlowInRows)
{
    Filter fixture (180);
    auto& factory = fixture.group (0);
    auto& unassigned = fixture.group (2);

    EXPECT_EQ (factory.getIconButton().getBounds(), juce::Rectangle<int> (3, 4, 17, 17));
    // The icon spans 3 to 20 across, so the title's bounds, starting at 16, overlap it by 4
    // pixels.
    EXPECT_EQ (factory.getTitleLabel().getBounds().getTopLeft(), juce::Point<int> (16, 4));
    EXPECT_EQ (factory.getWidth(), 180);
    EXPECT_EQ (fixture.tag ("Acid").getPosition(), juce::Point<int> (5, 26));
    EXPECT_EQ (fixture.tag ("Dark").getX(), fixture.tag ("Acid").getRight() + 5);
    // The first row starts at 26 and a row takes 21 pixels, a tag of 16 and a gap of 5, so a box
    // with one row is 47 high.
    EXPECT_EQ (factory.getHeight(), 26 + 21);

    EXPECT_FALSE (unassigned.getIconButton().isVisible());
    // The group's own name is empty, so this text is supplied for display. With no icon before it,
    // the title starts at 0 instead of 16.
    EXPECT_EQ (unassigned.getTitleLabel().getText(), "Unassigned");
    EXPECT_FALSE (unassigned.getTitleLabel().isEnabled());
    EXPECT_EQ (unassigned.getTitleLabel().getBounds().getTopLeft(), juce::Point<int> (0, 3));

    // Groups follow each other 10 pixels apart, and 10 follow the last.
    EXPECT_EQ (fixture.group (1).getY(), factory.getBottom() + 10);
    EXPECT_EQ (fixture.filter.getHeight(), unassigned.getBottom() + 10);

    // Without groups there is no closing gap either: the height is 0, not 10.
    FilterComp empty;
    empty.setWidth (180);
    EXPECT_EQ (empty.getHeight(), 0);

    // A narrow box: a too-wide tag is narrowed, the others wrap at W - 5.
    FilterComp narrow;
    narrow.setDesign (
        designOf ({ { 0, "G", { "A rather long tag name indeed", "b", "c", "d", "e", "f", "g", "h" } } }));
    narrow.setWidth (80);
    auto* box = narrow.getGroupComp (0);
    ASSERT_NE (box, nullptr);
    const auto* first = box->findTagButton ("A rather long tag name indeed");
    // A box 80 wide leaves room from 5 to 75, so the long tag is cut to 70 and fills the first
    // row.
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (5, 26, 70, 16));
    int rows = 1;

    for (const auto* name : { "b", "c", "d", "e", "f", "g", "h" })
    {
        const auto* button = box->findTagButton (name);
        EXPECT_LE (button->getRight(), 75) << name;
        // Row n, counted from 0, starts at 26 + 21 * n. A tag at 68 is therefore in row 2, and (68
        // - 26) / 21 + 1 gives 3 rows.
        EXPECT_EQ ((button->getY() - 26) % 21, 0) << name;
        rows = juce::jmax (rows, (button->getY() - 26) / 21 + 1);
    }

    // Where the short tags wrap depends on the width of the drawn text, so only a minimum is
    // fixed, and the height is checked against the rows found. Three rows give 26 + 63 = 89.
    EXPECT_GE (rows, 3);
    EXPECT_EQ (box->getHeight(), 26 + 21 * rows);
}

TEST (FilterComp, OperatorsSwitchAGroupBetweenAnyAndAll)
{
    Filter fixture;
    int operatorChanges = 0;
    fixture.filter.onOperatorChanged = [&operatorChanges] { ++operatorChanges; };
    fixture.filter.setTagLists (true, false, { "Own", "Soft" }, {}, {});
    fixture.filter.setShowOperators (true);

    EXPECT_TRUE (fixture.group (1).getOperatorButton().isVisible());
    EXPECT_FALSE (fixture.group (2).getOperatorButton().isVisible()) << "one tag only";

    auto& mine = fixture.group (1).getOperatorButton();
    EXPECT_EQ (mine.getButtonText(), "Any");
    EXPECT_EQ (mine.getRight(), 180 - 4);
    // The click is posted as a message and not carried out at once, so the text and the counter
    // can be read only after pumping.
    mine.triggerClick();
    GuiTestSupport::pumpMessages (20);

    EXPECT_EQ (mine.getButtonText(), "All");
    EXPECT_EQ (operatorChanges, 1);
    // The selected design keeps all three groups, even Factory with no tag on, so indices match
    // those of the full design. Within a group only the tags that are on remain: Wide is left out
    // of Mine. A matchAll of 1 stands for All.
    const auto selected = fixture.filter.getSelectedDesign();
    ASSERT_EQ (selected.groups.size(), 3);
    EXPECT_EQ (selected.groups[1].matchAll, 1);
    EXPECT_EQ (selected.groups[1].tags, juce::StringArray ({ "Own", "Soft" }));
    EXPECT_TRUE (selected.groups[0].tags.isEmpty());
    EXPECT_EQ (fixture.filter.getDesign().groups[1].matchAll, 0) << "designs are stored in Any mode";

    fixture.filter.setShowOperators (false);
    EXPECT_FALSE (mine.isVisible());
}

TEST (FilterComp, OnlyUserGroupsAreEditable)
{
    Filter fixture;
    fixture.filter.setEditable (true);

    EXPECT_FALSE (fixture.group (0).isEditable()) << "built-in";
    EXPECT_TRUE (fixture.group (1).isEditable());
    EXPECT_FALSE (fixture.group (2).isEditable()) << "unassigned";
    EXPECT_TRUE (fixture.group (1).getTitleLabel().clickable);
    // Group names are matched without regard to case, but tag names exactly: factory finds
    // Factory, while acid is a different tag from Acid.
    EXPECT_TRUE (fixture.filter.isProtectedGroup ("factory"));
    EXPECT_TRUE (fixture.filter.isProtectedTag ("Acid"));
    EXPECT_FALSE (fixture.filter.isProtectedTag ("acid"));
}

TEST (FilterGallery, RendersGroupsAndEveryTagStateReadablyInBothSchemes)
{
    SharedGuiTheme theme;

    for (const auto* scheme : { "Light", "Dark" })
    {
        theme->setTheme (scheme);
        // Made anew on each pass, after the theme is switched, so that its colours come from the
        // scheme being drawn.
        DefaultLookAndFeel lookAndFeel;
        juce::Component sheet;
        sheet.setLookAndFeel (&lookAndFeel);
        Filter filter;
        Filter editor;
        filter.filter.setShowOperators (true);
        filter.filter.setTagLists (true, false, { "Dark", "Own", "Soft" }, {}, {});
        editor.filter.setTagLists (true, true, { "Dark", "Own" }, { "Soft", "Loose" }, { "Acid", "Dark" });
        // Soft goes from mixed to on and Wide from off to on, so both carry the changed mark. With
        // Own on, Loose mixed, Dark locked on and Acid locked off, the second filter shows each
        // state at once.
        leftClick (editor.tag ("Soft"));
        leftClick (editor.tag ("Wide"));
        // The sheet does not own the filters. They are declared after it, so they are destroyed
        // first and take themselves off it.
        sheet.addAndMakeVisible (filter.filter);
        sheet.addAndMakeVisible (editor.filter);
        // The first filter is 180 wide, which leaves 10 pixels between the two and 10 after the
        // second, ending at 370 of 380.
        editor.filter.setTopLeftPosition (190, 0);
        sheet.setSize (380, juce::jmax (filter.filter.getHeight(), editor.filter.getHeight()));

        const auto image = GuiTestSupport::renderDrawing (
            sheet.getWidth(), sheet.getHeight(), lookAndFeel.findColour (DefaultLookAndFeel::windowBackgroundColourId),
            [&sheet] (juce::Graphics& g) { sheet.paintEntireComponent (g, false); });
        ASSERT_TRUE (GuiTestSupport::saveToGallery (image, juce::String ("filter-comp-") + scheme));
        EXPECT_EQ (GuiTestSupport::pixelAt (image, 0, 10), theme->getColour (ThemeColour::line).getARGB()) << "frame";
        EXPECT_EQ (BrowserContrast::findUnreadable (sheet), "") << scheme;
        sheet.setLookAndFeel (nullptr);
    }

    // The theme is shared, so the dark scheme of the last pass could otherwise stay in force for
    // later tests.
    theme->setTheme ("Light");
}

namespace
{
/** Built-in Factory (with a user tag in it), two user groups (one empty) and
    the unassigned group. */
struct MenuFilter
{
    MenuFilter()
    {
        filter.builtInDesign = designOf ({ { 0, "Factory", { "Acid", "Dark" } } });
        filter.setDesign (designOf ({ { 0, "Factory", { "Acid", "Dark", "User" } },
                                      { 0, "Mine", { "Own", "Soft" } },
                                      { 0, "Theirs", {} },
                                      { 0, {}, { "Loose" } } }));
        filter.setWidth (180);
        // The callbacks store their arguments as text, so a test can compare what was reported and
        // in which order. They capture this, so the fixture must not be copied or moved.
        filter.onTagMoved = [this] (const FilterComp&, juce::StringRef tag, juce::StringRef target)
        { calls.add ("moved " + juce::String (tag) + " to " + juce::String (target)); };
        filter.onGroupMoved = [this] (const FilterComp&, juce::StringRef name)
        { calls.add ("moved " + juce::String (name)); };
        filter.onGroupRemoved = [this] (const FilterComp&, juce::StringRef name)
        { calls.add ("removed " + juce::String (name)); };
    }

    FilterComp filter;
    juce::StringArray calls;
};

/** The items as "Text" (enabled) or "Text-" (disabled), "|" for a separator
    and a submenu's items in brackets. */
juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray items;

    // The iterator stays on the top level by default. Submenus are reached by the recursion below,
    // which keeps their items inside the brackets.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        // The mark for a disabled item comes after its brackets: a disabled submenu with two
        // enabled items reads "Move to[Mine, Theirs]-".
        if (item.isSeparator)
            items.add ("|");
        else
            items.add (item.text + (item.subMenu != nullptr ? "[" + describe (*item.subMenu) + "]" : juce::String())
                       + (item.isEnabled ? "" : "-"));
    }

    return items.joinIntoString (", ");
}
} // namespace

// A group can be removed only when it is empty, and it moves only among the user groups: Mine
// cannot go above Factory, nor Theirs below the unassigned group. Built-in and unassigned groups
// offer nothing.
TEST (FilterComp, MenusOfferWhatTheTagOrGroupAllows)
{
    MenuFilter fixture;

    struct Case
    {
        const char* label;
        juce::PopupMenu menu;
        juce::String expected;
    };

    // Move to lists the user groups other than the tag's own, so Own, which is in Mine, is offered
    // only Theirs. What protects a tag is being built in itself, not its group: User sits in
    // Factory and can still be renamed, moved and removed. Loose has no group to be removed from.
    const Case cases[] = {
        { "built-in tag", fixture.filter.createTagMenu ("Acid"), "Rename-, Move to[Mine, Theirs]-, Remove-" },
        { "user tag in a built-in group", fixture.filter.createTagMenu ("User"),
          "Rename, Move to[Mine, Theirs], Remove" },
        { "user tag", fixture.filter.createTagMenu ("Own"), "Rename, Move to[Theirs], Remove" },
        { "unassigned tag", fixture.filter.createTagMenu ("Loose"), "Rename, Move to[Mine, Theirs], Remove-" },
        { "built-in group", fixture.filter.createGroupMenu ("factory"),
          "Add tag-, |, Rename-, Remove-, |, Move up-, Move down-" },
        { "first user group, with tags", fixture.filter.createGroupMenu ("Mine"),
          "Add tag, |, Rename, Remove-, |, Move up-, Move down" },
        { "user group above the unassigned", fixture.filter.createGroupMenu ("Theirs"),
          "Add tag, |, Rename, Remove, |, Move up, Move down-" },
        { "unassigned group", fixture.filter.createGroupMenu ({}),
          "Add tag-, |, Rename-, Remove-, |, Move up-, Move down-" },
    };

    for (const auto& test : cases)
        EXPECT_EQ (describe (test.menu), test.expected) << test.label;
}

TEST (FilterComp, MenuResultsEditTheDesignAndReportIt)
{
    struct Case
    {
        const char* label;
        // Calls the handler directly with the id a menu would return, so these cases need no
        // popup.
        std::function<void (FilterComp&)> choose;
        juce::StringArray calls;
        juce::StringArray groupNames;
        juce::StringArray tagsOfMine;
    };

    const juce::StringArray unchanged { "Factory", "Mine", "Theirs", "" };
    // A move id is firstMoveToItemId plus the group's index in the shown design: 0 is Factory, 2
    // is Theirs, 3 is the unassigned group and 4 is past the end. Of these only 2 is a user group,
    // so the others change and report nothing. Removing a tag is reported as a move to the empty
    // name.
    const Case cases[] = {
        { "move to a user group",
          [] (auto& f) { f.handleTagMenuResult ("Own", FilterComp::firstMoveToItemId + 2); },
          { "moved Own to Theirs" },
          unchanged,
          { "Soft" } },
        { "move to a built-in group",
          [] (auto& f) { f.handleTagMenuResult ("Own", FilterComp::firstMoveToItemId); },
          {},
          unchanged,
          { "Own", "Soft" } },
        { "move to the unassigned group",
          [] (auto& f) { f.handleTagMenuResult ("Own", FilterComp::firstMoveToItemId + 3); },
          {},
          unchanged,
          { "Own", "Soft" } },
        { "move beyond the groups",
          [] (auto& f) { f.handleTagMenuResult ("Own", FilterComp::firstMoveToItemId + 4); },
          {},
          unchanged,
          { "Own", "Soft" } },
        { "remove a tag",
          [] (auto& f) { f.handleTagMenuResult ("Own", FilterComp::removeItemId); },
          { "moved Own to " },
          unchanged,
          { "Soft" } },
        { "dismissed", [] (auto& f) { f.handleTagMenuResult ("Own", 0); }, {}, unchanged, { "Own", "Soft" } },
        { "remove an empty group",
          [] (auto& f) { f.handleGroupMenuResult ("Theirs", FilterComp::removeItemId); },
          { "removed Theirs" },
          { "Factory", "Mine", "" },
          { "Own", "Soft" } },
        { "remove a group with tags",
          [] (auto& f) { f.handleGroupMenuResult ("Mine", FilterComp::removeItemId); },
          {},
          unchanged,
          { "Own", "Soft" } },
        { "move a group up",
          [] (auto& f) { f.handleGroupMenuResult ("theirs", FilterComp::moveUpItemId); },
          { "moved theirs" },
          { "Factory", "Theirs", "Mine", "" },
          { "Own", "Soft" } },
        { "move a group down",
          [] (auto& f) { f.handleGroupMenuResult ("Mine", FilterComp::moveDownItemId); },
          { "moved Mine" },
          { "Factory", "Theirs", "Mine", "" },
          { "Own", "Soft" } },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.label);
        // A fresh fixture for each case, since a menu result changes the design and adds to the
        // calls.
        MenuFilter fixture;
        test.choose (fixture.filter);
        // The report repeats the name as it was passed in, "theirs", while the design checked next
        // keeps its own spelling, "Theirs".
        EXPECT_EQ (fixture.calls, test.calls);
        EXPECT_EQ (fixture.filter.getShownDesign().getGroupNames(), test.groupNames);
        // Mine remains in each expected design, so the result of findGroup is used directly. A new
        // case that removes Mine would need another check.
        EXPECT_EQ (fixture.filter.getShownDesign().findGroup ("Mine")->tags, test.tagsOfMine);
        // Empty groups have a box too, so the count is 4 until Theirs is removed, and then 3.
        EXPECT_EQ (fixture.filter.getNumGroupComps(), test.groupNames.size()) << "boxes rebuilt";
    }
}

// Needs a display (the tests run under xvfb-run): a real popup, dismissed after
// its filter is gone, does nothing.
TEST (FilterComp, AMenuResultAfterItsFilterIsGoneDoesNothing)
{
    installXErrorHandler();
    // Held by pointer so that the test can destroy the filter while its menu is still open.
    auto fixture = std::make_unique<MenuFilter>();
    fixture->filter.tagMenus = true;
    fixture->filter.setTagLists (true, false, {}, {}, {});
    WidgetTestSupport::click (*fixture->filter.getGroupComp (1)->findTagButton ("Own"), { 3.0f, 3.0f },
                              juce::ModifierKeys::rightButtonModifier);
    // The menu opens at once; gone at once too, before the menu's own timer
    // may close it while the filter still lives (a loaded machine, a slow build).
    fixture.reset();
    // The result is true only if a menu was open, so this shows both that the click opened one and
    // that it outlived its filter.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the right click opened the menu";
    // The dismissal reaches the menu's callback through the message queue, so pumping lets it run
    // with the filter already destroyed.
    GuiTestSupport::pumpMessages (50);
}

} // namespace FilterCompTest
