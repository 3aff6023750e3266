#include "editor/PatternEditorTestSupport.h"
#include "editor/ProductSkinLint.h"
#include "editor/ProductSkinSupport.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/theme/GlobalGuiTheme.h"

#include <gtest/gtest.h>

namespace ProductSkinGalleryTest
{

// The shipped skins in each play mode's sections, rendered as the editor
// will show them, the pattern editor in its place, for a person to look
// at: gui-gallery/ProductSkin<Theme><Size><View>.png.

using namespace ProductSkinSupport;

namespace
{
/** A bass line in the first 16 steps of the shown pattern. */
void writeBassLine (Pattern& pattern)
{
    const int notes[] = { 0, 0, 12, 0, 3, 0, 7, 5, 0, 0, 10, 0, 3, 5, 7, 12 };

    for (int step = 0; step < 16; ++step)
        pattern.getStep (step).store (step % 4 == 1 ? restStep()
                                                    : noteStep (notes[step] % 12, 2 + notes[step] / 12,
                                                                (step % 3 == 0 ? StepBits::accent : 0)
                                                                    | (step == 7 ? StepBits::slide : 0)));
}

/** The pattern editor where the skin keeps its place, as the editor puts it. */
void placePatternEditor (juce::Component& root, PatternEditorComp& editor)
{
    const auto components = ProductSkinLint::componentsByName (root);
    auto* place = components.at ("Seq Editor Placeholder");
    place->getParentComponent()->addAndMakeVisible (editor);
    editor.setBounds (place->getBounds());
    place->setVisible (false);
    editor.layoutLanes();
}
} // namespace

TEST (ProductSkinGallery, RendersEachViewOfBothThemesAtBothSizes)
{
    PatternEditorOnInstrument instrument;
    writeBassLine (instrument.sequencerPattern());
    instrument.show (instrument.sequencerPattern());

    for (const auto& shipped : shippedSkins())
    {
        SCOPED_TRACE ((shipped.theme + "/" + juce::String (shipped.scale)).toStdString());
        SharedGuiTheme theme;
        theme->setTheme (shipped.theme);
        instrument.editor.setTheme (shipped.theme);
        auto built = buildSkin (shipped);
        ASSERT_NE (built.root, nullptr);
        // The editor scales the pattern editor with the GUI; here it shows at
        // scale 1 only.
        if (shipped.scale == 1)
            placePatternEditor (*built.root, instrument.editor);
        const auto views = shipped.scale == 1
                               ? std::vector<View> { View::external, View::sequencerPianoRoll, View::sequencerKeyboard,
                                                     View::sequencerHostRandomizer, View::arpeggio,
                                                     View::insertsExpanded, View::calibrationOpen }
                               : std::vector<View> { View::sequencerPianoRoll, View::external };

        for (const auto view : views)
        {
            const auto height = showView (*built.root, view);
            ASSERT_GT (height, 0);
            EXPECT_LE (height, built.root->getHeight());
            instrument.editor.setArpeggiatorMode (view == View::arpeggio);
            instrument.editor.layoutLanes();
            const auto image =
                built.root->createComponentSnapshot ({ 0, 0, built.root->getWidth(), height }, true, 1.0f);
            EXPECT_TRUE (GuiTestSupport::saveToGallery (image, "ProductSkin" + shipped.theme
                                                                    + juce::String (1180 * shipped.scale) + nameOf (view)));
        }

        // A piece at the skin's own pixels: the 2360 skin is drawn, not
        // scaled up.
        if (shipped.scale == 2 && showView (*built.root, View::sequencerKeyboard) > 0)
            EXPECT_TRUE (GuiTestSupport::saveToGallery (
                built.root->createComponentSnapshot ({ 560, 1000, 1200, 640 }, true, 1.0f),
                "ProductSkin" + shipped.theme + "2360Detail"));

        if (auto* parent = instrument.editor.getParentComponent())
            parent->removeChildComponent (&instrument.editor);
    }
}

} // namespace ProductSkinGalleryTest
