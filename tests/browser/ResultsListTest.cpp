/*
 * Exercises the browser's results list: its column grid, selection by key and click, drags, drops,
 * menus, renaming and deleting. Each test builds a Fixture that ties the list to a host which
 * grants or refuses actions, a pane that shows the selection, and a user source holding numbered
 * items. Input goes in through tile events, keyPressed or direct answers such as itemMenuResult
 * and alertWindowResult; results are read back from the list, the pane, the host and the files.
 * The list finds its items again by source and name, so a source has to be dropped with
 * forgetSource before it is destroyed. A refresh selects again what the pane shows, so the state
 * of the pane matters as much as that of the list.
 */
#include "ResultsListTestKit.h"
#include "browser/BrowserContrast.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"
#include "support/XErrorHandler.h"

#include <gtest/gtest.h>

#include <set>

namespace ResultsListTest
{

using namespace ResultsListTestKit;
using WidgetTestSupport::Mouse;

namespace
{
const auto shift = juce::ModifierKeys::shiftModifier;
// JUCE maps this to Ctrl on Linux and Windows and to the Cmd key on macOS, so tests speaking of
// ctrl follow the platform.
const auto command = juce::ModifierKeys::commandModifier;

// Builds the expected names in the order given. StringArray compares element by element, so the
// numbers must be listed in the order the list reports them.
juce::StringArray names (std::initializer_list<int> numbers)
{
    juce::StringArray result;

    for (auto number : numbers)
        result.add ("Item " + juce::String (number));

    return result;
}

// Clicks at half the tile's height and well left of x 164, where the pin and heart buttons begin,
// so the click reaches the tile itself.
void clickTile (ResultsList::Item& tile, juce::ModifierKeys modifiers = {})
{
    WidgetTestSupport::click (tile, { 20.0f, 10.0f }, modifiers);
}

/** A mouse event on the tile with the press and the event at chosen times. */
juce::MouseEvent dragEvent (ResultsList::Item& tile, float distancePx, int heldMs, juce::ModifierKeys modifiers)
{
    // Time is made up rather than measured, so a case can hold the button for exactly 125 or 126
    // ms without sleeping. It has to be above zero, because JUCE reports a press length of 0 for a
    // press time that is not.
    const auto pressTime = juce::Time (1'000'000);
    // The event moves sideways from this point, so its distance from the press is exactly
    // distancePx: 21 px puts the event at (41, 10).
    const juce::Point<float> press { 20.0f, 10.0f };
    // The press position and press time are passed apart from the event's own, since JUCE works
    // out drag distance and hold time from the two pairs. The last two arguments say one click and
    // not yet dragged.
    return { juce::Desktop::getInstance().getMainMouseSource(),
             press.translated (distancePx, 0.0f),
             modifiers,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &tile,
             &tile,
             pressTime + juce::RelativeTime::milliseconds (heldMs),
             press,
             pressTime,
             1,
             false };
}
} // namespace

// A column has as many rows as whole 20 px tiles fit in the height, but at least one: 119 / 20
// gives 5, and 10 / 20 gives 0, raised to 1. The width is the number of columns times 200: 12
// items in 5 rows need 3 columns, so 600.
TEST (ResultsList, TilesRunDownTheColumnsInNaturalOrderAndAnyHeightHasARow)
{
    struct Case
    {
        int containerHeight, rows, containerWidth;
    };

    // Under one row the grid still keeps one row per column (it divided by
    // zero rows before).
    for (const auto& test : { Case { 100, 5, 600 }, Case { 119, 5, 600 }, Case { 240, 12, 200 }, Case { 10, 1, 2400 },
                              Case { 1, 1, 2400 } })
    {
        SCOPED_TRACE (test.containerHeight);
        Fixture fixture (12, test.containerHeight);
        auto& list = *fixture.list;

        EXPECT_EQ (list.getShownNames(), names ({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }));
        EXPECT_EQ (list.getRowsPerColumn(), test.rows);
        EXPECT_EQ (list.getContainer().getWidth(), test.containerWidth);

        // Tiles fill a column from the top before the next one starts. With 5 rows, index 7 (Item
        // 8) lies in column 1, row 2, at (200, 40).
        for (int index = 0; index < list.getNumTiles(); ++index)
            EXPECT_EQ (list.getTile (index)->getBounds(),
                       juce::Rectangle<int> ((index / test.rows) * 200, (index % test.rows) * 20, 200, 20))
                << index;
    }
}

TEST (ResultsList, OnlyTheColumnsInViewHaveTilesAndScrollingBringsTheirs)
{
    // 200 items in 40 columns of 5; the list shows three and a half.
    Fixture fixture (200, 100);
    auto& list = *fixture.list;
    // At 200 px a column, 700 px shows three columns and half of a fourth. The height stays, so
    // there are still 5 rows.
    list.setSize (700, list.getHeight());
    // Turns each tile's x into its column number. A set drops the duplicates from tiles sharing a
    // column, so the checks compare columns and not tile counts.
    const auto tilesOfColumns = [&list]
    {
        std::set<int> columns;

        for (int index = 0; index < list.getNumTiles(); ++index)
            columns.insert (list.getTile (index)->getX() / 200);

        return columns;
    };

    EXPECT_EQ (list.getContainer().getWidth(), 40 * 200);
    // Columns 0 to 3 are at least partly in view, and one neighbour on the right is kept ready. On
    // the left there is no column before 0 to add.
    EXPECT_EQ (tilesOfColumns(), (std::set<int> { 0, 1, 2, 3, 4 }));

    // Selecting a far item scrolls to it; its column and the neighbours get
    // tiles, in the list's order, highlighted as any other.
    list.selectItem (fixture.item ("Item 163"), true, false);
    // Item 163 has index 162, which is column 32, row 2 in columns of 5. That column ends at 33 *
    // 200 = 6600, so a 700 px view starts at 5900: the list scrolls just far enough to show the
    // whole column.
    EXPECT_EQ (list.getViewport().getViewPositionX(), 33 * 200 - list.getViewport().getWidth())
        << "its right edge ends the view";
    // A view from 5900 to 6600 touches columns 29 to 32; one neighbour on either side makes 28 to
    // 33.
    EXPECT_EQ (tilesOfColumns(), (std::set<int> { 28, 29, 30, 31, 32, 33 }));
    ASSERT_NE (list.findTile ("Item 163"), nullptr);
    EXPECT_TRUE (list.findTile ("Item 163")->isSelected());
    EXPECT_EQ (list.findTile ("Item 163")->getBounds(), juce::Rectangle<int> (32 * 200, 2 * 20, 200, 20));
    // Tile indices count from the first tile that exists, not from the first item. Here the tiles
    // start at column 28, so tile 0 stands for item index 28 * 5 = 140, and getFirstTileIndex
    // gives that offset.
    EXPECT_EQ (list.getTile (0)->getRef().name, list.getShownNames()[list.getFirstTileIndex()]);
    // An item can be in the list and still have no tile, so callers of findTile must be ready for
    // null.
    EXPECT_EQ (list.findTile ("Item 1"), nullptr);

    // Keys walk back through columns that had no tiles.
    for (int step = 0; step < 32; ++step)
        list.keyPressed (juce::KeyPress (juce::KeyPress::leftKey));

    // 32 steps of one column lead from column 32 to column 0 in the same row: index 162 - 32 * 5 =
    // 2, which is Item 3.
    EXPECT_EQ (fixture.current(), "Item 3");
    EXPECT_EQ (list.getViewport().getViewPositionX(), 0);
    ASSERT_NE (list.findTile ("Item 3"), nullptr);
    EXPECT_TRUE (list.findTile ("Item 3")->isSelected());
    EXPECT_FALSE (list.findTile ("Item 2")->isSelected());
    // The range starts at Item 3, so the plain key steps have moved the anchor along with the
    // current item; an anchor left at Item 163 would select far more.
    clickTile (*list.findTile ("Item 4"), shift);
    EXPECT_EQ (fixture.selected(), names ({ 3, 4 }));
}

// Left and right move by one column, so by 5 items here, and up and down by one. From Item 2,
// right gives 7; from 7 it gives 12, and a further right stays there. With shift the step has to
// land on an item: 9 + 5 = 14 is past the end, so nothing changes.
TEST (ResultsList, KeysMoveAndExtendTheSelectionThroughTheColumns)
{
    struct Case
    {
        const char* label;
        int start;
        std::vector<juce::KeyPress> keys;
        juce::StringArray selected;
        juce::String current;
    };

    // The text character is 0, which JUCE treats as matching any character when key presses are
    // compared, so key code and modifiers decide.
    const auto key = [] (int code, juce::ModifierKeys modifiers = {}) { return juce::KeyPress (code, modifiers, 0); };
    const auto right = juce::KeyPress::rightKey, left = juce::KeyPress::leftKey;
    const auto down = juce::KeyPress::downKey, up = juce::KeyPress::upKey;

    // 12 tiles in columns of 5: 1-5, 6-10, 11-12.
    const Case cases[] = {
        { "right goes along the row", 2, { key (right) }, names ({ 7 }), "Item 7" },
        { "right in the last column goes to the last item",
          7,
          { key (right), key (right) },
          names ({ 12 }),
          "Item 12" },
        { "left in the first column does nothing", 2, { key (left) }, names ({ 2 }), "Item 2" },
        { "left goes back a column", 12, { key (left) }, names ({ 7 }), "Item 7" },
        { "down and up step", 5, { key (down), key (down), key (up) }, names ({ 6 }), "Item 6" },
        { "up at the top stays", 1, { key (up) }, names ({ 1 }), "Item 1" },
        { "shift down extends from the anchor",
          3,
          { key (down, shift), key (down, shift) },
          names ({ 3, 4, 5 }),
          "Item 5" },
        { "shift up after shift down shrinks",
          3,
          { key (down, shift), key (down, shift), key (up, shift) },
          names ({ 3, 4 }),
          "Item 4" },
        { "shift right past the end does nothing", 9, { key (right, shift) }, names ({ 9 }), "Item 9" },
        { "shift right extends a column", 2, { key (right, shift) }, names ({ 2, 3, 4, 5, 6, 7 }), "Item 7" },
        { "ctrl A selects all",
          4,
          { key ('A', command) },
          names ({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }),
          "Item 4" },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.label);
        Fixture fixture;
        // Selecting alone, with the other items cleared, sets both the anchor and the current item
        // from which the keys start. A failure here would make the key results meaningless, hence
        // the assert.
        ASSERT_TRUE (fixture.list->selectItem (fixture.item ("Item " + juce::String (test.start)), true, false));

        // The list reports a key as handled even when it moves nothing, such as left in the first
        // column or up at the top, so the key does not travel on to a parent component.
        for (const auto& press : test.keys)
            EXPECT_TRUE (fixture.list->keyPressed (press));

        EXPECT_EQ (fixture.selected(), test.selected);
        // The current item is checked apart from the selection because the two can differ: ctrl A
        // selects 12 items but leaves Item 4 current.
        EXPECT_EQ (fixture.current(), test.current);
        EXPECT_EQ (fixture.pane.shownNames(), test.selected);
    }
}

