/*
 * Puts scale-decorated knobs, modulation sliders, colour editors and enumeration displays on one
 * sheet and checks how it renders in two colour schemes. A small in-memory parameter set feeds a
 * skin, and the enumeration displays are built from XML with that skin, so parameters, skin and
 * skin image have to exist before the displays. The test supplies a caption colour to suit each
 * scheme, and the sheet writes it into the knob descriptions. After messages have been pumped, the
 * image is saved, one background pixel is compared and the contrast checks must find nothing to
 * report.
 */
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/support/ContrastAudit.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/MemorySkin.h"
#include "gui/support/RenderedTextContrast.h"
#include "gui/support/WidgetTestSupport.h"
#include "gui/widgets/ColourEditor.h"
#include "gui/widgets/ContainedComponent.h"
#include "gui/widgets/EnumDisplay.h"
#include "gui/widgets/FrameComponent.h"
#include "gui/widgets/ModulationSlider.h"

#include <gtest/gtest.h>

#include <cstring>

namespace DecorationsGalleryTest
{

// Scale decorations, the modulation slider, the colour editor and the
// enumeration displays with an open picker, in both schemes, written to the
// gallery folder.
namespace
{
// One enumeration parameter with four choices; its initial value, Square, is the second of them.
// The displays below refer to it by the name Wave.
const char* const enumDefinitions = R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginParameters application="Gallery">
  <param name="Wave" index="0" type="enum" value="Square" enum="Saw;Square;Triangle;Sine"/>
</PluginParameters>)";

struct EnumParameters : ParameterManager
{
    // The length passed is that of the text without its closing null. Loading in the constructor
    // means that the definitions are in place before the sheet's constructor body creates the
    // displays.
    EnumParameters() : ParameterManager (enumDefinitions, (int) std::strlen (enumDefinitions)) { loadDefinitions(); }
};

// Passed to its own readContainer, so the object that carries the decoration is also the component
// it decorates.
struct Knob : juce::Component, ContainedComponent
{
    void paint (juce::Graphics& g) override
    {
        g.setColour (findColour (juce::TextButton::buttonOnColourId));
        g.fillEllipse (getLocalBounds().toFloat().reduced (2.0f));
    }
};

class DecorationsSheet : public juce::Component
{
public:
    DecorationsSheet (DefaultLookAndFeel& lookAndFeel, const juce::String& textColour)
    {
        // Registered before the display named strip is created below, as that one refers to the
        // image by this file name.
        skin.addImage ("wave_4.png", WidgetTestSupport::frameStrip (4, 24, 16));
        setLookAndFeel (&lookAndFeel);
        setSize (560, 320);

        // Each entry pairs a description with the knob's own bounds. The five cover circular and
        // linear scales, the latter placed right, bottom and left, with values given as a
        // semicolon-separated list or as a range.
        const struct
        {
            juce::String xml;
            juce::Rectangle<int> bounds;
        } knobs[] = {
            { "<ImgKnob><Container type=\"CircularScale\" min=\"0\" mid=\"5\" max=\"10\" label=\"Cutoff\"/></ImgKnob>",
              { 60, 40, 50, 50 } },
            { "<ImgKnob><Container type=\"CircularScale\" scale=\"-...-...-\" angle=\"-135\" "
              "label=\"Env;Mod\"/></ImgKnob>",
              { 200, 40, 50, 50 } },
            { "<ImgKnob><Container type=\"LinearScale\" scale=\"-....-....-\" position=\"right\" "
              "values=\"10;;;;;5;;;;;0\" "
              "label=\"Level\"/></ImgKnob>",
              { 330, 20, 30, 100 } },
            { "<ImgKnob><Container type=\"LinearScale\" scale=\"-.-.-\" position=\"bottom\" values=\"-1;;0;;+1\" "
              "padding=\"2\" bkgState=\"1\" bkgCol=\"40808080\" label=\"Pan\"/></ImgKnob>",
              { 430, 40, 100, 30 } },
            { "<ImgKnob><Container type=\"LinearScale\" scale=\"-.-\" position=\"left\" values=\"hi;mid;lo\" "
              "label=\"Tone\"/>"
              "</ImgKnob>",
              { 60, 170, 30, 80 } },
        };

        for (const auto& knob : knobs)
        {
            auto element = juce::ValueTree::fromXml (knob.xml);
            // The Container is the first child of ImgKnob. A ValueTree is a handle to shared data,
            // so setting the property on the child changes what readContainer sees through
            // element.
            element.getChild (0).setProperty ("txtCol", textColour, nullptr);
            auto* widget = knobWidgets.add (new Knob());
            widget->setSize (knob.bounds.getWidth(), knob.bounds.getHeight());
            widget->readContainer (element, *widget);
            addAndMakeVisible (widget);
            widget->setTopLeftPosition (knob.bounds.getPosition());
        }

        // Matched by index with the amounts: the first slider has amount 0.5 and live value 1, the
        // last has amount -0.75 and live value 0.8, so positive and negative cases of both appear.
        const float liveValues[] = { 1.0f, -0.5f, 0.8f };
        const double amounts[] = { 0.5, 1.0, -0.75 };

        // The sliders lie on a light row, as in the modulation matrix.
        sliderRows.setBounds (175, 155, 230, 140);
        addAndMakeVisible (sliderRows);

        for (int index = 0; index < 3; ++index)
        {
            auto* slider = sliders.add (new ModulationSlider());
            slider->setValue (amounts[index]);
            slider->setLiveValue (liveValues[index]);
            sliderRows.addAndMakeVisible (slider);
            // Bounds are relative to the row frame, not the sheet. The third slider starts at 5 +
            // 2 * 45 = 95 and ends at 135, inside the frame's height of 140.
            slider->setBounds (5, 5 + index * 45, 220, 40);
        }

        addAndMakeVisible (colourEditor);
        colourEditor.setColour (juce::Colour (0xFF871D1D));
        colourEditor.setTopLeftPosition (430, 170);
        // Gets no colour, so that the editor's initial state is shown beside one that holds a
        // colour.
        addAndMakeVisible (emptyColourEditor);
        emptyColourEditor.setTopLeftPosition (430, 200);

        const juce::String enumElements[] = {
            R"(<EnumDisplay name="text" x="430" y="240" param="Wave" shadow="Triangle" bkgCol="FF202020" shdCol="FF3A2A20"
                            txtCol="FFF25E0D"/>)",
            R"(<EnumDisplay name="strip" x="520" y="240" param="Wave" img="wave_4.png" tilesInRow="2"/>)",
        };

