/*
 * Opens popup menus on a 400 by 300 desktop and plays the mouse by calling the handlers of the
 * menu's windows and covering layer. A click only notes a result; handleUpdateNowIfNeeded or the
 * message loop later delivers it to the listeners, last added first. Sub-menus likewise wait for a
 * delay, which the tests cut short with openPendingMenu. A PopupMenuEx holds the items and the
 * listeners, while its PopupMenuComponent exists for the time it is shown, with window 0 for the
 * root and further windows for open sub-menus. Several tests copy, assign or delete a menu in the
 * middle of this to check that no stale pointer is followed.
 */
#include "gui/dialogs/PopupMenuEx.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace PopupMenuExTest
{

namespace
{
/** The editor's part: the modal desktop the menu covers. */
struct Desktop : juce::Component, ModalComponent::Desktop
{
    juce::Rectangle<int> getDesktopSize() override { return getLocalBounds(); }
    void paint (juce::Graphics& g) override { g.fillAll (findColour (juce::ResizableWindow::backgroundColourId)); }
};

// Writes into a log shared by several recorders, so the order of delivery can be read from it. The
// log is held by reference and has to outlive the recorder.
struct Recorder : PopupMenuEx::Listener
{
    Recorder (std::vector<std::string>& sharedLog, std::string recorderName) : log (sharedLog), name (recorderName) {}

    void popupMenuItemChosen (PopupMenuEx*, int id, bool ticked) override
    {
        // The entry is written before onCall, which may delete the menu. The menu pointer is left
        // unused for the same reason.
        log.push_back (name + " chose " + std::to_string (id) + (ticked ? " ticked" : ""));

        if (onCall)
            onCall();
    }

    void popupMenuDismissed (PopupMenuEx*) override
    {
        log.push_back (name + " dismissed");

        if (onCall)
            onCall();
    }

    std::vector<std::string>& log;
    std::string name;
    std::function<void()> onCall;
};

struct Fixture
{
    Fixture()
    {
        desktop.setLookAndFeel (&lookAndFeel);
        desktop.setSize (400, 300);
        target.setName ("box");
        target.setBounds (50, 40, 100, 20);
        desktop.addAndMakeVisible (target);
    }

    // Detaches the look before the members go, so the desktop does not refer to it while being
    // destroyed.
    ~Fixture() { desktop.setLookAndFeel (nullptr); }

    // An empty area stands for the whole target. The returned component belongs to the menu, so
    // the reference holds only while the menu is shown.
    PopupMenuEx::PopupMenuComponent& show (PopupMenuEx& menu, juce::Rectangle<int> area = {},
                                           juce::Justification placement = juce::Justification::bottom)
    {
        menu.showAt (&target, area, placement);
        return *menu.getMenuComponent();
    }

    // Members are destroyed from last to first: the target leaves the desktop, then the desktop
    // goes, and the look it draws with goes last. Keep this order.
    DefaultLookAndFeel lookAndFeel;
    Desktop desktop;
    juce::Component target;
};

// The position is local to the component. The same event also serves mouseMove and mouseExit,
// since the handler that is called decides what happens.
juce::MouseEvent eventAt (juce::Component& component, int x, int y)
{
    const juce::Point<float> position ((float) x, (float) y);
    return WidgetTestSupport::makeEvent (component, WidgetTestSupport::Mouse::down, position,
                                         juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), position, 1);
}

// The middle of a row, as the window counts rows.
int rowY (int row)
{
    // Rows start below a border of 4 pixels and are 16 high, so 8 more reaches the middle: row 1
    // gives 4 + 16 + 8 = 28.
    return 4 + PopupMenuEx::rowHeight * row + 8;
}

void hoverRow (PopupMenuEx::Window& window, int row)
{
    window.mouseMove (eventAt (window, 10, rowY (row)));
}

void clickRow (PopupMenuEx::Window& window, int row)
{
    window.mouseDown (eventAt (window, 10, rowY (row)));
}

/** One, More > (Five, Six disabled), Seven disabled. */
PopupMenuEx makeTree()
{
    // This local dies at the return, so addSubMenu has to store a copy of it in the tree.
    PopupMenuEx more ("more");
    more.addItem (5, "Five");
    more.addItem (6, "Six", false, false);

    PopupMenuEx menu ("tree");
    // The third argument ticks the item and the fourth enables it. The sub-menu's own row carries
    // no id that findItem could match.
    menu.addItem (1, "One", true);
    menu.addSubMenu ("More", more);
    menu.addItem (7, "Seven", false, false);
    return menu;
}
} // namespace