TEST (ResultsList, DeleteAndCtrlReturnOpenTheirWindowsOnlyForWritableSelections)
{
    Fixture fixture;
    auto& list = *fixture.list;
    list.selectItem (fixture.item ("Item 2"), true, false);

    // The key just opens the confirmation. Files are removed when the window's answer reaches
    // alertWindowResult.
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    ASSERT_NE (list.getDeleteWindow(), nullptr);
    EXPECT_EQ (list.getDeleteWindow()->getMessage().getText(), "Do you want to delete selected files?");

    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0)));
    ASSERT_NE (list.getRenameWindow(), nullptr);
    EXPECT_EQ (list.getRenameWindow()->getText(), "Item 2");
    // Plain return and ordinary letters are reported as not handled, which lets JUCE offer them to
    // the parent components.
    EXPECT_FALSE (list.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (list.keyPressed (juce::KeyPress ('x')));

    // A factory package: nothing of it may be renamed or deleted.
    const auto package =
        ContentTestKit::writePackage (fixture.started.folders.root.getChildFile ("Factory.nvkpkg"),
                                      { { "Fixed" + ContentTestKit::extension,
                                          ContentTestKit::presetText ({ "Fixed" }, fixture.started.manager()) } });
    Package factory (*fixture.started.plugin, "Factory", package, ContentTypes::mainType, ContentTestKit::extension,
                     true, false, PackageTestKit::ownKeys().publicKey);
    // A second list on the same host and pane. It is declared after the package, so it is
    // destroyed first, while the package whose items it was given still exists.
    ResultsList readOnly (fixture.host, fixture.pane);
    readOnly.setSize (400, 120);
    readOnly.setItems (factory.getItems());
    readOnly.selectItem (factory.findItem ("Fixed"), true, false);
    readOnly.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
    readOnly.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_EQ (readOnly.getDeleteWindow(), nullptr);
    EXPECT_EQ (readOnly.getRenameWindow(), nullptr);
}

