/*
 * Runs the whole browser window against a real instrument and checks that what it shows and what
 * the plug-in holds stay in step. A test clicks items by name, then compares the plug-in's state
 * and current item name with values recorded earlier. The kit's Window counts shows and lists the
 * result of each close, false for cancel and true for accept. Changes in a source and clicks
 * posted by triggerClick arrive as messages, so the tests pump before looking at their effect.
 * Layout, keyboard, focus and edit mode are checked through the same getters.
 */
#include "ContentBrowserTestKit.h"
#include "browser/BrowserContrast.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace ContentBrowserTest
{

// The browser window on the real instrument: its factory package and user
// folder of synthesis presets, loads checked through the parameters.

using namespace ContentBrowserTestKit;

namespace
{
juce::StringArray shownNames (ContentBrowser& browser)
{
    return browser.getResultsList().getShownNames();
}
} // namespace

TEST (ContentBrowserWindow, ListsTheFactoryAndUserItemsOfItsTypeUnderItsTitle)
{
    Window window;
    window.saveUserItems ({ "Mine" });

    auto& browser = *window.browser;
    EXPECT_EQ (browser.getTitleLabel().getText(), "Synthesis Presets");
    EXPECT_EQ (browser.getSourcesManager().getSources().size(), 2);
    EXPECT_TRUE (shownNames (browser).contains ("Acid Squelch"));
    EXPECT_TRUE (shownNames (browser).contains ("Mine"));
    EXPECT_TRUE (browser.getUserFolder().isDirectory());
    EXPECT_TRUE (browser.getSettingsFolder().isDirectory());
    // Creating the browser must not show it; that is left to show().
    EXPECT_FALSE (browser.isVisible());
}

TEST (ContentBrowserWindow, CancelLoadsTheItemOfShowAgainAndOkKeepsTheLast)
{
    Window window;
    auto& browser = *window.browser;

    window.click ("Round Sub");
    // Recorded just before show, this is the state that cancel has to bring back.
    const auto atShow = window.stateOf (synthesis);
    EXPECT_EQ (window.velmora().getContent().getCurrentItemName (synthesis), "Round Sub");

    browser.show (false, nullptr);
    EXPECT_EQ (window.shows, 1);

    // Three loads in a row, so that going back by one step would not pass: cancel has to return to
    // \"Round Sub\", not to \"Goa Growl\".
    for (const auto* name : { "Acid Squelch", "Goa Growl", "Velvet Glide" })
        window.click (name);

    EXPECT_NE (window.stateOf (synthesis), atShow);
    EXPECT_EQ (window.velmora().getContent().getCurrentItemName (synthesis), "Velvet Glide");

    browser.close (false);
    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (window.stateOf (synthesis), atShow);
    EXPECT_EQ (window.velmora().getContent().getCurrentItemName (synthesis), "Round Sub");
    EXPECT_EQ (browser.getResultsList().getSelectedNames(), juce::StringArray ("Round Sub"));

    // A second show has to start afresh. Accepting now keeps \"Goa Growl\", whatever the first
    // round had recorded.
    browser.show (false, nullptr);
    window.click ("Goa Growl");
    const auto chosen = window.stateOf (synthesis);
    browser.close (true);
    EXPECT_EQ (window.stateOf (synthesis), chosen);
    EXPECT_EQ (window.velmora().getContent().getCurrentItemName (synthesis), "Goa Growl");

    // A second close, as before a skin change, reaches nobody.
    browser.close (true);
    // Three closes were made and two are listed: the last found the browser already closed.
    EXPECT_EQ (window.closes, juce::Array<bool> ({ false, true }));
}

TEST (ContentBrowserWindow, CancelWithNothingSelectedAtShowLoadsNothing)
{
    Window window;
    auto& browser = *window.browser;
    const auto before = window.stateOf (synthesis);

    browser.show (false, nullptr);
    window.click ("Acid Squelch");
    const auto browsed = window.stateOf (synthesis);
    browser.close (false);

    // Cancel goes back to having no selection, but there is no item to load again, so the sound
    // browsed last stays.
    EXPECT_EQ (browser.getResultsList().getNumSelected(), 0);
    EXPECT_EQ (window.stateOf (synthesis), browsed);
    // Without this check the one above would also pass if the click had loaded nothing.
    EXPECT_NE (browsed, before);
    EXPECT_EQ (window.closes, juce::Array<bool> ({ false }));
}

// The item current at show is kept by source and name: a reload, a saved
// item that grows the source's list and an import in between leave no stale
// record behind, and a deleted item is simply not loaded again.
TEST (ContentBrowserWindow, CancelFindsTheItemOfShowAfterItsSourceChanged)
{
    Window window;
    window.saveUserItems ({ "Kept", "Other" });
    auto& browser = *window.browser;
    auto* user = window.velmora().getContent().getUserSource (synthesis);

    window.click ("Kept");
    const auto atShow = window.stateOf (synthesis);
    browser.show (false, nullptr);
    window.click ("Acid Squelch");

    // The refresh and the forty saved items change the source's list while the browser still
    // remembers \"Kept\".
    user->refresh (true);
    for (int i = 0; i < 40; ++i)
        user->saveItem ("Grown " + juce::String (i));
    pumpMessages (20);
    // Confirms that the remembered record really is out of date. Otherwise the cancel below could
    // succeed by using it as it is, and the search by name would go untested.
    EXPECT_FALSE (browser.getItemAtShow().isRecordCurrent());

    browser.close (false);
    EXPECT_EQ (window.velmora().getContent().getCurrentItemName (synthesis), "Kept");
    EXPECT_EQ (window.stateOf (synthesis), atShow);

    // Second half: the item of show is \"Kept\" again, restored by the cancel above, but this time
    // it is deleted before cancelling. The selection ends up empty and the state stays as \"Goa
    // Growl\" left it.
    browser.show (false, nullptr);
    window.click ("Goa Growl");
    const auto browsed = window.stateOf (synthesis);
    user->deleteItem ("Kept");
    pumpMessages (20);
    browser.close (false);
    EXPECT_EQ (browser.getResultsList().getNumSelected(), 0);
    EXPECT_EQ (window.stateOf (synthesis), browsed);
}

TEST (ContentBrowserWindow, AForgottenSourceLeavesTheListsThePaneAndTheItemOfShow)
{
    Window window;
    window.saveUserItems ({ "Mine" });
    auto& browser = *window.browser;
    auto* user = window.velmora().getContent().getUserSource (synthesis);

    window.click ("Mine");
    browser.show (false, nullptr);
    // The item of show belongs to this source, so forgetting the source has to clear that item
    // too, along with the list entries and the copies in the item pane.
    browser.forgetSource (user);

    EXPECT_FALSE (browser.getSourcesManager().getSources().contains (user));
    EXPECT_TRUE (browser.getItemAtShow().isNull());
    EXPECT_FALSE (shownNames (browser).contains ("Mine"));
    for (const auto& copy : browser.getItemInfo().getShownItems())
        EXPECT_NE (copy.source, user);
    // Cancelling now must get by without the item of show, which was cleared above.
    browser.close (false);
}

TEST (ContentBrowserWindow, SelectItemShowsAnItemChosenOutsideWithoutLoadingIt)
{
    Window window;
    auto& browser = *window.browser;
    const auto before = window.stateOf (synthesis);

    // Null is refused with false, and the call below shows that this does no harm to later ones.
    EXPECT_FALSE (browser.selectItem (nullptr));
    EXPECT_TRUE (browser.selectItem (window.factoryItem ("Rubber Square")));
    EXPECT_EQ (browser.getResultsList().getSelectedNames(), juce::StringArray ("Rubber Square"));
    // The selection has moved but the state is the one from before, so choosing an item this way
    // differs from a click, which loads it.
    EXPECT_EQ (window.stateOf (synthesis), before);
}

TEST (ContentBrowserWindow, EscapeAndReturnCloseOnlyABrowserShownInFront)
{
    struct Case
    {
        bool inFront;
        int keyCode;
        bool used;
        juce::Array<bool> closes;
    };

    // The same two keys are tried in both ways of showing. Shown in front, Escape closes with
    // false and Return with true; otherwise they are left unused for others to handle. The last
    // case makes sure that an ordinary letter is not swallowed.
    const Case cases[] = {
        { false, juce::KeyPress::escapeKey, false, {} },
        { false, juce::KeyPress::returnKey, false, {} },
        { true, juce::KeyPress::escapeKey, true, { false } },
        { true, juce::KeyPress::returnKey, true, { true } },
        { true, 'a', false, {} },
    };

    for (const auto& c : cases)
    {
        // A new window for each case, so that the list of closes starts out empty.
        Window window;
        auto& browser = *window.browser;
        browser.show (c.inFront, &window.editor());
        EXPECT_TRUE (browser.isVisible());
        EXPECT_EQ (browser.isShownInFront(), c.inFront);

        EXPECT_EQ (browser.keyPressed (juce::KeyPress (c.keyCode)), c.used) << c.keyCode;
        // The click is asynchronous, as a user's.
        pumpMessages (30);
        EXPECT_EQ (window.closes, c.closes) << c.inFront << " " << c.keyCode;
    }
}

TEST (ContentBrowserWindow, ResizersClampThePanesBetween150And300)
{
    struct Case
    {
        bool left;
        int distance;
        int expectedWidth;
    };

    // Both panes start at 200. The left one adds the distance: 200 + 30 = 230, while 700 and -300
    // are held at 300 and 150. The right one subtracts it, since its edge is on the other side:
    // 200 - (-40) = 240, and a drag of 500 to the right ends at 150.
    for (const auto& c : { Case { true, 500, 300 }, Case { true, -500, 150 }, Case { true, 30, 230 },
                           Case { false, -40, 240 }, Case { false, 500, 150 }, Case { false, -500, 300 } })
    {
        Window window;
        auto& browser = *window.browser;
        // The item pane is shown only while something is selected, and its width is measured
        // below.
        window.click ("Acid Squelch");
        auto& resizer = c.left ? browser.getLeftResizer() : browser.getRightResizer();

        using WidgetTestSupport::Mouse;
        const juce::Point<float> from { 6.0f, 9.0f };
        WidgetTestSupport::send (resizer, Mouse::down, from);
        // The last argument repeats the point where the button went down, so the drag distance is
        // exactly the case's number.
        WidgetTestSupport::send (resizer, Mouse::drag, from + juce::Point<float> ((float) c.distance, 0.0f), {}, from);
        EXPECT_EQ (c.left ? browser.getLeftPaneWidth() : browser.getRightPaneWidth(), c.expectedWidth);
        // Checks the pane itself, as the stored width could change without the layout following.
        // The cast gives both arms of the conditional one type, Component.
        EXPECT_EQ ((c.left ? browser.getContentPanel() : (juce::Component&) browser.getItemInfo()).getWidth(),
                   c.expectedWidth);
    }
}

TEST (ContentBrowserWindow, TheItemPaneAndTheBottomRowFollowTheSelection)
{
    Window window;
    auto& browser = *window.browser;
    auto& list = browser.getResultsList();
    const auto area = browser.getContentArea();

    // With nothing selected there is no item pane, and the results run to the right edge of the
    // content area.
    EXPECT_FALSE (browser.getItemInfo().isVisible());
    EXPECT_FALSE (browser.getRightResizer().isVisible());
    EXPECT_EQ (list.getRight(), area.getRight());
    EXPECT_EQ (browser.getOkButton().getRight(), area.getRight());
    EXPECT_EQ (browser.getSearchInput().getX(), list.getX());
    EXPECT_EQ (browser.getSearchInput().getY(), list.getBottom() + 10);
    EXPECT_EQ (browser.getOkButton().getHeight(), 25);
    // The 35 pixels taken off the bottom are the gap of 10 and the button height of 25 checked
    // just above.
    EXPECT_EQ (browser.getContentPanel().getBounds(), area.withWidth (200).withTrimmedBottom (35));

    window.click ("Acid Squelch");
    EXPECT_TRUE (browser.getItemInfo().isVisible());
    EXPECT_EQ (browser.getItemInfo().getRight(), area.getRight());
    EXPECT_EQ (browser.getItemInfo().getWidth(), 200);
    // 212 is the item pane's 200 and a gap of 12 between it and the results. The OK button does
    // not move with the list; it stays at the right edge.
    EXPECT_EQ (list.getRight(), area.getRight() - 212);
    EXPECT_EQ (browser.getOkButton().getRight(), area.getRight());
    EXPECT_LT (browser.getCancelButton().getRight(), browser.getOkButton().getX());

    list.deselectAll();
    EXPECT_FALSE (browser.getItemInfo().isVisible());

    // A content area of 35 pixels or less leaves nothing to the panes.
    browser.setSize (1100, browser.getHeight() - area.getHeight() + 30);
    EXPECT_EQ (list.getHeight(), 0);
    // No check follows; laying out an empty window just has to come through.
    browser.setSize (0, 0);
}

TEST (ContentBrowserWindow, EveryKeystrokeRefiltersAndTheTogglesNarrowTheResults)
{
    Window window;
    window.saveUserItems ({ "Pinned Fav", "Pinned Only", "Plain" });
    auto& browser = *window.browser;
    auto* user = window.velmora().getContent().getUserSource (synthesis);
    user->setItemPinned (*user->findItem ("Pinned Fav"), true);
    user->setItemFavorite (*user->findItem ("Pinned Fav"), true);
    user->setItemPinned (*user->findItem ("Pinned Only"), true);
    pumpMessages (20);

    auto& search = browser.getSearchInput();
    juce::StringArray afterEachKey;
    // The list is recorded after each piece of text, so a browser that waited for the whole word
    // would be caught: \"r\" must already give a result, and a different one from \"rou\".
    for (const auto* text : { "r", "ro", "rou" })
    {
        search.setText (text, true);
        pumpMessages (10);
        afterEachKey.add (shownNames (browser).joinIntoString ("|"));
    }
    EXPECT_EQ (afterEachKey[2], "Round Sub");
    EXPECT_NE (afterEachKey[0], afterEachKey[2]);

    // The search text would still narrow the list, so it is cleared before the switches are tried.
    search.setText ({}, true);
    pumpMessages (10);
    browser.getPinnedButton().triggerClick();
    pumpMessages (20);
    EXPECT_EQ (shownNames (browser), juce::StringArray ({ "Pinned Fav", "Pinned Only" }));
    browser.getFavoriteButton().triggerClick();
    pumpMessages (20);
    // The two switches work together: an item has to be both pinned and a favourite. \"Pinned
    // Only\" passes the first and drops out with the second.
    EXPECT_EQ (shownNames (browser), juce::StringArray ("Pinned Fav"));
}

TEST (ContentBrowserWindow, EditModeDisablesTheRestAndKeepsTheFocusInTheEditedText)
{
    Window window;
    window.saveUserItems ({ "Mine", "Yours" });
    auto& browser = *window.browser;
    browser.show (false, nullptr);
    window.click ("Mine");
    browser.getResultsList().selectItems ({ window.userItem ("Yours") }, false);

    ContentBrowser::FocusTraverser traverser (browser);
    auto& list = browser.getResultsList();
    // Outside edit mode the focus moves between the list and the search field, and the list is
    // where it starts. The same questions get other answers further down.
    EXPECT_EQ (traverser.getNextComponent (&list), &browser.getSearchInput());
    EXPECT_EQ (traverser.getPreviousComponent (&browser.getSearchInput()), &list);
    EXPECT_EQ (traverser.getDefaultComponent (&browser), &list);

    browser.getItemInfo().getDescriptionHeader().getEditButton().triggerClick();
    pumpMessages (20);
    ASSERT_EQ (browser.getItemInfo().getEditMode(), ItemInfo::descriptionEdit);
    EXPECT_TRUE (list.isEditView());

    // The list's element type is spelled out because these are pointers to different classes,
    // which would not agree on a common type by themselves.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &browser.getSourcesManager(), &browser.getFiltersEditor(), &list, &browser.getSearchInput(),
             &browser.getPinnedButton(), &browser.getFavoriteButton(), &browser.getOkButton(),
             &browser.getCancelButton() })
        EXPECT_FALSE (c->isEnabled());

    auto* description = &browser.getItemInfo().getDescriptionEditor();
    // During the edit the traverser answers with the description editor, even when asked what
    // follows it, so Tab cannot carry the focus out of the text.
    EXPECT_EQ (traverser.getNextComponent (description), description);
    EXPECT_EQ (traverser.getNextComponent (&list), description);
    EXPECT_EQ (traverser.getDefaultComponent (&browser.getItemInfo()), description);

    // Closing cancels the edit and enables everything again.
    browser.close (true);
    pumpMessages (20);
    EXPECT_EQ (browser.getItemInfo().getEditMode(), ItemInfo::noEdit);
    EXPECT_TRUE (browser.getOkButton().isEnabled());
}

