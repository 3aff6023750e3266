/*
 * Creates controls and captioned knobs from small XML descriptions, shows them together on one
 * sheet and checks the rendered result in two colour schemes. The XML is parsed to a value tree,
 * which goes either to the control factory or to a knob that reads its own caption container. The
 * theme is switched first, since the sheet picks its accent caption colour from the scheme while
 * it is being built. Messages are then pumped before the image is taken, saved and tested for
 * background colour and readable text.
 */
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/skin/StandardControls.h"
#include "gui/support/ContrastAudit.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/RenderedTextContrast.h"
#include "gui/widgets/ContainedComponent.h"

#include <gtest/gtest.h>

namespace ControlsGalleryTest
{

// The standard controls of a GUI description and captioned widgets, in both
// schemes, written to the gallery folder.
namespace
{
// Serves as both the component that is drawn and the holder of a caption, which is why it is later
// passed to its own readContainer. The disc is inset by 2 on each side, so a 50 by 50 knob shows a
// circle 46 across.
struct Knob : juce::Component, ContainedComponent
{
    void paint (juce::Graphics& g) override
    {
        g.setColour (findColour (juce::TextButton::buttonOnColourId));
        g.fillEllipse (getLocalBounds().toFloat().reduced (2.0f));
    }
};

// Text that is not well-formed XML gives an invalid tree here, not an exception.
juce::ValueTree parse (const char* xml)
{
    return juce::ValueTree::fromXml (xml);
}

class ControlsSheet : public juce::Component
{
public:
    explicit ControlsSheet (DefaultLookAndFeel& lookAndFeel)
    {
        setLookAndFeel (&lookAndFeel);
        setSize (560, 300);
        // Controls below join the sheet, which carries the look-and-feel.

        const char* elements[] = {
            R"(<Label name="l" x="10" y="10" w="120" h="20" text="Label" justification="centredLeft"/>)",
            R"(<Label name="b" x="140" y="10" w="120" h="20" text="Bold label" bold="1" bkgCol="FFF2AF0D"/>)",
            R"(<TextButton name="t" x="270" y="10" w="100" h="24" text="Button"/>)",
            R"(<CheckBox name="c" x="10" y="40" w="120" h="20" text="Check box"/>)",
            R"(<TextEditor name="e" x="140" y="40" w="120" h="22" placeholder="Placeholder"/>)",
            R"(<TextEditor name="r" x="270" y="40" w="120" h="22" text="Read only" readOnly="1"/>)",
            R"(<ComboBox name="k" x="10" y="70" w="120" h="22"/>)",
            R"(<ColourEditor name="o" x="140" y="70"/>)",
            R"(<ListBox name="list" x="420" y="10" w="130" h="60"/>)",
            R"(<Table name="table" x="420" y="80" w="130" h="60"/>)",
            R"(<TreeView name="tree" x="420" y="150" w="130" h="60"/>)",
        };

        // A description for which the factory returns null is skipped and leaves no gap, so the
        // positions in controls match those in elements only while each earlier one yields a
        // control.
        for (const auto* xml : elements)
            if (auto control = createStandardControl (parse (xml)))
                addAndMakeVisible (controls.add (control.release()));

        // Index 3 is the check box, the fourth description. An index out of range gives null from
        // OwnedArray, and the cast then gives null too, so a changed list skips this step instead
        // of crashing. Adding a description above the check box means changing the index.
        if (auto* box = dynamic_cast<juce::Button*> (controls[3]))
            box->setToggleState (true, juce::sendNotification);

        const char* knobs[] = {
            R"(<ImgKnob><Container type="Label" label="Cutoff"/></ImgKnob>)",
            R"(<ImgKnob><Container type="Label" label="Env;Mod" justification="centredTop"/></ImgKnob>)",
            R"(<ImgKnob><Container type="Label" label="Decay" justification="centredLeft"/></ImgKnob>)",
            R"(<ImgKnob><Container type="Label" label="Accent" justification="centredRight" txtCol="ACCENT"/></ImgKnob>)",
        };
        // A skin's own caption colour, as a skin of each theme would choose it.
        const auto accent = lookAndFeel.getTheme().isDark() ? "FFFF8A2A" : "FF8A3500";
        const juce::Point<int> positions[] = { { 40, 120 }, { 160, 140 }, { 140, 230 }, { 280, 120 } };

        // Pairs knobs and positions by index, so both lists need four entries. The replacement is
        // case-sensitive and touches just the fourth description, whose txtCol is ACCENT; "Accent"
        // in its label stays as it is.
        for (int index = 0; index < 4; ++index)
        {
            auto* knob = knobWidgets.add (new Knob());
            knob->setSize (50, 50);
            knob->readContainer (parse (juce::String (knobs[index]).replace ("ACCENT", accent).toRawUTF8()), *knob);
            addAndMakeVisible (knob);
            knob->setTopLeftPosition (positions[index]);
        }
    }

    // Drops the look-and-feel before the children are destroyed, as the test's look-and-feel must
    // have no users left when it goes.
    ~ControlsSheet() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (findColour (DefaultLookAndFeel::windowBackgroundColourId)); }

private:
    juce::OwnedArray<juce::Component> controls;
    juce::OwnedArray<Knob> knobWidgets;
};
} // namespace

TEST (ControlsGallery, RendersStandardControlsAndCaptionsReadablyInBothSchemes)
{
    SharedGuiTheme theme;

    for (const auto* scheme : { "Light", "Dark" })
    {
        theme->setTheme (scheme);
        DefaultLookAndFeel lookAndFeel;
        ControlsSheet sheet (lookAndFeel);
        // Lets work that the new controls have queued on the message thread run, so that the image
        // shows their settled state.
        GuiTestSupport::pumpMessages (20);
        const auto image = GuiTestSupport::renderComponent (sheet);
        ASSERT_TRUE (GuiTestSupport::saveToGallery (image, juce::String ("controls-") + scheme));
        // The list, table and tree end at x 550, so x 555 near the bottom edge samples the sheet's
        // own fill.
        EXPECT_EQ (GuiTestSupport::pixelAt (image, 555, 295),
                   theme->getColour (ThemeColour::windowBackground).getARGB())
            << scheme;
        EXPECT_EQ (ContrastAudit::Auditor().findUnreadable (sheet, theme->getColour (ThemeColour::windowBackground)),
                   "")
            << scheme;
        EXPECT_EQ (RenderedTextContrast::findUnreadable (sheet, theme->getColour (ThemeColour::windowBackground)), "")
            << scheme;
    }

    // The theme is shared, so the Dark setting of the last pass is undone here.
    theme->setTheme ("Light");
}

} // namespace ControlsGalleryTest