TEST (PopupMenuEx, CopiesCarryTheTreeAndItsDerivedFlagsButNoListenersOrShownState)
{
    Fixture fixture;
    auto tree = makeTree();
    std::vector<std::string> log;
    Recorder recorder (log, "r");
    tree.addListener (&recorder);
    fixture.show (tree);

    // Copied while the original is on screen, yet the copy is not showing. Title and placement
    // come along, the latter being the one last given to showAt.
    const PopupMenuEx copy (tree);
    EXPECT_FALSE (copy.isShowing());
    EXPECT_EQ (copy.getTitle(), "tree");
    EXPECT_EQ (copy.getPlacement(), juce::Justification::bottom);
    ASSERT_EQ (copy.getNumItems(), 3);
    auto* more = copy.getItem (1)->subMenu.get();
    ASSERT_NE (more, nullptr);
    EXPECT_EQ (more->getDepth(), 1);
    // Owner pointers must lead to the copy's own menus. Had they been copied as they were, they
    // would dangle once the original is gone.
    EXPECT_EQ (more->getItem (0)->owner, more);
    EXPECT_EQ (copy.getItem (0)->owner, &copy);
    // Flags on a sub-menu's row sum up what lies inside: Five is enabled, and neither Five nor Six
    // is ticked.
    EXPECT_TRUE (copy.getItem (1)->hasEnabledItem);
    EXPECT_FALSE (copy.getItem (1)->hasTickedItem);
    EXPECT_EQ (copy.getItem (0)->shortText, "One");

    // A copy hears nothing of the original's listeners.
    PopupMenuEx shownCopy (tree);
    fixture.show (shownCopy);
    clickRow (*shownCopy.getMenuComponent()->getWindow (0), 0);
    // Forces the delivery at once, so an empty log means that nobody was told and not merely that
    // the result is still waiting.
    shownCopy.handleUpdateNowIfNeeded();
    EXPECT_TRUE (log.empty());

    // Ticking an id inside the sub-menu unticks every other item and fills
    // the parent's arrow; a sub-menu item's id never matches.
    auto ticked = makeTree();
    // The last argument asks for all other items to be unticked, which clears One at the root
    // although Five lies a level deeper.
    ticked.setItemTicked (5, true, true);
    EXPECT_FALSE (ticked.findItem (1)->ticked);
    EXPECT_TRUE (ticked.findItem (5)->ticked);
    EXPECT_TRUE (ticked.getItem (1)->hasTickedItem);
    EXPECT_EQ (ticked.findItem (0), nullptr);
    ticked.setItemTicked (5, false, false);
    EXPECT_FALSE (ticked.getItem (1)->hasTickedItem);

    // Assigning a menu to itself changes nothing; an assigned menu keeps its
    // own listeners.
    auto& self = tree;
    tree = self;
    EXPECT_EQ (tree.getNumItems(), 3);
    auto other = makeTree();
    other = ticked;
    // makeTree ticks One, so an unticked One can only have come from the assigned menu.
    EXPECT_FALSE (other.findItem (1)->ticked);
}

