/*
 * Checks the contrast ratio of two colours, the laying of a translucent colour over another, and
 * the choice of a colour that can be read on a background. The ratio of a translucent text is
 * expected to be that of the blended colour, so the second test compares both ways of getting it.
 */
#include "gui/drawing/ColourContrast.h"

#include <gtest/gtest.h>

namespace ColourContrastTest
{

// Figures from the WCAG 2 definition: black on white is 21:1, a colour on
// itself 1:1, and #767676 the lightest grey that reads on white.
TEST (ColourContrast, RatiosFollowTheWcagDefinition)
{
    // The first two rows swap text and background and expect the same ratio: (1 + 0.05) / (0 +
    // 0.05) = 21.
    const struct
    {
        juce::uint32 text, background;
        double ratio;
    } cases[] = {
        { 0xff000000, 0xffffffff, 21.0 }, { 0xffffffff, 0xff000000, 21.0 }, { 0xff808080, 0xff808080, 1.0 },
        { 0xff767676, 0xffffffff, 4.54 }, { 0xffff0000, 0xffffffff, 4.00 }, { 0xff0000ff, 0xff000000, 2.44 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (ColourContrast::ratio (juce::Colour (c.text), juce::Colour (c.background)), c.ratio, 0.01)
            << juce::Colour (c.text).toDisplayString (true) << " on "
            << juce::Colour (c.background).toDisplayString (true);
}

TEST (ColourContrast, TranslucentColoursAreLaidOverWhatLiesBeneath)
{
    // Black at half alpha on white is a middle grey.
    const auto grey = ColourContrast::over (juce::Colours::black.withAlpha (0.5f), juce::Colours::white);
    // Half of 255 is no whole number, so the grey may land a step or so beside 0x80.
    EXPECT_NEAR (grey.getRed(), 0x80, 2);
    EXPECT_TRUE (grey.isOpaque());
    EXPECT_EQ (ColourContrast::over (juce::Colour (0xff123456), juce::Colours::white), juce::Colour (0xff123456));
    // A default juce::Colour is fully transparent, so the colour beneath comes through unchanged.
    EXPECT_EQ (ColourContrast::over (juce::Colour(), juce::Colour (0xff123456)), juce::Colour (0xff123456));
    EXPECT_NEAR (ColourContrast::ratio (juce::Colours::black.withAlpha (0.5f), juce::Colours::white),
                 ColourContrast::ratio (grey, juce::Colours::white), 0.001);
}

TEST (ColourContrast, ReadableOnKeepsAReadableColourAndElsePicksBlackOrWhite)
{
    const juce::Colour accent (0xfff25e0d), darkRed (0xff871d1d), lightGrey (0xffe0e0e0);
    EXPECT_EQ (ColourContrast::readableOn (lightGrey, darkRed), darkRed);
    // The background comes first, the preferred colour second. On this accent dark red reaches
    // only about 2.9:1, black about 6.4:1 and white about 3.3:1, so black wins. On the dark grey
    // below, white wins with about 14:1.
    EXPECT_EQ (ColourContrast::readableOn (accent, darkRed), juce::Colours::black);
    EXPECT_EQ (ColourContrast::readableOn (juce::Colour (0xff2a2a2a), darkRed), juce::Colours::white);
}

} // namespace ColourContrastTest
