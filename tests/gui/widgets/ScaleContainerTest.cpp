/*
 * Checks how linear and circular scale containers lay out and paint ticks, value texts and
 * captions around a widget. A test describes the container in a "Container" child of a value tree,
 * lets the widget read it and adds the widget to a panel. It then compares the border the
 * container adds around the widget, or samples pixels of the rendered container. Expected pixel
 * positions are relative to the container, so the widget starts at the container's left and top
 * border, not at 0, 0.
 */
#include "gui/fonts/EmbeddedFonts.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/widgets/CircularScaleContainer.h"
#include "gui/widgets/LinearScaleContainer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ScaleContainerTest
{

namespace
{
// A transparent widget, so that everything its container paints shows.
struct Widget : juce::Component, ContainedComponent
{
};

// A widget of the given size wrapped as the "Container" attributes say, put
// into a panel at (100, 100).
struct Placed
{
    Placed (std::initializer_list<std::pair<const char*, juce::var>> attributes, int width, int height,
            const char* type = "LinearScale")
    {
        juce::ValueTree element ("ImgKnob"), container ("Container");
        // Set before the loop, so that a "type" among the attributes replaces it.
        container.setProperty ("type", type, nullptr);

        for (const auto& [name, value] : attributes)
            container.setProperty (name, value, nullptr);

        element.appendChild (container, nullptr);
        panel.setSize (600, 400);
        // The widget gets its size before it reads the container, since the layout is worked out
        // around that size.
        widget.setSize (width, height);
        widget.readContainer (element, widget);
        panel.addAndMakeVisible (widget);
        // Positions the widget after wrapping. The widget itself must end up at (100, 100) in the
        // panel, with the container reaching out around it by its border.
        widget.setTopLeftPosition (100, 100);
        GuiTestSupport::pumpMessages (20);
    }

    template<typename Kind>
    Kind& container()
    {
        auto* kind = dynamic_cast<Kind*> (widget.getContainer());
        EXPECT_NE (kind, nullptr);
        return *kind;
    }

    juce::BorderSize<int> border() const { return widget.getContainer()->getContentOffset(); }

    // Renders the container, not the widget, so a point (x, y) of the widget is found at x + left
    // border, y + top border.
    juce::Image render() { return GuiTestSupport::renderComponent (*widget.getContainer()); }

    juce::Component panel;
    Widget widget;
};

bool isDark (juce::Colour colour)
{
    // The alpha test is needed because an unpainted pixel is transparent black and has brightness
    // 0, so brightness alone would take it for ink.
    return colour.getAlpha() > 200 && colour.getBrightness() < 0.3f;
}

bool darkAt (const juce::Image& image, int x, int y)
{
    return isDark (juce::Colour (GuiTestSupport::pixelAt (image, x, y)));
}

// Thin antialiased lines leave partly covered pixels.
bool markedAt (const juce::Image& image, int x, int y)
{
    const auto colour = juce::Colour (GuiTestSupport::pixelAt (image, x, y));
    return colour.getAlpha() > 60 && colour.getBrightness() < 0.3f;
}

int darkPixels (const juce::Image& image)
{
    return GuiTestSupport::countPixels (image, image.getBounds(), isDark);
}

// Names the four sides in the order the expected values in the tables use: top, left, bottom,
// right.
juce::BorderSize<int> border (int top, int left, int bottom, int right)
{
    return { top, left, bottom, right };
}
} // namespace

TEST (ScaleContainers, TheContainerTypesBuildTheirClassesByExactName)
{
    Placed linear ({ { "type", "LinearScale" } }, 20, 20);
    Placed circular ({ { "type", "CircularScale" } }, 20, 20);
    EXPECT_NE (dynamic_cast<LinearScaleContainer*> (linear.widget.getContainer()), nullptr);
    EXPECT_NE (dynamic_cast<CircularScaleContainer*> (circular.widget.getContainer()), nullptr);
    // The widget keeps its place in the panel.
    EXPECT_EQ (linear.panel.getLocalArea (&linear.widget, linear.widget.getLocalBounds()),
               juce::Rectangle<int> (100, 100, 20, 20));
}

TEST (ScaleTicks, PatternsGiveMajorAndMinorTicksUpToThirtyTwo)
{
    const struct
    {
        const char* pattern;
        int count;
        bool hasMajor;
        std::vector<int> majors;
    } cases[] = {
        { "", 0, false, {} },
        { "-....-....-", 11, true, { 0, 5, 10 } },
        { "xyz", 3, false, {} },
        { "........................................", 32, false, {} },
        { ".......................................-", 32, false, {} },
    };

    for (const auto& c : cases)
    {
        // A dash is a major tick and any other character a minor one, so "xyz" gives three minor
        // ticks. Characters after the thirty-second are dropped before they are looked at: in the
        // last case the dash lies beyond them, and hasMajor stays false.
        const auto ticks = ScaleTicks::parse (c.pattern);
        EXPECT_EQ (ticks.count, c.count) << c.pattern;
        EXPECT_EQ (ticks.hasMajor, c.hasMajor) << c.pattern;

        for (int index = 0; index < ticks.count; ++index)
            EXPECT_EQ (ticks.isMajor (index), std::find (c.majors.begin(), c.majors.end(), index) != c.majors.end())
                << c.pattern << " " << index;
    }
}

TEST (LinearScaleContainer, BordersFollowSideTicksValuesPaddingAndCaption)
{
    using Attributes = std::initializer_list<std::pair<const char*, juce::var>>;
    // A tick band is 12 deep if it has a major tick and 9 otherwise. The padding lists top, left,
    // bottom and right, and the side that faces the widget is the gap: a left band with a right
    // padding of 5 takes 12 + 5 = 17. Value texts are 14 high, so on top with a gap of 3 they take
    // 17.
    const struct
    {
        const char* what;
        Attributes attributes;
        int width, height;
        // A caption line takes 16 pixels, with 1 pixel above the first. Two lines under a band
        // need 12 + 1 + 2 * 16 = 45. That case names no position, so the band goes to the bottom.
        juce::BorderSize<int> expected;
    } cases[] = {
        { "major ticks on the right",
          { { "scale", "-....-....-" }, { "position", "right" } },
          50,
          100,
          border (0, 0, 0, 12) },
        { "minor ticks only: depth 9",
          { { "scale", "....." }, { "position", "right" } },
          50,
          100,
          border (0, 0, 0, 9) },
        { "ticks on the left, with a gap",
          { { "scale", "-.-" }, { "position", "left" }, { "padding", "0;0;0;5" } },
          50,
          100,
          border (0, 17, 0, 0) },
        { "ticks on top", { { "scale", "-.-" }, { "position", "top" } }, 50, 40, border (12, 0, 0, 0) },
        // Three values under three ticks: the outer texts reach past the
        // band's ends by half the widest ("mid", 23 px), and the container
        // grows for them, by whole pixels.
        { "values under bottom ticks",
          { { "scale", "-.-" }, { "position", "bottom" }, { "values", "lo;mid;hi" } },
          100,
          50,
          border (0, 12, 27, 12) },
        { "values on top without ticks",
          { { "position", "top" }, { "values", "a;b" }, { "padding", "0;0;3;0" } },
          100,
          50,
          border (17, 4, 0, 4) },
        { "no side: no band", { { "scale", "-.-" }, { "position", "centred" } }, 50, 50, border (0, 0, 0, 0) },
        { "no side, caption 1 px below",
          { { "position", "centred" }, { "label", "Cutoff" } },
          150,
          50,
          border (0, 0, 17, 0) },
        { "two-line caption under a band", { { "scale", "-.-" }, { "label", "A;B" } }, 150, 50, border (0, 0, 45, 0) },
    };

    for (const auto& c : cases)
    {
        Placed placed (c.attributes, c.width, c.height);
        EXPECT_EQ (placed.border(), c.expected) << c.what;
        // The widget stays at (100, 100) and the container grows around it. With a left border of
        // 17 it starts at x = 83 and is 50 + 17 = 67 wide.
        EXPECT_EQ (placed.widget.getContainer()->getBounds(),
                   juce::Rectangle<int> (100 - c.expected.getLeft(), 100 - c.expected.getTop(),
                                         c.width + c.expected.getLeftAndRight(),
                                         c.height + c.expected.getTopAndBottom()))
            << c.what;
    }
}

TEST (LinearScaleContainer, ValuesWithoutTicksSitBesideTheWidgetAfterThePaddingGap)
{
    Placed placed ({ { "position", "right" }, { "values", "0;5;10" }, { "padding", "0;4;0;0" } }, 40, 80);
    auto& container = placed.container<LinearScaleContainer>();
    // Measured with the same font instead of written as a number, as the width of the text decides
    // the border.
    const auto widest = EmbeddedFonts::defaultFont().getStringWidthFloat ("10");
    // The widget is 40 wide and the left padding is 4, so the texts start at 44.
    EXPECT_FLOAT_EQ (container.getValueBox().getX(), 44.0f);
    EXPECT_FLOAT_EQ (container.getValueBox().getWidth(), widest);
    // Borders are whole pixels, so the text width is rounded up; rounding down would cut the
    // widest text.
    EXPECT_EQ (placed.border().getRight(), (int) std::ceil (4.0f + widest));
    // The first and last texts are centred on the band's ends: the container
    // grows by half a text height above and below.
    EXPECT_EQ (placed.border().getTop(), 7);
    EXPECT_EQ (placed.border().getBottom(), 7);
    // Spaced as three ticks would be: the middle text centred at y = 40.
    const auto image = placed.render();
    // The middle text spans 40 - 7 = 33 to 47 in the widget, and the top border moves it down by 7
    // in the image.
    EXPECT_GT (GuiTestSupport::countPixels (image, { 44, 33 + 7, 20, 14 }, isDark), 5);
    // Rows 12 to 26 of the widget lie between the first text, which ends at 7, and the middle one,
    // which starts at 33.
    EXPECT_EQ (GuiTestSupport::countPixels (image, { 44, 12 + 7, 20, 14 }, isDark), 0);
}

// The value texts and the caption lie inside the container and apart from
// one another on every side: none is cut off, none written over the other.
TEST (LinearScaleContainer, ValueTextsAndTheCaptionAreNeitherCutNorWrittenOver)
{
    // The cases cover the four sides, lists with empty entries between the texts, and a widget of
    // only 20 pixels whose two texts have little room.
    const struct
    {
        const char* position;
        const char* values;
        int width, height;
    } cases[] = {
        { "right", "10;;;;;5;;;;;0", 30, 100 }, { "left", "hi;mid;lo", 30, 80 }, { "bottom", "-1;;0;;+1", 100, 30 },
        { "top", "slow;fast", 100, 30 },        { "bottom", "one;two", 20, 30 },
    };

    for (const auto& c : cases)
    {
        Placed placed (
            { { "scale", "-.-.-" }, { "position", c.position }, { "values", c.values }, { "label", "Level" } }, c.width,
            c.height);
        auto& container = placed.container<LinearScaleContainer>();
        const auto bounds = container.getLocalBounds().toFloat();
        const auto caption = container.getCaptionBox();
        // Empty tokens are kept, so "10;;;;;5;;;;;0" counts as eleven values and the index matches
        // the place on the scale.
        const auto count = juce::StringArray::fromTokens (c.values, ";", {}).size();

        for (int index = 0; index < count; ++index)
        {
            // Checks the area of the single text, not the box around all values, so an outer text
            // that sticks out is caught.
            const auto text = container.getValueTextArea (index);
            EXPECT_TRUE (bounds.contains (text)) << c.position << " value " << index << " " << text.toString();
            EXPECT_FALSE (text.intersects (caption)) << c.position << " value " << index;
        }

        EXPECT_TRUE (bounds.contains (caption)) << c.position;
    }
}

TEST (LinearScaleContainer, RightTicksAreTenPixelsApartFromTheWidgetEdge)
{
    // A caption lets the ticks paint.
    Placed placed ({ { "scale", "-....-....-" }, { "position", "right" }, { "label", "X" } }, 50, 100);
    const auto image = placed.render();

    for (int index = 0; index <= 10; ++index)
    {
        // Eleven ticks over 100 pixels lie 10 apart. The last would fall on row 100, just outside
        // the widget, and is drawn on row 99.
        const auto y = juce::jmin (index * 10, 99);
        // Indices 0, 5 and 10 are the dashes of the pattern.
        const auto length = index % 5 == 0 ? 12 : 9;
        EXPECT_TRUE (darkAt (image, 50, y)) << index;
        // Together with the next line this fixes the length exactly: a minor tick covers x = 50 to
        // 58 and leaves 59 free, a major one covers 50 to 61.
        EXPECT_TRUE (darkAt (image, 50 + length - 1, y)) << index;
        EXPECT_FALSE (darkAt (image, 50 + length, y)) << index;
        // Column 49 is the last one of the widget, where no tick may be drawn.
        EXPECT_FALSE (darkAt (image, 49, y)) << index;
    }

    // Halfway between the first two ticks, so a solid bar in place of ticks would fail.
    EXPECT_FALSE (darkAt (image, 52, 5));
}

TEST (LinearScaleContainer, MinorTicksOnTheLeftMeetTheWidgetSide)
{
    Placed placed ({ { "scale", "-.-" }, { "position", "left" }, { "label", "X" } }, 50, 100);
    const auto image = placed.render();
    // Band 0..12, widget from 12: the minor tick at y = 50 runs 3..11.
    EXPECT_TRUE (darkAt (image, 11, 50));
    EXPECT_TRUE (darkAt (image, 3, 50));
    EXPECT_FALSE (darkAt (image, 2, 50));
    // The major tick at the top is 12 long and so reaches the outer edge of the band, where the
    // minor one stops 3 pixels short.
    EXPECT_TRUE (darkAt (image, 0, 0));
}

TEST (LinearScaleContainer, TicksWithoutValuesOrCaptionKeepTheirRoomButPaintNothing)
{
    Placed placed ({ { "scale", "-....-....-" }, { "position", "bottom" } }, 60, 30);
    // The border is the same as if the ticks were painted, so the layout does not depend on
    // whether they are.
    EXPECT_EQ (placed.border().getBottom(), 12);
    EXPECT_EQ (darkPixels (placed.render()), 0);
}

TEST (LinearScaleContainer, TheBackgroundIsItsColourOrTheBrightenedTextColour)
{
    // The text colour is black here, and this is the fill used when no visible colour is given.
    const auto brightened = juce::Colours::black.brighter (0.5f).getARGB();
    // "true", "YES" and "1" all turn the background on. The colour 00FF0000 has alpha 0 and counts
    // as not given, so it falls back to the brightened text colour. With the state off, a valid
    // colour changes nothing.
    const struct
    {
        const char* state;
        const char* colour; // nullptr: none given
        juce::uint32 expected; // 0: not filled
    } cases[] = {
        { "true", nullptr, brightened },
        { "YES", "00FF0000", brightened },
        { "1", "FF00FF00", 0xFF00FF00 },
        { "0", "FF00FF00", 0 },
        { "no", nullptr, 0 },
    };

    for (const auto& c : cases)
    {
        std::initializer_list<std::pair<const char*, juce::var>> withColour = { { "bkgState", c.state },
                                                                                { "bkgInset", "2" },
                                                                                { "bkgCol", c.colour } };
        // A missing colour is tested by leaving the attribute out, not by giving it an empty
        // value.
        std::initializer_list<std::pair<const char*, juce::var>> without = { { "bkgState", c.state },
                                                                             { "bkgInset", "2" } };
        Placed placed (c.colour != nullptr ? withColour : without, 20, 20);
        const auto image = placed.render();
        EXPECT_EQ (GuiTestSupport::pixelAt (image, 10, 10), c.expected == 0 ? 0u : c.expected) << c.state;
        // An inset of 2 keeps columns and rows 0 and 1 free, so this corner pixel stays
        // transparent even when the rest is filled.
        EXPECT_EQ (GuiTestSupport::pixelAt (image, 1, 1), 0u) << c.state;
    }
}

TEST (CircularScaleContainer, LayoutOfRingTextsAndCaption)
{
    using Attributes = std::initializer_list<std::pair<const char*, juce::var>>;
    // The ring reaches 8 pixels past the widget, so a 50 pixel knob has radius 25 + 8 = 33 and its
    // centre at (33, 33). A middle text adds 16 on top: 8 + 16 = 24. The 80 by 40 widget uses a 40
    // pixel square: its ring is 2 * 28 = 56 wide, less than the widget, so the right border is 56
    // - 8 - 80 = -32.
    const struct
    {
        const char* what;
        Attributes attributes;
        int width, height;
        juce::BorderSize<int> expected;
        juce::Point<float> centre;
    } cases[] = {
        { "plain knob", {}, 50, 50, border (8, 8, 8, 8), { 33, 33 } },
        // R = 33: the boxes reach 25 - 16.5 - 62 = -53.5 and 25 + 16.5 + 62 = 103.5.
        { "only the maximum text", { { "max", "10" } }, 50, 50, border (8, 53, 12, 53), { 78.5f, 33 } },
        { "middle text on a 30 px knob", { { "mid", "0" } }, 30, 30, border (24, 15, 8, 15), { 30, 39 } },
        { "one caption line", { { "label", "Cutoff" } }, 50, 50, border (8, 35, 26, 35), { 60, 33 } },
        { "not square: ring in the top-left square", {}, 80, 40, border (8, 8, 8, -32), { 28, 28 } },
    };

    for (const auto& c : cases)
    {
        Attributes attributes = c.attributes;
        // An initializer list cannot be extended, so type and attributes are joined in a vector.
        // Placed only takes an initializer list, which is why the tree is built by hand here.
        std::vector<std::pair<const char*, juce::var>> all { { "type", "CircularScale" } };
        all.insert (all.end(), attributes.begin(), attributes.end());
        juce::ValueTree element ("ImgKnob"), container ("Container");

        for (const auto& [name, value] : all)
            container.setProperty (name, value, nullptr);

        element.appendChild (container, nullptr);
        juce::Component panel;
        Widget widget;
        widget.setSize (c.width, c.height);
        widget.readContainer (element, widget);
        panel.addAndMakeVisible (widget);
        auto* scale = dynamic_cast<CircularScaleContainer*> (widget.getContainer());
        ASSERT_NE (scale, nullptr) << c.what;
        EXPECT_EQ (scale->getContentOffset(), c.expected) << c.what;
        // Compares by distance because the centre can lie on half a pixel, as in 53.5 + 25 = 78.5.
        EXPECT_LT (scale->getCentre().getDistanceFrom (c.centre), 0.001f) << c.what;
    }

    Placed middle ({ { "type", "CircularScale" }, { "mid", "0" } }, 30, 30);
    // The box is 60 wide on a 30 pixel knob, which explains the side borders of (60 - 30) / 2 =
    // 15.
    EXPECT_EQ (middle.container<CircularScaleContainer>().getMiddleBox(), juce::Rectangle<float> (0, 0, 60, 16));
    Placed captioned ({ { "type", "CircularScale" }, { "label", "Cutoff" } }, 50, 50);
    // The ring ends at 2 * 33 = 66 and the caption starts 2 pixels lower. It ends at 68 + 16 = 84,
    // which is the container's height: 8 + 50 + 26.
    EXPECT_EQ (captioned.container<CircularScaleContainer>().getCaption().getBounds(),
               juce::Rectangle<int> (0, 68, 120, 16));
    EXPECT_TRUE (captioned.container<CircularScaleContainer>().getCaption().isVisible());
}

TEST (CircularScaleContainer, AnglesAreClampedAndTheTextsKeepTheirPlace)
{
    // The start angle is kept between -180 and 0, so 30 becomes 0 and -200 becomes -180. Text that
    // is not a number reads as 0, not as the default of -150.
    const struct
    {
        const char* angle;
        float expected;
    } cases[] = { { "-135", -135.0f }, { "30", 0.0f }, { "-200", -180.0f }, { "knob", 0.0f } };

    Placed reference ({ { "type", "CircularScale" }, { "min", "0" }, { "max", "10" } }, 50, 50);
    auto& referenceScale = reference.container<CircularScaleContainer>();
    EXPECT_EQ (referenceScale.getStartAngle(), -150.0f);

    for (const auto& c : cases)
    {
        Placed placed ({ { "type", "CircularScale" }, { "min", "0" }, { "max", "10" }, { "angle", c.angle } }, 50, 50);
        auto& scale = placed.container<CircularScaleContainer>();
        EXPECT_EQ (scale.getStartAngle(), c.expected) << c.angle;
        // The text boxes are compared with those of a container without an angle, so they may not
        // move with the start of the ring.
        EXPECT_EQ (scale.getMinimumBox(), referenceScale.getMinimumBox()) << c.angle;
        EXPECT_EQ (scale.getMaximumBox(), referenceScale.getMaximumBox()) << c.angle;
    }
}

TEST (CircularScaleContainer, TicksRunFromTheCentreAtTheirAngles)
{
    // Container centre (33, 33), radius 33. A point 90 % along each tick.
    const auto along = [] (float degrees)
    {
        // Angles run clockwise from twelve o'clock, which is why x uses the sine and y the negated
        // cosine. 90 degrees gives (33 + 29.7, 33), rounded to (63, 33).
        const auto radians = degrees * juce::MathConstants<float>::pi / 180.0f;
        return juce::Point<int> (juce::roundToInt (33.0f + std::sin (radians) * 29.7f),
                                 juce::roundToInt (33.0f - std::cos (radians) * 29.7f));
    };

    // Ticks spread evenly from the start angle to its mirror image. By default that is -150 to 150
    // in steps of 30, so -135 lies between two ticks and 165 past the end. From -180 the first and
    // last tick meet at the bottom. From 0 the whole range shrinks to a point, and the three ticks
    // cover one another.
    const struct
    {
        const char* what;
        std::initializer_list<std::pair<const char*, juce::var>> attributes;
        std::vector<float> ticksAt, noTickAt;
    } cases[] = {
        { "default pattern", {}, { -150, -120, -90, -30, 0, 60, 150 }, { -165, -135, 165 } },
        { "one tick", { { "scale", "-" } }, { -150 }, { 0, 150 } },
        { "no ticks", { { "scale", "" } }, {}, { -150, 0, 150 } },
        { "from -180: both ends at six o'clock", { { "scale", "---" }, { "angle", "-200" } }, { 180, 0 }, { -90, 90 } },
        { "from 0: all at twelve o'clock", { { "scale", "---" }, { "angle", "30" } }, { 0 }, { -150, 150, 180 } },
    };

    for (const auto& c : cases)
    {
        std::vector<std::pair<const char*, juce::var>> all { { "type", "CircularScale" } };
        all.insert (all.end(), c.attributes.begin(), c.attributes.end());
        juce::ValueTree element ("ImgKnob"), container ("Container");

        for (const auto& [name, value] : all)
            container.setProperty (name, value, nullptr);

        element.appendChild (container, nullptr);
        juce::Component panel;
        Widget widget;
        widget.setSize (50, 50);
        widget.readContainer (element, widget);
        panel.addAndMakeVisible (widget);
        // No caption or text is given in these cases, yet the ticks are expected: unlike the
        // linear scale, the ring paints without them.
        const auto image = GuiTestSupport::renderComponent (*widget.getContainer());

        for (const auto degrees : c.ticksAt)
            EXPECT_TRUE (markedAt (image, along (degrees).x, along (degrees).y)) << c.what << " " << degrees;

        for (const auto degrees : c.noTickAt)
            EXPECT_FALSE (markedAt (image, along (degrees).x, along (degrees).y)) << c.what << " " << degrees;
    }
}

TEST (CircularScaleContainer, MajorTicksAreThickerThanMinorOnes)
{
    Placed placed ({ { "type", "CircularScale" } }, 50, 50);
    const auto image = placed.render();
    // Across the 0 degree tick (major, 3 px) and the +30 degree one (minor)
    // at the same distance from the centre.
    const auto widthAcross = [&] (int y, int fromX, int toX)
    {
        // Counts the covered pixels in a strip one row high. The alpha limit drops faint edge
        // pixels, which would make a thin tick look wider.
        return GuiTestSupport::countPixels (image, { fromX, y, toX - fromX, 1 },
                                            [] (juce::Colour c) { return c.getAlpha() > 100; });
    };
    // Row 5 lies 28 pixels above the centre, and the columns 25 to 41 enclose the upright tick at
    // x = 33.
    EXPECT_GE (widthAcross (5, 25, 42), 3);
    // Row 10 is 23 pixels above the centre, where the slanted tick crosses at about 33 + 23 * tan
    // 30° = 46.3, inside columns 42 to 49.
    EXPECT_LE (widthAcross (10, 42, 50), 2);
}

} // namespace ScaleContainerTest