TEST (PopupMenuEx, WindowsAreMeasuredAndKeptInsideTheDesktop)
{
    Fixture fixture;
    const auto font = fixture.lookAndFeel.getPopupMenuItemFont();

    PopupMenuEx empty;
    auto& emptyComponent = fixture.show (empty);
    ASSERT_EQ (emptyComponent.getNumWindows(), 1);
    EXPECT_EQ (emptyComponent.getBounds(), fixture.desktop.getLocalBounds());
    // An empty menu still opens a window: 36 pixels wide for the margins beside the text, and 8
    // high for the borders above and below. It hangs from the target's lower left corner, at y 40
    // + 20.
    EXPECT_EQ (emptyComponent.getWindow (0)->getBounds(), juce::Rectangle<int> (50, 60, 36, 8));

    PopupMenuEx three;
    three.addItem (1, "A");
    three.addItem (2, "A much longer text");
    three.addItem (3, "Mid text");
    // The longest text sets the width for all rows.
    const auto width = font.getStringWidth ("A much longer text") + 36;

    struct Case
    {
        const char* what;
        juce::Rectangle<int> targetBounds, area;
        juce::Point<int> expected;
    };

    // Three rows give a height of 3 * 16 + 8 = 56. A given area is relative to the target, so x is
    // 50 + 10 = 60 and y is 40 + 5 + 10 = 55. On the right the window is moved until it ends at
    // 400, and on the left it starts at 0 instead of -30.
    const Case cases[] = {
        { "below the target", { 50, 40, 100, 20 }, {}, { 50, 60 } },
        { "below the given area", { 50, 40, 100, 20 }, { 10, 5, 20, 10 }, { 60, 55 } },
        { "past the right edge", { 380, 40, 20, 20 }, {}, { 400 - width, 60 } },
        { "past the bottom", { 50, 270, 100, 20 }, {}, { 50, 290 - 56 + 24 } },
        { "left of the desktop", { -30, 40, 100, 20 }, {}, { 0, 60 } },
    };

    for (const auto& c : cases)
    {
        fixture.target.setBounds (c.targetBounds);
        // The same menu is shown again for each case, which must place it anew and not add a
        // second window.
        auto& component = fixture.show (three, c.area);
        ASSERT_EQ (component.getNumWindows(), 1) << c.what;
        EXPECT_EQ (component.getWindow (0)->getBounds(), juce::Rectangle<int> (c.expected.x, c.expected.y, width, 56))
            << c.what;
    }
}

TEST (PopupMenuEx, ResultsArriveLaterLastListenerFirstAndNeverToggleTheTick)
{
    struct Case
    {
        const char* what;
        std::function<void (PopupMenuEx::PopupMenuComponent&)> act;
        std::vector<std::string> expected;
    };

    // An empty expectation means that the click does nothing and the menu stays open. Rows end at
    // y 52, so 4 + 48 + 3 = 55 still hits the 56 pixel high window but no item.
    const Case cases[] = {
        { "ticked item", [] (auto& c) { clickRow (*c.getWindow (0), 0); }, { "b chose 1 ticked", "a chose 1 ticked" } },
        { "disabled item", [] (auto& c) { clickRow (*c.getWindow (0), 2); }, {} },
        { "last two pixels",
          [] (auto& c) { c.getWindow (0)->mouseDown (eventAt (*c.getWindow (0), 10, 4 + 48 + 3)); },
          {} },
        { "outside", [] (auto& c) { c.mouseDown (eventAt (c, 390, 290)); }, { "b dismissed", "a dismissed" } },
        { "chosen, then outside",
          [] (auto& c)
          {
              // The first result stands: a click outside after a choice does not turn it into a
              // dismissal or add one.
              clickRow (*c.getWindow (0), 0);
              c.mouseDown (eventAt (c, 390, 290));
          },
          { "b chose 1 ticked", "a chose 1 ticked" } },
    };

    for (const auto& c : cases)
    {
        Fixture fixture;
        auto menu = makeTree();
        std::vector<std::string> log;
        Recorder a (log, "a"), b (log, "b");
        menu.addListener (&a);
        menu.addListener (&b);
        // Adding a listener twice still tells it once and leaves its place in the order, and null
        // is ignored. Both would otherwise show up in the expected logs.
        menu.addListener (&a);
        menu.addListener (nullptr);

        auto& component = fixture.show (menu);
        c.act (component);
        EXPECT_TRUE (log.empty()) << c.what << ": delivered inside the mouse handler";
        menu.handleUpdateNowIfNeeded();
        EXPECT_EQ (log, c.expected) << c.what;
        EXPECT_EQ (menu.isShowing(), c.expected.empty()) << c.what;
        // "ticked" in the log reports the state as it was. Changing it is up to the listener.
        EXPECT_TRUE (menu.findItem (1)->ticked) << c.what;
    }
}