TEST (ResultsList, ClicksSelectWithShiftAndCtrlAndAMultiSelectionStaysWhileHeld)
{
    Fixture fixture;
    auto& list = *fixture.list;

    clickTile (fixture.tile ("Item 3"));
    EXPECT_EQ (fixture.selected(), names ({ 3 }));
    // Shift selects from the anchor to the clicked tile and replaces the earlier range. With the
    // anchor at 3, a click on 6 gives 3 to 6, and a later click on 1 gives 1 to 3 rather than 1 to
    // 6.
    clickTile (fixture.tile ("Item 6"), shift);
    EXPECT_EQ (fixture.selected(), names ({ 3, 4, 5, 6 }));
    EXPECT_EQ (fixture.current(), "Item 6");
    clickTile (fixture.tile ("Item 1"), shift);
    EXPECT_EQ (fixture.selected(), names ({ 1, 2, 3 })) << "the anchor stays at the first click";

    // Ctrl toggles; the only selected item stays selected.
    clickTile (fixture.tile ("Item 9"));
    // Toggling the sole selected item off would leave nothing selected, so this ctrl click keeps
    // it. With a second item selected, the toggle below does remove one.
    clickTile (fixture.tile ("Item 9"), command);
    EXPECT_EQ (fixture.selected(), names ({ 9 }));
    clickTile (fixture.tile ("Item 11"), command);
    EXPECT_EQ (fixture.selected(), names ({ 9, 11 }));
    clickTile (fixture.tile ("Item 11"), command);
    EXPECT_EQ (fixture.selected(), names ({ 9 }));
    // Item 11 was current until it was toggled off; the current item then falls back to one that
    // is still selected.
    EXPECT_EQ (fixture.current(), "Item 9");

    // Pressing one of several selected items keeps them all (to drag them);
    // the release keeps only it.
    list.selectRange (fixture.item ("Item 12"));
    // The range starts at Item 9, the one left selected after the toggles, and so takes 9, 10, 11
    // and 12.
    ASSERT_EQ (list.getNumSelected(), 4);
    auto& held = fixture.tile ("Item 10");
    // On the press the list cannot know yet whether a drag of all four items or a plain click will
    // follow, so the choice waits for the release.
    WidgetTestSupport::send (held, Mouse::down, { 20.0f, 10.0f });
    EXPECT_EQ (list.getNumSelected(), 4);
    // The button comes up where it went down and no drag has started, so the gesture counts as a
    // click and narrows the selection to this item.
    WidgetTestSupport::send (held, Mouse::up, { 20.0f, 10.0f }, {}, { 20.0f, 10.0f });
    EXPECT_EQ (fixture.selected(), names ({ 10 }));
    EXPECT_EQ (fixture.pane.shownNames(), names ({ 10 }));
    EXPECT_EQ (fixture.pane.shownCurrent, "Item 10");

    int doubleClicks = 0;
    // The callback carries no item, so a listener has to ask the list which one is current.
    list.onItemDoubleClicked = [&doubleClicks] { ++doubleClicks; };
    held.mouseDoubleClick (dragEvent (held, 0.0f, 0, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (doubleClicks, 1);
    // A lower bound is enough here: the test does not depend on how many notifications a single
    // click sends.
    EXPECT_GT (fixture.selectionChanges, 5);
}

// Either limit is enough by itself, and both must be exceeded, not just met: 20 px or 125 ms does
// not start a drag, while 21 px after 10 ms or 126 ms with 2 px does. The button, the modifiers
// and the host can still forbid it, even at 40 px and 200 ms.
TEST (ResultsList, ADragStartsAfter21PixelsOr125MillisecondsWithTheLeftButtonAlone)
{
    struct Case
    {
        const char* label;
        float distancePx;
        int heldMs;
        juce::ModifierKeys modifiers;
        // What the host answers when asked for permission; starts is the expected outcome.
        bool dragAllowed;
        bool starts;
    };

    const auto left = juce::ModifierKeys::leftButtonModifier;
    // These hide the constants of the same names and values above. Combining two flags with |
    // gives an int, so the cases turn the result back into ModifierKeys.
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto command = juce::ModifierKeys::commandModifier;
    const Case cases[] = {
        { "a quick jiggle selects only", 10.0f, 10, left, true, false },
        { "20 px is not enough", 20.0f, 10, left, true, false },
        { "21 px", 21.0f, 10, left, true, true },
        { "held past 125 ms", 2.0f, 126, left, true, true },
        { "held exactly 125 ms", 2.0f, 125, left, true, false },
        { "right button", 40.0f, 200, juce::ModifierKeys::rightButtonModifier, true, false },
        { "with shift", 40.0f, 200, juce::ModifierKeys (left | shift), true, false },
        { "with ctrl", 40.0f, 200, juce::ModifierKeys (left | command), true, false },
        { "drags not allowed", 40.0f, 200, left, false, false },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.label);
        Fixture fixture;
        fixture.host.dragAllowed = test.dragAllowed;
        int starts = 0;
        fixture.list->onDragStarting = [&starts] (const juce::Image&) { ++starts; };
        auto& tile = fixture.tile ("Item 4");
        // A drag carries the selection, and without one startItemDrag refuses, so the tile is
        // selected first.
        clickTile (tile);

        tile.mouseDrag (dragEvent (tile, test.distancePx, test.heldMs, test.modifiers));
        EXPECT_EQ (starts, test.starts ? 1 : 0);

        if (! test.starts)
            continue;

        // The same press time and position mark this as a later event of the same press. It passes
        // both limits again, yet must not start a second drag.
        tile.mouseDrag (dragEvent (tile, test.distancePx, test.heldMs + 200, test.modifiers));
        EXPECT_EQ (starts, 1) << "one drag per press at most";

        // The release after a drag changes nothing.
        tile.mouseUp (dragEvent (tile, test.distancePx, test.heldMs, left));
        EXPECT_EQ (fixture.selected(), names ({ 4 }));
    }
}

TEST (ResultsList, TheDragImageNamesFiveItemsAndCountsTheRest)
{
    for (auto count : { 1, 5, 6, 12 })
    {
        SCOPED_TRACE (count);
        Fixture fixture;
        juce::Array<ContentItem*> chosen;

        // The items are handed over from the highest number to the lowest, so the list gets them
        // in the reverse of its own order.
        for (int number = count; number >= 1; --number)
            chosen.add (fixture.item ("Item " + juce::String (number)));

        fixture.list->selectItems (chosen, true);
        const auto image = fixture.list->createDragImage();
        // Up to five items get a row each, and a larger selection adds one row for the rest: 5
        // items make 5 rows, while 6 and 12 both make 6, an image 120 px high.
        const auto rows = juce::jmin (count, 5) + (count > 5 ? 1 : 0);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getHeight(), rows * 20);
        EXPECT_EQ (image.getWidth(), 200);
        GuiTestSupport::saveToGallery (image, "results-drag-image-" + juce::String (count));

        // Each row holds black text on orange, and nothing lies below.
        for (int row = 0; row < rows; ++row)
            EXPECT_GT (GuiTestSupport::countPixels (image, { 0, row * 20, 200, 20 },
                                                    [] (juce::Colour c) { return c.getBrightness() < 0.3f; }),
                       20)
                << "row " << row;

        // The top right corner lies away from the text, so this pixel shows the plain background.
        const juce::Colour background (GuiTestSupport::pixelAt (image, 199, 1));
        // An alpha of 191 is three quarters of 255. JUCE stores such pixels with the colour
        // multiplied by alpha, so reading them back rounds: 165 becomes 124 and returns as about
        // 165.5. Red and green get a tolerance for this, while a blue of 0 stays exact.
        EXPECT_NEAR (background.getAlpha(), 191, 1);
        EXPECT_NEAR (background.getRed(), 255, 3);
        EXPECT_NEAR (background.getGreen(), 165, 3);
        EXPECT_EQ (background.getBlue(), 0);
    }

    Fixture empty;
    // With nothing selected there is nothing to draw or carry: the image is invalid and no drag
    // starts.
    EXPECT_FALSE (empty.list->createDragImage().isValid());
    EXPECT_FALSE (empty.list->startItemDrag());
}

