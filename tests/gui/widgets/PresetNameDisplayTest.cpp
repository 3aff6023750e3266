/*
 * Checks the preset name display: its text, its arrows, the commands it sends to listeners and its
 * popup menu. In all but the last test a menu shower set by the fixture takes the place of the
 * real menu: it records the items, the target component and the callback, and the test later calls
 * that callback as if the user had chosen. Two listeners write to one shared log, so it shows both
 * what was sent and in what order. The last test opens the framework's own menu in a real window.
 */
#include "gui/widgets/PresetNameDisplay.h"
#include "framework/parameters/ParameterManager.h"
#include "gui/dialogs/ModalComponent.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/MemorySkin.h"
#include "gui/support/WidgetTestSupport.h"
#include "support/XServerTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace PresetNameDisplayTest
{

using namespace WidgetTestSupport;

namespace
{
const char* const definitions = R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginParameters application="PresetNameTest">
  <param name="Preset" index="0" type="string" value="Acid Line"/>
  <param name="Level" index="1" type="float" min="0" max="1" value="0"/>
</PluginParameters>)";

struct Parameters : ParameterManager
{
    // The definitions are loaded here, so that Preset already exists when the fixture builds the
    // display that names it.
    Parameters() : ParameterManager (definitions, (int) std::strlen (definitions)) { loadDefinitions(); }
};

/** The editor's part: where the menu's temporary target goes. */
struct Desktop : juce::Component, ModalComponent::Desktop
{
    juce::Rectangle<int> getDesktopSize() override { return getLocalBounds(); }
};

// Listeners write their one-letter name next to the command, which makes the calling order visible
// in the shared log.
struct Commands : PresetNameDisplay::Listener
{
    Commands (std::vector<std::pair<char, int>>& sharedLog, char listenerName) : log (sharedLog), name (listenerName) {}

    void presetNameDisplayCommand (PresetNameDisplay*, int command) override { log.push_back ({ name, command }); }

    std::vector<std::pair<char, int>>& log;
    char name;
};

/** What the menu seam saw. */
struct ShownMenu
{
    juce::StringArray texts;
    juce::Array<int> ids;
    // Becomes null when the component is deleted, so a test can follow the target's lifetime
    // without owning it.
    juce::Component::SafePointer<juce::Component> target;
    std::function<void (int)> done;
    int count = 0;
};

struct Fixture
{
    explicit Fixture (const juce::String& attributes = "showPrevNext=\"1\"")
    {
        desktop.setLookAndFeel (&lookAndFeel);
        desktop.setSize (400, 200);
        const auto text =
            "<PresetNameDisplay name=\"PresetName\" x=\"20\" y=\"20\" w=\"200\" h=\"30\" param=\"Preset\" " + attributes
            + "/>";
        display = std::make_unique<PresetNameDisplay> (element (text.toRawUTF8()), skin);
        desktop.addAndMakeVisible (*display);
        display->addListener (&first);
        display->addListener (&second);
        // The first listener is added twice on purpose. The expected logs hold 'a' once and after
        // 'b', so the second call must neither double the entry nor move it to the front.
        display->addListener (&first);
        display->setMenuShower (
            [this] (juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int)> done)
            {
                // Starts from an empty record so that items of an earlier menu do not mix in. The
                // number of menus is kept in shownCount, outside the record, because this line
                // would reset it.
                shown = ShownMenu();
                for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
                {
                    shown.texts.add (items.getItem().text);
                    shown.ids.add (items.getItem().itemID);
                }
                shown.target = options.getTargetComponent();
                // The callback is stored and not called, which stands for a menu that is still
                // open. The test decides when it closes and with which result.
                shown.done = std::move (done);
                ++shownCount;
            });
    }

    ~Fixture() { desktop.setLookAndFeel (nullptr); }

    Parameters parameters;
    MemorySkin skin { &parameters };
    DefaultLookAndFeel lookAndFeel;
    Desktop desktop;
    std::unique_ptr<PresetNameDisplay> display;
    // Declared before the two listeners, which keep a reference to it.
    std::vector<std::pair<char, int>> log;
    Commands first { log, 'a' }, second { log, 'b' };
    ShownMenu shown;
    int shownCount = 0;
};

const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
const auto shiftClick = juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
} // namespace

