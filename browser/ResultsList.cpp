/*
 * Shows content items as tiles that run down columns and scroll sideways, and handles their
 * selection, renaming and deletion. Items are kept as ItemRef entries: the list, the selection,
 * and the current, anchor and range-end items used by the keyboard. Tiles exist just for the
 * columns in or near the view and are made again when the list changes. A change of selection goes
 * to the pane, then to the tiles, then to the listener; on a refresh the selection is read back
 * from the pane, so the two must be kept in step.
 */
#include "browser/ResultsList.h"

#include "framework/content/ItemNames.h"
#include "gui/drawing/ColourContrast.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace
{
const juce::Colour orange { 0xffffa500 };

// Lookup keys for (source, exact name) and (source, name ignoring case): the
// pane's copies, the selection and the listed items are matched through them
// in one pass, not pairwise, so thousands of selected items stay cheap.
std::string exactKey (const ContentSource* source, const juce::String& name)
{
    // The address is written in digits, so the first bar ends it even when the name contains bars
    // itself. A source at address 4096 with the name "Pad" gives "4096|Pad".
    return std::to_string (reinterpret_cast<std::uintptr_t> (source)) + "|" + name.toStdString();
}

std::string caselessKey (const ContentSource* source, const juce::String& name)
{
    return exactKey (source, name.toLowerCase());
}

// The pointers are read unchecked, so the list must hold no nulls, as getSelectedItems ensures. An
// empty list counts as not read-only.
bool anyReadOnly (const juce::Array<ContentItem*>& items)
{
    return std::any_of (items.begin(), items.end(), [] (const ContentItem* item) { return item->isReadOnly(); });
}
} // namespace

//==============================================================================
void ResultsList::Containter::paint (juce::Graphics& g)
{
    g.setColour (list.theme->getColour (ThemeColour::readOnlyBackground));

    for (int x = list.columnWidth; x < getWidth(); x += list.columnWidth)
        g.drawVerticalLine (x, 0.0f, (float) getHeight());
}

//==============================================================================
ResultsList::ResultsList (ContentBrowserHost& browserHost, SelectionPane& itemPane)
    : host (browserHost), pane (itemPane)
{
    viewport.setScrollBarsShown (false, true);
    viewport.setWantsKeyboardFocus (false);
    // The false leaves the container's ownership with this object; the viewport must not delete
    // it.
    viewport.setViewedComponent (&container, false);
    addAndMakeVisible (viewport);
    setWantsKeyboardFocus (true);

    pane.setDeleteAction (
        [this]
        {
            // The counts differ when the pane shows items that the selection does not cover, for
            // example after setItems received a list without them. The edit view then lists the
            // pane's own items while the question is open.
            if (getSelectedItems().size() != pane.getShownItems().size())
                setEditView (true);

            showDeleteConfirmation();
        });
}

ResultsList::~ResultsList()
{
    // The action captures this list, and the pane is merely referenced here and may live longer,
    // so the action is taken back first. The pane must still exist at this point.
    pane.setDeleteAction ({});
    viewport.setViewedComponent (nullptr, false);
    tiles.clear();
}

void ResultsList::ScrollView::visibleAreaChanged (const juce::Rectangle<int>&)
{
    list.updateVisibleTiles();
}

//==============================================================================
void ResultsList::sortListed (std::vector<Listed>& list) const
{
    // Reads the records directly without resolving them, so callers must make sure that they are
    // current: they come fresh from the caller, or have just been resolved or revalidated. Items
    // that compare equal keep their incoming order.
    std::stable_sort (list.begin(), list.end(),
                      [] (const Listed& first, const Listed& second)
                      { return ContentItem::compare (*first.record, *second.record) < 0; });
}

