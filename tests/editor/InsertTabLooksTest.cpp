#include "editor/ProductBindingSupport.h"
#include "editor/ProductSkinSupport.h"
#include "gui/drawing/ColourContrast.h"

#include <gtest/gtest.h>

#include <map>

namespace InsertTabLooksTest
{

// The insert tabs' on/off switches as the product's editor shows them on
// its shipped skins: on the selected tab and on the others, the effect on
// and off, in both themes at both sizes, measured on the rendered pixels.
// The four looks of each skin go to gui-gallery/InsertTabLooks<Theme><Size>.png.

using namespace ProductBinding;

namespace
{
constexpr int delay = 1, chorus = 3;

/** A switch as drawn over its tab: the tab's colour around it, its own
    fill, how well it stands out of the tab, the ink of its caption and
    which pixels that ink covers at least half. */
struct SwitchLook
{
    juce::Colour tab, fill, ink;
    double separation = 0.0;
    std::vector<bool> caption;
};

std::map<juce::uint32, int> coloursIn (const juce::Image& image, const juce::RectangleList<int>& area)
{
    std::map<juce::uint32, int> counts;

    for (const auto& rectangle : area)
        for (int y = rectangle.getY(); y < rectangle.getBottom(); ++y)
            for (int x = rectangle.getX(); x < rectangle.getRight(); ++x)
                ++counts[image.getPixelAt (x, y).getARGB()];

    return counts;
}

juce::Colour mostCommon (const juce::Image& image, const juce::RectangleList<int>& area)
{
    const auto counts = coloursIn (image, area);
    const auto most = std::max_element (counts.begin(), counts.end(),
                                        [] (const auto& a, const auto& b) { return a.second < b.second; });
    return most != counts.end() ? juce::Colour (most->first) : juce::Colour();
}

/** The pixels of outer that are not in inner. */
juce::RectangleList<int> ring (juce::Rectangle<int> outer, juce::Rectangle<int> inner)
{
    juce::RectangleList<int> area (outer);
    area.subtract (inner);
    return area;
}

int reach (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}

SwitchLook lookOf (const juce::Image& image, juce::Rectangle<int> pill, int scale)
{
    SwitchLook look;
    const auto face = pill.reduced (2 * scale);
    look.tab = mostCommon (image, ring (pill.expanded (scale), pill));
    look.fill = mostCommon (image, face);
    look.separation = ColourContrast::ratio (look.fill, look.tab);

    // Its edge, but for the rounded corners: a colour that runs along a
    // quarter of it or more is a rim that parts it from the tab.
    const auto corner = 4 * scale;
    auto edge = ring (pill.reduced (corner, 0), pill.reduced (corner, 2 * scale));
    edge.add (ring (pill.reduced (0, corner), pill.reduced (2 * scale, corner)));
    auto edgePixels = 0;

    for (const auto& [colour, count] : coloursIn (image, edge))
        edgePixels += count;

    for (const auto& [colour, count] : coloursIn (image, edge))
        if (count * 4 >= edgePixels)
            look.separation = juce::jmax (look.separation, ColourContrast::ratio (juce::Colour (colour), look.tab));

    auto strongest = 0.0;

    for (int y = face.getY(); y < face.getBottom(); ++y)
        for (int x = face.getX(); x < face.getRight(); ++x)
            if (const auto ratio = ColourContrast::ratio (image.getPixelAt (x, y), look.fill); ratio > strongest)
            {
                strongest = ratio;
                look.ink = image.getPixelAt (x, y);
            }

    for (int y = face.getY(); y < face.getBottom(); ++y)
        for (int x = face.getX(); x < face.getRight(); ++x)
            look.caption.push_back (reach (image.getPixelAt (x, y), look.fill) * 2 >= reach (look.ink, look.fill));

    return look;
}

/** The share of the two captions' inked pixels that both ink. */
double overlap (const std::vector<bool>& a, const std::vector<bool>& b)
{
    auto both = 0, either = 0;

    for (size_t i = 0; i < juce::jmin (a.size(), b.size()); ++i)
    {
        both += a[i] && b[i] ? 1 : 0;
        either += a[i] || b[i] ? 1 : 0;
    }

    return either > 0 ? (double) both / (double) either : 1.0;
}
} // namespace

TEST (InsertTabLooks, TheOnAndOffSwitchesReadApartOnTheSelectedTabAndTheOthersInBothThemesAtBothSizes)
{
    Fixture fixture;
    auto& editor = fixture.editor();

    for (const auto& skin : ProductSkinSupport::shippedSkins())
    {
        const auto skinName = skin.file.getFileNameWithoutExtension();
        SCOPED_TRACE (skin.theme + skinName);
        ASSERT_TRUE (fixture.switchSkin (skin.theme, skinName));
        // EQ, Delay, Reverb, Chorus, Limiter.
        fixture.set (ParamId::fxChainOrder, 1234);
        auto* section = fixture.find ("Insert Section");
        auto* delaySwitch = fixture.find ("Insert2Active");
        ASSERT_NE (section, nullptr);
        ASSERT_NE (delaySwitch, nullptr);
        const auto pill = section->getLocalArea (delaySwitch, delaySwitch->getLocalBounds());
        const auto row = section->getLocalBounds()
                             .withTrimmedTop (pill.getY() - 4 * skin.scale)
                             .withHeight (pill.getHeight() + 8 * skin.scale);
        juce::Image sheet (juce::Image::ARGB, row.getWidth(), row.getHeight() * 4, true);
        juce::Graphics sheetGraphics (sheet);

        for (const auto selected : { true, false })
        {
            std::map<bool, SwitchLook> looks;

            for (const auto on : { true, false })
            {
                fixture.set (ParamId::selectedInsert, selected ? delay : chorus);
                fixture.set (ParamId::delayActive, on ? 1 : 0);
                fixture.settle();
                const auto image = section->createComponentSnapshot (section->getLocalBounds(), true, 1.0f);
                sheetGraphics.drawImageAt (image.getClippedImage (row), 0,
                                           row.getHeight() * ((selected ? 0 : 2) + (on ? 0 : 1)));
                looks[on] = lookOf (image, pill, skin.scale);
                const auto what =
                    juce::String (selected ? "the selected tab, " : "another tab, ") + (on ? "on" : "off");
                SCOPED_TRACE (what.toStdString());

                // The switch is a control of its own on its tab, and its
                // caption reads on it.
                EXPECT_GE (looks[on].separation, 3.0)
                    << looks[on].fill.toDisplayString (false) << " on " << looks[on].tab.toDisplayString (false);
                EXPECT_GE (ColourContrast::ratio (looks[on].ink, looks[on].fill), ColourContrast::minimumTextRatio)
                    << looks[on].ink.toDisplayString (false) << " on " << looks[on].fill.toDisplayString (false);
            }

            SCOPED_TRACE (selected ? "the selected tab" : "another tab");
            // Off is neither lit as on is nor captioned as on is.
            EXPECT_GE (ColourContrast::ratio (looks[true].fill, looks[false].fill), 2.0)
                << looks[true].fill.toDisplayString (false) << " and " << looks[false].fill.toDisplayString (false);
            EXPECT_LT (overlap (looks[true].caption, looks[false].caption), 0.6);
        }

        EXPECT_TRUE (GuiTestSupport::saveToGallery (sheet, "InsertTabLooks" + skin.theme + skinName));
    }
}

} // namespace InsertTabLooksTest
