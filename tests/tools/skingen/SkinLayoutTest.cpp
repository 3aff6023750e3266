/*
 * Checks the skin generator from its text input to its output: each test parses a small layout
 * text and then looks either at the XML description built from it or at the pixels drawn from it.
 * The parsed layout is the shared source, since descriptions, strips, backgrounds and marks are
 * derived from that one object and a palette, so a parse must succeed before anything else is
 * asked of it. Image tests count pixels of a known colour or brightness inside a known area
 * instead of comparing whole pictures. The expected numbers follow from the layout text beside
 * them, so the two have to change together.
 */
#include "tools/skingen/SkinLayout.h"

#include <gtest/gtest.h>

namespace SkinLayoutTest
{

namespace
{
// Parses the text, converts its first description to XML and hands back a copy of the first widget
// in it. The text must hold a widget line, because the first child is dereferenced without a
// check.
std::unique_ptr<juce::XmlElement> firstElementOf (const juce::String& layoutText)
{
    SkinLayout::Layout layout;
    const auto parsed = SkinLayout::parse (layoutText, layout);
    // GoogleTest's ASSERT macros return without a value, so a function that returns something can
    // only use EXPECT here.
    EXPECT_TRUE (parsed.wasOk()) << parsed.getErrorMessage();

    // Calling front() on an empty vector is undefined; the null goes to the caller, whose
    // ASSERT_NE then names the failing line.
    if (layout.descriptions.empty())
        return nullptr;

    const std::map<juce::String, juce::Colour> palette { { "text", juce::Colour (0xff123456) } };
    auto root = SkinLayout::toXml (layout.descriptions.front(), palette);
    // The root element owns its children and deletes them when this function returns, so the child
    // is copied, with all that lies below it.
    return std::make_unique<juce::XmlElement> (*root->getFirstChildElement());
}
} // namespace

TEST (SkinLayout, DottedKeysBuildTheChildElementsTheWidgetsRead)
{
    struct Case
    {
        const char* line;
        const char* xml;
    };

    // The last part of a dotted key names the attribute and the parts before it name nested
    // elements. Keys with the same prefix share one element, as the two attributes of font do. A
    // bar in a dotted value repeats the innermost element, so "Gain A|Gain B|Gain C" gives three
    // param elements side by side.
    const Case cases[] = {
        { "Label A font.name=x.ttf font.height=22", R"(<Label name="A"><font name="x.ttf" height="22"/></Label>)" },
        { "Rocker B gfx.resource=r.png gfx.framesNum=3",
          R"(<Rocker name="B"><gfx resource="r.png" framesNum="3"/></Rocker>)" },
        { "NoteDisplay C links.link.as=connectedTo links.link.param=\"Play Mode\"",
          R"(<NoteDisplay name="C"><links><link as="connectedTo" param="Play Mode"/></links></NoteDisplay>)" },
        { "NoteDisplay D gfx.notes.resource=n.png gfx.tones.resource=t.png",
          R"(<NoteDisplay name="D"><gfx><notes resource="n.png"/><tones resource="t.png"/></gfx></NoteDisplay>)" },
        { "ImgMixer E parameters.param.name=\"Gain A|Gain B|Gain C\"",
          R"(<ImgMixer name="E"><parameters><param name="Gain A"/><param name="Gain B"/><param name="Gain C"/></parameters></ImgMixer>)" },
        // A one-level key is a plain attribute even with a bar in it; colours fill in.
        { "TextDisplay F text=a|b txtCol=@text", R"(<TextDisplay name="F" text="a|b" txtCol="FF123456"/>)" },
    };

    for (const auto& testCase : cases)
    {
        // The widget line needs a skin line before it, which opens the description that the helper
        // takes from the front of the list.
        const auto element = firstElementOf (juce::String ("skin main.nvkgui width=10 height=10\n") + testCase.line);
        ASSERT_NE (element, nullptr) << testCase.line;
        const auto expected = juce::parseXML (testCase.xml);
        ASSERT_NE (expected, nullptr) << testCase.xml;
        // The flag makes the comparison ignore the order of attributes; the order of child
        // elements still counts, which matters for the repeated param elements.
        EXPECT_TRUE (element->isEquivalentTo (expected.get(), true))
            << testCase.line << "\n"
            << element->toString (juce::XmlElement::TextFormat().singleLine());
    }
}

TEST (SkinLayout, GlyphStripsDrawOneFramePerItemAndLeaveEmptyItemsBlank)
{
    SkinLayout::Layout layout;
    ASSERT_TRUE (SkinLayout::parse ("strip digits_3.png kind=glyphs w=16 h=24 glyphs=\"|8|#\"", layout).wasOk());
    ASSERT_EQ (layout.strips.size(), 1u);
    // The leading bar stands for an empty first item. It must be kept, or "8" and "#" would each
    // move up one frame.
    EXPECT_EQ (layout.strips.front().glyphs, juce::StringArray ({ "", "8", "#" }));

    const std::map<juce::String, juce::Colour> palette { { "digit", juce::Colours::white } };
    const auto image = SkinLayout::drawStrip (layout.strips.front(), palette);
    ASSERT_EQ (image.getHeight(), 3 * 24);

    // Counts the pixels of one frame that are not fully transparent. Frames are stacked from top
    // to bottom, so frame 1 covers rows 24 to 47.
    const auto inkIn = [&image] (int frame)
    {
        int ink = 0;

        for (int y = frame * 24; y < (frame + 1) * 24; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ink += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        return ink;
    };

    // The empty item must leave its frame wholly transparent. The other two need only more than 10
    // pixels, so the test does not hang on the exact shape of a font's glyphs.
    EXPECT_EQ (inkIn (0), 0);
    EXPECT_GT (inkIn (1), 10);
    EXPECT_GT (inkIn (2), 10);
}

namespace
{
// The label colour is the only bright one. The panel's brightness is about 0.13 and the text's
// about 0.34, so a threshold of 0.8 picks out what is drawn in the label colour.
const SkinLayout::Palette productColours { { "panel", juce::Colour (0xff202020) },
                                           { "label", juce::Colour (0xffffffff) },
                                           { "well", juce::Colour (0xff000000) },
                                           { "text", juce::Colour (0xff123456) } };

const char* const sectionLayout = R"(strip k_3.png kind=knob w=40 h=40
skin main.nvkgui width=300 height=120
Panel Section x=10 y=20 w=200 h=100 title=FILTER outline=@label
  ImgKnob Cutoff x=20 y=30 img=k_3.png param=Cutoff label=Cutoff
  TextDisplay "Cutoff Value" x=14 y=84 w=52 h=14 param=Cutoff font.height=10
  Text caption x=100 y=30 w=90 h=12 text=Caption
  Panel Plain x=120 y=50 w=40 h=40 fill=@well
)";
} // namespace

// A skin of scale 2 is the same layout at twice the pixels: positions, sizes
// and font heights double, strips are drawn twice as large.
TEST (SkinLayout, AScaleDoublesEveryPositionSizeAndFontAndDrawsTheStripsLarger)
{
    SkinLayout::Layout layout;
    // Two scale lines add up to a list in the order they were written; the second does not replace
    // the first.
    ASSERT_TRUE (SkinLayout::parse (juce::String ("scale 1\nscale 2\n") + sectionLayout, layout).wasOk());
    EXPECT_EQ (layout.scales, (std::vector<int> { 1, 2 }));

    // The last argument is the scale. From the layout above, x=10 becomes 20, w=200 becomes 400,
    // y=84 becomes 168 and the font height 10 becomes 20.
    const auto at2 = SkinLayout::toXml (layout.descriptions.front(), productColours, 2);
    const auto* section = at2->getChildByName ("Panel");
    ASSERT_NE (section, nullptr);
    EXPECT_EQ (section->getIntAttribute ("x"), 20);
    EXPECT_EQ (section->getIntAttribute ("w"), 400);
    // Widgets nested in a panel are found in its controls element, not directly below the panel.
    const auto* value = section->getChildByName ("controls")->getChildByName ("TextDisplay");
    EXPECT_EQ (value->getIntAttribute ("y"), 168);
    EXPECT_EQ (value->getChildByName ("font")->getIntAttribute ("height"), 20);
    EXPECT_EQ (value->getStringAttribute ("name"), "Cutoff Value");

    // Both sides of a frame double, and the three frames are still stacked: 80 wide and 3 * 80 =
    // 240 high.
    const auto strip = SkinLayout::drawStrip (layout.strips.front(), productColours, 2);
    EXPECT_EQ (strip.getWidth(), 80);
    EXPECT_EQ (strip.getHeight(), 3 * 80);
}

// What only shapes the background stays out of the description: labels,
// titles and drawn lines; a panel with nothing to draw but its colour gets
// that colour instead of an image.
TEST (SkinLayout, BackgroundsCarryTitlesLabelsAndDrawnLinesWhichStayOutOfTheDescription)
{
    SkinLayout::Layout layout;
    ASSERT_TRUE (SkinLayout::parse (sectionLayout, layout).wasOk());
    const auto& description = layout.descriptions.front();
    const auto xml = SkinLayout::toXml (description, productColours);
    const auto* section = xml->getChildByName ("Panel");
    // Section has a title and an outline to draw, so it refers to a background image by the name
    // that backgroundEntryOf makes from the panel's name.
    EXPECT_EQ (section->getStringAttribute ("background"), SkinLayout::backgroundEntryOf ("Section"));
    EXPECT_FALSE (section->hasAttribute ("title"));
    const auto* controls = section->getChildByName ("controls");
    // Section has four child lines; the caption is only drawn into the background, which leaves
    // the knob, the text display and the inner panel.
    EXPECT_EQ (controls->getNumChildElements(), 4 - 1) << "the Text line builds nothing";
    EXPECT_FALSE (controls->getChildByName ("ImgKnob")->hasAttribute ("label"));
    const auto* plain = controls->getChildByName ("Panel");
    EXPECT_FALSE (plain->hasAttribute ("background"));
    EXPECT_EQ (plain->getStringAttribute ("bkgCol"), "FF000000");

    // The label lies under its knob, centred on it, and is drawn there in
    // the label colour; nothing of it lies above.
    const auto& knob = description.lines[1];
    const auto label = SkinLayout::labelBoundsOf (knob, layout);
    // The knob starts at y=30 and is 40 high, and one pixel of space follows, so the label starts
    // at 71. Its centre is the knob's: 20 + 40 / 2 = 40.
    EXPECT_EQ (label.getY(), 30 + 40 + 1);
    EXPECT_EQ (label.getCentreX(), 40);

    for (const auto scale : { 1, 2 })
    {
        // The 0 is the index of the panel's line in the description, here Section.
        const auto image = SkinLayout::drawBackground (description, 0, layout, productColours, scale);
        EXPECT_EQ (image.getWidth(), 200 * scale);
        // Takes an area in layout units from the panel's corner and counts its bright pixels at
        // the current scale. Brightness is used and not alpha, since the panel's own fill is
        // expected behind the ink.
        const auto inkIn = [&image, scale] (juce::Rectangle<int> area)
        {
            int ink = 0;

            for (int y = area.getY() * scale; y < area.getBottom() * scale; ++y)
                for (int x = area.getX() * scale; x < area.getRight() * scale; ++x)
                    ink += image.getPixelAt (x, y).getBrightness() > 0.8f ? 1 : 0;

            return ink;
        };
        // The number of pixels grows with the square of the scale, so the limit does too: 10 at
        // scale 1, 40 at scale 2.
        EXPECT_GT (inkIn (label), 10 * scale * scale);
        EXPECT_EQ (inkIn ({ 20, 20, 40, 40 }), 0) << "the knob's own place stays clear";
        EXPECT_GT (inkIn ({ 100, 30, 90, 12 }), 10 * scale * scale) << "the drawn caption";
    }
}

namespace
{
// No two of these colours are equal, so an exact match tells which one was used. Keep it so when
// changing one: keyText, litText and text already lie close together.
const SkinLayout::Palette keyColours {
    { "frame", juce::Colour (0xffa3a9b1) },   { "key", juce::Colour (0xffffffff) },
    { "keyText", juce::Colour (0xff23272c) }, { "lit", juce::Colour (0xfff08a24) },
    { "litText", juce::Colour (0xff1a1a1a) }, { "panel", juce::Colour (0xfff3f4f6) },
    { "text", juce::Colour (0xff1b1e22) },    { "accent", juce::Colour (0xffd35400) }
};

/** Pixels of the frame's area drawn exactly in the colour. */
int pixelsOf (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    auto count = 0;

    // Blended pixels at antialiased edges do not match and are not counted, so a hit means a pixel
    // fully covered by the colour.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y) == colour ? 1 : 0;

    return count;
}
} // namespace

// The skin lint measures each text and glyph against what lies behind it:
// the generator says where it draws them, and draws the same without them.
TEST (SkinLayout, DescribesEachTextAndGlyphItDrawsAndDrawsTheSameWithoutThem)
{
    SkinLayout::Layout layout;
    ASSERT_TRUE (SkinLayout::parse (R"(strip k_61.png kind=knob w=40 h=40
strip key_save_48x20_off_down_2.png kind=key w=48 h=20 text=SAVE looks=off|down)",
                                    layout)
                     .wasOk());