// Replaces the list, then finds the selection again from the pane's copies, because the old record
// pointers may no longer be good. No selection change is notified from here.
void ResultsList::setItems (const juce::Array<ContentItem*>& newItems)
{
    listed.clear();
    listed.reserve ((size_t) newItems.size());

    for (auto* item : newItems)
        if (item != nullptr && item->source != nullptr)
            listed.emplace_back (item);

    sortListed (listed);

    // The selection is what the pane shows, found again among the new items;
    // the exact spelling wins where two items differ only in letter case.
    selection.clear();
    const auto& shown = pane.getShownItems();

    if (! shown.isEmpty())
    {
        std::unordered_map<std::string, int> byExactName, byName;
        byExactName.reserve (listed.size());
        byName.reserve (listed.size());

        // Runs backwards so that the lowest index is written last and wins. If entries 2 and 5
        // share a key, 5 is stored first and then replaced by 2.
        for (int index = (int) listed.size(); --index >= 0;)
        {
            const auto& ref = listed[(size_t) index];
            byExactName[exactKey (ref.source, ref.name)] = index;
            byName[caselessKey (ref.source, ref.name)] = index;
        }

        // Two copies can lead to one entry, such as "Pad" and "pad" when just "Pad" is listed;
        // this flag keeps it from being selected twice.
        std::vector<bool> chosen (listed.size(), false);

        for (const auto& copy : shown)
        {
            auto found = -1;

            if (const auto exact = byExactName.find (exactKey (copy.source, copy.name)); exact != byExactName.end())
                found = exact->second;
            else if (const auto caseless = byName.find (caselessKey (copy.source, copy.name)); caseless != byName.end())
                found = caseless->second;

            if (found >= 0 && ! chosen[(size_t) found])
            {
                chosen[(size_t) found] = true;
                selection.push_back (listed[(size_t) found]);
            }
        }
    }

    // The current item stays as long as the pane shows it under its exact name, even when the new
    // list does not contain it.
    if (! current.isNull()
        && std::none_of (shown.begin(), shown.end(),
                         [this] (const ContentItem& copy) { return current.refersTo (copy); }))
        current = {};

    anchor = current;
    rangeEnd = {};

    // The index was noted by alertWindowResult. With A, B, C, D listed and B and C deleted it is
    // 1, and in the new list A, D that is D. When the end of the list was deleted the index lies
    // past the new end and nothing is selected. The pane is updated too, since the next refresh
    // reads the selection from it.
    if (pendingIndex != -1 && current.isNull())
    {
        // After a deletion the item that took the first deleted item's place
        // is shown selected, in the list and the pane, but not loaded: the
        // user deleted, and loading something else unasked would change the
        // sound behind their back.
        if (pendingIndex < (int) listed.size())
        {
            current = listed[(size_t) pendingIndex];
            selection.assign (1, current);
        }

        anchor = current;
        pendingIndex = -1;
        rebuildTiles();
        updatePane();
        updateTileStates();
        return;
    }

    // Dropped even when unused, so that an old index cannot pick an item in some later list.
    pendingIndex = -1;
    rebuildTiles();
    updateTileStates();
}

// Takes the source out by comparing pointers, without asking the source anything. It has to run
// before the source is deleted, because resolving a leftover reference would read it.
void ResultsList::forgetSource (ContentSource* source)
{
    const auto fromSource = [source] (const ItemRef& ref) { return ref.source == source; };
    listed.erase (std::remove_if (listed.begin(), listed.end(), fromSource), listed.end());
    selection.erase (std::remove_if (selection.begin(), selection.end(), fromSource), selection.end());

    // The item to rename is included because its window may still be open; a cleared reference
    // resolves to null, so a late answer then changes nothing. The menu's item is cleared below
    // for the same reason.
    for (auto* ref : { &current, &anchor, &rangeEnd, &itemToRename })
        if (ref->source == source)
            *ref = {};

    if (menuItem.source == source)
        menuItem = {};

    if (editView)
    {
        // Not rebuilt from the pane: it may still show copies of the source.
        edited.erase (std::remove_if (edited.begin(), edited.end(), fromSource), edited.end());
        tiles.clear();
        firstTileIndex = 0;
        layoutTiles();
    }
    else
    {
        rebuildTiles();
    }
    updateTileStates();
}

