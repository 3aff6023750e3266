/*
 * Checks a combo box that shows one entry of a popup menu by id and keeps that id in step with an
 * int parameter. The fixture puts the box on a component that plays the desktop, so the menus open
 * inside it and can be clicked and rendered without real windows. A choice travels from the click
 * on a menu row, through an update the menu delivers later, to the box, its parameter and its
 * listeners. A change of the parameter goes the other way and calls no listener.
 */
#include "gui/widgets/ComboBoxEx.h"
#include "framework/parameters/ParameterManager.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ComboBoxExTest
{

using namespace WidgetTestSupport;

namespace
{
const char* const definitions = R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginParameters application="ComboTest">
  <param name="Source" index="0" type="int" min="0" max="20" value="0"/>
</PluginParameters>)";

struct Parameters : ParameterManager
{
    // Loading the definitions here lets the fixture look up the parameter by name at once.
    Parameters() : ParameterManager (definitions, (int) std::strlen (definitions)) { loadDefinitions(); }
};

// Menus take their available space from this component's bounds and not from the real screen.
struct Desktop : juce::Component, ModalComponent::Desktop
{
    juce::Rectangle<int> getDesktopSize() override { return getLocalBounds(); }
};

struct ChangeCounter : ComboBoxEx::Listener
{
    void comboBoxExChanged (ComboBoxEx& box) override
    {
        // The id is noted before the callback, which may delete the box.
        ids.add (box.getSelectedId());

        if (onChange)
            onChange();
    }

    juce::Array<int> ids;
    std::function<void()> onChange;
};

/** Sources: None (0), LFOs > (LFO 1 = 1, LFO 2 = 2 disabled), Envelope (3, short "Env"). */
PopupMenuEx sources()
{
    PopupMenuEx lfos;
    lfos.addItem (1, "LFO 1");
    // Disabled: the box can still show it through the parameter, but then in italics.
    lfos.addItem (2, "LFO 2", false, false);

    PopupMenuEx menu ("sources");
    menu.addItem (0, "None");
    menu.addSubMenu ("LFOs", lfos);
    menu.getItem (0)->shortText = "None";
    return menu;
}

struct Fixture
{
    Fixture()
    {
        // Child components without a look of their own inherit this one, so it reaches the box.
        desktop.setLookAndFeel (&lookAndFeel);
        desktop.setSize (300, 200);
        box = std::make_unique<ComboBoxEx>();
        box->setName ("source");
        box->setBounds (20, 20, 120, 20);
        desktop.addAndMakeVisible (*box);
        auto menu = sources();
        // Becomes the item at index 2, after None and the LFOs submenu, and gets its short text
        // through that index.
        menu.addItem (3, "Envelope");
        menu.getItem (2)->shortText = "Env";
        box->setMenu (menu, false);
        box->addListener (&counter);
        // Attaching shows the parameter's value in the box without calling the counter added just
        // before.
        box->attachParameter (&parameter());
    }

    ~Fixture() { desktop.setLookAndFeel (nullptr); }

    Parameter& parameter() { return *parameters.getParameterByName ("Source"); }

    /** Opens the box's menu and clicks the row of its root window. */
    void choose (int row)
    {
        click (*box, { 5.0f, 5.0f });
        auto* component = box->getMenuInUse().getMenuComponent();
        ASSERT_NE (component, nullptr);
        auto& window = *component->getWindow (0);
        const auto now = juce::Time::getCurrentTime();
        // Rows are 16 pixels high below a border of 4, and the click aims at the middle: row 2
        // gives y = 4 + 32 + 8 = 44.
        const juce::Point<float> at (10.0f, (float) (4 + 16 * row + 8));
        // The event is built by hand and given to the window directly, so no real pointer is
        // involved.
        window.mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &window, &window, now, at, now, 1, false });
        // Delivers the pending choice at once. A listener may delete the box in this call, so
        // nothing uses it afterwards.
        box->getMenuInUse().handleUpdateNowIfNeeded();
    }

    // Members are destroyed in reverse order, so the box goes before the desktop, the look and the
    // parameters it uses.
    Parameters parameters;
    DefaultLookAndFeel lookAndFeel;
    Desktop desktop;
    std::unique_ptr<ComboBoxEx> box;
    ChangeCounter counter;
};
} // namespace

TEST (ComboBoxEx, ShowsTheShortTextOfTheIdInItalicsWhenMissingOrDisabled)
{
    // Id 1 has no short text and shows its full one, and 9 is not in the menu. The last row
    // repeats 3 to show that the italics go away again.
    const struct
    {
        int id;
        const char* text;
        bool italic;
    } cases[] = { { 0, "None", false }, { 3, "Env", false }, { 1, "LFO 1", false },
                  { 2, "LFO 2", true }, { 9, "---", true },  { 3, "Env", false } };

    Fixture fixture;

    for (const auto& c : cases)
    {
        fixture.parameter().setIntValue (c.id, true);
        GuiTestSupport::pumpMessages (10);
        EXPECT_EQ (fixture.box->getSelectedId(), c.id);
        EXPECT_EQ (fixture.box->getText(), c.text) << c.id;
        EXPECT_EQ (fixture.box->getFont().isItalic(), c.italic) << c.id;
        // Ticked in the menu, alone.
        for (const auto id : { 0, 1, 2, 3 })
            EXPECT_EQ (fixture.box->getMenuInUse().findItem (id)->ticked, id == c.id) << c.id << " " << id;
    }

    // Parameter changes notify nobody.
    EXPECT_TRUE (fixture.counter.ids.isEmpty());
}