TEST (ContentBrowserWindow, DoubleClickAndTheWindowsCloseButtonAccept)
{
    Window window;
    auto& browser = *window.browser;

    browser.show (false, nullptr);
    // The callback and the button handler are called directly, without a mouse. The browser is
    // shown again in between because a close of an already closed browser is not reported.
    browser.getResultsList().onItemDoubleClicked();
    browser.show (false, nullptr);
    browser.buttonClicked (&browser.getCloseButton());
    EXPECT_EQ (window.closes, juce::Array<bool> ({ true, true }));
}

// For a person to look at: the window with one item and with several
// selected, and the edit view of the several, in both themes. The checks
// are what a broken layout would lose: an item pane drawn beside the results.
TEST (ContentBrowserWindow, ReadableGalleryInBothThemes)
{
    SharedGuiTheme theme;

    for (const auto* themeName : { "Light", "Dark" })
    {
        // The theme is set before the window is made, so the browser is built in the colours it is
        // rendered in.
        theme->setTheme (themeName);
        Window window;
        window.saveUserItems ({ "Mine", "Yours", "Theirs" });
        auto& browser = *window.browser;
        auto* user = window.velmora().getContent().getUserSource (synthesis);
        user->setItemPinned (*user->findItem ("Mine"), true);
        user->setItemFavorite (*user->findItem ("Yours"), true);
        pumpMessages (20);
        browser.show (false, nullptr);
        browser.setSize (900, 420);

        // Renders the browser as it is now, saves the picture under the step and theme names, and
        // looks for unreadable parts. Its checks do not stop the test, so a failure in one picture
        // still leaves the others to be made.
        const auto save = [&browser, themeName] (const char* what)
        {
            const auto image = GuiTestSupport::renderComponent (browser);
            EXPECT_TRUE (
                GuiTestSupport::saveToGallery (image, juce::String ("content-browser-") + what + "-" + themeName));
            EXPECT_EQ (BrowserContrast::findUnreadable (browser), "") << what << " " << themeName;
            return image;
        };

        window.click ("Acid Squelch");
        save ("one-item");
        EXPECT_TRUE (browser.getItemInfo().isVisible());

        window.click ("Mine");
        browser.getResultsList().selectItems ({ window.userItem ("Yours"), window.userItem ("Theirs") }, false);
        save ("several-items");

        browser.getItemInfo().getTagsHeader().getEditButton().triggerClick();
        pumpMessages (20);
        EXPECT_TRUE (browser.getResultsList().isEditView());
        save ("edit-view");
        // Ends the edit view and lets its messages run before the window goes away at the end of
        // the round.
        browser.close (true);
        pumpMessages (20);
    }

    // Later tests should not inherit the dark theme from the last round.
    theme->setTheme ("Light");
}