        for (const auto& xml : enumElements)
            addAndMakeVisible (enumDisplays.add (new EnumDisplay (juce::ValueTree::fromXml (xml), skin)));

        // The last display is the one with the image strip, so its picker is the one that opens.
        // Reordering enumElements would open another.
        enumDisplays.getLast()->showPicker();

        // The picker can be null, so it is moved only when there is one. The fixed position keeps
        // the image independent of where the picker opened.
        if (auto* picker = enumDisplays.getLast()->getPicker())
            picker->setTopLeftPosition (470, 262);
    }

    // Ends the use of the test's look-and-feel while both objects still exist.
    ~DecorationsSheet() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (findColour (DefaultLookAndFeel::windowBackgroundColourId)); }

private:
    juce::OwnedArray<Knob> knobWidgets;
    FrameComponent sliderRows { juce::ValueTree::fromXml (R"(<Frame bkgCol="FFC5C5C5"/>)") };
    juce::OwnedArray<ModulationSlider> sliders;
    ColourEditor colourEditor { "colour" }, emptyColourEditor { "empty" };
    // The order of these three matters. The skin takes a pointer to the parameters and the
    // displays are built with the skin; as members are destroyed in reverse order, the displays go
    // first and the parameters last.
    EnumParameters parameters;
    MemorySkin skin { &parameters };
    juce::OwnedArray<EnumDisplay> enumDisplays;
};
} // namespace

TEST (DecorationsGallery, RendersScalesSlidersAndColourEditorsReadablyInBothSchemes)
{
    SharedGuiTheme theme;

    // Ties each scheme to a caption colour that contrasts with it: black for Light, pale grey for
    // Dark.
    for (const auto& [scheme, textColour] : { std::pair { "Light", "FF000000" }, std::pair { "Dark", "FFE0E0E0" } })
    {
        theme->setTheme (scheme);
        DefaultLookAndFeel lookAndFeel;
        DecorationsSheet sheet (lookAndFeel, textColour);
        // Gives queued updates, such as those after opening the picker, a chance to run before the
        // snapshot.
        GuiTestSupport::pumpMessages (20);
        const auto image = GuiTestSupport::renderComponent (sheet);
        ASSERT_TRUE (GuiTestSupport::saveToGallery (image, juce::String ("decorations-") + scheme));
        // Samples near the bottom left corner, left of the knobs and the slider row, where the
        // sheet's fill shows.
        EXPECT_EQ (GuiTestSupport::pixelAt (image, 5, 315), theme->getColour (ThemeColour::windowBackground).getARGB())
            << scheme;
        EXPECT_EQ (ContrastAudit::Auditor().findUnreadable (sheet, theme->getColour (ThemeColour::windowBackground)),
                   "")
            << scheme;
        EXPECT_EQ (RenderedTextContrast::findUnreadable (sheet, theme->getColour (ThemeColour::windowBackground)), "")
            << scheme;
    }

    // Returns the shared theme to Light for whichever test runs next.
    theme->setTheme ("Light");
}

} // namespace DecorationsGalleryTest
