#pragma once

#include "browser/ContentBrowserHost.h"
#include "browser/ItemRef.h"
#include "browser/SelectionPane.h"
#include "gui/dialogs/AlertWindow.h"
#include "gui/dialogs/InputTextWindow.h"
#include "gui/theme/GlobalGuiTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

// The middle pane of the content browser: the items that pass the filters as
// tiles of 20 px, top to bottom, then in further columns to the right, in
// natural name order, scrolling horizontally. Selection by click, Shift
// (range from the anchor), Cmd (toggle, Ctrl on this platform) and keys; a
// menu per tile; renaming and deleting through the program's dialogs; pin and
// favourite buttons on tiles of sources that keep them; dragging the
// selection (as files into other programs too) and files dropped for import.
// It loads nothing itself: the owner loads the current item on
// onSelectionChanged.
//
// Only the columns in view (and one more on each side) have tile components:
// a keystroke in the search field over thousands of items must not build a
// component per item. Scrolling makes the tiles of the columns coming into
// view; everything else about tiles behaves as if all existed.
//
// Items are held by source and name (ItemRef). The record pointers of the
// last setItems are only read while their source still holds them under the
// same name, so a reload, a deletion, a saved or imported item (which may
// grow the source's list into new memory) never leads to a stale read;
// whatever the list lost is found again by name or dropped. The owner calls
// forgetSource before deleting a source. Message thread only.
class ResultsList : public juce::Component,
                    public Norvik::AlertWindow::Caller,
                    public juce::FileDragAndDropTarget,
                    public juce::DragAndDropContainer
{
public:
    static constexpr int rowHeight = 20;
    // What a pointer must travel, or how long the button must be held,
    // before a press on a tile becomes a drag.
    static constexpr int dragDistancePx = 21;
    static constexpr int dragDelayMs = 125;
    // The drag image names this many items, then "+ n more".
    static constexpr int dragImageMaximumNames = 5;
    // The description every item drag carries.
    static constexpr int dragDescription = 123;

    enum MenuIds
    {
        pinId = 1,
        unpinId = 2,
        setFavoriteId = 5,
        clearFavoriteId = 6,
        selectAllId = 10,
        renameId = 11,
        deleteId = 12
    };

    class Item;

    // The viewport, which tells the list when its visible area moves.
    class ScrollView : public juce::Viewport
    {
    public:
        explicit ScrollView (ResultsList& owner) : list (owner) {}
        void visibleAreaChanged (const juce::Rectangle<int>& area) override;

    private:
        ResultsList& list;
    };

    // The container the viewport shows: paints the lines between columns.
    class Containter : public juce::Component
    {
    public:
        explicit Containter (ResultsList& owner) : list (owner) {}
        void paint (juce::Graphics& g) override;

    private:
        ResultsList& list;
    };

    ResultsList (ContentBrowserHost& host, SelectionPane& pane);
    ~ResultsList() override;

    std::function<void()> onSelectionChanged;
    std::function<void()> onItemDoubleClicked;
    std::function<void (ContentItem*, const juce::String& oldName)> onItemRenamed;
    std::function<void()> onItemsDeleted;
    // Called with the drag image just before a drag is handed to JUCE.
    std::function<void (const juce::Image&)> onDragStarting;

    // The pointers are read now: they must be current records of their sources.
    void setItems (const juce::Array<ContentItem*>& newItems);
    bool selectItem (ContentItem* item, bool clearOthers, bool notify);
    void selectItems (const juce::Array<ContentItem*>& itemsToSelect, bool clearFirst);
    bool selectRange (ContentItem* item);
    void selectAll();
    void deselectAll();
    bool moveSelection (bool extend, int step, bool noClamp);
    void scrollToSelection();
    void setEditView (bool on);
    bool isEditView() const noexcept { return editView; }

    // Drops every item and reference of the source, which is about to be
    // deleted; nothing of it is read afterwards.
    void forgetSource (ContentSource* source);

    // Records as they are now: null or empty when the sources lost them.
    ContentItem* getCurrentItem();
    juce::Array<ContentItem*> getSelectedItems();
    int getNumSelected() const noexcept { return (int) selection.size(); }
    // The shown items' names in list order.
    juce::StringArray getShownNames() const;
    // The first shown item of that name (any letter case); null for none.
    ContentItem* findShownItem (const juce::String& name);
    juce::StringArray getSelectedNames() const;
    int getNumShown() const noexcept { return (int) listed.size(); }

    void showItemMenu (Item* tile);
    // The tile's menu as it would open (for the handler and tests).
    juce::PopupMenu createItemMenu (Item* tile);
    void itemMenuResult (int result);
    void showRenameWindow (ContentItem* item);
    void showDeleteConfirmation();
    Norvik::InputTextWindow* getRenameWindow() const noexcept { return renameWindow.get(); }
    Norvik::AlertWindow* getDeleteWindow() const noexcept { return deleteWindow.get(); }

    // The drag image of the selection; invalid for an empty selection.
    juce::Image createDragImage();
    // Starts a drag of the selection; false when there is none or drags are off.
    bool startItemDrag();

    // What lies behind the tiles, opaque: the list's fill over the window, in
    // edit view with the edit colour over it.
    juce::Colour getRowsColour() const;

    int getRowsPerColumn() const noexcept { return rowsPerColumn; }
    int getColumnWidth() const noexcept { return columnWidth; }
    Containter& getContainer() noexcept { return container; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    // The tiles that exist now (those of the columns in view), in list order.
    int getNumTiles() const noexcept { return (int) tiles.size(); }
    Item* getTile (int index) const noexcept
    {
        return index >= 0 && index < (int) tiles.size() ? tiles[(size_t) index].get() : nullptr;
    }
    // The position in the list of the first tile that exists.
    int getFirstTileIndex() const noexcept { return firstTileIndex; }
    Item* findTile (const juce::String& itemName) const;

    bool keepScroll = false;

    // juce::Component
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    // Norvik::AlertWindow::Caller
    void alertWindowResult (Norvik::AlertWindow* window, int code) override;
    // juce::FileDragAndDropTarget
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    // juce::DragAndDropContainer: exports the selection into the instance's
    // temporary folder and offers the copies that landed inside it.
    bool shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details,
                                               juce::StringArray& files, bool& canMoveFiles) override;

private:
    friend class Item;

    // A listed item: its reference and where it sits in the list.
    using Listed = ItemRef;

    void sortListed (std::vector<Listed>& list) const;
    void rebuildTiles();
    void layoutTiles();
    // Makes the tiles of the columns in view and drops the others.
    void updateVisibleTiles();
    const std::vector<Listed>& getTileRefs() const noexcept { return editView ? edited : listed; }
    juce::Rectangle<int> getTileBounds (int index) const;
    void updateTileStates();
    // Finds listed records again after the sources changed; drops the lost.
    void revalidate();
    int indexOf (const ItemRef& ref) const;
    int indexOfRecord (const ContentItem* item) const;
    bool isSelected (const ItemRef& ref) const;
    void clearSelection();
    void setAnchorAndCurrentToLast();
    void updatePane();
    void notify();

    SharedGuiTheme theme;
    ContentBrowserHost& host;
    SelectionPane& pane;
    ScrollView viewport { *this };
    Containter container { *this };
    std::vector<std::unique_ptr<Item>> tiles;
    int firstTileIndex = 0;
    std::unordered_set<std::string> selectedKeys;
    bool editView = false;
    std::vector<Listed> listed;
    // The pane's items while in edit view.
    std::vector<Listed> edited;
    std::vector<ItemRef> selection;
    ItemRef current, rangeEnd, anchor;
    int pendingIndex = -1;
    ItemRef menuItem;
    std::unique_ptr<Norvik::AlertWindow> deleteWindow;
    std::unique_ptr<Norvik::InputTextWindow> renameWindow;
    ItemRef itemToRename;
    int rowsPerColumn = 0;
    int columnWidth = 200;
    juce::Point<int> dragImageOffset;

    JUCE_DECLARE_NON_COPYABLE (ResultsList)
};

