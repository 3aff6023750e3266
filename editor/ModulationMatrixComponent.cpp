/*
 * Keeps a list of row widgets and one selected position, and turns button clicks, row edits and
 * model broadcasts into changes of them. Edits reach an attached model by position, so the rows
 * have to stand in the same order as its entries. What the model changes by itself comes back
 * through its broadcasters, which either rebuild the rows or refresh their live values. After rows
 * are added, removed or moved, layoutRows has to renumber them, and updateSelection then passes
 * the selected position on to them.
 */
#include "editor/ModulationMatrixComponent.h"

#include "gui/drawing/DrawingHelpers.h"

namespace
{
constexpr int buttonRowX = 5, buttonRowY = 4;
constexpr int tableX = 8, gapBelowButtons = 3, tableMargin = 8;
// The viewport's content never gets shorter than the table less its header
// and frame, so that the rows' grey fills the table.
constexpr int contentHeightReserve = 21;
constexpr float outlineCorner = 8.0f, outlineThickness = 3.0f;
} // namespace

ModulationMatrixComponent::ModulationMatrixComponent (const juce::String& name)
    : juce::Component (name), table (std::make_unique<Table>()), sourceMenu ("controllerChoiceMenu")
{
    for (auto* button : { &addButton, &deleteButton, &upButton, &downButton })
    {
        button->setSize (buttonSize, buttonSize);
        button->addListener (this);
        buttonRow.addAndMakeVisible (button);
    }

    addAndMakeVisible (buttonRow);
    addAndMakeVisible (*table);

    // The item id is the source number itself, so a row's getSelectedId can be used directly as a
    // source and to pick a destination menu.
    for (int source = 0; source < ModulationMatrixModel::numSources; ++source)
        sourceMenu.addItem (source, ModulationMatrixModel::getSourceName (source), false, true);

    lookAndFeelChanged();
    // JUCE calls resized only when the size changes, so this places the buttons and the table even
    // before any bounds are set.
    resized();
}

ModulationMatrixComponent::~ModulationMatrixComponent()
{
    // Takes the matrix off the model's broadcasters, which would otherwise keep a pointer to a
    // deleted listener.
    setModel (nullptr);

    for (auto* button : { &addButton, &deleteButton, &upButton, &downButton })
        button->removeListener (this);

    // The rows go before the table they sit in.
    rows.clear();
}

void ModulationMatrixComponent::readFromXml (const juce::XmlElement& element, Skin& skin)
{
    GUIController::readFromXml (element, skin);

    if (element.hasTagName ("ModulationMatrix"))
        setBounds (element.getIntAttribute ("x"), element.getIntAttribute ("y"), element.getIntAttribute ("w"),
                   element.getIntAttribute ("h"));

    repaint();
}

void ModulationMatrixComponent::setModel (ModulationMatrixModel* newModel)
{
    if (newModel == model)
        return;

    if (model != nullptr)
    {
        model->sourceValuesChanged.removeChangeListener (this);
        model->itemsChanged.removeChangeListener (this);
    }

    model = newModel;

    if (model != nullptr)
    {
        model->sourceValuesChanged.addChangeListener (this);
        model->itemsChanged.addChangeListener (this);
    }
}

juce::Button* ModulationMatrixComponent::findButton (const juce::String& buttonName) noexcept
{
    for (auto* button : { &addButton, &deleteButton, &upButton, &downButton })
        if (button->getName() == buttonName)
            return button;

    return nullptr;
}

const PopupMenuEx& ModulationMatrixComponent::getDestinationMenu (int source) const noexcept
{
    // The array has one slot more than there are sources: source 4 gives slot 4, while -1 or 12
    // gives slot 9, so the index stays in range.
    const auto isSource = juce::isPositiveAndBelow (source, ModulationMatrixModel::numSources);
    return destinationMenus[(size_t) (isSource ? source : ModulationMatrixModel::numSources)];
}

//==============================================================================
void ModulationMatrixComponent::resized()
{
    buttonRow.setTopLeftPosition (buttonRowX, buttonRowY);
    const auto tableY = buttonRow.getBottom() + gapBelowButtons;
    // With the button row ending at 28, a matrix of 400 by 300 gets a table at y 31, 384 wide and
    // 261 high.
    table->setBounds (tableX, tableY, getWidth() - 2 * tableMargin, getHeight() - tableY - tableMargin);
    // Comes last because the content's minimum height is taken from the table's new height.
    layoutRows();
}

void ModulationMatrixComponent::paint (juce::Graphics& g)
{
    DrawingHelpers::fillOutlinedBox (g, getLocalBounds(), juce::Colour (backgroundArgb), juce::Colours::black,
                                     outlineCorner, outlineThickness);
}

void ModulationMatrixComponent::parentHierarchyChanged()
{
    // A component without a look and feel of its own uses its parent's, so a new parent can bring
    // a different one.
    lookAndFeelChanged();
}

void ModulationMatrixComponent::mouseDown (const juce::MouseEvent&)
{
    if (selectedRow == -1)
        return;

    selectedRow = -1;
    updateSelection();
}

void ModulationMatrixComponent::layoutRows()
{
    auto& content = table->getContent();
    // In a table 261 high the content is at least 240: three rows need 111 and get 240, ten rows
    // need 370 and get 370.
    content.setSize (content.getWidth(),
                     juce::jmax (rows.size() * rowHeight, table->getHeight() - contentHeightReserve));

    for (int index = 0; index < rows.size(); ++index)
    {
        auto* row = rows.getUnchecked (index);
        row->setBounds (0, rowHeight * index, content.getWidth(), rowHeight);
        // rowChanged writes to the model at this index, so a stale number would change another
        // row's entry.
        row->setRowIndex (index);
    }
}

