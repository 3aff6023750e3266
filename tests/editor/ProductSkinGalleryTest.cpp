#include "editor/ProductSkinSupport.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/lookandfeel/ScopedDefaultLookAndFeel.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/theme/GlobalGuiTheme.h"

#include <gtest/gtest.h>

// The shipped skins in each play mode's sections, rendered as the editor
// will show them, for a person to look at: gui-gallery/ProductSkin<Theme>
// <Size><View>.png.

using namespace ProductSkinSupport;

TEST (ProductSkinGallery, RendersEachViewOfBothThemesAtBothSizes)
{
    DefaultLookAndFeel lookAndFeel;
    const ScopedDefaultLookAndFeel scopedLookAndFeel (lookAndFeel);

    for (const auto& shipped : shippedSkins())
    {
        SCOPED_TRACE ((shipped.theme + "/" + juce::String (shipped.scale)).toStdString());
        SharedGuiTheme theme;
        theme->setTheme (shipped.theme);
        auto built = buildSkin (shipped);
        ASSERT_NE (built.root, nullptr);
        const auto views = shipped.scale == 1
                               ? std::vector<View> { View::external, View::sequencerPianoRoll, View::sequencerKeyboard,
                                                     View::sequencerHostRandomizer, View::arpeggio,
                                                     View::insertsExpanded, View::calibrationOpen }
                               : std::vector<View> { View::sequencerKeyboard, View::external };

        for (const auto view : views)
        {
            const auto height = showView (*built.root, view);
            ASSERT_GT (height, 0);
            EXPECT_LE (height, built.root->getHeight());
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
    }
}
