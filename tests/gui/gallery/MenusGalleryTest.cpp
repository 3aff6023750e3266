/*
 * Opens a combo box menu with a sub-menu inside a sheet, next to two preset name displays, and
 * checks the rendered picture in two colour schemes. The parameters in memory supply the box's
 * value and the preset name, and the sheet itself answers as the desktop on which modal components
 * are placed. The test must call openMenu after building the sheet and before rendering, or the
 * picture would hold no menu. It confirms that two menu windows are open, then checks background,
 * contrast and finally that the box still shows its original choice.
 */
#include "framework/parameters/ParameterManager.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/support/ContrastAudit.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/MemorySkin.h"
#include "gui/support/RenderedTextContrast.h"
#include "gui/support/WidgetTestSupport.h"
#include "gui/widgets/ComboBoxEx.h"
#include "gui/widgets/PresetNameDisplay.h"

#include <gtest/gtest.h>

#include <cstring>

namespace MenusGalleryTest
{

// The combo box with its menu and a sub-menu open, and preset name displays
// with and without their arrows, in both schemes, written to the gallery.
namespace
{
// Source starts at 3, which is the item number of Envelope in the menu built below; the test
// relies on that match when it expects the box to read "Envelope".
const char* const definitions = R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginParameters application="Gallery">
  <param name="Preset" index="0" type="string" value="Acid Line"/>
  <param name="Source" index="1" type="int" min="0" max="20" value="3"/>
</PluginParameters>)";

struct Parameters : ParameterManager
{
    // Loads at construction, so that the lookups by name in the sheet's constructor find their
    // parameters.
    Parameters() : ParameterManager (definitions, (int) std::strlen (definitions)) { loadDefinitions(); }
};

class MenusSheet : public juce::Component, public ModalComponent::Desktop
{
public:
    explicit MenusSheet (DefaultLookAndFeel& lookAndFeel)
    {
        setLookAndFeel (&lookAndFeel);
        setSize (420, 220);

        PopupMenuEx lfos;
        lfos.addItem (1, "LFO 1");
        // The two false arguments give the row that the test exempts from the rendered-text check
        // by its exact text. Renaming it means changing that check as well.
        lfos.addItem (2, "LFO 2", false, false);
        PopupMenuEx menu ("sources");
        menu.addItem (0, "None");
        menu.addSubMenu ("LFOs", lfos);
        menu.addItem (3, "Envelope");
        box.setName ("source");
        box.setBounds (20, 20, 140, 20);
        box.setMenu (menu, false);
        box.attachParameter (parameters.getParameterByName ("Source"));
        addAndMakeVisible (box);

        const char* displays[] = {
            R"(<PresetNameDisplay name="a" x="220" y="20" w="180" h="24" param="Preset" showPrevNext="1" bkgCol="FF202020" txtCol="FFFF8A2A" shdCol="28FFFFFF" shadow=""/>)",
            R"(<PresetNameDisplay name="b" x="220" y="60" w="180" h="24" param="Preset" txtCol="TEXT" shdCol="1E000000" shadow=""/>)",
        };
        // A skin's own text colour, as a skin of each theme would choose it.
        const auto text = lookAndFeel.getTheme().isDark() ? "FFE0E0E0" : "FF000000";

        // Only the second description holds the upper-case word TEXT, and the replacement is
        // case-sensitive, so the first display keeps its own fixed colours.
        for (const auto* element : displays)
        {
            // Held in a named variable because toRawUTF8 points into the string, which has to stay
            // alive while the element is parsed.
            const auto xml = juce::String (element).replace ("TEXT", text);
            auto* display =
                presetDisplays.add (new PresetNameDisplay (WidgetTestSupport::element (xml.toRawUTF8()), skin));
            addAndMakeVisible (display);
        }

        // Simulates the pointer entering the first display, the one with showPrevNext set, so that
        // it is rendered as hovered.
        WidgetTestSupport::send (*presetDisplays[0], WidgetTestSupport::Mouse::enter, { 5.0f, 5.0f });
    }

