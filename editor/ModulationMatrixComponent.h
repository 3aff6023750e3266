#pragma once

#include "editor/ModulationMatrixModel.h"
#include "gui/dialogs/PopupMenuEx.h"
#include "gui/widgets/ComboBoxEx.h"
#include "gui/widgets/ComponentRow.h"
#include "gui/widgets/GUIController.h"
#include "gui/widgets/ModulationSlider.h"
#include "gui/widgets/TextDisplay.h"
#include "gui/widgets/ToolbarDrawableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

/** The modulation matrix of a skin (element "ModulationMatrix"): a table of
    rows, each routing a source to a destination with a bipolar amount,
    under a row of buttons that add a row, delete the selected one and move
    the selection (with JUCE's command modifier held, Ctrl on this platform:
    the selected row itself) up or down.

    Without a model the rows live only here and change no sound; that is how
    every skin would get it in this program, which attaches no model, and
    why the product's own skins hold no matrix. With a
    model attached (setModel) every edit is written through it, and the
    rows follow its two broadcasters: itemsChanged rebuilds them from its
    entries, sourceValuesChanged shows each source's live value on the
    amount sliders. The destination menus stay empty until an owner fills
    them.

    Colours are the matrix's own fixed greys (it looks the same in every
    theme); the header's font is the embedded bold face that stands for
    "Tahoma". Message thread only. */
class ModulationMatrixComponent : public GUIController,
                                  public juce::Component,
                                  public juce::Button::Listener,
                                  public juce::ChangeListener
{
public:
    class Row;
    class Table;

    static constexpr int rowHeight = 37;
    static constexpr int headerHeight = 19;
    static constexpr int buttonSize = 24;
    static constexpr juce::uint32 backgroundArgb = 0xffc5c5c5;
    static constexpr juce::uint32 oddRowArgb = 0xffa3a3a3;
    static constexpr juce::uint32 selectedRowArgb = 0xffd09b59;
    static constexpr juce::uint32 headerArgb = 0xff5b5b5b;
    /** Ids of the toolkit icons on the four buttons. */
    static constexpr int addRowIcon = 13, deleteRowIcon = 14, moveUpIcon = 6, moveDownIcon = 5;

    explicit ModulationMatrixComponent (const juce::String& name);
    ~ModulationMatrixComponent() override;

    /** The common controller attributes, then, for a "ModulationMatrix"
        element, the bounds from "x", "y", "w" and "h" (0 when absent). */
    void readFromXml (const juce::XmlElement& element, Skin& skin) override;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void parentHierarchyChanged() override;
    /** A press outside the rows clears the selection. */
    void mouseDown (const juce::MouseEvent& event) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Attaches a model (not owned; null detaches): the matrix listens to
        its broadcasters and writes every edit through it. The rows follow
        it from its next itemsChanged. The model must outlive the matrix or
        be detached first. */
    void setModel (ModulationMatrixModel* newModel);
    ModulationMatrixModel* getModel() const noexcept { return model; }

    void addRowClicked();
    /** The selection stays on the same position, which then holds the next
        row (the last one when the deleted row was last). */
    void deleteSelectedRow();
    /** Moves the selected row itself one place up (-1) or down (+1). */
    void moveSelectedRow (int direction);
    void selectRow (Row& row);
    void updateSelection();
    void layoutRows();
    /** A row's selector or slider changed: the model hears it, then the row
        gets the menus of its (maybe new) source. */
    void rowChanged (Row& row);
    void refreshLiveValues();
    void rebuildRows();

    int getSelectedRow() const noexcept { return selectedRow; }
    int getNumRows() const noexcept { return rows.size(); }
    Row* getRow (int index) const noexcept { return rows[index]; }
    Table& getTable() noexcept { return *table; }
    const ComponentRow& getButtonRow() const noexcept { return buttonRow; }
    /** "Add Row", "Delete Row", "Move Up" or "Move Down"; null otherwise. */
    juce::Button* findButton (const juce::String& buttonName) noexcept;
    const PopupMenuEx& getSourceMenu() const noexcept { return sourceMenu; }
    /** The menu of a source's destinations; the tenth for any other id. */
    const PopupMenuEx& getDestinationMenu (int source) const noexcept;

private:
    Row& createRow (const ModulationMatrixModel::Item& item);
    void setRowMenus (Row& row);
    void moveSelection (int direction);

    ModulationMatrixModel* model = nullptr;
    int selectedRow = -1;
    ComponentRow buttonRow { ComponentRow::Direction::horizontal, ComponentRow::Alignment::start,
                             ComponentRow::Gap (0) };
    ToolbarDrawableButton addButton { "Add Row", addRowIcon };
    ToolbarDrawableButton deleteButton { "Delete Row", deleteRowIcon };
    ToolbarDrawableButton upButton { "Move Up", moveUpIcon };
    ToolbarDrawableButton downButton { "Move Down", moveDownIcon };
    juce::OwnedArray<Row> rows;
    std::unique_ptr<Table> table;
    PopupMenuEx sourceMenu;
    std::array<PopupMenuEx, ModulationMatrixModel::numSources + 1> destinationMenus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationMatrixComponent)
};

/** One entry: source and destination selectors, the amount slider and the
    amount as text ("+0.5000"). A press on it, its selectors or its slider
    selects it. */
class ModulationMatrixComponent::Row : public juce::Component,
                                       public ComboBoxEx::Listener,
                                       public juce::Slider::Listener
{
public:
    explicit Row (ModulationMatrixComponent& owner);
    ~Row() override;

    /** Shows the item without telling anybody. */
    void setItem (const ModulationMatrixModel::Item& item);
    /** What the row shows, the amount clamped to -1..1. */
    ModulationMatrixModel::Item getItem() const;
    void updateAmountText();

    void setSelected (bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }
    void setRowIndex (int index);
    int getRowIndex() const noexcept { return rowIndex; }

    ComboBoxEx& getSourceSelector() noexcept { return sourceSelector; }
    ComboBoxEx& getDestinationSelector() noexcept { return destinationSelector; }
    ModulationSlider& getAmountSlider() noexcept { return amountSlider; }
    TextDisplay& getAmountText() noexcept { return amountText; }

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void comboBoxExChanged (ComboBoxEx& box) override;
    void sliderValueChanged (juce::Slider* slider) override;

    /** "+" for a positive amount, then exactly four decimals. */
    static juce::String formatAmount (float amount);

private:
    ModulationMatrixComponent& owner;
    bool selected = false;
    int rowIndex = 0;
    ComboBoxEx sourceSelector, destinationSelector;
    ModulationSlider amountSlider;
    TextDisplay amountText { {}, {} };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Row)
};

/** The rows' frame: a header, a viewport over the rows and, in front, a
    shape that rounds the corners. */
class ModulationMatrixComponent::Table : public juce::Component
{
public:
    /** Holds the rows; every child takes its width. */
    class ViewportComponent : public juce::Component
    {
    public:
        void resized() override;
        void paint (juce::Graphics& g) override;
    };

    /** Paints the matrix's grey outside a rounded rectangle and its white
        outline; clicks go through it. */
    class Shape : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override;
    };

    class Header : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override;
    };

    Table();
    ~Table() override;

    void resized() override;

    juce::Viewport& getViewport() noexcept { return viewport; }
    ViewportComponent& getContent() noexcept { return content; }
    Header& getHeader() noexcept { return header; }

private:
    juce::Viewport viewport;
    ViewportComponent content;
    Shape shape;
    Header header;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Table)
};
