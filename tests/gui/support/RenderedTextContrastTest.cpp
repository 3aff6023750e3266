/*
 * Paints a component whose texts each provoke one outcome, measures it at scales 1 and 2, and
 * checks which texts are found, their ratios and their exempt flags. The sheet's own paint runs
 * first, then its two children, then paintOverChildren, and the expectations lean on that order. A
 * last render goes through a Report, which must name the faint text and pass over the disabled
 * one.
 */
#include "gui/support/RenderedTextContrast.h"

#include <gtest/gtest.h>

namespace RenderedTextContrastTest
{

// The measure of the program's own texts, on a sheet with one text per
// case: what it reads, and what it leaves out.

namespace
{
// A readable text added here also has to enter the list the test expects, at its place in the
// drawing order.
struct Sheet : juce::Component
{
    Sheet()
    {
        setSize (400, 200);
        cover.setBounds (10, 100, 120, 30);
        addAndMakeVisible (cover);
        greyed.setBounds (200, 100, 120, 30);
        greyed.setEnabled (false);
        addAndMakeVisible (greyed);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::white);
        g.setFont (juce::Font (18.0f));
        g.setColour (juce::Colours::black);
        g.drawText ("BLACK", 10, 10, 120, 24, juce::Justification::centredLeft);
        g.setColour (faint);
        g.drawText ("FAINT GREY", 200, 10, 160, 24, juce::Justification::centredLeft);
        g.setColour (juce::Colours::black);
        g.drawText ("LIT", 10, 50, 120, 24, juce::Justification::centredLeft);
        // Its faint shadow is no text of its own.
        g.setColour (juce::Colour (0xffeeeeee));
        g.drawText ("SHADOWED", 201, 51, 160, 24, juce::Justification::centredLeft);
        g.setColour (juce::Colours::black);
        g.drawText ("SHADOWED", 200, 50, 160, 24, juce::Justification::centredLeft);
        // Hidden by the nearly opaque child laid over it.
        g.drawText ("HIDDEN", 10, 100, 120, 30, juce::Justification::centredLeft);
        // Out of sight of the clip.
        g.saveState();
        // The clip spans x from 200 to 210 while the text starts at 250, so no glyph reaches it.
        g.reduceClipRegion (200, 150, 10, 10);
        g.drawText ("CLIPPED", 250, 150, 120, 30, juce::Justification::centredLeft);
        g.restoreState();
    }

    void paintOverChildren (juce::Graphics& g) override
    {
        // A translucent highlight laid over "LIT" after it was drawn.
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        // Spans y from 40 to 84, which takes in the box of LIT (50 to 74) but neither BLACK above
        // (10 to 34) nor the children, which start at 100.
        g.fillRect (0, 40, 140, 44);
    }

    struct Cover : juce::Component
    {
        // Lets a tenth of the ink beneath through, under the quarter a glyph's pixel needs to be
        // counted.
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white.withAlpha (0.9f)); }
    } cover;

    struct Greyed : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colours::lightgrey);
            g.setFont (juce::Font (18.0f));
            g.drawText ("GREYED", getLocalBounds(), juce::Justification::centredLeft);
        }
    } greyed;

    // Just below 4.5:1 on white.
    const juce::Colour faint { 0xff787878 };
};

// The pointer leads into the rendering's own list, so the rendering must outlive it. The first
// match wins; null when there is none.
const RenderedTextContrast::Text* find (const RenderedTextContrast::Rendering& rendering, const juce::String& text)
{
    for (const auto& found : rendering.texts)
        if (found.text == text)
            return &found;

    return nullptr;
}
} // namespace

TEST (RenderedTextContrast, MeasuresEachTextOnItsPixelsAndLeavesOutWhatIsNotSeen)
{
    Sheet sheet;

    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto rendering = RenderedTextContrast::measure (sheet, juce::Colours::white, scale);

        juce::StringArray texts;

        for (const auto& text : rendering.texts)
            texts.add (text.text);

        // GREYED comes last because children paint after their parent.
        EXPECT_EQ (texts.joinIntoString (","), "BLACK,FAINT GREY,LIT,SHADOWED,GREYED");

        const auto* black = find (rendering, "BLACK");
        ASSERT_NE (black, nullptr);
        EXPECT_NEAR (black->ratio, 21.0, 0.01);
        // The area is in render pixels: at scale 2 the box from 10 to 130 becomes 20 to 260.
        EXPECT_TRUE (black->area.getX() >= (int) (10 * scale) && black->area.getRight() <= (int) (130 * scale));

        const auto* faint = find (rendering, "FAINT GREY");
        ASSERT_NE (faint, nullptr);
        EXPECT_NEAR (faint->ratio, ColourContrast::ratio (sheet.faint, juce::Colours::white), 0.02);
        EXPECT_LT (faint->ratio, ColourContrast::minimumTextRatio);
        EXPECT_FALSE (faint->exempt);
        EXPECT_TRUE (faint->where.startsWith ("RenderedTextContrastTest::")) << faint->where;

        // Black at half over black and over white: the pixels as shown.
        const auto* lit = find (rendering, "LIT");
        ASSERT_NE (lit, nullptr);
        // Black stays black under the highlight while the white turns mid grey, so the ratio falls
        // from 21 to about 5.3.
        EXPECT_NEAR (
            lit->ratio,
            ColourContrast::ratio (juce::Colours::black,
                                   ColourContrast::over (juce::Colours::black.withAlpha (0.5f), juce::Colours::white)),
            0.1);

        const auto* greyed = find (rendering, "GREYED");
        ASSERT_NE (greyed, nullptr);
        EXPECT_TRUE (greyed->exempt) << greyed->where;
    }

    RenderedTextContrast::Report report;
    report.add ("sheet", RenderedTextContrast::measure (sheet, juce::Colours::white), "TextContrastTest");
    EXPECT_TRUE (report.describeUnreadable().contains ("\"FAINT GREY\" in sheet")) << report.describeUnreadable();
    EXPECT_FALSE (report.describeUnreadable().contains ("GREYED"));
    // Light grey on white reaches only about 1.5, so the faint text's 4.4 is the weakest just
    // because the disabled one is left out.
    EXPECT_NEAR (report.weakest(), ColourContrast::ratio (sheet.faint, juce::Colours::white), 0.02);
}

} // namespace RenderedTextContrastTest
