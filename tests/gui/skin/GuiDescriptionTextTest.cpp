/*
 * Feeds short texts to the parsers behind skin descriptions and compares the results with tables
 * of expected values: versions, justifications, borders, ranges, colours and captions. Each table
 * mixes normal input with missing, surplus or malformed parts, because these functions report no
 * error and always return some value. The tables thus record which value bad input turns into. The
 * last test covers the lookup of placeholder drawings, where an unknown number gives null instead.
 */
#include "gui/skin/GuiDescriptionText.h"
#include "gui/skin/GuiElementTypes.h"
#include "gui/skin/PlaceholderIcons.h"
#include "gui/widgets/ContainedComponent.h"

#include <gtest/gtest.h>

namespace GuiDescriptionTextTest
{

using namespace GuiDescriptionText;

TEST (GuiDescriptionText, VersionsPackTheirPartsIntoEightBitsEach)
{
    // Each part keeps its low 8 bits and never carries into the next: 300 is 0x12C and leaves
    // 0x2C, 256 leaves 0. Missing parts count as 0 from the right, so "1" becomes 0x010000.
    const std::pair<const char*, int> packed[] = {
        { "1.0.33", 0x010021 }, { "2.3.4", 0x020304 },   { "1.0.300", 0x01002C },
        { "1", 0x010000 },      { "1.2", 0x010200 },     { "", 0 },
        { "x.y.z", 0 },         { "256.1.1", 0x000101 },
    };

    for (const auto& [text, expected] : packed)
        EXPECT_EQ (parseGuiVersion (text), expected) << text;

    // The same number as "1.0.33" packed above, since 33 is 0x21.
    EXPECT_EQ (getCodeGuiVersion(), 0x10021);

    // Here the dots are dropped and the digits read as hexadecimal: "1.00.21" becomes 10021 and so
    // 0x10021. "1.0.33" gives 0x1033, not the 0x10021 that parseGuiVersion makes of it, so the two
    // functions can't stand in for each other.
    const std::pair<const char*, int> descriptionVersions[] = {
        { "10021", 0x10021 }, { "010021", 0x10021 }, { "1.00.21", 0x10021 }, { "1.0.33", 0x1033 }, { "", 0 },
    };

    for (const auto& [text, expected] : descriptionVersions)
        EXPECT_EQ (readDescriptionGuiVersion (text), expected) << text;
}

TEST (GuiDescriptionText, JustificationNamesAreExactAndDefaultToTopLeft)
{
    // The last rows fall back to topLeft: a capital letter or a trailing space is enough to miss a
    // name, and the result can't be told from a real "topLeft".
    const std::pair<const char*, int> names[] = {
        { "left", juce::Justification::left },
        { "right", juce::Justification::right },
        { "horizontallyCentred", juce::Justification::horizontallyCentred },
        { "top", juce::Justification::top },
        { "bottom", juce::Justification::bottom },
        { "verticallyCentred", juce::Justification::verticallyCentred },
        { "horizontallyJustified", juce::Justification::horizontallyJustified },
        { "centred", juce::Justification::centred },
        { "centredLeft", juce::Justification::centredLeft },
        { "centredRight", juce::Justification::centredRight },
        { "centredTop", juce::Justification::centredTop },
        { "centredBottom", juce::Justification::centredBottom },
        { "topLeft", juce::Justification::topLeft },
        { "topRight", juce::Justification::topRight },
        { "bottomLeft", juce::Justification::bottomLeft },
        { "bottomRight", juce::Justification::bottomRight },
        { "Centred", juce::Justification::topLeft },
        { "", juce::Justification::topLeft },
        { "centred ", juce::Justification::topLeft },
        { "middle", juce::Justification::topLeft },
    };

    for (const auto& [name, flags] : names)
        EXPECT_EQ (parseJustification (name), flags) << name;
}

TEST (GuiDescriptionText, BordersRangesAndColoursReadAnyText)
{
    struct BorderCase
    {
        const char* text;
        // In the order of the BorderSize constructor, which is also the order of the numbers in
        // the text.
        int top, left, bottom, right;
    };

    // One number sets all four sides, but two set only top and left and leave the others 0. A
    // fifth number is ignored, and text that isn't a number counts as 0.
    const BorderCase borders[] = {
        { "", 0, 0, 0, 0 },        { "3", 3, 3, 3, 3 },         { "1;2", 1, 2, 0, 0 },
        { "1;2;3;4", 1, 2, 3, 4 }, { "1;2;3;4;5", 1, 2, 3, 4 }, { "a;b", 0, 0, 0, 0 },
    };

    for (const auto& entry : borders)
    {
        const auto border = parseBorder (entry.text);
        EXPECT_EQ (border, juce::BorderSize<int> (entry.top, entry.left, entry.bottom, entry.right)) << entry.text;
    }

    // The ends are put in order, so "10;2" and "2;10" agree. One number gives a range of length 0,
    // while a trailing semicolon adds an end of 0: "5;" runs from 0 to 5.
    const std::tuple<const char*, int, int> ranges[] = {
        { "", 0, 0 }, { "7", 7, 7 }, { "10;2", 2, 10 }, { "2;10", 2, 10 }, { "5;", 0, 5 }, { "-3;4", -3, 4 },
    };

    for (const auto& [text, start, end] : ranges)
        EXPECT_EQ (parseRange (text), juce::Range<int> (start, end)) << text;

    EXPECT_EQ (parseColour ("FF102030").getARGB(), 0xff102030u);
    EXPECT_EQ (parseColour ("#FF102030").getARGB(), 0xff102030u);
    EXPECT_EQ (parseColour ("").getARGB(), 0u);
}

TEST (GuiDescriptionText, CaptionsSplitAtSemicolonsAndMeasureTheWidestLine)
{
    // The number is the line count returned. An empty line between two semicolons counts, so
    // "A;;B" has 3 lines.
    const std::tuple<const char*, const char*, int> captions[] = {
        { "A;B;C", "A\nB\nC", 3 },
        { "", "", 0 },
        { "A;;B", "A\n\nB", 3 },
        { "Cutoff", "Cutoff", 1 },
    };

    for (const auto& [text, shown, lines] : captions)
    {
        juce::Label label;
        EXPECT_EQ (setCaptionText (label, text), lines) << text;
        EXPECT_EQ (label.getText(), shown) << text;
    }

    juce::Label label;
    // Starts at a value no width can have, which shows that the call writes it.
    float widest = -1.0f;
    const juce::Font font (14.0f);
    EXPECT_EQ (setCaptionTextMeasured (label, "ab;abcdef;a", font, widest), 3);
    EXPECT_FLOAT_EQ (widest, font.getStringWidthFloat ("abcdef"));
    // Reuses the variable on purpose: it still holds the width of "abcdef", so the result must be
    // overwritten and not kept as a running maximum.
    EXPECT_EQ (setCaptionTextMeasured (label, "", font, widest), 0);
    EXPECT_FLOAT_EQ (widest, 0.0f);
}

TEST (PlaceholderIcons, EachUsedIdentifierHasADrawingAndOthersNone)
{
    for (const auto id : { PlaceholderIcons::knob, PlaceholderIcons::button, PlaceholderIcons::slider,
                           PlaceholderIcons::imageSwitch, PlaceholderIcons::animation, PlaceholderIcons::mixer,
                           PlaceholderIcons::enumeration, PlaceholderIcons::include })
        EXPECT_NE (getPlaceholderIcon (id), nullptr) << std::hex << id;

    EXPECT_EQ (PlaceholderIcons::animation, 1367175357u);
    // The identifier is also valid for WidgetIcon::createIcon, so both lookups have to know the
    // same number.
    EXPECT_NE (WidgetIcon::createIcon (PlaceholderIcons::animation), nullptr);
    EXPECT_EQ (WidgetIcon::createIcon (1), nullptr);
    EXPECT_EQ (getPlaceholderIcon (0), nullptr);
    EXPECT_EQ (getPlaceholderIcon (0x12345678), nullptr);
}

} // namespace GuiDescriptionTextTest