TEST (PresetNameDisplay, ArrowsSitAtTheRightEndAndShowOnlyWhileTheMouseIsOver)
{
    Fixture fixture;
    auto& display = *fixture.display;
    EXPECT_EQ (display.getText(), "Acid Line");
    // The attribute showPrevNext adds 1 for the previous arrow and 2 for the next one to the
    // browse command 4, which is set either way.
    EXPECT_EQ (display.getCommandFlags(), 1 | 2 | 4);
    auto* previous = display.getPreviousArrow();
    auto* next = display.getNextArrow();
    ASSERT_NE (previous, nullptr);
    ASSERT_NE (next, nullptr);

    // 30 pixels high: arrows of 25 with a 2-pixel margin and gap.
    EXPECT_EQ (next->getBounds(), juce::Rectangle<int> (175, 2, 25, 25));
    // The next arrow ends at the right edge, 200 - 25 = 175, and the previous one lies a gap
    // further left: 175 - 2 - 25 = 148.
    EXPECT_EQ (previous->getBounds(), juce::Rectangle<int> (148, 2, 25, 25));
    EXPECT_FALSE (previous->isVisible());
    EXPECT_EQ (display.getTextArea(), juce::Rectangle<float> (0, 0, 200, 30));

    send (display, Mouse::enter, { 5.0f, 5.0f });
    EXPECT_TRUE (previous->isVisible() && next->isVisible());
    // While the arrows show, the text stops 6.25 pixels, a quarter of an arrow's width, before the
    // previous arrow. It ends at 141.75 and gets the full 200 back when they are hidden.
    EXPECT_EQ (display.getTextArea(), juce::Rectangle<float> (0, 0, 148 - 6.25f, 30));
    const auto image = GuiTestSupport::renderComponent (display);
    GuiTestSupport::saveToGallery (image, "preset-name-display");
    send (display, Mouse::exit, { 5.0f, 5.0f });
    EXPECT_FALSE (previous->isVisible() || next->isVisible());

    // Without "showPrevNext" nothing of the arrows exists.
    Fixture plain ("");
    EXPECT_EQ (plain.display->getPreviousArrow(), nullptr);
    EXPECT_EQ (plain.display->getCommandFlags(), 4);
    send (*plain.display, Mouse::enter, { 5.0f, 5.0f });
    EXPECT_EQ (plain.display->getTextArea(), juce::Rectangle<float> (0, 0, 200, 30));
}

TEST (PresetNameDisplay, PressesAndArrowsSendTheirCommandsToEveryListenerLastAddedFirst)
{
    struct Case
    {
        const char* what;
        int flags;
        std::function<void (PresetNameDisplay&)> act;
        std::vector<std::pair<char, int>> expected;
    };

    // The flags add up the commands allowed: 7 is 1 + 2 + 4, and 3 leaves out browse. In the
    // expected lists 'b' comes first because it was added last.
    const Case cases[] = {
        { "plain press",
          7,
          [] (auto& d) {
              click (d, { 5.0f, 5.0f });
          },
          { { 'b', 4 }, { 'a', 4 } } },
        { "plain press without browse",
          3,
          [] (auto& d) {
              click (d, { 5.0f, 5.0f });
          },
          {} },
        { "previous arrow", 7, [] (auto& d) { d.buttonClicked (d.getPreviousArrow()); }, { { 'b', 1 }, { 'a', 1 } } },
        { "next arrow", 7, [] (auto& d) { d.buttonClicked (d.getNextArrow()); }, { { 'b', 2 }, { 'a', 2 } } },
        // The display hears the arrow's press as a mouse listener: not a browse.
        { "press on an arrow",
          7,
          [] (auto& d)
          {
              auto& arrow = *d.getNextArrow();
              const auto now = juce::Time::getCurrentTime();
              // Built by hand because the two components must differ: the display receives the
              // event, but the arrow is where it began. The display has to tell such a press from
              // one on itself, or an arrow click would also send browse.
              d.mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(),
                             { 3.0f, 3.0f },
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             1.0f,
                             0.0f,
                             0.0f,
                             0.0f,
                             0.0f,
                             &d,
                             &arrow,
                             now,
                             { 3.0f, 3.0f },
                             now,
                             1,
                             false });
          },
          {} },
        { "right click without menu flags",
          7,
          [] (auto& d) {
              // None of the menu commands 8, 16 and 32 is set, so there is nothing to offer. The
              // click must not count as a browse either.
              click (d, { 5.0f, 5.0f }, rightButton);
          },
          {} },
    };

    for (const auto& c : cases)
    {
        // A new fixture for each case starts with an empty log and no menu shown.
        Fixture fixture;
        fixture.display->setCommandFlags (c.flags);
        c.act (*fixture.display);
        EXPECT_EQ (fixture.log, c.expected) << c.what;
        EXPECT_EQ (fixture.shownCount, 0) << c.what;
    }
}