    for (const auto& strip : layout.strips)
    {
        SCOPED_TRACE (strip.entryName.toStdString());
        // One list of marks for each frame; the inner loop uses the same index for the frame's
        // place in the image, hence the fatal check of the count.
        const auto marks = SkinLayout::describeStrip (strip, keyColours);
        ASSERT_EQ ((int) marks.size(), SkinLayout::frameCountOf (strip.entryName));

        for (const auto scale : { 1, 2 })
        {
            // The two drawings differ only in whether marks are drawn, so comparing them shows
            // both that a mark's box holds its ink and that nothing is drawn outside the boxes.
            const auto drawn = SkinLayout::drawStrip (strip, keyColours, scale);
            const auto unmarked =
                SkinLayout::drawStrip (strip, keyColours, scale, SkinLayout::MarkDrawing::withoutMarks);

            for (size_t frame = 0; frame < marks.size(); ++frame)
            {
                // The frame's place in the stacked image, in pixels. Frame 2 of the knob at scale
                // 2 starts at row 2 * 40 * 2 = 160.
                const juce::Rectangle<int> area (0, (int) frame * strip.frameHeight * scale, strip.frameWidth * scale,
                                                 strip.frameHeight * scale);
                juce::RectangleList<int> marked;

                for (const auto& mark : marks[frame])
                {
                    // Boxes are given at scale 1 from the frame's corner and may have fractions.
                    // They are scaled first and then rounded outwards, so that partly covered edge
                    // pixels stay inside; rounding first would double the error at scale 2.
                    const auto box = (mark.box * (float) scale).getSmallestIntegerContainer() + area.getPosition();
                    marked.add (box);
                    EXPECT_GT (pixelsOf (drawn, box, mark.ink), 0) << mark.what << " in frame " << frame;
                    EXPECT_EQ (pixelsOf (unmarked, box, mark.ink), 0) << mark.what << " in frame " << frame;
                }

                // Outside the boxes the drawings must agree pixel for pixel. The fatal check stops
                // at the first difference, which would otherwise be reported for thousands of
                // pixels.
                for (int y = area.getY(); y < area.getBottom(); ++y)
                    for (int x = area.getX(); x < area.getRight(); ++x)
                        if (! marked.containsPoint ({ x, y }))
                            ASSERT_EQ (drawn.getPixelAt (x, y), unmarked.getPixelAt (x, y)) << x << ", " << y;
            }
        }

        if (strip.kind == "knob")
        {
            // The pointer always; the arc of the value once it is longer
            // than its stroke is wide, in the accent colour.
            ASSERT_EQ (marks.front().size(), 1u);
            EXPECT_EQ (marks.front().front().what, "pointer");
            EXPECT_EQ (marks.front().front().kind, SkinLayout::Mark::Kind::glyph);
            ASSERT_EQ (marks.back().size(), 2u);
            EXPECT_EQ (marks.back().front().what, "value arc");
            EXPECT_EQ (marks.back().front().ink, keyColours.at ("accent"));
        }
        else
        {
            // Frame 0 has the look "off", which takes its ink from keyText.
            EXPECT_EQ (marks[0].front().what, "SAVE");
            EXPECT_EQ (marks[0].front().kind, SkinLayout::Mark::Kind::text);
            EXPECT_EQ (marks[0].front().ink, keyColours.at ("keyText"));
        }
    }
}