// Brings the records of the list, the selection and the keyboard positions up to date, and drops
// the entries whose item is gone.
void ResultsList::revalidate()
{
    // Records that moved are found again through one name table per source,
    // so a deletion among thousands of items costs no search per item.
    std::unordered_map<ContentSource*, std::unordered_map<std::string, ContentItem*>> tables;
    std::vector<Listed> kept;
    kept.reserve (listed.size());

    for (auto& ref : listed)
    {
        if (! ref.isRecordCurrent())
        {
            auto found = tables.find (ref.source);

            if (found == tables.end())
            {
                found = tables.emplace (ref.source, std::unordered_map<std::string, ContentItem*>()).first;

                // Where a source has two records of one name, emplace keeps the first.
                for (auto* record : ref.source->getItems())
                    found->second.emplace (record->name.toStdString(), record);
            }

            const auto match = found->second.find (ref.name.toStdString());
            ref.record = match != found->second.end() ? match->second : nullptr;
        }

        // A record taken from the table passes the check in resolve at once, so just the names
        // missing from the table go on to the source's own search.
        if (ref.resolve() != nullptr)
            kept.push_back (ref);
    }

    // The entries were corrected in place, so with equal sizes both vectors hold the same and the
    // move can be left out.
    if (kept.size() != listed.size())
        listed = std::move (kept);

    const auto gone = [] (ItemRef& ref) { return ref.resolve() == nullptr; };
    selection.erase (std::remove_if (selection.begin(), selection.end(), gone), selection.end());

    for (auto* ref : { &current, &anchor, &rangeEnd })
        if (! ref->isNull() && ref->resolve() == nullptr)
            *ref = {};
}

//==============================================================================
void ResultsList::rebuildTiles()
{
    // Tiles are matched to entries by index alone, so they must all go when the entries change;
    // otherwise updateVisibleTiles would keep old tiles for new items.
    tiles.clear();
    firstTileIndex = 0;

    if (editView)
    {
        // The pane's copies, found in their sources as they are now.
        edited.clear();

        for (const auto& copy : pane.getShownItems())
        {
            ItemRef ref;
            // The record is left null, so resolve looks the item up by name; a copy whose item is
            // gone gets no tile.
            ref.source = copy.source;
            ref.name = copy.name;

            if (ref.resolve() != nullptr)
                edited.push_back (ref);
        }

        sortListed (edited);
    }
    else
    {
        // Must come before the layout, which makes new tiles from these references.
        revalidate();
    }

    layoutTiles();
}

juce::Rectangle<int> ResultsList::getTileBounds (int index) const
{
    // Entries fill a column downwards before the next one starts: with 10 rows, index 23 is in
    // column 2 at row 3, both counted from 0. The lower limit of 1 avoids a division by zero
    // before the first layout.
    const auto rows = juce::jmax (1, rowsPerColumn);
    return { (index / rows) * columnWidth, (index % rows) * rowHeight, columnWidth, rowHeight };
}

void ResultsList::layoutTiles()
{
    const auto height = container.getHeight();

    // Without a height, as before the first resize, there is no row count to work with; resized
    // comes back here later.
    if (height <= 0)
        return;

    // A container lower than one row still shows one row per column.
    rowsPerColumn = juce::jmax (1, height / rowHeight);
    const auto count = (int) getTileRefs().size();
    // Rounds up so that a partly filled column counts: 23 items in rows of 10 give (23 + 9) / 10 =
    // 3 columns.
    const auto columns = (count + rowsPerColumn - 1) / rowsPerColumn;
    container.setSize (columnWidth * columns, height);

    // Tiles that stay may belong to another column now that the row count has changed. A tile's
    // entry index is firstTileIndex plus its place in the vector.
    for (size_t offset = 0; offset < tiles.size(); ++offset)
        tiles[offset]->setBounds (getTileBounds (firstTileIndex + (int) offset));

    updateVisibleTiles();
}

