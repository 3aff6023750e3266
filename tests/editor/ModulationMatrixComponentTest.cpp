/*
 * Exercises the modulation matrix widget as a user would, by button clicks, mouse presses and
 * edits in its rows, first on its own and then attached to a model. MatrixFixture owns the widget
 * and turns JUCE's asynchronous clicks into calls that return once the click has happened.
 * ModelFixture adds a model with three entries and a way to deliver its change messages. Edits
 * travel from the rows into the model at once, while changes made in the model reach the rows by a
 * broadcast, so tests pump the message loop before they read rows again. The remaining tests pin
 * down layout and colours.
 */
#include "editor/ModulationMatrixComponent.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/lookandfeel/ScopedDefaultLookAndFeel.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace ModulationMatrixComponentTest
{

namespace
{
using Item = ModulationMatrixModel::Item;
using Row = ModulationMatrixComponent::Row;

/** A matrix of 600 x 300, its buttons clicked as JUCE clicks them, with the
    command key held or not. */
struct MatrixFixture : juce::Button::Listener
{
    MatrixFixture()
    {
        matrix.setLookAndFeel (&lookAndFeel);
        matrix.setSize (600, 300);
    }

    // Lets go of the look-and-feel while both objects still exist.
    ~MatrixFixture() override { matrix.setLookAndFeel (nullptr); }

    // Clicks the named button and waits until the click has been delivered. A button that isn't
    // found ends this helper alone, not the calling test.
    void press (const char* buttonName, bool command = false)
    {
        auto* button = matrix.findButton (buttonName);
        ASSERT_NE (button, nullptr) << buttonName;
        // The modifier keys are a global of JUCE's. They have to stay set until the click is
        // handled, and they are put back afterwards so that a held command key doesn't leak into
        // later clicks.
        const auto earlier = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers =
            command ? juce::ModifierKeys (juce::ModifierKeys::commandModifier) : juce::ModifierKeys();
        clicked = false;
        button->addListener (this);
        // triggerClick posts a message and returns, so nothing has happened yet; the wait below
        // runs the message loop until this listener hears the click, at most 2 s.
        button->triggerClick();
        EXPECT_TRUE (GuiTestSupport::pumpMessagesUntil ([this] { return clicked; }, 2000)) << buttonName;
        button->removeListener (this);
        juce::ModifierKeys::currentModifiers = earlier;
    }

    void buttonClicked (juce::Button*) override { clicked = true; }

    void addRows (int count)
    {
        for (int row = 0; row < count; ++row)
            press ("Add Row");
    }

    /** Each row's amount, in row order, as text. */
    juce::StringArray amounts()
    {
        juce::StringArray texts;

        for (int index = 0; index < matrix.getNumRows(); ++index)
            texts.add (matrix.getRow (index)->getAmountText().getText());

        return texts;
    }

    // Sets the slider as a drag would. The synchronous notification runs the listeners before this
    // returns, so the row's text and a model can be read straight away.
    void setAmount (int row, double amount)
    {
        matrix.getRow (row)->getAmountSlider().setValue (amount, juce::sendNotificationSync);
    }

    // Declared first so that it outlives the two members below, which both use it.
    DefaultLookAndFeel lookAndFeel;
    ScopedDefaultLookAndFeel defaultLook { lookAndFeel };
    ModulationMatrixComponent matrix { "Matrix" };
    bool clicked = false;
};
} // namespace

TEST (ModulationMatrixComponent, AddsRowsShowingNoRouteAndAZeroAmount)
{
    MatrixFixture fixture;
    auto& matrix = fixture.matrix;
    EXPECT_EQ (matrix.getName(), "Matrix");
    EXPECT_EQ (matrix.getNumRows(), 0);

    fixture.addRows (2);
    ASSERT_EQ (matrix.getNumRows(), 2);
    // Adding rows selects none of them; -1 stands for no selection.
    EXPECT_EQ (matrix.getSelectedRow(), -1);

    for (int index = 0; index < 2; ++index)
    {
        auto& row = *matrix.getRow (index);
        EXPECT_EQ (row.getRowIndex(), index);
        EXPECT_EQ (row.getItem(), ModulationMatrixModel::getDefaultItem());
        EXPECT_EQ (row.getSourceSelector().getText(), ComboBoxEx::noItemText);
        EXPECT_EQ (row.getDestinationSelector().getText(), ComboBoxEx::noItemText);
        EXPECT_EQ (row.getAmountText().getText(), "0.0000");
        EXPECT_FALSE (row.isSelected());
    }

    // The source menu lists the nine sources by number; editing a row
    // without a model changes only the row.
    const auto& sources = matrix.getSourceMenu();
    EXPECT_EQ (sources.getTitle(), "controllerChoiceMenu");
    ASSERT_EQ (sources.getNumItems(), 9);
    EXPECT_EQ (sources.getItem (2)->text, "Pitch Bend");
    // The id equals the position, counted from zero, so the id 3 picked below is the fourth
    // source.
    EXPECT_EQ (sources.getItem (2)->id, 2);

    matrix.getRow (1)->getSourceSelector().setSelectedId (3, true);
    fixture.setAmount (1, -0.25);
    // The untouched destination stays at -1, no route, although source and amount are set.
    EXPECT_EQ (matrix.getRow (1)->getItem(), (Item { 3, -1, -0.25f }));
    EXPECT_EQ (matrix.getRow (1)->getSourceSelector().getText(), "Velocity");
    EXPECT_EQ (fixture.amounts(), juce::StringArray ({ "0.0000", "-0.2500" }));
}

TEST (ModulationMatrixComponent, PrintsTheAmountWithASignAndFourDecimals)
{
    // A plus sign is printed for positive amounts and no sign for zero. 0.12344 shows that digits
    // past the fourth decimal are dropped from the text.
    const std::pair<float, const char*> cases[] = {
        { 0.5f, "+0.5000" }, { -0.25f, "-0.2500" }, { 0.0f, "0.0000" },
        { 1.0f, "+1.0000" }, { -1.0f, "-1.0000" },  { 0.12344f, "+0.1234" },
    };

    for (const auto& [amount, text] : cases)
        EXPECT_EQ (Row::formatAmount (amount), text) << amount;
}

// Three rows, the last selected: each delete keeps the selection on the last
// row left, and none is selected when none is left.
TEST (ModulationMatrixComponent, DeletingMovesTheSelectionToTheRowNowAtItsPlace)
{
    MatrixFixture fixture;
    auto& matrix = fixture.matrix;
    // Deleting from an empty matrix is allowed and does nothing.
    fixture.press ("Delete Row");
    EXPECT_EQ (matrix.getNumRows(), 0);

    fixture.addRows (3);

    // The amounts 0.1, 0.2 and 0.3 serve as name tags: after a delete or a move they tell which
    // row is where.
    for (int index = 0; index < 3; ++index)
        fixture.setAmount (index, 0.1 * (index + 1));

    // Without a selection nothing goes.
    fixture.press ("Delete Row");
    EXPECT_EQ (matrix.getNumRows(), 3);

    // A press on the middle row selects it; deleting it selects the next.
    WidgetTestSupport::send (*matrix.getRow (1), WidgetTestSupport::Mouse::down, { 320.0f, 34.0f });
    EXPECT_EQ (matrix.getSelectedRow(), 1);
    EXPECT_TRUE (matrix.getRow (1)->isSelected());
    fixture.press ("Delete Row");
    EXPECT_EQ (fixture.amounts(), juce::StringArray ({ "+0.1000", "+0.3000" }));
    // The selection stays at place 1, now held by the former third row, whose own index has to
    // drop from 2 to 1.
    EXPECT_EQ (matrix.getSelectedRow(), 1);
    EXPECT_TRUE (matrix.getRow (1)->isSelected());
    EXPECT_EQ (matrix.getRow (1)->getRowIndex(), 1);

    fixture.press ("Delete Row");
    EXPECT_EQ (fixture.amounts(), juce::StringArray ({ "+0.1000" }));
    // The last row was deleted, so place 1 is gone and the selection falls back to the row before
    // it.
    EXPECT_EQ (matrix.getSelectedRow(), 0);
    EXPECT_TRUE (matrix.getRow (0)->isSelected());

    fixture.press ("Delete Row");
    EXPECT_EQ (matrix.getNumRows(), 0);
    EXPECT_EQ (matrix.getSelectedRow(), -1);

    // A press on the matrix outside the rows clears a selection.
    fixture.addRows (1);
    WidgetTestSupport::send (*matrix.getRow (0), WidgetTestSupport::Mouse::down, { 5.0f, 5.0f });
    ASSERT_EQ (matrix.getSelectedRow(), 0);
    // The table ends at y 292 (31 + 261), so y 296 is on the matrix's bottom margin, below it.
    WidgetTestSupport::send (matrix, WidgetTestSupport::Mouse::down, { 300.0f, 296.0f });
    EXPECT_EQ (matrix.getSelectedRow(), -1);
    EXPECT_FALSE (matrix.getRow (0)->isSelected());
}

// Without the command key the buttons move the selection; with it they move
// the selected row itself.
TEST (ModulationMatrixComponent, MovesTheSelectionOrWithCommandTheSelectedRow)
{
    // One click per case, starting from three rows of 0.1, 0.2 and 0.3. Without a selection, Move
    // Down goes from -1 to 0 and Move Up stays at -1. At the first and last row the clicks change
    // nothing. With command, Move Up from row 1 swaps it with row 0, giving 0.2, 0.1, 0.3, and the
    // selection follows the row to 0.
    const struct
    {
        // -1 starts the case with nothing selected.
        int selectedBefore;
        const char* button;
        bool command;
        int selectedAfter;
        // The amounts from top to bottom after the click; they differ from the starting order just
        // where a row was moved.
        juce::StringArray amounts;
    } cases[] = {
        { -1, "Move Down", false, 0, { "+0.1000", "+0.2000", "+0.3000" } },
        { -1, "Move Up", false, -1, { "+0.1000", "+0.2000", "+0.3000" } },
        { 0, "Move Up", false, 0, { "+0.1000", "+0.2000", "+0.3000" } },
        { 1, "Move Up", false, 0, { "+0.1000", "+0.2000", "+0.3000" } },
        { 2, "Move Down", false, 2, { "+0.1000", "+0.2000", "+0.3000" } },
        { 1, "Move Up", true, 0, { "+0.2000", "+0.1000", "+0.3000" } },
        { 0, "Move Up", true, 0, { "+0.1000", "+0.2000", "+0.3000" } },
        { 0, "Move Down", true, 1, { "+0.2000", "+0.1000", "+0.3000" } },
        { 2, "Move Down", true, 2, { "+0.1000", "+0.2000", "+0.3000" } },
        { -1, "Move Down", true, -1, { "+0.1000", "+0.2000", "+0.3000" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.button) + (c.command ? " with command from " : " from ")
                      + juce::String (c.selectedBefore));
        // A new matrix for each case, so that no selection or row order carries over.
        MatrixFixture fixture;
        auto& matrix = fixture.matrix;
        fixture.addRows (3);

        for (int index = 0; index < 3; ++index)
            fixture.setAmount (index, 0.1 * (index + 1));

        if (c.selectedBefore >= 0)
            matrix.selectRow (*matrix.getRow (c.selectedBefore));

        fixture.press (c.button, c.command);
        EXPECT_EQ (matrix.getSelectedRow(), c.selectedAfter);
        EXPECT_EQ (fixture.amounts(), c.amounts);

        // A moved row has to take on its new index and position too, not just its new place in the
        // list.
        for (int index = 0; index < 3; ++index)
        {
            EXPECT_EQ (matrix.getRow (index)->isSelected(), index == c.selectedAfter) << index;
            EXPECT_EQ (matrix.getRow (index)->getRowIndex(), index);
            EXPECT_EQ (matrix.getRow (index)->getY(), 37 * index);
        }
    }
}

TEST (ModulationMatrixComponent, LaysOutButtonsTableAndRowsOf37Pixels)
{
    MatrixFixture fixture;
    auto& matrix = fixture.matrix;
    auto& table = matrix.getTable();
    auto& viewport = table.getViewport();
    auto& content = table.getContent();

    EXPECT_EQ (matrix.getButtonRow().getBounds(), juce::Rectangle<int> (5, 4, 96, 24));
    // Margins of 8 at the left, right and bottom: 600 - 16 = 584 wide, and 300 - 31 - 8 = 261
    // high.
    EXPECT_EQ (table.getBounds(), juce::Rectangle<int> (8, 31, 584, 261));
    EXPECT_EQ (table.getHeader().getBounds(), juce::Rectangle<int> (0, 0, 584, 19));
    // Inside a one-pixel border and below the 19-pixel header: it starts at 19 + 1 = 20 and ends
    // at 260, one short of the table's 261.
    EXPECT_EQ (viewport.getBounds(), juce::Rectangle<int> (1, 20, 582, 240));
    ASSERT_TRUE (viewport.getVerticalScrollBar().isVisible());

    // The viewport's 582 pixels less the scroll bar, which is visible even without rows; the rows'
    // width therefore doesn't jump when the bar is needed.
    const auto contentWidth = 584 - viewport.getScrollBarThickness() - 2;
    EXPECT_EQ (content.getWidth(), contentWidth);
    // With no rows the content still fills the viewport's height. Ten rows make it 10 * 37 = 370,
    // taller than the viewport, so it scrolls.
    EXPECT_EQ (content.getHeight(), 240);

    const char* buttons[] = { "Add Row", "Delete Row", "Move Up", "Move Down" };

    for (int index = 0; index < 4; ++index)
        EXPECT_EQ (matrix.findButton (buttons[index])->getBounds(), juce::Rectangle<int> (24 * index, 0, 24, 24));

    fixture.addRows (10);
    EXPECT_EQ (content.getHeight(), 370);

    for (int index = 0; index < 10; ++index)
        EXPECT_EQ (matrix.getRow (index)->getBounds(), juce::Rectangle<int> (0, 37 * index, contentWidth, 37));

    auto& row = *matrix.getRow (0);
    EXPECT_EQ (row.getSourceSelector().getBounds(), juce::Rectangle<int> (4, 8, 150, 20));
    EXPECT_EQ (row.getDestinationSelector().getBounds(), juce::Rectangle<int> (158, 8, 150, 20));
    EXPECT_EQ (row.getAmountText().getBounds(), juce::Rectangle<int> (contentWidth - 55, 8, 51, 20));
    // The slider takes what the fixed parts leave: it begins 5 pixels after the destination
    // selector's end at 308 and stops at contentWidth - 58, 3 pixels before the amount text.
    EXPECT_EQ (row.getAmountSlider().getBounds(), juce::Rectangle<int> (313, 2, contentWidth - 51 - 308 - 12, 30));
    EXPECT_EQ (row.getAmountText().getJustification(), juce::Justification::centredRight);

    // Odd rows are darker, the selected one orange, each with a black line
    // along its bottom.
    matrix.selectRow (*matrix.getRow (2));
    // Renders the content itself, not the viewport, so that rows can be found by their own
    // offsets: row 1 begins at y 37, row 2 at 74.
    const auto image = GuiTestSupport::renderComponent (content);
    EXPECT_EQ (GuiTestSupport::pixelAt (image, 2, 2), ModulationMatrixComponent::backgroundArgb);
    EXPECT_EQ (GuiTestSupport::pixelAt (image, 2, 37 + 2), ModulationMatrixComponent::oddRowArgb);
    EXPECT_EQ (GuiTestSupport::pixelAt (image, 2, 74 + 2), ModulationMatrixComponent::selectedRowArgb);
    // Row 0 covers y 0 to 36, so this is its bottom line.
    EXPECT_EQ (GuiTestSupport::pixelAt (image, 2, 36), 0xff000000u);
}

namespace
{
/** A model with three entries, the matrix showing it. */
struct ModelFixture : MatrixFixture
{
    // Entries are appended, so their order here is the order of the rows. Tests broadcast
    // itemsChanged before they rely on the rows matching these entries.
    ModelFixture()
    {
        model.addItem ({ 0, 1, 0.5f }, -1, false);
        model.addItem ({ 3, 7, -0.25f }, -1, false);
        model.addItem ({ -1, -1, 0.0f }, -1, false);
        matrix.setModel (&model);
    }

    // Needed because of destruction order: the model belongs to this class and goes before the
    // base's matrix, which would otherwise be left with a pointer to a dead model.
    ~ModelFixture() override { matrix.setModel (nullptr); }

    void broadcast (juce::ChangeBroadcaster& broadcaster)
    {
        // Change messages are delivered asynchronously, so the rows are still the old ones until
        // the loop has been pumped.
        broadcaster.sendChangeMessage();
        GuiTestSupport::pumpMessages (30);
    }

    ModulationMatrixModel model;
};
} // namespace

TEST (ModulationMatrixComponent, RebuildsItsRowsFromTheModelWhenItsItemsChange)
{
    ModelFixture fixture;
    auto& matrix = fixture.matrix;
    // A click on the button adds to the attached model as well, which makes four entries.
    fixture.addRows (1);
    ASSERT_EQ (fixture.model.getNumItems(), 4);
    matrix.selectRow (*matrix.getRow (0));

    fixture.model.removeItem (3);
    fixture.broadcast (fixture.model.itemsChanged);
    ASSERT_EQ (matrix.getNumRows(), 3);
    // Row 0 was selected and its entry wasn't the one removed, yet the selection is gone: a
    // rebuild from the model starts with none.
    EXPECT_EQ (matrix.getSelectedRow(), -1);

    for (int index = 0; index < 3; ++index)
    {
        EXPECT_EQ (matrix.getRow (index)->getItem(), fixture.model.getItem (index)) << index;
        EXPECT_FALSE (matrix.getRow (index)->isSelected());
    }

    // Each row has the source menu and its source's destination menu.
    EXPECT_EQ (matrix.getRow (1)->getSourceSelector().getText(), "Velocity");
    EXPECT_EQ (matrix.getRow (1)->getSourceSelector().getMenuInUse().getNumItems(), 9);
    EXPECT_EQ (fixture.amounts(), juce::StringArray ({ "+0.5000", "-0.2500", "0.0000" }));
    EXPECT_EQ (matrix.getRow (0)->getBounds().getY(), 0);
    EXPECT_EQ (matrix.getRow (2)->getBounds().getY(), 74);
}

TEST (ModulationMatrixComponent, WritesEveryEditThroughTheModel)
{
    ModelFixture fixture;
    auto& matrix = fixture.matrix;
    auto& model = fixture.model;
    fixture.broadcast (model.itemsChanged);
    ASSERT_EQ (matrix.getNumRows(), 3);

    fixture.press ("Add Row");
    ASSERT_EQ (model.getNumItems(), 4);
    // The new entry is the default item, with no source and no destination.
    EXPECT_EQ (model.getItem (3), ModulationMatrixModel::getDefaultItem());

    auto& row = *matrix.getRow (3);
    row.getSourceSelector().setSelectedId (4, true);
    row.getDestinationSelector().setSelectedId (2, true);
    row.getAmountSlider().setValue (0.75, juce::sendNotificationSync);
    // The three edits reached the model without a broadcast or a pump of the message loop.
    EXPECT_EQ (model.getItem (3), (Item { 4, 2, 0.75f }));
    // The model's lookup by destination must keep up with edits, so destination 2 now leads to
    // position 3.
    EXPECT_EQ (model.getItemPositionsForDestination (ModulationMatrixModel::Timing::noteTime, 2),
               juce::Array<int> { 3 });

    // Moves and deletes go to the same places in the model.
    matrix.selectRow (row);
    // Swaps entry 3 with the empty entry 2, in the model as in the rows.
    fixture.press ("Move Up", true);
    EXPECT_EQ (model.getItem (2), (Item { 4, 2, 0.75f }));
    EXPECT_EQ (model.getItem (3), (Item { -1, -1, 0.0f }));
    EXPECT_EQ (matrix.getSelectedRow(), 2);

    fixture.press ("Delete Row");
    EXPECT_EQ (model.getNumItems(), 3);
    EXPECT_EQ (model.getItem (2), (Item { -1, -1, 0.0f }));
    EXPECT_EQ (matrix.getNumRows(), 3);

    // A model detached hears nothing more.
    matrix.setModel (nullptr);
    fixture.press ("Add Row");
    // Detaching keeps the three rows on show, and the click adds a fourth to the widget alone, so
    // rows and entries now differ in number.
    EXPECT_EQ (model.getNumItems(), 3);
    EXPECT_EQ (matrix.getNumRows(), 4);
}

TEST (ModulationMatrixComponent, ShowsEachSourcesLiveValueOnItsRows)
{
    ModelFixture fixture;
    auto& matrix = fixture.matrix;
    fixture.broadcast (fixture.model.itemsChanged);
    // Values are set by source, not by row: source 0 is used by row 0 and source 3 by row 1. Row 2
    // has no source and has to stay at zero.
    fixture.model.setSourceValue (0, 0.6f);
    fixture.model.setSourceValue (3, -0.4f);
    // Live values have a broadcaster of their own, apart from the one that has the rows rebuilt.
    fixture.broadcast (fixture.model.sourceValuesChanged);

    EXPECT_EQ (matrix.getRow (0)->getAmountSlider().getLiveValue(), 0.6f);
    EXPECT_EQ (matrix.getRow (1)->getAmountSlider().getLiveValue(), -0.4f);
    EXPECT_EQ (matrix.getRow (2)->getAmountSlider().getLiveValue(), 0.0f);
}

// The matrix with rows, live values and a selection, in both themes; it is
// drawn wide enough for its "Amount" heading, which is centred for a matrix
// about 950 pixels wide.
TEST (ModulationMatrixComponent, RendersItsRowsAndSelectionInBothThemes)
{
    SharedGuiTheme theme;

    for (const auto* scheme : { "Light", "Dark" })
    {
        // Chosen before the fixture is made, so that the look-and-feel and the widget are built
        // under this theme.
        theme->setTheme (scheme);
        ModelFixture fixture;
        auto& matrix = fixture.matrix;
        matrix.setSize (960, 240);
        // Inserted at position 1, so the row selected below is the one with source 2, whose live
        // value is -0.5.
        fixture.model.addItem ({ 2, -1, 0.8f }, 1, false);
        fixture.broadcast (fixture.model.itemsChanged);
        fixture.model.setSourceValue (0, 0.7f);
        fixture.model.setSourceValue (2, -0.5f);
        fixture.broadcast (fixture.model.sourceValuesChanged);
        // Selected after the broadcasts, since a rebuild of the rows would clear the selection.
        matrix.selectRow (*matrix.getRow (1));

        const auto image = GuiTestSupport::renderComponent (matrix);
        EXPECT_TRUE (GuiTestSupport::saveToGallery (image, juce::String ("ModulationMatrix-") + scheme));
        // The table's corner shows the matrix grey outside its rounded white rim.
        EXPECT_EQ (GuiTestSupport::pixelAt (image, 8, 31), ModulationMatrixComponent::backgroundArgb) << scheme;
        // Eight pixels below the table's top, within its 19-pixel header.
        EXPECT_EQ (GuiTestSupport::pixelAt (image, 20, 31 + 8), ModulationMatrixComponent::headerArgb) << scheme;
        // From the scrolled content to the matrix: 8 + 1 across and 31 + 20 down, for the table's
        // position and the viewport's inside it. Row 1 at y 37 thus lands at 88.
        const auto selected = matrix.getRow (1)->getBoundsInParent().translated (9, 51);
        EXPECT_EQ (GuiTestSupport::pixelAt (image, selected.getX() + 1, selected.getY() + 2),
                   ModulationMatrixComponent::selectedRowArgb)
            << scheme;
    }

    // The last pass left the theme at "Dark", so the default is put back.
    theme->setTheme ("Light");
}

} // namespace ModulationMatrixComponentTest