TEST (ResultsList, ExternalDragsExportCopiesOnlyIntoTheInstancesTemporaryFolder)
{
    Fixture fixture;
    auto& list = *fixture.list;
    const auto temporary = fixture.host.temporaryFolder;
    // The checks below compare paths against this folder, so they would mean little if it did not
    // exist.
    ASSERT_TRUE (temporary.isDirectory());
    // Declared override in the list (public there): JUCE calls it through
    // the base when a drag leaves the program's windows.
    auto& container = list;
    const juce::DragAndDropTarget::SourceDetails details { ResultsList::dragDescription, &list, {} };

    juce::StringArray files;
    // Starts as true so that the false expected after a successful call shows that the list has
    // set it.
    bool canMove = true;
    EXPECT_FALSE (container.shouldDropFilesWhenDraggedExternally (details, files, canMove)) << "nothing selected";

    list.selectItems ({ fixture.item ("Item 2"), fixture.item ("Item 3") }, true);

    // Both permissions are needed. Taking away either one refuses the drag and must leave the file
    // list empty.
    for (auto [drag, exportFiles] : { std::pair { false, true }, std::pair { true, false } })
    {
        fixture.host.dragAllowed = drag;
        fixture.host.exportAllowed = exportFiles;
        EXPECT_FALSE (container.shouldDropFilesWhenDraggedExternally (details, files, canMove));
        EXPECT_TRUE (files.isEmpty());
    }

    fixture.host.dragAllowed = fixture.host.exportAllowed = true;
    ASSERT_TRUE (container.shouldDropFilesWhenDraggedExternally (details, files, canMove));
    // Tells JUCE that the receiver may copy but not move the files.
    EXPECT_FALSE (canMove);
    ASSERT_EQ (files.size(), 2);

    for (const auto& path : files)
    {
        EXPECT_TRUE (juce::File (path).isAChildOf (temporary)) << path;
        EXPECT_EQ (juce::File (path).getParentDirectory().getFileName(), "Mine");
    }

    // Package entries named to climb out, in a package whose source name
    // climbs too: nothing is written outside the folder, nothing offered.
    const auto package = ContentTestKit::writePackage (
        fixture.started.folders.root.getChildFile ("Odd.nvkpkg"),
        { { "../x" + ContentTestKit::extension, ContentTestKit::presetText ({ "x" }, fixture.started.manager()) },
          { "../../y" + ContentTestKit::extension, ContentTestKit::presetText ({ "y" }, fixture.started.manager()) } });

    // The first name tests climbing entry names by themselves; the second adds a source name that
    // climbs as well.
    for (const auto* sourceName : { "Odd", "../.." })
    {
        SCOPED_TRACE (sourceName);
        Package odd (*fixture.started.plugin, sourceName, package, ContentTypes::mainType, ContentTestKit::extension,
                     true, true, PackageTestKit::ownKeys().publicKey);
        list.setItems (odd.getItems());
        list.selectAll();
        // Paths left from an earlier call would otherwise be checked as if this package had
        // offered them.
        files.clear();
        // The answer is left unchecked, since both refusing and offering files inside the folder
        // are acceptable. What counts is where files end up.
        container.shouldDropFilesWhenDraggedExternally (details, files, canMove);

        for (const auto& path : files)
            EXPECT_TRUE (juce::File (path).isAChildOf (temporary)) << path;

        // These are the places a climbing name would reach. Taken from the temporary folder
        // itself, ../x lands in its parent and ../../y in its grandparent; taken from a subfolder
        // such as Odd, ../../y lands in the parent.
        for (const auto& outside :
             { temporary.getParentDirectory(), temporary.getParentDirectory().getParentDirectory() })
            for (const auto* name : { "x", "y" })
                EXPECT_FALSE (outside.getChildFile (juce::String (name) + ContentTestKit::extension).exists());

        // The package is destroyed at the end of this pass while the list lives on, so the list
        // has to let go of its items first.
        list.forgetSource (&odd);
    }
}