void ResultsList::updateVisibleTiles()
{
    if (rowsPerColumn <= 0)
        return;

    const auto& refs = getTileRefs();
    const auto count = (int) refs.size();
    const auto viewX = viewport.getViewPositionX();
    const auto viewWidth = juce::jmax (viewport.getMaximumVisibleWidth(), viewport.getWidth());
    // One extra column is kept ready on both sides of the view. With columns 200 wide, a view 500
    // wide at x = 450 gives columns 1 to 5; with 10 rows that is entries 10 up to, but not
    // including, 60, cut to the number of entries.
    const auto firstColumn = juce::jmax (0, viewX / columnWidth - 1);
    const auto lastColumn = (viewX + juce::jmax (1, viewWidth) - 1) / columnWidth + 1;
    const auto first = juce::jmin (count, firstColumn * rowsPerColumn);
    const auto end = juce::jmin (count, (lastColumn + 1) * rowsPerColumn);

    // Compares positions, not contents: whoever changes the entries has to clear the tiles first.
    if (first == firstTileIndex && end - first == (int) tiles.size())
        return;

    // Tiles still in view are kept (one may be handling a mouse event).
    std::vector<std::unique_ptr<Item>> kept;
    kept.reserve ((size_t) (end - first));

    for (int index = first; index < end; ++index)
    {
        const auto offset = index - firstTileIndex;

        if (offset >= 0 && offset < (int) tiles.size() && tiles[(size_t) offset] != nullptr)
        {
            kept.push_back (std::move (tiles[(size_t) offset]));
            continue;
        }

        auto tile = std::make_unique<Item> (refs[(size_t) index], *this);
        // A tile scrolled into view takes its state from the keys gathered by the last
        // updateTileStates, which saves a search through the selection.
        tile->selected = editView || selectedKeys.count (exactKey (tile->ref.source, tile->ref.name)) > 0;
        tile->setBounds (getTileBounds (index));
        container.addAndMakeVisible (*tile);
        kept.push_back (std::move (tile));
    }

    // Whatever was not moved into the new vector is deleted here, which also takes those tiles out
    // of the container.
    tiles = std::move (kept);
    firstTileIndex = first;
}

void ResultsList::resized()
{
    viewport.setBounds (4, 4, juce::jmax (0, getWidth() - 8), juce::jmax (0, getHeight() - 4));
    // The scroll bar's height is taken off whether or not the bar shows, so it does not cover the
    // bottom row and the row count does not change when it appears.
    container.setSize (container.getWidth(), juce::jmax (0, viewport.getHeight() - viewport.getScrollBarThickness()));
    layoutTiles();
}

void ResultsList::lookAndFeelChanged()
{
    layoutTiles();
}

// Works out one colour for the background behind the rows from the same colours and the same alpha
// that paint uses. A change to the colours in one of the two is needed in the other as well.
juce::Colour ResultsList::getRowsColour() const
{
    const auto alpha = isEnabled() ? 1.0f : 0.5f;
    auto& look = getLookAndFeel();
    const auto windowId = DefaultLookAndFeel::windowBackgroundColourId;
    const auto window = look.isColourSpecified (windowId) ? look.findColour (windowId)
                                                          : theme->getColour (ThemeColour::windowBackground);
    auto rows =
        ColourContrast::over (theme->getColour (ThemeColour::listBackground).withMultipliedAlpha (alpha), window);
    return editView ? ColourContrast::over (orange.withMultipliedAlpha (alpha), rows) : rows;
}

void ResultsList::paint (juce::Graphics& g)
{
    const auto alpha = isEnabled() ? 1.0f : 0.5f;
    g.setColour (theme->getColour (ThemeColour::listBackground).withMultipliedAlpha (alpha));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);

    if (editView)
    {
        g.setColour (orange.withMultipliedAlpha (alpha));
        // Covers whole rows and leaves the rest at the bottom uncoloured: at height 105 with rows
        // of 20 it fills 5 * 20 = 100.
        g.fillRect (0, 0, getWidth(), (getHeight() / rowHeight) * rowHeight);
    }
}

// Has to follow each change of the selection or of the edit view: it gathers the key set again,
// which tiles made later also rely on, and scrolls to the current item. Just the tiles whose state
// changes are repainted.
void ResultsList::updateTileStates()
{
    selectedKeys.clear();

    for (const auto& ref : selection)
        selectedKeys.insert (exactKey (ref.source, ref.name));

    for (auto& tile : tiles)
    {
        const auto shouldBeSelected = editView || selectedKeys.count (exactKey (tile->ref.source, tile->ref.name)) > 0;

        if (tile->selected != shouldBeSelected)
        {
            tile->selected = shouldBeSelected;
            tile->repaint();
        }
    }

    scrollToSelection();
    repaint();
}