// One tile: the item's name, and pin and favourite buttons for sources
// that keep them (shown while set or under the mouse).
class ResultsList::Item : public juce::Component
{
public:
    Item (const ItemRef& reference, ResultsList& owner);

    const ItemRef& getRef() const noexcept { return ref; }
    bool isSelected() const noexcept { return selected; }
    juce::DrawableButton& getPinButton() noexcept { return pinButton; }
    juce::DrawableButton& getFavoriteButton() noexcept { return favoriteButton; }
    bool hasAttributeButtons() const noexcept { return withAttributes; }

    struct Colours
    {
        juce::Colour fill, text;
    };
    // What the tile paints (its fill may be transparent) with or without the
    // mouse over it.
    Colours getColours (bool hovered) const;

    // The x where the name's area ends.
    int getTextRight() const;
    void updateButtons();

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    friend class ResultsList;

    bool isMouseOverTileOrButtons() const;
    void setButtonImages();

    ResultsList& list;
    ItemRef ref;
    bool selected = false;
    bool dragStarted = false;
    bool selectionChangedOnDown = false;
    bool withAttributes = false;
    // Followed through enter and exit, the buttons' included (moving onto a
    // button leaves the tile, then enters the button, which reports here).
    bool mouseOver = false;
    juce::DrawableButton pinButton { {}, juce::DrawableButton::ImageFitted };
    juce::DrawableButton favoriteButton { {}, juce::DrawableButton::ImageFitted };

    JUCE_DECLARE_NON_COPYABLE (Item)
};