TEST (ResultsList, FileDropsGoToTheWindow)
{
    Fixture fixture;
    const juce::StringArray dropped { "/somewhere/A.tstpreset", "/somewhere/B.tstpreset" };

    // The list has no opinion of its own on the files: its answer follows the host's, and the host
    // receives the full list of paths.
    fixture.host.interested = false;
    EXPECT_FALSE (fixture.list->isInterestedInFileDrag (dropped));
    fixture.host.interested = true;
    EXPECT_TRUE (fixture.list->isInterestedInFileDrag (dropped));
    EXPECT_EQ (fixture.host.asked, dropped);

    fixture.list->filesDropped (dropped, 30, 12);
    EXPECT_EQ (fixture.host.imported, dropped);
    // The position arrives unchanged, so the host gets it relative to the list, as JUCE passes it
    // to a drop target.
    EXPECT_EQ (fixture.host.dropPosition, juce::Point<int> (30, 12));
}

TEST (ResultsList, NoRecordIsReadAfterTheSourcesListChangedUnderIt)
{
    // Each change moves or frees the records the list was given; the list
    // must find its items again by source and name (under the sanitizers a
    // read through an old pointer is a use after free).
    struct Case
    {
        const char* label;
        // Applied to the source behind the list's back: no setItems call follows until the refresh
        // at the end.
        std::function<void (Fixture&)> change;
        // The names expected to survive the change; the last of them is expected to be current.
        juce::StringArray stillSelected;
    };

    // Deleting Item 1 moves Item 5 from index 4 to 3, so a remembered position would fail as well
    // as a remembered pointer. The two cases that add forty items make the source grow far beyond
    // its first twelve.
    const Case cases[] = {
        { "reload", [] (Fixture& f) { f.user->refresh (true); }, names ({ 5, 7 }) },
        { "delete before", [] (Fixture& f) { f.user->deleteItem ("Item 1"); }, names ({ 5, 7 }) },
        { "delete a selected one", [] (Fixture& f) { f.user->deleteItem ("Item 5"); }, names ({ 7 }) },
        { "save as new",
          [] (Fixture& f)
          {
              for (int number = 0; number < 40; ++number)
                  f.user->saveItem ("New " + juce::String (number));
          },
          names ({ 5, 7 }) },
        { "import",
          [] (Fixture& f)
          {
              ScratchFolders outside;

              for (int number = 0; number < 40; ++number)
                  f.user->importFile (ContentTestKit::writePreset (
                      outside.root, { "Imported " + juce::String (number) }, f.started.manager()));
          },
          names ({ 5, 7 }) },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.label);
        Fixture fixture;
        auto& list = *fixture.list;
        list.selectItems ({ fixture.item ("Item 5"), fixture.item ("Item 7") }, true);

        test.change (fixture);

        // Before any refresh of the list: reads, clicks, menus and buttons.
        EXPECT_EQ (fixture.current(), test.stillSelected[test.stillSelected.size() - 1]);
        juce::StringArray read;

        for (auto* item : list.getSelectedItems())
            read.add (item->name);

        EXPECT_EQ (read, test.stillSelected);
        // Hands over the menu's answer directly, so no menu window is needed. The action has to
        // reach the records as they are now, which the next check reads from the source.
        list.itemMenuResult (ResultsList::pinId);
        EXPECT_TRUE (fixture.item (test.stillSelected[0])->pinned);
        clickTile (fixture.tile ("Item 9"));
        EXPECT_EQ (fixture.pane.shownNames(), names ({ 9 }));
        // Equal tags show that the pane was given the current record of Item 9, not just the right
        // name.
        EXPECT_EQ (fixture.pane.shown.getFirst().details.tags, fixture.item ("Item 9")->details.tags);
        list.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        // The list still steps through the items it was given, where Item 10 follows Item 9, even
        // if the source has gained or lost items since.
        EXPECT_EQ (fixture.current(), "Item 10");

        // The refresh finds the pane's items again.
        fixture.refresh();
        EXPECT_EQ (fixture.selected(), names ({ 10 }));
        // After the refresh the new and deleted items count too: deleting one of the twelve leaves
        // 11 shown.
        EXPECT_EQ (list.getNumShown(), fixture.user->getNumItems());
    }
}