// A rename reaches the plug-in's current name only for the item it holds,
// with its edit mark.
TEST (ContentBrowserWindow, RenamingTheCurrentItemRenamesItInThePlugin)
{
    struct Case
    {
        const char* current;
        const char* renamed;
        const char* expected;
    };

    // The first case is the plain one. In the second the leading asterisk is set aside for the
    // comparison and kept in the result, so \"*Mine\" becomes \"*Ours\". In the third another item
    // is current, so its name must not change although the rename itself goes through.
    for (const auto& c :
         { Case { "Mine", "Mine", "Ours" }, Case { "*Mine", "Mine", "*Ours" }, Case { "Other", "Mine", "Other" } })
    {
        Window window;
        window.saveUserItems ({ "Mine", "Other" });
        auto& browser = *window.browser;
        // Sets the current name directly, which lets a case begin with the asterisk without first
        // editing a parameter.
        window.velmora().getContent().setCurrentItemName (c.current, synthesis);

        auto& list = browser.getResultsList();
        list.showRenameWindow (window.userItem (c.renamed));
        ASSERT_NE (list.getRenameWindow(), nullptr);
        list.getRenameWindow()->getField().setText ("Ours");
        // 3 is the accepting result, given here in place of a press on the rename window's button.
        list.alertWindowResult (list.getRenameWindow(), 3);
        EXPECT_EQ (window.velmora().getContent().getCurrentItemName (synthesis), c.expected) << c.current;
    }
}