TEST (ComboBoxEx, ChoosingFromTheMenuWritesTheIdAndTheCurrentIdChangesNothing)
{
    Fixture fixture;
    // Attaching showed the parameter's value.
    EXPECT_EQ (fixture.box->getSelectedId(), 0);
    ParameterRecorder recorder (fixture.parameter());
    // Only the first call changes the id, so there is one write and one notification, whatever the
    // flag says later.
    fixture.box->setSelectedId (1, true);
    fixture.box->setSelectedId (1, false);
    fixture.box->setSelectedId (1, true);
    EXPECT_EQ (recorder.writes, 1);
    EXPECT_EQ (fixture.counter.ids, juce::Array<int> (1));

    // Row 2 is Envelope with id 3, since the submenu takes row 1 whatever it contains.
    fixture.choose (2);
    EXPECT_EQ (fixture.box->getSelectedId(), 3);
    EXPECT_EQ (fixture.parameter().getIntValue(), 3);
    EXPECT_EQ (fixture.counter.ids, juce::Array<int> (1, 3));
    EXPECT_FALSE (fixture.box->isMenuOpen());
    EXPECT_FALSE (fixture.box->getMenuInUse().isShowing());

    // The menu opens below the box.
    click (*fixture.box, { 5.0f, 5.0f });
    EXPECT_TRUE (fixture.box->isMenuOpen());
    auto* component = fixture.box->getMenuInUse().getMenuComponent();
    ASSERT_NE (component, nullptr);
    // The box starts at y = 20 and is 20 high, so the menu begins at 40.
    EXPECT_EQ (component->getWindow (0)->getPosition(), juce::Point<int> (20, 40));
    const auto image = GuiTestSupport::renderComponent (fixture.desktop);
    GuiTestSupport::saveToGallery (image, "combo-box-open");
    // The open box's outline is orange-red.
    EXPECT_GT (GuiTestSupport::countPixels (image, { 20, 20, 120, 1 },
                                            [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 150; }),
               60);

    // A click outside only closes it.
    component->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 280.0f, 190.0f }, {},
                                            1.0f, 0.0f, 0.0f, 0.0f, 0.0f, component, component,
                                            juce::Time::getCurrentTime(), { 280.0f, 190.0f },
                                            juce::Time::getCurrentTime(), 1, false));
    // The closing is also delivered later, so it is forced here before the state is checked.
    fixture.box->getMenuInUse().handleUpdateNowIfNeeded();
    EXPECT_FALSE (fixture.box->isMenuOpen());
    EXPECT_EQ (fixture.box->getSelectedId(), 3);
}

TEST (ComboBoxEx, ASharedMenuAnswersOnlyTheBoxItWasShownAt)
{
    Fixture fixture;
    auto shared = sources();
    fixture.box->setExternalMenu (&shared);
    ComboBoxEx other;
    other.setName ("destination");
    other.setBounds (20, 100, 120, 20);
    fixture.desktop.addAndMakeVisible (other);
    other.setExternalMenu (&shared);

    // Row 0 is None, id 0. Had the other box answered too, it would hold 0 and not the -1 of a box
    // with nothing chosen.
    fixture.choose (0);
    EXPECT_EQ (fixture.box->getSelectedId(), 0);
    EXPECT_EQ (other.getSelectedId(), -1);
    EXPECT_EQ (other.getText(), "---");

    // Unset before the menu goes.
    other.setExternalMenu (nullptr);
    fixture.box->setExternalMenu (nullptr);

    // Only a menu with another title replaces the own one when asked so.
    auto renamed = sources();
    // This menu has the same title but no Envelope, so finding id 3 afterwards proves that the old
    // menu stayed.
    fixture.box->setMenu (renamed, true);
    EXPECT_NE (fixture.box->getMenuInUse().findItem (3), nullptr);
    // The new title makes the replacement happen, and this menu is empty, so id 3 is gone.
    PopupMenuEx retitled ("other");
    fixture.box->setMenu (retitled, true);
    EXPECT_EQ (fixture.box->getMenuInUse().findItem (3), nullptr);
}

TEST (ComboBoxEx, AListenerMayDeleteTheBoxWhenItChanges)
{
    Fixture fixture;
    // The box is destroyed within its own notification, so it must not touch its members once the
    // listener returns.
    fixture.counter.onChange = [&fixture] { fixture.box.reset(); };
    fixture.choose (2);
    EXPECT_EQ (fixture.box, nullptr);
    EXPECT_EQ (fixture.counter.ids, juce::Array<int> (3));
}

// The box is drawn in the theme's field and text colours: dark in the dark
// theme, where it used to stay light.
TEST (ComboBoxEx, TheBoxFollowsTheTheme)
{
    SharedGuiTheme theme;

    for (const auto* scheme : { "Light", "Dark" })
    {
        // Set before the fixture is built, so the box is created under the scheme being tested.
        theme->setTheme (scheme);
        Fixture fixture;
        const auto image = GuiTestSupport::renderComponent (*fixture.box);
        EXPECT_EQ (GuiTestSupport::pixelAt (image, 60, 2), theme->getColour (ThemeColour::fieldBackground).getARGB())
            << scheme;
        const auto text = theme->getColour (ThemeColour::text);
        // Only exact matches count, so the blended edges of the letters are left out and a few
        // full pixels are enough.
        EXPECT_GT (
            GuiTestSupport::countPixels (image, image.getBounds(), [text] (juce::Colour c) { return c == text; }), 5)
            << scheme;
    }

    // Puts the theme back, so that other users of the shared theme are not left with the dark one.
    theme->setTheme ("Light");
}

} // namespace ComboBoxExTest