TEST (ResultsList, ASourceToBeDeletedIsForgottenFirst)
{
    Fixture fixture;
    auto& list = *fixture.list;
    const auto package =
        ContentTestKit::writePackage (fixture.started.folders.root.getChildFile ("Bank.nvkpkg"),
                                      { { "Banked" + ContentTestKit::extension,
                                          ContentTestKit::presetText ({ "Banked" }, fixture.started.manager()) } });
    auto bank = std::make_unique<Package> (*fixture.started.plugin, "Bank", package, ContentTypes::mainType,
                                           ContentTestKit::extension, true, true, PackageTestKit::ownKeys().publicKey);
    // Empty filters let the twelve user items through; the package's item makes thirteen, so the
    // list shows two sources at once.
    auto all = fixture.user->findItems ({}, {}, false, false);
    all.add (bank->findItem ("Banked"));
    list.setItems (all);
    list.selectItems ({ bank->findItem ("Banked"), fixture.item ("Item 1") }, true);

    // This has to come before the reset. Afterwards the list would be looking up Banked in a
    // source that no longer exists.
    list.forgetSource (bank.get());
    bank.reset();

    EXPECT_EQ (list.getNumShown(), 12);
    EXPECT_EQ (fixture.selected(), names ({ 1 }));
    // The forgotten item leaves both the list and the selection, while the selected item of the
    // other source stays selected and current.
    EXPECT_EQ (fixture.current(), "Item 1");
    list.selectAll();
    EXPECT_EQ (list.getNumSelected(), 12);
}

TEST (ResultsList, SelectingNothingClearsThePaneSoNoRefreshBringsTheOldSelectionBack)
{
    Fixture fixture;
    auto& list = *fixture.list;
    list.selectItems ({ fixture.item ("Item 3"), fixture.item ("Item 4") }, true);
    ASSERT_EQ (fixture.pane.shownNames(), names ({ 3, 4 }));

    // A null item with the others cleared empties the selection, and false reports that nothing
    // was selected.
    EXPECT_FALSE (list.selectItem (nullptr, true, false));
    EXPECT_TRUE (fixture.pane.shown.isEmpty());
    // A refresh takes the selection from the pane, so Items 3 and 4 would return here if the pane
    // still held them.
    fixture.refresh();
    EXPECT_TRUE (fixture.selected().isEmpty());
    EXPECT_EQ (fixture.current(), "(none)");

    // A refresh keeps what the pane shows, and a hidden item stays current.
    list.selectItems ({ fixture.item ("Item 8") }, true);
    // Item 8 is not among these two, so no shown item is selected. The pane still holds it, and
    // the refresh with the full list selects it again.
    list.setItems ({ fixture.item ("Item 1"), fixture.item ("Item 2") });
    EXPECT_TRUE (fixture.selected().isEmpty());
    EXPECT_EQ (fixture.current(), "Item 8");
    fixture.refresh();
    EXPECT_EQ (fixture.selected(), names ({ 8 }));
}

TEST (ResultsList, TheMenuOffersWhatTheSelectionAllows)
{
    const auto entries = [] (const juce::PopupMenu& menu)
    {
        // Maps an item id to its text and whether it is enabled. Separators have id 0 and are
        // skipped. Looking up an id the menu lacks gives an empty text and false, so an absent
        // entry reads like a disabled one.
        std::map<int, std::pair<juce::String, bool>> found;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID != 0)
                found[it.getItem().itemID] = { it.getItem().text, it.getItem().isEnabled };

        return found;
    };

    Fixture fixture;
    auto& list = *fixture.list;
    list.selectItem (fixture.item ("Item 2"), true, false);
    auto one = entries (list.createItemMenu (&fixture.tile ("Item 2")));
    EXPECT_EQ (one[ResultsList::deleteId], std::make_pair (juce::String ("Delete"), true));
    EXPECT_TRUE (one[ResultsList::renameId].second);
    EXPECT_TRUE (one[ResultsList::pinId].second);

    // The first false keeps the earlier selection, so Items 2 and 3 are now both selected.
    list.selectItem (fixture.item ("Item 3"), false, false);
    // The menu is made for the tile of Item 2, yet its entries follow the whole selection: the
    // delete text turns plural, and renaming is off because it works on one item.
    auto two = entries (list.createItemMenu (&fixture.tile ("Item 2")));
    EXPECT_EQ (two[ResultsList::deleteId], std::make_pair (juce::String ("Delete items"), true));
    EXPECT_FALSE (two[ResultsList::renameId].second);

    list.itemMenuResult (ResultsList::pinId);
    list.itemMenuResult (ResultsList::setFavoriteId);
    EXPECT_TRUE (fixture.item ("Item 2")->pinned && fixture.item ("Item 3")->pinned);
    EXPECT_TRUE (fixture.item ("Item 3")->favorite);
    // A set pin or heart stays visible without the mouse over the tile; an unpinned tile hides its
    // pin.
    EXPECT_TRUE (fixture.tile ("Item 3").getPinButton().isVisible());
    EXPECT_TRUE (fixture.tile ("Item 3").getFavoriteButton().getToggleState());
    EXPECT_FALSE (fixture.tile ("Item 4").getPinButton().isVisible());
    list.itemMenuResult (ResultsList::unpinId);
    EXPECT_FALSE (fixture.item ("Item 2")->pinned);
    list.itemMenuResult (ResultsList::selectAllId);
    EXPECT_EQ (list.getNumSelected(), 12);

    // A source without pins and favourites: no buttons, the entries disabled.
    const auto package =
        ContentTestKit::writePackage (fixture.started.folders.root.getChildFile ("Plain.nvkpkg"),
                                      { { "Plain" + ContentTestKit::extension,
                                          ContentTestKit::presetText ({ "Plain" }, fixture.started.manager()) } });
    Package plain (*fixture.started.plugin, "Plain", package, ContentTypes::mainType, ContentTestKit::extension, true,
                   false, PackageTestKit::ownKeys().publicKey);
    list.setItems (plain.getItems());
    list.selectItem (plain.findItem ("Plain"), true, false);
    auto readOnly = entries (list.createItemMenu (list.getTile (0)));
    EXPECT_FALSE (list.getTile (0)->hasAttributeButtons());

    // These actions would change the item or its marks, and this package permits none of them.
    for (auto id : { ResultsList::pinId, ResultsList::unpinId, ResultsList::setFavoriteId, ResultsList::clearFavoriteId,
                     ResultsList::renameId, ResultsList::deleteId })
        EXPECT_FALSE (readOnly[id].second) << id;

    // The package is declared after the fixture and so is destroyed before it. Without this call
    // the list would outlive the source of its items.
    list.forgetSource (&plain);
}

