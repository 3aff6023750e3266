/*
 * Keeps a tree of menu items and shows it as a stack of windows on a layer over the target. showAt
 * readies the tree and shows the layer, whose visibilityChanged opens the root's window; hovering
 * over rows then asks the layer to open or close deeper windows after a delay. A click merely sets
 * flags on the root and triggers an async update, in which the layer is closed and the listeners
 * are called. Windows hold raw pointers to menus and items, so they have to go before the items
 * do.
 */
#include "gui/dialogs/PopupMenuEx.h"

#include "gui/drawing/DrawingHelpers.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"

namespace
{
constexpr int topMarginPixels = 4;
constexpr int rowPickOffsetPixels = 6;
constexpr int extraWidthPixels = 36;
constexpr int bottomOverlapPixels = 24;
constexpr int subMenuGapPixels = 5;
constexpr float cornerSize = 1.5f;
} // namespace

//==============================================================================
PopupMenuEx::Item::Item (PopupMenuEx* itemOwner, int itemId, const juce::String& itemText,
                         const juce::String& itemShortText, bool isTicked, bool isEnabled, const PopupMenuEx* menu)
    : owner (itemOwner),
      id (itemId),
      text (itemText),
      shortText (itemShortText.isEmpty() ? itemText : itemShortText),
      ticked (isTicked),
      enabled (isEnabled),
      subMenu (menu != nullptr ? std::make_unique<PopupMenuEx> (*menu) : nullptr)
{
}

// Copies the whole branch, since cloning the sub-menu copies its items in turn. The owner comes
// from the caller because other.owner still names the menu copied from.
PopupMenuEx::Item::Item (const Item& other, PopupMenuEx* itemOwner)
    : owner (itemOwner),
      id (other.id),
      text (other.text),
      shortText (other.shortText),
      ticked (other.ticked),
      enabled (other.enabled),
      hasTickedItem (other.hasTickedItem),
      hasEnabledItem (other.hasEnabledItem),
      subMenu (other.subMenu != nullptr ? std::make_unique<PopupMenuEx> (*other.subMenu) : nullptr)
{
}

//==============================================================================
PopupMenuEx::PopupMenuEx (const juce::String& menuTitle) : title (menuTitle)
{
}

// Listeners, target, placement and the open layer are not taken over: the copy starts hidden and
// unheard.
PopupMenuEx::PopupMenuEx (const PopupMenuEx& other)
    : roundTicks (other.roundTicks), ticksOnRight (other.ticksOnRight), title (other.title)
{
    copyItemsFrom (other);
    // The copy counts as a root for now; when it becomes a sub-menu, the passes of the menu that
    // takes it in number it again.
    updateDepths (0);
    updateEnabledItems();
    updateTickedItems();
}

PopupMenuEx& PopupMenuEx::operator= (const PopupMenuEx& other)
{
    // copyItemsFrom clears this menu's items before it reads the other's, so self-assignment would
    // lose them all.
    if (&other == this)
        return *this;

    // The windows point at the items about to go: they go first, and a shown
    // menu opens again on the new items.
    if (component != nullptr)
        component->clearWindows();

    title = other.title;
    roundTicks = other.roundTicks;
    ticksOnRight = other.ticksOnRight;
    copyItemsFrom (other);
    updateDepths (0);
    updateEnabledItems();
    updateTickedItems();

    if (component != nullptr)
        component->reopen();

    return *this;
}

PopupMenuEx::~PopupMenuEx()
{
    // juce::AsyncUpdater must not be destroyed with an update pending. A click not yet reported is
    // dropped here.
    cancelPendingUpdate();
    // The windows point at the items: they go first.
    component.reset();
    items.clear();
}

void PopupMenuEx::copyItemsFrom (const PopupMenuEx& other)
{
    // Deletes the old items and their sub-menus, so pointers from findItem or getItem are dead
    // after this.
    items.clear();

    for (const auto* item : other.items)
        items.add (new Item (*item, this));
}

// Starts from the menu's own depth rather than 0, so a sub-menu that is changed in place keeps its
// level.
void PopupMenuEx::runTreePasses()
{
    updateDepths (depth);
    updateEnabledItems();
    updateTickedItems();
}