void ResultsList::scrollToSelection()
{
    // The flag works once: it skips this one scroll and clears itself.
    if (keepScroll)
    {
        keepScroll = false;
        return;
    }

    auto currentIndex = -1;

    if (! current.isNull())
    {
        const auto& refs = getTileRefs();

        for (size_t index = 0; index < refs.size() && currentIndex < 0; ++index)
            if (refs[index] == current)
                currentIndex = (int) index;
    }

    // With no current item, or one that has no tile position in this view, the list goes back to
    // its start.
    if (currentIndex < 0)
    {
        viewport.setViewPosition (0, 0);
        return;
    }

    const auto tile = getTileBounds (currentIndex);
    const auto visible = viewport.getViewArea();
    auto x = visible.getX();

    // Scrolls no further than needed to show the whole tile. With 450 to 950 in view, a tile from
    // 800 to 1000 moves the view to 1000 - 500 = 500; a tile already in view moves nothing.
    if (tile.getX() < visible.getX())
        x = tile.getX();
    else if (tile.getRight() > visible.getRight())
        x = tile.getRight() - visible.getWidth();

    viewport.setViewPosition (x, visible.getY());
}

//==============================================================================
int ResultsList::indexOf (const ItemRef& ref) const
{
    // Searches the normal list, even while the edit view shows other entries, and needs the exact
    // name and the same source.
    for (size_t index = 0; index < listed.size(); ++index)
        if (listed[index] == ref)
            return (int) index;

    return -1;
}

int ResultsList::indexOfRecord (const ContentItem* item) const
{
    if (item == nullptr)
        return -1;

    for (size_t index = 0; index < listed.size(); ++index)
        if (listed[index].refersTo (*item))
            return (int) index;

    return -1;
}

bool ResultsList::isSelected (const ItemRef& ref) const
{
    return std::find (selection.begin(), selection.end(), ref) != selection.end();
}

// Neither the pane nor the listener is told; callers do that once the new selection is complete.
void ResultsList::clearSelection()
{
    selection.clear();
    current = anchor = {};

    selectedKeys.clear();

    for (auto& tile : tiles)
        if (std::exchange (tile->selected, editView))
            tile->repaint();
}

void ResultsList::setAnchorAndCurrentToLast()
{
    // The last selected item leads. Clearing the range end makes the next Shift selection start
    // from this item.
    current = anchor = selection.empty() ? ItemRef() : selection.back();
    rangeEnd = {};
}

void ResultsList::updatePane()
{
    pane.setItems (getCurrentItem(), getSelectedItems());
}

void ResultsList::notify()
{
    if (onSelectionChanged)
        onSelectionChanged();
}

ContentItem* ResultsList::getCurrentItem()
{
    return current.resolve();
}

juce::Array<ContentItem*> ResultsList::getSelectedItems()
{
    juce::Array<ContentItem*> records;
    records.ensureStorageAllocated ((int) selection.size());

    // An item its source no longer has is skipped, so the result can be shorter than the
    // selection. The pointers are good until a source changes its list.
    for (auto& ref : selection)
        if (auto* record = ref.resolve())
            records.add (record);

    return records;
}

juce::StringArray ResultsList::getShownNames() const
{
    juce::StringArray names;

    for (const auto& ref : listed)
        names.add (ref.name);

    return names;
}

ContentItem* ResultsList::findShownItem (const juce::String& name)
{
    for (auto& ref : listed)
        if (ItemNames::areSame (ref.name, name))
            if (auto* item = ref.resolve())
                return item;

    return nullptr;
}

juce::StringArray ResultsList::getSelectedNames() const
{
    juce::StringArray names;

    for (const auto& ref : selection)
        names.add (ref.name);

    return names;
}

ResultsList::Item* ResultsList::findTile (const juce::String& itemName) const
{
    // Finds just the tiles that exist now, near the view, and compares names without the source,
    // so the first of two equal names is returned.
    for (auto& tile : tiles)
        if (tile->ref.name == itemName)
            return tile.get();

    return nullptr;
}