// Needs a display (the tests run under xvfb-run): a right click on a
// selected tile opens a real menu, and its answer after the list is gone
// does nothing.
TEST (ResultsList, ARightClickOpensTheMenuWhoseLateAnswerFindsNoList)
{
    installXErrorHandler();
    // Held by pointer so that the list can be destroyed in the middle of the test while its menu
    // is still open.
    auto fixture = std::make_unique<Fixture>();
    auto& tile = fixture->tile ("Item 2");
    clickTile (tile);
    // The menu is a desktop window of its own, so this count tells whether it has opened and, at
    // the end, closed.
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
    WidgetTestSupport::click (tile, { 20.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore + 1) << "the right click opened the menu";
    GuiTestSupport::pumpMessages (20);
    // The order matters: the list goes first and the menu is dismissed afterwards, so the menu's
    // answer arrives when no list is there to take it.
    fixture.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    // The answer to a dismissed menu comes through the message queue, so messages have to run
    // before the late callback can happen.
    GuiTestSupport::pumpMessages (50);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);
}

TEST (ResultsList, RenamingChangesTheFileAndKeepsTheItemSelected)
{
    Fixture fixture;
    auto& list = *fixture.list;
    list.selectItem (fixture.item ("Item 2"), true, false);
    juce::String renamedFrom;
    // When the callback runs, the item already has its new name, so the old one is passed
    // alongside.
    list.onItemRenamed = [&renamedFrom] (ContentItem* item, const juce::String& oldName)
    { renamedFrom = oldName + " -> " + item->name; };

    list.showRenameWindow (fixture.item ("Item 2"));
    auto* window = list.getRenameWindow();
    ASSERT_NE (window, nullptr);
    // Item 3 exists, and names that differ just in letter case count as the same.
    window->getField().setText ("item 3");
    EXPECT_FALSE (window->isTextAcceptable()) << "taken in another letter case";
    window->getField().setText ("Zebra");
    ASSERT_TRUE (window->isTextAcceptable());
    // Answers the window directly, as if OK had been pressed.
    list.alertWindowResult (window, Norvik::AlertWindow::okResult);

    EXPECT_EQ (list.getRenameWindow(), nullptr);
    EXPECT_EQ (renamedFrom, "Item 2 -> Zebra");
    EXPECT_TRUE (fixture.user->getFolder().getChildFile ("Zebra" + ContentTestKit::extension).existsAsFile());
    EXPECT_FALSE (fixture.user->getFolder().getChildFile ("Item 2" + ContentTestKit::extension).exists());
    // The order is refreshed at once: Items 1 and 3 to 12 take indices 0 to 10, and Zebra sorts
    // after them at 11.
    EXPECT_EQ (list.getShownNames()[11], "Zebra");
    // The list finds items by name, so the selection and the pane must take over the new name or
    // the item would drop out of both.
    EXPECT_EQ (fixture.selected(), juce::StringArray ("Zebra"));
    EXPECT_EQ (fixture.pane.shownNames(), juce::StringArray ("Zebra"));

    // Cancel renames nothing.
    list.showRenameWindow (fixture.item ("Item 4"));
    list.getRenameWindow()->getField().setText ("Other");
    list.alertWindowResult (list.getRenameWindow(), Norvik::AlertWindow::cancelResult);
    EXPECT_NE (fixture.item ("Item 4"), nullptr);
}

TEST (ResultsList, DeletingRemovesTheFilesAndShowsTheItemThatTookTheirPlaceUnloaded)
{
    Fixture fixture (10);
    auto& list = *fixture.list;
    int deletions = 0;
    list.onItemsDeleted = [&deletions] { ++deletions; };
    list.selectItems ({ fixture.item ("Item 4"), fixture.item ("Item 5") }, true);

    list.showDeleteConfirmation();
    list.alertWindowResult (list.getDeleteWindow(), Norvik::AlertWindow::cancelResult);
    EXPECT_EQ (fixture.user->getNumItems(), 10);

    // Cancelling kept Items 4 and 5 selected, so the confirmation can be opened again for the same
    // two.
    list.showDeleteConfirmation();
    list.alertWindowResult (list.getDeleteWindow(), Norvik::AlertWindow::okResult);
    // The callback runs once for the whole deletion, not once per file.
    EXPECT_EQ (deletions, 1);
    auto remaining = fixture.itemNames();
    // The source's own order is not what is tested here. A natural sort puts Item 10 after Item 9,
    // where a plain text sort would put it after Item 1.
    remaining.sortNatural();
    EXPECT_EQ (remaining, names ({ 1, 2, 3, 6, 7, 8, 9, 10 }));
    EXPECT_FALSE (fixture.user->getFolder().getChildFile ("Item 4" + ContentTestKit::extension).exists());
    EXPECT_TRUE (fixture.pane.shown.isEmpty());

    const auto changesBefore = fixture.selectionChanges;
    fixture.refresh();
    // The first deleted item was at index 3. With Items 4 and 5 gone, index 3 of 1, 2, 3, 6 is
    // Item 6, so that one is selected.
    EXPECT_EQ (fixture.selected(), names ({ 6 }));
    EXPECT_EQ (fixture.current(), "Item 6");
    EXPECT_EQ (fixture.pane.shownNames(), names ({ 6 }));
    EXPECT_EQ (fixture.selectionChanges, changesBefore) << "nothing is loaded";

    // The pane's delete button with more items than selected shows them all
    // in edit view first; the answer leaves it.
    list.selectItems ({ fixture.item ("Item 7"), fixture.item ("Item 8") }, true);
    list.selectItem (fixture.item ("Item 9"), true, false);
    // Filling the pane directly makes it differ from the list, where Item 9 is selected. The
    // deletion then concerns two items that the user cannot see marked.
    fixture.pane.setItems (fixture.item ("Item 7"), { fixture.item ("Item 7"), fixture.item ("Item 8") });
    fixture.pane.deleteAction();
    EXPECT_TRUE (list.isEditView());
    // Edit view shows just the pane's two items; cancelling brings back the eight that remain
    // after the first deletion.
    EXPECT_EQ (list.getNumTiles(), 2);
    list.alertWindowResult (list.getDeleteWindow(), Norvik::AlertWindow::cancelResult);
    EXPECT_FALSE (list.isEditView());
    EXPECT_EQ (list.getNumTiles(), 8);
}