// A font's minus at a small key's size is two grey pixels.
TEST (SkinLayout, ALoneMinusOrPlusOnAKeyIsDrawnAsBarsOfWholePixels)
{
    SkinLayout::Layout layout;
    ASSERT_TRUE (SkinLayout::parse (R"(strip key_minus_20x18_off_down_2.png kind=key w=20 h=18 text=- looks=off|down
strip key_plus_20x18_off_down_2.png kind=key w=20 h=18 text=+ looks=off|down)",
                                    layout)
                     .wasOk());

    for (const auto scale : { 1, 2 })
        for (const auto& strip : layout.strips)
        {
            const auto image = SkinLayout::drawStrip (strip, keyColours, scale);
            // An 8 x 2 bar; the plus crosses it with another.
            const auto whole = strip.text == "-" ? 16 : 28;

            // Both looks, off and down, keep the keyText ink. The two bars of the plus share a 2 x
            // 2 crossing, so it has 16 + 16 - 4 = 28 pixels, and 112 at scale 2. The equality is
            // exact because a bar lying between pixels would be blended and lose matches.
            for (int frame = 0; frame < 2; ++frame)
                EXPECT_EQ (
                    pixelsOf (image, { 0, frame * 18 * scale, 20 * scale, 18 * scale }, keyColours.at ("keyText")),
                    whole * scale * scale)
                    << strip.text << " frame " << frame << " at " << scale;
        }
}