//==============================================================================
bool ResultsList::selectItem (ContentItem* item, bool clearOthers, bool notifyChange)
{
    if (clearOthers)
    {
        clearSelection();

        // The pane forgets its items too: the next refresh finds the
        // selection again from the pane, and would bring the old one back.
        if (item == nullptr)
        {
            updatePane();
            updateTileStates();
        }
    }

    if (item == nullptr || item->source == nullptr)
        return false;

    const ItemRef ref (item);
    const auto shown = indexOf (ref) >= 0;

    if (shown)
    {
        const auto found = std::find (selection.begin(), selection.end(), ref);

        if (found == selection.end())
            selection.push_back (ref);
        else if (selection.size() > 1)
            selection.erase (found);
    }
    else if (! isSelected (ref))
    {
        selection.push_back (ref);
    }

    // After a toggle the last remaining item leads: with A, B, C selected, taking out B leaves A,
    // C and makes C current.
    if (shown)
        setAnchorAndCurrentToLast();
    else
        current = anchor = ref;

    updatePane();
    updateTileStates();

    if (notifyChange)
        notify();

    return shown;
}

void ResultsList::selectItems (const juce::Array<ContentItem*>& itemsToSelect, bool clearFirst)
{
    if (clearFirst)
        clearSelection();

    std::unordered_set<std::string> shownKeys, alreadySelected;

    for (const auto& ref : listed)
        shownKeys.insert (exactKey (ref.source, ref.name));

    for (const auto& ref : selection)
        alreadySelected.insert (exactKey (ref.source, ref.name));

    for (auto* item : itemsToSelect)
    {
        if (item == nullptr)
            continue;

        const auto key = exactKey (item->source, item->name);

        // The insert fails for a key that is already there, which drops both items selected before
        // and duplicates in the argument. Items that are not listed are passed over.
        if (shownKeys.count (key) > 0 && alreadySelected.insert (key).second)
            selection.emplace_back (item);
    }

    // When nothing is selected in the end, current becomes null and the pane is emptied.
    setAnchorAndCurrentToLast();
    updatePane();
    updateTileStates();
    notify();
}

// Selects all from the anchor to the item and leaves the anchor in place, so the range can turn
// round. With the anchor at 3, going to 6 selects 3 to 6, and then going to 1 selects 1 to 3.
bool ResultsList::selectRange (ContentItem* item)
{
    const auto index = indexOfRecord (item);

    if (index < 0)
        return false;

    // An anchor that is unset or not listed gives -1, and the range then starts at the first item.
    const auto anchorIndex = juce::jmax (0, indexOf (anchor));
    rangeEnd = listed[(size_t) index];
    selection.clear();

    for (int position = juce::jmin (index, anchorIndex); position <= juce::jmax (index, anchorIndex); ++position)
        selection.push_back (listed[(size_t) position]);

    current = rangeEnd;
    updatePane();
    updateTileStates();
    notify();
    return true;
}

void ResultsList::selectAll()
{
    selection.assign (listed.begin(), listed.end());

    // An existing current item is kept, so the pane goes on showing it as the primary one; the
    // first item leads when there was none.
    if (current.isNull() && ! listed.empty())
        current = anchor = listed.front();

    updatePane();
    updateTileStates();
    notify();
}

void ResultsList::deselectAll()
{
    clearSelection();
    // The pane must be emptied as well, or the next setItems would bring the selection back from
    // its copies.
    pane.setItems (nullptr, {});
    updateTileStates();
    notify();
}

bool ResultsList::moveSelection (bool extend, int step, bool noClamp)
{
    if (step == 0 || listed.empty())
        return false;

    // A Shift range goes on from its moving end, not from the current selection's start. When the
    // start is not listed its index is -1, so a step of 1 reaches the first item.
    const auto& start = rangeEnd.isNull() ? current : rangeEnd;
    auto index = indexOf (start) + step;

    // With 25 items and 10 rows, a step right from 22 aims at 32: clamped it stops at 24, and with
    // noClamp nothing moves.
    if (! noClamp)
        index = juce::jlimit (0, (int) listed.size() - 1, index);

    if (index < 0 || index >= (int) listed.size())
        return false;

    auto* record = listed[(size_t) index].resolve();

    if (record == nullptr)
        return false;

    if (extend)
        return selectRange (record);

    // Pressing a key against the end of the list lands on the current item again; it is then not
    // selected anew, so the listener is not called.
    if (listed[(size_t) index] != current)
        selectItem (record, true, true);

    return true;
}