//==============================================================================
void ModulationMatrixComponent::buttonClicked (juce::Button* button)
{
    // The command modifier turns a move of the selection into a move of the
    // selected row; the click carries no modifiers of its own.
    const auto command = juce::ModifierKeys::getCurrentModifiers().isCommandDown();

    if (button == &addButton)
        addRowClicked();
    else if (button == &deleteButton)
        deleteSelectedRow();
    else if (button == &upButton)
        command ? moveSelectedRow (-1) : moveSelection (-1);
    else if (button == &downButton)
        command ? moveSelectedRow (1) : moveSelection (1);
}

void ModulationMatrixComponent::addRowClicked()
{
    const auto& item = ModulationMatrixModel::getDefaultItem();
    auto& row = createRow (item);

    // -1 appends the entry, which matches the new row's place at the end of the list.
    if (model != nullptr)
        model->addItem (item, -1, true);

    setRowMenus (row);
    layoutRows();
    updateSelection();
}

void ModulationMatrixComponent::deleteSelectedRow()
{
    // Also covers the state without a selection, -1.
    if (! juce::isPositiveAndBelow (selectedRow, rows.size()))
        return;

    if (model != nullptr)
        model->removeItem (selectedRow);

    // The list owns its rows, so this deletes the widget as well.
    rows.remove (selectedRow);
    layoutRows();

    // Deleting row 4 of rows 0..4 leaves four rows and selects 3; deleting the only row gives -1,
    // no selection.
    if (selectedRow >= rows.size())
        selectedRow = rows.size() - 1;

    updateSelection();
}

void ModulationMatrixComponent::moveSelectedRow (int direction)
{
    const auto target = selectedRow + direction;

    // The ends do not wrap: row 0 moved up has target -1 and stays where it is.
    if (! juce::isPositiveAndBelow (selectedRow, rows.size()) || ! juce::isPositiveAndBelow (target, rows.size()))
        return;

    if (model != nullptr)
        model->moveItem (selectedRow, target);

    rows.move (selectedRow, target);
    layoutRows();
    // The selection follows the moved row, so repeated clicks carry the same row further.
    selectedRow = target;
    updateSelection();
    table->repaint();
}

void ModulationMatrixComponent::moveSelection (int direction)
{
    // From no selection, down selects the first row; up needs a row above.
    const auto target = selectedRow + direction;

    if (target < 0 || target >= rows.size())
        return;

    selectedRow = target;
    updateSelection();
}

void ModulationMatrixComponent::selectRow (Row& row)
{
    // A row that is not in the list gives -1, which clears the selection.
    const auto index = rows.indexOf (&row);

    if (index == selectedRow)
        return;

    selectedRow = index;
    updateSelection();
}

void ModulationMatrixComponent::updateSelection()
{
    // Goes through all rows so that the one selected before is switched off too; -1 matches none.
    for (int index = 0; index < rows.size(); ++index)
        rows.getUnchecked (index)->setSelected (index == selectedRow);
}

//==============================================================================
ModulationMatrixComponent::Row& ModulationMatrixComponent::createRow (const ModulationMatrixModel::Item& item)
{
    auto* row = new Row (*this);
    row->setItem (item);
    // This only makes the row a child of the content; ownership goes to the list in the next step.
    table->getContent().addAndMakeVisible (row);
    return *rows.add (row);
}

void ModulationMatrixComponent::setRowMenus (Row& row)
{
    row.getSourceSelector().setMenu (sourceMenu, false);
    // The choice of destinations depends on the source the row shows, so the menus are set again
    // after each change of a row.
    row.getDestinationSelector().setMenu (getDestinationMenu (row.getSourceSelector().getSelectedId()), false);
}

void ModulationMatrixComponent::rowChanged (Row& row)
{
    if (model != nullptr)
        model->setItem (row.getRowIndex(), row.getItem());

    setRowMenus (row);
}

void ModulationMatrixComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (model == nullptr)
        return;

    if (source == &model->sourceValuesChanged)
        refreshLiveValues();
    else if (source == &model->itemsChanged)
        rebuildRows();
}

void ModulationMatrixComponent::refreshLiveValues()
{
    if (model == nullptr)
        return;

    for (auto* row : rows)
    {
        const auto source = row->getSourceSelector().getSelectedId();

        // A row without a valid source is skipped and its slider is left as it is.
        if (juce::isPositiveAndBelow (source, ModulationMatrixModel::numSources))
            row->getAmountSlider().setLiveValue (model->getSourceValue (source));
    }
}

void ModulationMatrixComponent::rebuildRows()
{
    if (model == nullptr)
        return;

    // Deletes the row widgets, so a pointer obtained earlier from getRow must not be used after a
    // rebuild.
    rows.clear();

    {
        // The owner may change the entries from another thread meanwhile.
        const juce::ScopedLock held (model->getLock());

        // Both calls take the model's lock again, which works because a juce::CriticalSection is
        // re-entrant; holding it around the loop keeps the count and the entries consistent.
        for (int index = 0; index < model->getNumItems(); ++index)
            createRow (model->getItem (index));
    }

    layoutRows();

    // After a rebuild the old position may hold a different entry, so the selection is dropped.
    if (selectedRow != -1)
    {
        selectedRow = -1;
        updateSelection();
    }

    for (auto* row : rows)
        setRowMenus (*row);

    // The rows are new, so they get the current source values now and not only at the next
    // broadcast.
    refreshLiveValues();
}