// The item pane goes when the source loses its shown item, and the results
// take the room again at once.
TEST (ContentBrowserWindow, TheItemPaneLeavesWhenItsItemIsDeletedOutside)
{
    Window window;
    window.saveUserItems ({ "Mine" });
    auto& browser = *window.browser;
    window.click ("Mine");
    ASSERT_TRUE (browser.getItemInfo().isVisible());

    // The item is deleted through its source, not through the browser, so the browser can learn of
    // it only by being told.
    window.velmora().getContent().getUserSource (synthesis)->deleteItem ("Mine");
    pumpMessages (30);
    EXPECT_FALSE (browser.getItemInfo().isVisible());
    EXPECT_EQ (browser.getResultsList().getRight(), browser.getContentArea().getRight());
}

// The editor's previous and next buttons step through the results, which
// loads; its init command deselects all, which loads nothing.
TEST (ContentBrowserWindow, StepsThroughTheResultsAsTheEditorsButtonsDo)
{
    Window window;
    auto& browser = *window.browser;
    auto& list = browser.getResultsList();
    window.click ("Goa Growl");

    struct Step
    {
        int delta;
        const char* loaded;
    };

    // Each step starts where the last one ended: from \"Goa Growl\" on to \"Overdriven Pluck\", on
    // to \"Round Sub\", and back again. The names depend on the order of the factory items, so a
    // preset added between them would change what is expected.
    for (const auto& step :
         { Step { 1, "Overdriven Pluck" }, Step { 1, "Round Sub" }, Step { -1, "Overdriven Pluck" } })
    {
        list.moveSelection (false, step.delta, false);
        EXPECT_EQ (window.velmora().getContent().getCurrentItemName (synthesis), step.loaded);
        EXPECT_EQ (list.getSelectedNames(), juce::StringArray (step.loaded));
    }

    // Recorded after the last step, to show that deselecting leaves the sound alone.
    const auto state = window.stateOf (synthesis);
    list.deselectAll();
    EXPECT_EQ (list.getNumSelected(), 0);
    EXPECT_EQ (window.stateOf (synthesis), state);
    EXPECT_FALSE (browser.getItemInfo().isVisible());
}