void ResultsList::setEditView (bool on)
{
    if (on == editView)
        return;

    if (on)
    {
        // With one shown item or none, the edit view is refused as long as something is selected
        // here.
        if (pane.getShownItems().size() <= 1 && ! selection.empty())
            return;

        editView = true;
    }
    else
    {
        editView = false;
    }

    rebuildTiles();
    updateTileStates();
    repaint();
}

//==============================================================================
bool ResultsList::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    const auto shift = modifiers.isShiftDown();
    const auto code = key.getKeyCode();

    // The comma makes the result true whether or not the selection moved, so an arrow key at the
    // end of the list is not handed on to a parent.
    if (code == juce::KeyPress::downKey)
        return moveSelection (shift, 1, false), true;

    if (code == juce::KeyPress::upKey)
        return moveSelection (shift, -1, false), true;

    // Right on the last column moves to the last item unless Shift is held;
    // Left on the first column does nothing.
    if (code == juce::KeyPress::rightKey)
        return moveSelection (shift, juce::jmax (1, rowsPerColumn), shift), true;

    if (code == juce::KeyPress::leftKey)
        return moveSelection (shift, -juce::jmax (1, rowsPerColumn), true), true;

    if (code == juce::KeyPress::returnKey && modifiers.isCtrlDown())
    {
        auto* item = getCurrentItem();

        if (item != nullptr && ! item->isReadOnly())
            showRenameWindow (item);

        return true;
    }

    if (modifiers.isCommandDown() && ! shift && (code == 'A' || code == 'a'))
        return selectAll(), true;

    if (code == juce::KeyPress::deleteKey)
    {
        const auto selected = getSelectedItems();

        // One read-only item among the selected ones is enough to keep the question from being
        // asked; the key still counts as handled.
        if (! selected.isEmpty() && ! anyReadOnly (selected))
            showDeleteConfirmation();

        return true;
    }

    return false;
}

//==============================================================================
juce::PopupMenu ResultsList::createItemMenu (Item* tile)
{
    const auto selected = getSelectedItems();
    const auto readOnly = anyReadOnly (selected);
    // The test for an empty selection is needed because all_of is true for an empty range.
    const auto attributes = ! selected.isEmpty()
                            && std::all_of (selected.begin(), selected.end(),
                                            [] (ContentItem* item) { return item->usesUserAttributes(); });
    auto* tileItem = tile != nullptr ? tile->ref.resolve() : nullptr;

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (selectAllId, "Select All");
    // Rename works on the item under the mouse, while the other actions work on the selection, so
    // it is offered just while at most one item is selected.
    menu.addItem (renameId, "Rename", tileItem != nullptr && ! tileItem->isReadOnly() && selected.size() <= 1);
    menu.addItem (deleteId, selected.size() >= 2 ? "Delete items" : "Delete", ! readOnly);
    menu.addSeparator();
    menu.addItem (pinId, "Pin", attributes);
    menu.addItem (unpinId, "Unpin", attributes);
    menu.addSeparator();
    menu.addItem (setFavoriteId, "Set favorite", attributes);
    menu.addItem (clearFavoriteId, "Clear favorite", attributes);
    return menu;
}

void ResultsList::showItemMenu (Item* tile)
{
    // The item is kept as a reference, not as the tile, because scrolling or a refresh can delete
    // the tile before the menu answers.
    menuItem = tile != nullptr ? tile->ref : ItemRef();
    juce::Component::SafePointer<ResultsList> safeThis (this);
    createItemMenu (tile).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (tile),
                                         [safeThis] (int result)
                                         {
                                             if (safeThis != nullptr)
                                                 safeThis->itemMenuResult (result);
                                         });
}