TEST (PopupMenuEx, SubMenusOpenAfterTheDelayBesideTheirRowAndCloseTheSameWay)
{
    Fixture fixture;
    auto menu = makeTree();
    auto& component = fixture.show (menu);
    auto& root = *component.getWindow (0);
    auto* more = menu.getItem (1)->subMenu.get();

    // Hovering the sub-menu's row waits; the delay then opens it beside the row.
    hoverRow (root, 1);
    // The row lights at once, while the window count stays at 1 until the delay has run out.
    EXPECT_EQ (root.getHoveredItem(), menu.getItem (1));
    EXPECT_EQ (component.getNumWindows(), 1);
    EXPECT_TRUE (component.isWaitingToOpen());
    EXPECT_EQ (component.getTimerInterval(), PopupMenuEx::subMenuDelayMs);
    // Does what the timer would do, without waiting for it.
    component.openPendingMenu();
    ASSERT_EQ (component.getNumWindows(), 2);
    EXPECT_EQ (component.getDeepestMenu(), more);
    // The sub-menu stands 5 pixels to the right and one row, 16 pixels, below the root's top. Both
    // windows have the same border, so its first row lines up with the row that opened it.
    EXPECT_EQ (component.getWindow (1)->getPosition(), juce::Point<int> (root.getRight() + 5, root.getY() + 16));

    // Leaving for the sub-menu keeps the row lit; hovering it again cancels
    // nothing that is open.
    root.mouseExit (eventAt (root, 10, rowY (1)));
    EXPECT_EQ (root.getHoveredItem(), nullptr);
    // Two pointers are kept apart: the hovered item is cleared on leaving, while the last one
    // remains so that the row of the open sub-menu stays lit.
    EXPECT_EQ (root.getLastItemUnderMouse(), menu.getItem (1));
    hoverRow (root, 1);
    EXPECT_FALSE (component.isWaitingToOpen());

    // Clicking the sub-menu's row asks for it too; a plain row of the root
    // closes it after the delay.
    hoverRow (root, 0);
    // Closing goes through the same delay as opening, so merely crossing another row does not shut
    // the sub-menu.
    EXPECT_TRUE (component.isWaitingToOpen());
    EXPECT_EQ (component.getNumWindows(), 2);
    component.openPendingMenu();
    EXPECT_EQ (component.getNumWindows(), 1);
    clickRow (root, 1);
    component.openPendingMenu();
    EXPECT_EQ (component.getNumWindows(), 2);

    // A sub-menu that does not fit on the right opens on the left.
    fixture.target.setBounds (330, 40, 60, 20);
    // Showing the menu again starts from the root alone, and references to its former windows are
    // not used past this point.
    auto& moved = fixture.show (menu);
    auto& movedRoot = *moved.getWindow (0);
    hoverRow (movedRoot, 1);
    moved.openPendingMenu();
    ASSERT_EQ (moved.getNumWindows(), 2);
    EXPECT_EQ (moved.getWindow (1)->getRight(), movedRoot.getX() - 5);
}

TEST (PopupMenuEx, ASubMenuPutInWithoutTheTreePassesOpensWithoutHanging)
{
    Fixture fixture;
    PopupMenuEx more;
    more.addItem (5, "Five");
    auto menu = makeTree();
    // Replaced in place: the new sub-menu says depth 0, like the root.
    menu.getItem (1)->subMenu = std::make_unique<PopupMenuEx> (more);
    // States the condition the test depends on: depth does not tell this sub-menu from the root,
    // so opening it cannot rely on depths that rise by one per level.
    ASSERT_EQ (menu.getItem (1)->subMenu->getDepth(), 0);

    auto& component = fixture.show (menu);
    hoverRow (*component.getWindow (0), 1);
    component.openPendingMenu();
    EXPECT_EQ (component.getNumWindows(), 2);
    EXPECT_EQ (component.getDeepestMenu(), menu.getItem (1)->subMenu.get());
}

TEST (PopupMenuEx, AListenerMayDeleteTheMenuWhileItDelivers)
{
    // Choosing and dismissing are delivered by different listener calls, so each has to survive
    // the deletion.
    for (const bool choose : { true, false })
    {
        Fixture fixture;
        auto menu = std::make_unique<PopupMenuEx> (makeTree());
        std::vector<std::string> log;
        Recorder first (log, "first"), deleter (log, "deleter");
        deleter.onCall = [&menu] { menu.reset(); };
        menu->addListener (&first);
        // Added last and therefore called first. It deletes the menu while `first` is still
        // waiting, and `first` must then hear nothing.
        menu->addListener (&deleter);

        auto& component = fixture.show (*menu);

        if (choose)
            clickRow (*component.getWindow (0), 0);
        else
            component.mouseDown (eventAt (component, 390, 290));

        // The menu dies inside this call, so after each listener the delivery has to check that
        // the menu still exists before touching it.
        menu->handleUpdateNowIfNeeded();
        EXPECT_EQ (menu, nullptr);
        ASSERT_EQ (log.size(), 1u);
        EXPECT_EQ (log[0].rfind ("deleter", 0), 0u);
        // Only the target is left as a child, so the covering layer went together with the menu.
        EXPECT_EQ (fixture.desktop.getNumChildComponents(), 1) << "the layer stays behind";
    }
}