    ~MenusSheet() override { setLookAndFeel (nullptr); }

    // Reports the sheet's own 420 by 220 area, so the size given does not depend on the real
    // screen.
    juce::Rectangle<int> getDesktopSize() override { return getLocalBounds(); }

    void paint (juce::Graphics& g) override { g.fillAll (findColour (DefaultLookAndFeel::windowBackgroundColourId)); }

    // Opens the menu by a simulated click, then moves the pointer over the LFOs row and opens its
    // sub-menu. The click must have opened the menu, since the menu component and its first window
    // are dereferenced without a check.
    void openMenu()
    {
        WidgetTestSupport::click (box, { 5.0f, 5.0f });
        auto& component = *box.getMenuInUse().getMenuComponent();
        auto& root = *component.getWindow (0);
        const auto now = juce::Time::getCurrentTime();
        // The height comes to 28, which has to fall in the second row, LFOs, the one entry with a
        // sub-menu. Adding an entry above it or changing the row height calls for a new value.
        const juce::Point<float> at (10.0f, 4.0f + 16.0f + 8.0f);
        root.mouseMove ({ juce::Desktop::getInstance().getMainMouseSource(),
                          at,
                          {},
                          1.0f,
                          0.0f,
                          0.0f,
                          0.0f,
                          0.0f,
                          &root,
                          &root,
                          now,
                          at,
                          now,
                          1,
                          false });
        // Opens the waiting sub-menu at once, so the test needs no delay after the pointer move.
        component.openPendingMenu();
    }

    // Declared first so that it is destroyed last: the skin holds its address, the box is attached
    // to one of its parameters and the displays are built with the skin.
    Parameters parameters;
    MemorySkin skin { &parameters };
    ComboBoxEx box;
    juce::OwnedArray<PresetNameDisplay> presetDisplays;
};
} // namespace

TEST (MenusGallery, RendersTheComboBoxMenuAndPresetNameDisplaysReadablyInBothSchemes)
{
    SharedGuiTheme theme;

    for (const auto* scheme : { "Light", "Dark" })
    {
        theme->setTheme (scheme);
        DefaultLookAndFeel lookAndFeel;
        MenusSheet sheet (lookAndFeel);
        sheet.openMenu();
        // The two windows are the main menu and the LFOs sub-menu. A wrong count ends the test
        // here, as the picture would not show what it is meant to.
        ASSERT_EQ (sheet.box.getMenuInUse().getMenuComponent()->getNumWindows(), 2) << scheme;
        const auto image = GuiTestSupport::renderComponent (sheet);
        ASSERT_TRUE (GuiTestSupport::saveToGallery (image, juce::String ("menus-") + scheme));
        EXPECT_EQ (GuiTestSupport::pixelAt (image, 5, 215), theme->getColour (ThemeColour::windowBackground).getARGB())
            << scheme;
        EXPECT_EQ (ContrastAudit::Auditor().findUnreadable (sheet, theme->getColour (ThemeColour::windowBackground)),
                   "")
            << scheme;
        // The greyed row of a choice that does nothing need not stand out.
        const auto greyedRow = [] (juce::Component&, const RenderedTextContrast::Text& text)
        { return text.text == "LFO 2"; };
        EXPECT_EQ (RenderedTextContrast::findUnreadable (sheet, theme->getColour (ThemeColour::windowBackground),
                                                         { 1.0f, 2.0f }, greyedRow),
                   "")
            << scheme;
        // Hovering and opening the sub-menu choose nothing, so the text still comes from the
        // starting value 3.
        EXPECT_EQ (sheet.box.getText(), "Envelope");
    }

    // Leaves Light in force on the shared theme after the loop ends on Dark.
    theme->setTheme ("Light");
}

} // namespace MenusGalleryTest