TEST (PresetNameDisplay, TheMenuOffersTheSetCommandsAndSendsTheChosenOne)
{
    struct Case
    {
        int flags;
        juce::StringArray texts;
        int result;
        std::vector<std::pair<char, int>> expected;
    };

    // Save is 8, Init is 16 and Reload is 32, and items appear in that order. The result handed to
    // the callback is the command itself, so 32 sends Reload to both listeners. Result 0 means the
    // menu was dismissed and sends nothing. Browse, 4, never becomes an item.
    const Case cases[] = {
        { 4 | 16 | 32, { "Init", "Reload" }, 32, { { 'b', 32 }, { 'a', 32 } } },
        { 4 | 8 | 16 | 32, { "Save", "Init", "Reload" }, 8, { { 'b', 8 }, { 'a', 8 } } },
        { 8, { "Save" }, 0, {} },
    };

    for (const auto& c : cases)
    {
        // A right click and a shift click have to open the same menu.
        for (const auto modifiers : { rightButton, shiftClick })
        {
            Fixture fixture;
            fixture.display->setCommandFlags (c.flags);
            click (*fixture.display, { 5.0f, 5.0f }, modifiers);
            ASSERT_EQ (fixture.shownCount, 1) << c.flags;
            EXPECT_EQ (fixture.shown.texts, c.texts);
            EXPECT_TRUE (fixture.log.empty()) << "sent before the menu closed";

            // The target covers the display inside the desktop until the menu closes.
            ASSERT_NE (fixture.shown.target, nullptr);
            EXPECT_EQ (fixture.shown.target->getParentComponent(), &fixture.desktop);
            EXPECT_EQ (fixture.shown.target->getBounds(), fixture.display->getBounds());
            fixture.shown.done (c.result);
            // The target must be gone as soon as the callback returns, with no messages pumped in
            // between.
            EXPECT_EQ (fixture.shown.target, nullptr);
            EXPECT_EQ (fixture.log, c.expected) << c.flags;
        }
    }
}

TEST (PresetNameDisplay, TheMenuTargetOutlivesTheHandlerAndALateResultFindsNoDisplay)
{
    Fixture fixture;
    fixture.display->addCommandFlags (PresetNameDisplay::commandReload);
    click (*fixture.display, { 5.0f, 5.0f }, rightButton);
    ASSERT_EQ (fixture.shownCount, 1);
    // Lets pending messages run, so a target that was freed right after the mouse handler would be
    // noticed.
    GuiTestSupport::pumpMessages (10);
    EXPECT_NE (fixture.shown.target, nullptr) << "the target went while the menu shows";

    // The display goes while its menu is still open. The callback may then no longer touch it, but
    // still has to remove the target from the desktop component.
    fixture.display.reset();
    fixture.shown.done (PresetNameDisplay::commandReload);
    EXPECT_TRUE (fixture.log.empty());
    EXPECT_EQ (fixture.shown.target, nullptr);
}

// The framework's menu needs a real window.
struct PresetNameDisplayWindow : XServerTest
{
};

TEST_F (PresetNameDisplayWindow, TheFrameworkMenuOpensOverTheDisplayAndClosesWithoutACommand)
{
    Fixture fixture;
    // A null shower brings back the framework's own menu.
    fixture.display->setMenuShower (nullptr);
    fixture.display->addCommandFlags (PresetNameDisplay::commandInit | PresetNameDisplay::commandReload);
    fixture.desktop.addToDesktop (0);
    fixture.desktop.setVisible (true);
    // The framework closes its menus while another process is in front: the
    // window takes the focus first.
    fixture.desktop.setWantsKeyboardFocus (true);
    fixture.desktop.toFront (true);
    fixture.desktop.grabKeyboardFocus();
    GuiTestSupport::pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }, 2000);
    GuiTestSupport::pumpMessages (100);

    click (*fixture.display, { 5.0f, 5.0f }, rightButton);
    // The target appears as a second child next to the display, which shows that the menu has
    // opened. Polling with a time limit avoids a fixed wait.
    GuiTestSupport::pumpMessagesUntil ([&] { return fixture.desktop.getNumChildComponents() == 2; }, 2000);
    EXPECT_EQ (fixture.desktop.getNumChildComponents(), 2) << "the display and the menu's target";
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    // The menu reports its end through the message queue, so the target may outlast the dismissal
    // for a while.
    GuiTestSupport::pumpMessagesUntil ([&] { return fixture.desktop.getNumChildComponents() == 1; }, 2000);
    EXPECT_EQ (fixture.desktop.getNumChildComponents(), 1);
    EXPECT_TRUE (fixture.log.empty());
    fixture.desktop.removeFromDesktop();
}

} // namespace PresetNameDisplayTest