void ResultsList::itemMenuResult (int result)
{
    switch (result)
    {
        case pinId:
        case unpinId:
            for (auto* item : getSelectedItems())
                item->setPinned (result == pinId);
            break;
        case setFavoriteId:
        case clearFavoriteId:
            for (auto* item : getSelectedItems())
                item->setFavorite (result == setFavoriteId);
            break;
        case selectAllId: selectAll(); break;
        case renameId: showRenameWindow (menuItem.resolve()); break;
        case deleteId: showDeleteConfirmation(); break;
        // A menu closed without a choice returns 0 and ends here.
        default: break;
    }

    for (auto& tile : tiles)
        tile->updateButtons();
}

void ResultsList::showRenameWindow (ContentItem* item)
{
    if (item == nullptr || item->source == nullptr)
        return;

    // The old window goes first, so an answer can be matched to the one window that is open. The
    // item is kept by name because its record may move in the meantime.
    renameWindow.reset();
    itemToRename = ItemRef (item);
    renameWindow =
        Norvik::InputTextWindow::show (this, "Rename item", "Enter new name:", item->name, item->source->getItemNames(),
                                       "Item already exists.", false, std::make_unique<FileNameInputFilter>(), nullptr);
}

void ResultsList::showDeleteConfirmation()
{
    deleteWindow.reset();
    deleteWindow = Norvik::AlertWindow::showOkCancel (this, "Delete confirmation",
                                                      "Do you want to delete selected files?", nullptr);
}

// Tells the two questions apart by the window's address; an answer from any other window changes
// nothing.
void ResultsList::alertWindowResult (Norvik::AlertWindow* window, int code)
{
    if (window != nullptr && window == deleteWindow.get())
    {
        deleteWindow.reset();

        if (code == Norvik::AlertWindow::okResult)
        {
            // Copies: each removal changes the source's list under the records.
            std::vector<ItemRef> doomed (selection.begin(), selection.end());
            auto lowest = (int) listed.size();
            auto allListed = true;

            for (const auto& ref : doomed)
            {
                const auto index = indexOf (ref);
                allListed = allListed && index >= 0;
                // The smallest index is the place where the next item moves up: deleting 4, 2 and
                // 7 gives 2. An item that is not listed yields -1, and no index is noted then.
                lowest = juce::jmin (lowest, index);
            }

            if (allListed && ! doomed.empty())
                pendingIndex = lowest;

            for (auto& ref : doomed)
                if (auto* record = ref.resolve())
                    record->remove();

            // The current item and the pane must be empty before onItemsDeleted: setItems uses the
            // noted index just while current is null, and would otherwise look for the deleted
            // items.
            clearSelection();
            pane.setItems (nullptr, {});

            if (onItemsDeleted)
                onItemsDeleted();
        }

        // Also done when the user cancels, as the delete action may have turned the edit view on
        // for the question.
        setEditView (false);
    }
    else if (window != nullptr && window == renameWindow.get())
    {
        // The text is taken out before the window that holds it is deleted.
        const auto text = renameWindow->getText().trim();
        renameWindow.reset();
        auto* item = itemToRename.resolve();

        if (code == Norvik::AlertWindow::okResult && item != nullptr)
        {
            // A copy, because rename changes the name in the record and the references below are
            // still to be found by the old one.
            const auto oldName = item->name;

            if (item->rename (text))
            {
                const auto renamed = ItemRef (item);

                for (auto* refs : { &listed, &selection })
                    for (auto& ref : *refs)
                        if (ref.refersTo (*item) || (ref.source == renamed.source && ref.name == oldName))
                            ref = renamed;

                for (auto* ref : { &current, &anchor, &rangeEnd })
                    if (ref->source == renamed.source && ref->name == oldName)
                        *ref = renamed;

                // The records must be current before the sort reads them; the new name can then
                // move the item to another place, so the tiles are made again.
                revalidate();
                sortListed (listed);
                rebuildTiles();
                updateTileStates();
                pane.renameItem (renamed.source, oldName, renamed.name);

                if (onItemRenamed)
                    onItemRenamed (item, oldName);
            }
        }

        itemToRename = {};
    }

    // Gives the keyboard back to the list after the window closes, so the arrow keys go on
    // working; a hidden list cannot take the focus.
    if (isShowing())
        grabKeyboardFocus();
}
