#pragma once

#include "gui/dialogs/ModalComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The program's own popup menu: a copyable tree of items (id, text, tick,
    enabled, optional sub-menu) drawn by the program on the editor's modal
    layer. A click on an enabled plain item or outside the windows is
    reported later, never inside the mouse handler, to the listeners (last
    registered first), so a listener may delete or rebuild the menu, or show
    it again.

    The tree passes (depths, owners and the derived enabled and ticked
    flags) run after every copy and every addSubMenu; a menu shown with a
    tree whose depths were never set gets them when it is shown.

    Message thread only. */
class PopupMenuEx : public juce::AsyncUpdater
{
public:
    class PopupMenuComponent;
    class Window;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void popupMenuItemChosen (PopupMenuEx* menu, int id, bool ticked) = 0;
        virtual void popupMenuDismissed (PopupMenuEx*) {}
    };

    struct Item
    {
        Item (PopupMenuEx* owner, int id, const juce::String& text, const juce::String& shortText, bool ticked,
              bool enabled, const PopupMenuEx* subMenu = nullptr);
        Item (const Item& other, PopupMenuEx* owner);

        PopupMenuEx* owner;
        int id;
        juce::String text, shortText;
        bool ticked, enabled;
        bool hasTickedItem = false, hasEnabledItem = false;
        std::unique_ptr<PopupMenuEx> subMenu;
    };

    static constexpr int rowHeight = 16;
    static constexpr int subMenuDelayMs = 100;

    explicit PopupMenuEx (const juce::String& title = {});
    PopupMenuEx (const PopupMenuEx& other);
    PopupMenuEx& operator= (const PopupMenuEx& other);
    ~PopupMenuEx() override;

    void addItem (int id, const juce::String& text, bool ticked = false, bool enabled = true);
    /** Appends an item that opens a copy of the sub-menu, then runs the tree
        passes. */
    void addSubMenu (const juce::String& text, const PopupMenuEx& subMenu);
    void setItemTicked (int id, bool ticked, bool untickOthers);
    /** The first plain item with the id, depth first; null when none. */
    Item* findItem (int id) const;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Placement: juce::Justification::bottom (below the area) or ::right
        (beside it). The target must lie inside a ModalComponent::Desktop. */
    void showAt (juce::Component* target, juce::Rectangle<int> area, juce::Justification placement);
    bool isShowing() const noexcept { return component != nullptr; }
    PopupMenuComponent* getMenuComponent() const noexcept { return component.get(); }
    /** In the menu component's coordinates; empty when not shown. */
    juce::Rectangle<int> getTargetArea() const;
    juce::String getTargetComponentName() const;

    const juce::String& getTitle() const noexcept { return title; }
    int getDepth() const noexcept { return depth; }
    int getNumItems() const noexcept { return items.size(); }
    Item* getItem (int index) const noexcept { return items[index]; }
    int getPlacement() const noexcept { return placement; }

    bool roundTicks = true;
    bool ticksOnRight = true;

    void handleAsyncUpdate() override;

    void updateDepths (int newDepth);
    bool updateEnabledItems();
    bool updateTickedItems();

private:
    friend class Window;
    friend class PopupMenuComponent;

    void copyItemsFrom (const PopupMenuEx& other);
    void runTreePasses();
    void untickAllBut (int id);
    void repaintShown();
    void closeComponent();

    juce::Array<Listener*> listeners;
    juce::String title;
    int depth = 0;
    juce::OwnedArray<Item> items;
    std::unique_ptr<PopupMenuComponent> component;
    juce::Component::SafePointer<juce::Component> target;
    int placement = juce::Justification::bottom;
    juce::Rectangle<int> targetArea;
    bool itemChosen = false, chosenTicked = false, dismissed = false;
    int chosenId = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PopupMenuEx)
};

/** The layer that covers the whole modal desktop while a menu shows: a
    stack of windows, the root menu's at the bottom, each further one a
    deeper sub-menu. A click on it, outside every window, dismisses. */
class PopupMenuEx::PopupMenuComponent : public ModalComponent, public juce::Timer
{
public:
    explicit PopupMenuComponent (PopupMenuEx& rootMenu);
    ~PopupMenuComponent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void updatePosition() override;

    /** Wants the menu as the deepest one shown: at once, or after the
        sub-menu delay unless another request comes first. */
    void requestMenu (PopupMenuEx* menu, juce::Rectangle<int> anchor, int placement, bool immediately);
    virtual void openPendingMenu();
    /** Deletes the windows and opens the root menu's again: the menu's items
        changed under them. */
    void reopen();

    int getNumWindows() const noexcept { return windows.size(); }
    Window* getWindow (int index) const noexcept { return windows[index]; }
    PopupMenuEx* getPendingMenu() const noexcept { return pendingMenu; }
    PopupMenuEx* getDeepestMenu() const noexcept { return deepestMenu; }
    bool isWaitingToOpen() const { return isTimerRunning(); }
    void stopWaiting() { stopTimer(); }

private:
    friend class PopupMenuEx;
    friend class Window;

    void timerCallback() override;
    void showMenu (PopupMenuEx* menu);
    bool closeTopWindow();
    void openWindow (PopupMenuEx* menu);
    void clearWindows();

    juce::OwnedArray<Window> windows;
    PopupMenuEx& root;
    PopupMenuEx* pendingMenu = nullptr;
    PopupMenuEx* deepestMenu = nullptr;
    juce::Rectangle<int> anchor;
    int nextPlacement = juce::Justification::bottom;
};

/** One drawn level of an open menu. Rows are 16 pixels high below a
    4-pixel top margin; the row under the mouse is counted from y = 6.
    Colours are the look-and-feel's menu colours (juce::PopupMenu's ids), so
    the menu follows the theme like JUCE's own menus: background, text, the
    highlighted row and its text; a disabled row's text at half alpha; a
    black outline. */
class PopupMenuEx::Window : public juce::Component
{
public:
    static constexpr juce::uint32 outlineArgb = 0xff000000;

    Window (PopupMenuComponent& owner, PopupMenuEx& menu);

    void measure();
    /** The item row at a local y, or -1 off the rows. */
    int rowAt (int y) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;

    PopupMenuEx& getMenu() const noexcept { return menu; }
    const juce::Font& getFont() const noexcept { return font; }
    Item* getHoveredItem() const noexcept { return hoveredItem; }
    Item* getLastItemUnderMouse() const noexcept { return lastItem; }

private:
    void hover (int y);

    PopupMenuComponent& owner;
    PopupMenuEx& menu;
    juce::Font font;
    Item* hoveredItem = nullptr;
    Item* lastItem = nullptr;
};
