#include "editor/RenderedContrastLint.h"
#include "editor/ProductSkinSupport.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/MemorySkin.h"
#include "gui/widgets/ImgButton.h"
#include "tools/skingen/SkinLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace RenderedContrastLintTest
{

// What the shipped skins draw, measured on their pixels in every frame of
// every strip and on every panel background, in each view the editor
// shows; and the measure refusing what does not read. The figures of every
// skin go to gui-gallery/SkinContrast<Theme><Size>.txt.

namespace
{
using namespace ProductSkinSupport;

std::string listed (const juce::StringArray& problems)
{
    return problems.joinIntoString ("\n").toStdString();
}

const SkinLayout::Palette& paletteOf (const SkinLayout::Layout& layout, const juce::String& theme)
{
    for (const auto& [name, palette] : layout.palettes)
        if (name == theme)
            return palette;

    static const SkinLayout::Palette none;
    return none;
}

/** The weakest figure of each mark of each artwork, weakest first. */
void saveReadings (const std::vector<RenderedContrastLint::Reading>& readings, const juce::String& name)
{
    std::map<std::pair<juce::String, juce::String>, RenderedContrastLint::Reading> weakest;

    for (const auto& reading : readings)
    {
        const auto key = std::make_pair (reading.artwork, reading.mark.what);

        if (const auto found = weakest.find (key); found == weakest.end() || reading.ratio < found->second.ratio)
            weakest[key] = reading;
    }

    std::vector<RenderedContrastLint::Reading> sorted;

    for (const auto& [key, reading] : weakest)
        sorted.push_back (reading);

    std::sort (sorted.begin(), sorted.end(), [] (const auto& a, const auto& b) { return a.ratio < b.ratio; });
    juce::StringArray lines;

    for (const auto& reading : sorted)
        lines.add (juce::String (reading.ratio, 2).paddedLeft (' ', 6) + ":1  "
                   + (reading.mark.kind == SkinLayout::Mark::Kind::text ? "text  " : "glyph ") + "\""
                   + reading.mark.what + "\" in " + reading.artwork + " frame " + juce::String (reading.frame) + " ("
                   + reading.element + ")" + (reading.drawnInFull ? "" : ", drawn in full nowhere")
                   + (reading.mark.inactive ? ", inactive" : ""));

    GuiTestSupport::getGalleryFolder().createDirectory();
    GuiTestSupport::getGalleryFolder()
        .getChildFile (name + ".txt")
        .replaceWithText (lines.joinIntoString ("\n") + "\n");
}
} // namespace

TEST (ShippedSkins, EveryTextAndGlyphReadsAgainstThePixelsBehindItInEveryFrameOfBothThemesAtBothSizes)
{
    const auto& layout = productLayout();

    for (const auto& shipped : shippedSkins())
    {
        const auto skinName = shipped.theme + juce::String (1180 * shipped.scale);
        SCOPED_TRACE (skinName.toStdString());
        auto built = buildSkin (shipped);
        ASSERT_NE (built.root, nullptr);
        RenderedContrastLint::Measure measure (*built.skin, layout, paletteOf (layout, shipped.theme), shipped.scale);

        for (const auto view : allViews())
        {
            showView (*built.root, view);
            measure.measureShown (*built.root);
        }

        // Each insert selected in turn, its tab lit and its panel shown.
        for (int effect = 0; effect < 5; ++effect)
            for (const auto view : { View::sequencerPianoRoll, View::insertsExpanded })
            {
                showView (*built.root, view);
                showInsertTabs (*built.root, effect, 0b10101);
                measure.measureShown (*built.root,
                                      built.skin->findComponent (view == View::insertsExpanded ? "Insert Tabs Panel Alt"
                                                                                               : "Insert Section"));
            }

        EXPECT_EQ (listed (measure.problems()), "");
        EXPECT_EQ (listed (measure.unmeasured (*built.root)), "");
        EXPECT_GT (measure.readings().size(), 1000u);
        saveReadings (measure.readings(), "SkinContrast" + skinName);
    }
}

// The measure itself, on a small skin drawn by the generator from a layout
// with one fault per element.
TEST (RenderedContrastLint, RefusesFaintTextSmearsDotsHiddenInkAndDrawingsThatAreNotTheLayouts)
{
    SkinLayout::Layout layout;
    ASSERT_TRUE (
        SkinLayout::parse (
            R"(palette Pale back=FFE6E6E6 panel=FFF3F4F6 section=FF3B424B title=FFFFFFFF frame=FFA3A9B1 text=FF1B1E22 label=FF3A4048 lit=FFF08A24 litText=FFFFFFFF key=FFFFFFFF keyText=FF23272C
strip key_on_22x18_off_on_2.png kind=key w=22 h=18 text=ON looks=off|on
strip minus_1.png kind=glyphs w=20 h=18 glyphs=- tint=keyText size=8
strip dot_1.png kind=glyphs w=20 h=18 glyphs=. tint=text size=14
strip ghost_1.png kind=glyphs w=60 h=18 glyphs=HIDDEN tint=panel size=10
strip key_export_60x20_off_dim_2.png kind=key w=60 h=20 text=EXPORT looks=off|dim
strip key_save_48x20_off_down_2.png kind=key w=48 h=20 text=SAVE looks=off|down
skin main.nvkgui width=300 height=60
Panel Root x=0 y=0 w=300 h=60 bkgCol=@back
  Panel Keys x=0 y=0 w=300 h=60 title=KEYS
    ImgButton On x=8 y=24 img=key_on_22x18_off_on_2.png toggle=1
    ImgAnim Minus x=36 y=24 img=minus_1.png
    ImgAnim Dot x=62 y=24 img=dot_1.png
    ImgAnim Ghost x=88 y=24 img=ghost_1.png
    ImgButton Export x=154 y=24 img=key_export_60x20_off_dim_2.png
    ImgButton Save x=220 y=24 img=key_save_48x20_off_down_2.png
    ImgButton Unseen x=220 y=4 img=key_save_48x20_off_down_2.png
)",
            layout)
            .wasOk());
    const auto& palette = layout.palettes.front().second;
    const auto& description = layout.descriptions.front();
    MemorySkin skin;
    skin.addText ("main.nvkgui", SkinLayout::toXml (description, palette)->toString());
    skin.addImage (SkinLayout::backgroundEntryOf ("Keys"),
                   SkinLayout::drawBackground (description, 1, layout, palette));

    for (const auto& strip : layout.strips)
        skin.addImage (strip.entryName, SkinLayout::drawStrip (strip, palette));

    // A SAVE key with a word the layout does not draw on its pressed frame.
    auto save = SkinLayout::drawStrip (*layout.findStrip ("key_save_48x20_off_down_2.png"), palette);
    {
        juce::Graphics g (save);
        g.setColour (juce::Colours::black);
        g.drawText ("!", juce::Rectangle<int> (40, 20, 8, 20), juce::Justification::centred);
    }
    skin.addImage ("key_save_48x20_off_down_2.png", save);

    auto root = skin.createRootComponent();
    ASSERT_NE (root, nullptr);
    skin.findComponent ("Unseen")->setVisible (false);
    RenderedContrastLint::Measure measure (skin, layout, palette, 1);
    measure.measureShown (*root);
    const auto& problems = measure.problems();
    const auto has = [&problems] (const juce::String& start, const juce::String& end = {})
    {
        return std::any_of (problems.begin(), problems.end(),
                            [&] (const juce::String& problem)
                            { return problem.startsWith (start) && problem.contains (end); });
    };

    // White on orange, as the lit switches were drawn.
    EXPECT_TRUE (has ("On (key_on_22x18_off_on_2.png frame 1): text \"ON\" reads at 2.51:1, not 4.5:1"))
        << listed (problems);
    EXPECT_FALSE (has ("On (key_on_22x18_off_on_2.png frame 0)")) << listed (problems);
    // A minus of an 8 px font: two grey pixels.
    EXPECT_TRUE (has ("Minus (minus_1.png frame 0): text \"-\" is drawn in full nowhere")) << listed (problems);
    EXPECT_TRUE (has ("Dot (dot_1.png frame 0): text \".\" is a dot")) << listed (problems);
    EXPECT_TRUE (has ("Ghost (ghost_1.png frame 0): text \"HIDDEN\" is not seen")) << listed (problems);
    EXPECT_TRUE (has ("key_save_48x20_off_down_2.png frame 1: ", "pixels outside its marks differ"))
        << listed (problems);
    // A greyed caption of a key that does nothing then need not stand out;
    // the panel's title and the other frames read.
    EXPECT_FALSE (has ("Export")) << listed (problems);
    EXPECT_FALSE (has ("Keys")) << listed (problems);
    EXPECT_EQ (problems.size(), 5) << listed (problems);

    // The unseen key's strip is measured through the one that shows.
    EXPECT_EQ (listed (measure.unmeasured (*root)), "");
    skin.findComponent ("Save")->setVisible (false);
    RenderedContrastLint::Measure hidden (skin, layout, palette, 1);
    hidden.measureShown (*root);
    EXPECT_EQ (listed (hidden.unmeasured (*root)), "key_save_48x20_off_down_2.png (Save)");
}

} // namespace RenderedContrastLintTest