TEST (ResultsList, HoverShowsPinAndHeartAndTheirClicksChangeTheItem)
{
    Fixture fixture;
    auto& tile = fixture.tile ("Item 1");
    ASSERT_TRUE (tile.hasAttributeButtons());
    EXPECT_FALSE (tile.getPinButton().isVisible());
    EXPECT_EQ (tile.getTextRight(), 200);

    // Over the tile the buttons show and the tile lights up; away, neither.
    const auto backgroundAt = [&tile]
    { return juce::Colour (GuiTestSupport::pixelAt (GuiTestSupport::renderComponent (tile), 150, 2)); };
    WidgetTestSupport::send (tile, Mouse::enter, { 20.0f, 10.0f });
    EXPECT_TRUE (tile.getPinButton().isVisible() && tile.getFavoriteButton().isVisible());
    // The two 18 px buttons take their room from the text: 200 - 2 * 18 = 164.
    EXPECT_EQ (tile.getTextRight(), 164);
    EXPECT_EQ (backgroundAt(), SharedGuiTheme()->getColour (ThemeColour::resultHovered));
    // The exit point lies beyond the tile's 200 px width, as it would when the mouse really
    // leaves.
    WidgetTestSupport::send (tile, Mouse::exit, { 230.0f, 10.0f });
    EXPECT_FALSE (tile.getPinButton().isVisible() || tile.getFavoriteButton().isVisible());
    EXPECT_EQ (tile.getTextRight(), 200);
    // A tile that is neither hovered nor selected paints no background, so the pixel stays
    // transparent.
    EXPECT_EQ (backgroundAt().getAlpha(), 0);
    EXPECT_EQ (tile.getFavoriteButton().getBounds(), juce::Rectangle<int> (182, 0, 18, 18));
    EXPECT_EQ (tile.getPinButton().getBounds(), juce::Rectangle<int> (164, 1, 18, 18));

    tile.getPinButton().triggerClick();
    tile.getFavoriteButton().triggerClick();
    // JUCE's triggerClick posts a message instead of clicking at once, so the item changes after
    // messages have run.
    GuiTestSupport::pumpMessages (50);
    EXPECT_TRUE (fixture.item ("Item 1")->pinned);
    EXPECT_TRUE (fixture.item ("Item 1")->favorite);
    // The mouse is no longer over the tile; the button stays because the item is now pinned, and
    // the text keeps its shorter width.
    EXPECT_TRUE (tile.getPinButton().isVisible());
    EXPECT_EQ (tile.getTextRight(), 164);
    EXPECT_TRUE (fixture.list->keepScroll);
}

TEST (ResultsList, ReadableGalleryInBothThemes)
{
    SharedGuiTheme theme;

    for (const auto* themeName : { "Light", "Dark" })
    {
        // The theme is set before the fixture is made, so the list and its tiles are created under
        // the colours being tested.
        theme->setTheme (themeName);
        Fixture fixture;
        auto& list = *fixture.list;
        // The marks are set on the items directly, not through the list, so a refresh has to bring
        // them to the tiles.
        fixture.item ("Item 2")->setPinned (true);
        fixture.item ("Item 7")->setFavorite (true);
        fixture.refresh();
        list.selectItems ({ fixture.item ("Item 6"), fixture.item ("Item 7") }, true);
        GuiTestSupport::saveToGallery (GuiTestSupport::renderComponent (list),
                                       juce::String ("results-list-") + themeName);
        EXPECT_EQ (BrowserContrast::findUnreadable (list), "") << themeName;

        fixture.pane.setItems (fixture.item ("Item 6"), { fixture.item ("Item 6"), fixture.item ("Item 7") });
        list.selectItem (fixture.item ("Item 1"), true, false);
        // Selecting Item 1 has just replaced the pane's content, so the pane is filled again. The
        // pane now holds Items 6 and 7 while the list has Item 1 selected, and edit view starts
        // from that difference.
        fixture.pane.setItems (fixture.item ("Item 6"), { fixture.item ("Item 6"), fixture.item ("Item 7") });
        list.setEditView (true);
        const auto image = GuiTestSupport::renderComponent (list);
        GuiTestSupport::saveToGallery (image, juce::String ("results-list-edit-") + themeName);
        EXPECT_EQ (BrowserContrast::findUnreadable (list), "") << "edit view " << themeName;
        // The two tiles fit in the first column, which ends at x 200, so this point shows the
        // empty ground of edit view: the same opaque orange in both themes.
        EXPECT_EQ (juce::Colour (GuiTestSupport::pixelAt (image, 300, 10)), juce::Colour (0xffffa500));
    }

    // The theme is shared, and the loop ends on Dark. Without this line, tests run later in the
    // same program would start in the dark theme.
    theme->setTheme ("Light");
}

} // namespace ResultsListTest