// The insert tabs' switches: a caption per frame, and a rim in the
// caption's colour that parts a lit switch from a lit tab.
TEST (SkinLayout, AKeyTakesACaptionPerFrameAndARimInItsInk)
{
    SkinLayout::Layout layout;
    // Captions and looks pair up by position: OFF goes with off and ON with on, so the second
    // caption takes the litText ink.
    ASSERT_TRUE (
        SkinLayout::parse ("strip key_off_on_22x18_off_on_2.png kind=key w=22 h=18 glyphs=OFF|ON looks=off|on rim=ink",
                           layout)
            .wasOk());
    const auto& strip = layout.strips.front();
    EXPECT_EQ (strip.rim, "ink");
    const auto marks = SkinLayout::describeStrip (strip, keyColours);
    ASSERT_EQ (marks.size(), 2u);
    EXPECT_EQ (marks[0].front().what, "OFF");
    EXPECT_EQ (marks[0].front().ink, keyColours.at ("keyText"));
    EXPECT_EQ (marks[1].front().what, "ON");
    EXPECT_EQ (marks[1].front().ink, keyColours.at ("litText"));

    const auto image = SkinLayout::drawStrip (strip, keyColours);

    // The middle of each edge is the ink, all but a trace of a pixel of it.
    for (int frame = 0; frame < 2; ++frame)
    {
        // Frames are 18 rows high, so frame 1 runs from row 18 to row 35. The four points below
        // are the middles of the edges of a 22 x 18 frame, whose last column is 21 and last row
        // 17.
        const auto top = frame * 18;
        const auto ink = marks[(size_t) frame].front().ink;

        for (const auto& edge : { juce::Point<int> (11, top), juce::Point<int> (11, top + 17),
                                  juce::Point<int> (0, top + 9), juce::Point<int> (21, top + 9) })
        {
            // The brightness limit of 0.01 still tells the two inks apart: keyText is about 0.17
            // and litText about 0.10, so a rim in the other frame's ink fails.
            const auto pixel = image.getPixelAt (edge.x, edge.y);
            EXPECT_GE (pixel.getAlpha(), 250) << frame << ": " << edge.toString();
            EXPECT_LE (std::abs (pixel.getBrightness() - ink.getBrightness()), 0.01f)
                << frame << ": " << edge.toString();
        }
    }
}

TEST (SkinLayout, ContrastRatiosFollowTheRelativeLuminance)
{
    // The ratio is (lighter + 0.05) / (darker + 0.05) of the luminances: 1.05 / 0.05 = 21 for
    // black and white, and 1 for equal colours.
    EXPECT_NEAR (SkinLayout::contrastRatio (juce::Colours::black, juce::Colours::white), 21.0, 1.0e-6);
    EXPECT_NEAR (SkinLayout::contrastRatio (juce::Colours::white, juce::Colours::white), 1.0, 1.0e-6);
    // The grey that just reads on white.
    EXPECT_NEAR (SkinLayout::contrastRatio (juce::Colour (0xff767676), juce::Colours::white), 4.54, 0.01);
}

} // namespace SkinLayoutTest