// The left pane's blocks: the carets hide a block and shrink the column,
// the switch turns the tag filter off, and the title's menu adds a group.
TEST (ContentBrowserWindow, TheLeftPanesBlocksCollapseSwitchOffAndAddGroups)
{
    Window window;
    auto& browser = *window.browser;
    auto& panel = browser.getContentPanel();
    // Measured with all blocks open, for comparison once one is collapsed.
    const int fullHeight = panel.getContainer().getHeight();

    panel.getSourcesHeader().getCollapseButton().triggerClick();
    pumpMessages (20);
    EXPECT_FALSE (browser.getSourcesManager().isVisible());
    EXPECT_LT (panel.getContainer().getHeight(), fullHeight);
    // The sum is 43. With the sources block closed, the filter header has to move up to this
    // position instead of leaving a hole.
    EXPECT_EQ (panel.getFilterHeader().getY(), 22 + 5 + 11 + 5);

    // Filtering by one tag makes the list shorter. Its length is noted so that switching the
    // filter off can be seen to bring items back.
    browser.getFiltersEditor().getFilterComp().setTagState ("Acid", 1);
    pumpMessages (20);
    const auto filtered = browser.getResultsList().getNumShown();
    panel.getFilterHeader().getActivityButton().triggerClick();
    pumpMessages (20);
    EXPECT_FALSE (browser.getFiltersEditor().getLayers().isActive());
    EXPECT_GT (browser.getResultsList().getNumShown(), filtered);

    // The menu is built without being opened, so its entries can be read without anyone at the
    // screen. The second next() has to fail, which shows that there is a single entry.
    const auto menu = panel.createFilterMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Add group");
    EXPECT_EQ (items.getItem().itemID, ContentBrowser::ContentPanel::addGroupItemId);
    EXPECT_FALSE (items.next());

    // Passes the entry's id as if it had been chosen. This asks for a name first, so what is
    // checked is the open prompt and not a new group.
    panel.handleFilterMenuResult (ContentBrowser::ContentPanel::addGroupItemId);
    EXPECT_NE (browser.getFiltersEditor().getFilterComp().getPrompt (FilterComp::newGroupPrompt), nullptr);
}

} // namespace ContentBrowserTest