// Runs no passes, so the derived flags of the items above can lag until the passes next run.
void PopupMenuEx::addItem (int id, const juce::String& text, bool ticked, bool enabled)
{
    items.add (new Item (this, id, text, {}, ticked, enabled));
}

void PopupMenuEx::addSubMenu (const juce::String& text, const PopupMenuEx& subMenu)
{
    // The id 0 and the enabled flag are fillers: lookups descend into the sub-menu instead of
    // comparing this id, and paint takes the enabled look from hasEnabledItem.
    items.add (new Item (this, 0, text, {}, false, true, &subMenu));
    runTreePasses();
}

// Numbers the levels, root 0, its sub-menus 1, theirs 2. showMenu compares these numbers to decide
// which windows to close.
void PopupMenuEx::updateDepths (int newDepth)
{
    depth = newDepth;

    for (auto* item : items)
    {
        item->owner = this;

        if (item->subMenu != nullptr)
            item->subMenu->updateDepths (newDepth + 1);
    }
}

bool PopupMenuEx::updateEnabledItems()
{
    // An empty menu yields false, so the item that opens it is drawn as disabled.
    bool any = false;

    for (auto* item : items)
    {
        // The recursive call stands left of || on purpose: with any first, one enabled item would
        // short-circuit the rest and leave later sub-menus with stale flags.
        if (item->subMenu != nullptr)
            any = (item->hasEnabledItem = item->subMenu->updateEnabledItems()) || any;
        else
            any = item->enabled || any;
    }

    return any;
}

bool PopupMenuEx::updateTickedItems()
{
    bool any = false;

    for (auto* item : items)
    {
        // Same order as in updateEnabledItems, for the same reason; the stored flag makes paint
        // fill the arrow of a row with a tick somewhere below it.
        if (item->subMenu != nullptr)
            any = (item->hasTickedItem = item->subMenu->updateTickedItems()) || any;
        else
            any = item->ticked || any;
    }

    return any;
}

// Works on the whole tree under this menu, so untickOthers also clears ticks in other sub-menus.
// Items sharing the id all get the new state, and an id that matches nothing clears the plain
// items' ticks when untickOthers is set.
void PopupMenuEx::setItemTicked (int id, bool ticked, bool untickOthers)
{
    for (auto* item : items)
    {
        if (item->subMenu != nullptr)
            item->subMenu->setItemTicked (id, ticked, untickOthers);
        else if (item->id == id)
            item->ticked = ticked;
        else if (untickOthers)
            item->ticked = false;
    }

    updateTickedItems();
    repaintShown();
}

// A sub-menu's own item never matches, even for id 0. The pointer lasts until the items are
// replaced.
PopupMenuEx::Item* PopupMenuEx::findItem (int id) const
{
    for (auto* item : items)
    {
        if (item->subMenu != nullptr)
        {
            if (auto* found = item->subMenu->findItem (id))
                return found;
        }
        else if (item->id == id)
        {
            return item;
        }
    }

    return nullptr;
}