TEST (PopupMenuEx, AMenuAssignedOrDeletedWhileItShowsTouchesNoFreedMemory)
{
    Fixture fixture;
    auto menu = std::make_unique<PopupMenuEx> (makeTree());
    auto& component = fixture.show (*menu);
    hoverRow (*component.getWindow (0), 1);
    component.openPendingMenu();
    // Both windows now remember an item under the mouse, and those items are freed by the
    // assignment below.
    hoverRow (*component.getWindow (1), 0);
    ASSERT_EQ (component.getNumWindows(), 2);
    // A sub-menu request is pending while the items go.
    hoverRow (*component.getWindow (0), 1);
    hoverRow (*component.getWindow (0), 0);

    PopupMenuEx replacement;
    replacement.addItem (9, "Nine");
    *menu = replacement;
    ASSERT_TRUE (menu->isShowing());
    // Assigning keeps the menu on screen but closes its sub-menu windows. The remembered item and
    // the waiting request are dropped, since both refer to the old items.
    ASSERT_EQ (component.getNumWindows(), 1);
    EXPECT_EQ (component.getWindow (0)->getLastItemUnderMouse(), nullptr);
    EXPECT_FALSE (component.isWaitingToOpen());
    // Painting reads the items again and would run into any pointer left over from the old ones.
    GuiTestSupport::renderComponent (fixture.desktop);

    std::vector<std::string> log;
    Recorder recorder (log, "r");
    menu->addListener (&recorder);
    clickRow (*component.getWindow (0), 0);
    menu->handleUpdateNowIfNeeded();
    EXPECT_EQ (log, std::vector<std::string> { "r chose 9" });

    // Deleted while shown: the layer leaves the desktop with it.
    fixture.show (*menu);
    // Leaves a result waiting when the menu is deleted. Pumping the message loop afterwards must
    // not deliver it, so the log keeps its single entry.
    clickRow (*menu->getMenuComponent()->getWindow (0), 0);
    menu.reset();
    EXPECT_EQ (fixture.desktop.getNumChildComponents(), 1);
    GuiTestSupport::pumpMessages (20);
    EXPECT_EQ (log.size(), 1u);
}

TEST (PopupMenuEx, RendersAnOpenSubMenuInTheColoursOfEachScheme)
{
    SharedGuiTheme theme;

    for (const auto* scheme : { "Light", "Dark" })
    {
        // The theme is shared with other tests, so it is set before the fixture builds its look
        // and put back to "Light" at the end.
        theme->setTheme (scheme);
        Fixture fixture;
        fixture.desktop.setSize (260, 140);
        fixture.target.setBounds (10, 10, 80, 20);
        auto menu = makeTree();
        // Ticks an item inside the sub-menu so that the picture also shows the filled arrow of the
        // parent row.
        menu.setItemTicked (5, true, true);
        auto& component = fixture.show (menu);
        auto& root = *component.getWindow (0);
        hoverRow (root, 1);
        component.openPendingMenu();
        hoverRow (*component.getWindow (1), 0);

        const auto image = GuiTestSupport::renderComponent (fixture.desktop);
        ASSERT_TRUE (GuiTestSupport::saveToGallery (image, juce::String ("popup-menu-") + scheme));
        const auto origin = root.getPosition();
        // The window's fill and the lit row of the sub-menu follow the theme,
        // as JUCE's menus do; the outline stays black.
        const auto& look = fixture.lookAndFeel;
        // Two pixels down lies inside the 4 pixel border above the first row, where neither text
        // nor highlight can cover the fill.
        EXPECT_EQ (GuiTestSupport::pixelAt (image, origin.x + root.getWidth() / 2, origin.y + 2),
                   theme->getColour (ThemeColour::windowBackground).getARGB())
            << scheme;
        EXPECT_EQ (GuiTestSupport::pixelAt (image, origin.x + root.getWidth() / 2, origin.y),
                   PopupMenuEx::Window::outlineArgb)
            << scheme;
        const auto& sub = *component.getWindow (1);
        // Six pixels down is 2 into the hovered first row, and 4 from the right edge keeps clear
        // of its text.
        EXPECT_EQ (GuiTestSupport::pixelAt (image, sub.getRight() - 4, sub.getY() + 6),
                   look.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB())
            << scheme;
    }

    theme->setTheme ("Light");
}

} // namespace PopupMenuExTest