void PopupMenuEx::addListener (Listener* listener)
{
    // A listener added twice is still called once per event.
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void PopupMenuEx::removeListener (Listener* listener)
{
    listeners.removeAllInstancesOf (listener);
}

// The component belongs to the menu that showAt was called on, so for sub-menus inside its tree
// this does nothing and the root's call does the repainting.
void PopupMenuEx::repaintShown()
{
    if (component != nullptr)
        component->repaint();
}

void PopupMenuEx::showAt (juce::Component* targetComponent, juce::Rectangle<int> area, juce::Justification where)
{
    if (targetComponent == nullptr)
        return;

    // A sub-menu put into the tree without the passes would carry depth 0,
    // like the root, and opening it would never find the window to replace.
    runTreePasses();

    if (component == nullptr)
        component = std::make_unique<PopupMenuComponent> (*this);
    else if (component->isVisible())
        component->hideModal();

    // Target, placement and area must be stored before the layer is shown, because
    // visibilityChanged reads them to place the first window. addChildComponent leaves the layer's
    // visibility alone.
    target = targetComponent;
    targetComponent->addChildComponent (*component);
    placement = where.getFlags();
    targetArea = area;
    component->showAt ({ 0, 0 }, targetComponent);
}

juce::Rectangle<int> PopupMenuEx::getTargetArea() const
{
    if (component == nullptr || target == nullptr)
        return {};

    // An area without width or height stands for the whole target.
    const auto area = targetArea.getWidth() > 0 && targetArea.getHeight() > 0 ? targetArea : target->getLocalBounds();
    return component->getLocalArea (target.getComponent(), area);
}

juce::String PopupMenuEx::getTargetComponentName() const
{
    return target != nullptr ? target->getName() : juce::String();
}

// Deletes the layer together with its windows, so it must not run inside one of their mouse
// handlers; handleAsyncUpdate calls it after those have returned.
void PopupMenuEx::closeComponent()
{
    if (component == nullptr)
        return;

    component->hideModal();
    component.reset();
}

void PopupMenuEx::handleAsyncUpdate()
{
    // When both flags were set before the update came, the choice wins and the dismissal is
    // dropped.
    const bool chosen = itemChosen;

    if (! chosen && ! dismissed)
        return;

    // Flags and layer are cleared before the first listener is called, so a listener that shows
    // the menu again does not have it closed afterwards.
    itemChosen = false;
    dismissed = false;
    closeComponent();

    // A listener may delete this menu, or remove listeners: the walk re-reads
    // the count before each call and ends when the menu is gone.
    const juce::WeakReference<PopupMenuEx> alive (this);
    // Copied to locals, so that all listeners get the same values even if one of them changes the
    // menu's state.
    const auto id = chosenId;
    const auto ticked = chosenTicked;

    for (int index = listeners.size();;)
    {
        // With three listeners the index runs 2, 1, 0. If the first call removes two of them, the
        // next index is min (2, 1) - 1 = 0, still inside the array.
        index = juce::jmin (index, listeners.size()) - 1;

        if (index < 0)
            return;

        if (chosen)
            listeners.getUnchecked (index)->popupMenuItemChosen (this, id, ticked);
        else
            listeners.getUnchecked (index)->popupMenuDismissed (this);

        if (alive == nullptr)
            return;
    }
}

//==============================================================================
PopupMenuEx::PopupMenuComponent::PopupMenuComponent (PopupMenuEx& rootMenu) : root (rootMenu)
{
}

PopupMenuEx::PopupMenuComponent::~PopupMenuComponent()
{
    stopTimer();
    clearWindows();
}

void PopupMenuEx::PopupMenuComponent::clearWindows()
{
    // A waiting request may point at a menu about to be deleted, so the timer stops and both menu
    // pointers are cleared along with the windows.
    stopTimer();
    removeAllChildren();
    windows.clear();
    pendingMenu = nullptr;
    deepestMenu = nullptr;
}

void PopupMenuEx::PopupMenuComponent::mouseDown (const juce::MouseEvent&)
{
    // Keeps a waiting sub-menu from opening between the click and the async close.
    stopTimer();
    root.dismissed = true;
    root.triggerAsyncUpdate();
}

void PopupMenuEx::PopupMenuComponent::visibilityChanged()
{
    // Runs on hiding as well, so a hidden layer keeps no windows and no waiting request.
    clearWindows();

    if (! isVisible())
        return;

    pendingMenu = &root;
    anchor = root.getTargetArea();
    nextPlacement = root.placement;
    openPendingMenu();
}

void PopupMenuEx::PopupMenuComponent::reopen()
{
    clearWindows();

    // The layer's visibility has not changed, so JUCE would not make this call itself.
    if (isVisible())
        visibilityChanged();
}

void PopupMenuEx::PopupMenuComponent::updatePosition()
{
    setBounds (getAvailableArea());
}

void PopupMenuEx::PopupMenuComponent::requestMenu (PopupMenuEx* menu, juce::Rectangle<int> newAnchor, int newPlacement,
                                                   bool immediately)
{
    // The latest request replaces a waiting one, and startTimer begins the delay anew, so a
    // sub-menu opens once the mouse has rested on its row.
    pendingMenu = menu;
    anchor = newAnchor;
    nextPlacement = newPlacement;

    // The wanted menu is already on top, so a request for another one, left by a row the mouse
    // merely crossed, is cancelled.
    if (menu == deepestMenu)
        stopTimer();
    else if (immediately)
        openPendingMenu();
    else
        startTimer (subMenuDelayMs);
}

void PopupMenuEx::PopupMenuComponent::openPendingMenu()
{
    stopTimer();
    showMenu (pendingMenu);
}

void PopupMenuEx::PopupMenuComponent::timerCallback()
{
    // JUCE timers repeat until stopped; this one should fire once per request.
    stopTimer();
    showMenu (pendingMenu);
}

void PopupMenuEx::PopupMenuComponent::showMenu (PopupMenuEx* menu)
{
    if (menu == nullptr)
        return;

    // Closes windows from the top until the wanted menu is found or a shallower one is on top.
    // With depths 0, 1 and 2 open, asking for another depth 1 menu closes two windows and opens
    // one on the root; asking for the open depth 1 menu closes just the last.
    while (! windows.isEmpty())
    {
        const auto& shown = windows.getLast()->getMenu();

        if (&shown == menu)
            return;

        if (shown.depth < menu->depth)
            break;

        // The root's window stays: a menu as shallow as the root that is not
        // the root has no place in this stack.
        if (! closeTopWindow())
            return;
    }

    openWindow (menu);
}

bool PopupMenuEx::PopupMenuComponent::closeTopWindow()
{
    if (windows.isEmpty() || &windows.getLast()->getMenu() == &root)
        return false;

    windows.removeLast();
    deepestMenu = windows.isEmpty() ? nullptr : &windows.getLast()->getMenu();
    return true;
}

void PopupMenuEx::PopupMenuComponent::openWindow (PopupMenuEx* menu)
{
    auto* window = new Window (*this, *menu);
    // Set before the size is read: a changed look and feel triggers lookAndFeelChanged, which
    // picks the font and measures the window again.
    window->setLookAndFeel (&getLookAndFeel());

    const auto area = getAvailableArea();
    const auto width = window->getWidth();
    const auto height = window->getHeight();
    int x = 0, y = 0;

    // Beside the anchor, or on its left when the right side is too narrow: with an anchor from 100
    // to 220, a width of 90 and an area of 300, 310 does not fit and x becomes 10. Placements
    // other than right and bottom leave x and y at 0.
    if (nextPlacement == juce::Justification::right)
    {
        x = anchor.getRight() + width <= area.getWidth() ? anchor.getRight() : anchor.getX() - width;
        y = anchor.getY();
    }
    else if (nextPlacement == juce::Justification::bottom)
    {
        const auto left = juce::jmax (0, anchor.getX());
        x = left + width <= area.getWidth() ? left : area.getWidth() - width;
        y = anchor.getBottom();
    }

    // Moves an overhanging window up until it ends 24 pixels below its first top: y 560 and height
    // 72 in an area 600 high give y 512.
    if (y + height > area.getHeight())
        y = y - height + bottomOverlapPixels;

    window->setTopLeftPosition (x, y);
    windows.add (window);
    addAndMakeVisible (window);
    deepestMenu = menu;
}

//==============================================================================
PopupMenuEx::Window::Window (PopupMenuComponent& menuComponent, PopupMenuEx& shownMenu)
    : owner (menuComponent), menu (shownMenu)
{
    lookAndFeelChanged();
}

void PopupMenuEx::Window::measure()
{
    int widest = 0;

    for (const auto* item : menu.items)
        widest = juce::jmax (widest, font.getStringWidth (item->text));

    // Three rows with a widest text of 80 give 116 by 56; an empty menu gives 36 by 8.
    setSize (widest + extraWidthPixels, rowHeight * menu.items.size() + 2 * topMarginPixels);
}

int PopupMenuEx::Window::rowAt (int y) const
{
    // Division truncates toward zero, so y 0 to 5 also pick row 0. Row 0 lasts up to y 21 and row
    // 1 starts at 22, two pixels below where it is drawn.
    const auto row = (y - rowPickOffsetPixels) / rowHeight;
    return row >= 0 && row < menu.items.size() ? row : -1;
}

void PopupMenuEx::Window::hover (int y)
{
    const auto row = rowAt (y);
    auto* item = row >= 0 ? menu.items[row] : nullptr;

    // A plain item asks for this window's own menu, which closes deeper windows after the delay.
    // The anchor is 5 pixels wider on both sides: a window from 100 to 216 gives 95 to 221, so a
    // sub-menu keeps a gap on either side.
    if (item != nullptr)
        owner.requestMenu (
            item->subMenu != nullptr ? item->subMenu.get() : &menu,
            { getX() - subMenuGapPixels, getY() + rowHeight * row, getWidth() + 2 * subMenuGapPixels, rowHeight },
            juce::Justification::right, false);

    if (item != hoveredItem || item != lastItem)
    {
        hoveredItem = item;
        lastItem = item;
        repaint();
    }
}

void PopupMenuEx::Window::mouseMove (const juce::MouseEvent& event)
{
    hover (event.y);
}

void PopupMenuEx::Window::mouseEnter (const juce::MouseEvent& event)
{
    hover (event.y);
}

void PopupMenuEx::Window::mouseExit (const juce::MouseEvent&)
{
    // lastItem is kept, so the row that led to a sub-menu stays highlighted while the mouse is in
    // the other window.
    if (hoveredItem != nullptr)
    {
        hoveredItem = nullptr;
        repaint();
    }
}

void PopupMenuEx::Window::mouseDown (const juce::MouseEvent& event)
{
    const auto row = rowAt (event.y);

    if (row < 0)
        return;

    auto* item = menu.items[row];

    if (item->subMenu != nullptr)
    {
        hover (event.y);
        return;
    }

    // A click on a disabled item is swallowed and the menu stays open.
    if (! item->enabled)
        return;

    owner.stopTimer();
    auto& root = owner.root;
    // The id and the tick state at the click are copied to the root, not the item, which may be
    // gone when the update runs. The tick is not toggled here.
    root.itemChosen = true;
    root.chosenId = item->id;
    root.chosenTicked = item->ticked;
    root.triggerAsyncUpdate();
}

void PopupMenuEx::Window::lookAndFeelChanged()
{
    // Under another look and feel the font stays as it was.
    if (auto* defaultLook = dynamic_cast<DefaultLookAndFeel*> (&getLookAndFeel()))
        font = defaultLook->getPopupMenuItemFont();

    measure();
    repaint();
}

void PopupMenuEx::Window::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    DrawingHelpers::fillOutlinedBox (g, getLocalBounds(), findColour (juce::PopupMenu::backgroundColourId),
                                     juce::Colour (outlineArgb), cornerSize, 1.0f);
    g.setFont (font);

    for (int row = 0; row < menu.items.size(); ++row)
    {
        const auto* item = menu.items[row];
        const auto top = topMarginPixels + rowHeight * row;
        const auto highlighted = item == hoveredItem || item == lastItem;

        if (highlighted)
            DrawingHelpers::fillRoundedRectangle (g, { 1, top, width - 2, rowHeight },
                                                  findColour (juce::PopupMenu::highlightedBackgroundColourId),
                                                  cornerSize);

        const auto enabled = item->subMenu != nullptr ? item->hasEnabledItem : item->enabled;
        const auto rowText =
            findColour (highlighted ? juce::PopupMenu::highlightedTextColourId : juce::PopupMenu::textColourId);
        const auto textColour = enabled ? rowText : rowText.withMultipliedAlpha (0.5f);
        g.setColour (textColour);

        if (item->subMenu != nullptr)
        {
            juce::Path arrow;
            arrow.addTriangle (0.0f, 0.5f, 7.0f, 3.5f, 0.0f, 6.5f);
            // For row 0, top is 4 and the arrow spans y 8.5 to 14.5 within the row's 4 to 20.
            arrow.applyTransform (juce::AffineTransform::translation ((float) (width - 14), (float) (8 + top - 4)));
            g.strokePath (arrow, juce::PathStrokeType (1.0f));

            if (item->hasTickedItem)
                g.fillPath (arrow);
        }

        if (item->ticked)
        {
            const auto tickX = menu.ticksOnRight ? width - 12 : 7;
            const juce::Rectangle<float> box ((float) tickX, (float) (9 + top - 4), 5.0f, 5.0f);

            if (menu.roundTicks)
                g.fillEllipse (box);
            else
                g.fillRect (box);
        }

        g.setColour (textColour);
        // With ticks on the left the text starts at 22, clear of the mark at 7 to 12; otherwise it
        // starts at 6.
        g.drawText (item->text, juce::Rectangle<int> (menu.ticksOnRight ? 6 : 22, 3 + top - 4, width - 12, rowHeight),
                    juce::Justification::centredLeft, false);
    }
}
