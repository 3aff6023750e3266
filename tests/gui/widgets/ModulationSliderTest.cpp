#include "gui/widgets/ModulationSlider.h"
#include "gui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace ModulationSliderTest
{

namespace
{
bool isBar (juce::Colour c)
{
    return c.getARGB() == ModulationSlider::barColour;
}

bool isBlack (juce::Colour c)
{
    return c.getARGB() == 0xFF000000;
}

// The slider painted over white, so that every mark shows.
juce::Image render (ModulationSlider& slider)
{
    return GuiTestSupport::renderDrawing (slider.getWidth(), slider.getHeight(), juce::Colours::white,
                                          [&] (juce::Graphics& g) { slider.paintEntireComponent (g, false); });
}
} // namespace

TEST (ModulationSlider, IsABipolarAmountWithAClampedLiveValue)
{
    ModulationSlider slider;
    EXPECT_EQ (slider.getValue(), 0.0);
    EXPECT_EQ (slider.getMinimum(), -1.0);
    EXPECT_EQ (slider.getMaximum(), 1.0);
    EXPECT_EQ (slider.getInterval(), 0.0001);
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);

    const struct
    {
        float given, stored;
    } cases[] = { { 3.0f, 1.0f }, { 1.5f, 1.0f }, { -0.25f, -0.25f }, { -7.0f, -1.0f } };

    for (const auto& c : cases)
    {
        slider.setLiveValue (c.given);
        EXPECT_EQ (slider.getLiveValue(), c.stored) << c.given;
    }
}

TEST (ModulationSlider, TheEndsOfTheScaleAreTheEndsOfTheRange)
{
    ModulationSlider slider;
    slider.setSize (100, 40);

    const struct
    {
        double value;
        float x;
    } cases[] = { { -1.0, 8.0f }, { 0.0, 50.0f }, { 1.0, 92.0f } };

    for (const auto& c : cases)
        EXPECT_NEAR (slider.getPositionOfValue (c.value), c.x, 0.5f) << c.value;
}

TEST (ModulationSlider, TheRedBarRunsFromTheCentreToTheScaledAmount)
{
    // Width 100: track 8..92 (length 84), centre 50; the bar is 4 px thick
    // about y = 20 + 10.
    const struct
    {
        double amount;
        float live;
        int barStart, barEnd; // the columns the bar covers, empty when start > end
    } cases[] = {
        { 0.5, -1.0f, 30, 49 }, // a quarter of the track to the left: 50 - 21 = 29
        { 1.0, 0.75f, 51, 80 }, // the thumb, at 92, covers the columns past 89
        { -1.0, 0.5f, 30, 49 },
        { 0.5, 0.0f, 1, 0 },
    };

    for (const auto& c : cases)
    {
        ModulationSlider slider;
        slider.setSize (100, 40);
        slider.setValue (c.amount);
        slider.setLiveValue (c.live);
        const auto image = render (slider);
        // Ticks are drawn over the bar: look at the columns between them.
        const auto tickColumns = juce::Array<int> { 12, 16, 20, 24, 29, 30, 33, 37, 41, 45, 49, 50,
                                                    51, 54, 58, 62, 66, 70, 71, 75, 79, 83, 87, 92 };

        for (int x = 1; x < 99; ++x)
            if (! tickColumns.contains (x) && x != c.barStart - 1 && x != c.barEnd + 1)
                EXPECT_EQ (isBar (juce::Colour (GuiTestSupport::pixelAt (image, x, 30))),
                           x >= c.barStart && x <= c.barEnd)
                    << c.amount << " x " << c.live << " at " << x;
    }
}

TEST (ModulationSlider, TicksAndBarSitWhereTheScaleGeometryPutsThem)
{
    ModulationSlider slider;
    slider.setSize (100, 40);
    slider.setValue (-1.0); // keeps the thumb off the ticks looked at
    const auto image = render (slider);
    const auto blackAt = [&] (int x, int y) { return isBlack (juce::Colour (GuiTestSupport::pixelAt (image, x, y))); };

    // Scale bar: x from floor(8) - 2 = 6, width ceil(100 - 8 - 3) = 89, y 32..34.
    EXPECT_TRUE (blackAt (6, 32));
    EXPECT_TRUE (blackAt (94, 34));
    EXPECT_FALSE (blackAt (95, 33));
    EXPECT_FALSE (blackAt (50, 35));

    // Minor tick i = 1 at 8 + (int) (100 x 0.84 / 20) = 12, from y 27 to 34;
    // i = 6 at 8 + 25 = 33. None in between.
    for (const int x : { 12, 33 })
        EXPECT_TRUE (blackAt (x, 28)) << x;

    EXPECT_FALSE (blackAt (13, 28));

    // Major ticks 15 px high from y = 19: 0 at 49..51, +1 at 92..94,
    // +0.5 at (int) (63 + 8) - 1 = 70..71.
    for (const int x : { 49, 51, 92, 94, 70, 71 })
        EXPECT_TRUE (blackAt (x, 20)) << x;

    EXPECT_FALSE (blackAt (72, 20));
    // Labels above the ticks.
    EXPECT_GT (GuiTestSupport::countPixels (image, { 0, 5, 100, 13 },
                                            [] (juce::Colour c) { return c.getBrightness() < 0.5f; }),
               40);
}

TEST (ModulationSlider, TheThumbPointsDownOntoItsValue)
{
    for (const auto& [value, x] : { std::pair { -1.0, 8 }, std::pair { 0.5, 71 }, std::pair { 1.0, 92 } })
    {
        ModulationSlider slider;
        slider.setSize (100, 40);
        slider.setValue (value);
        const auto image = render (slider);
        // The triangle hangs from y = 20.5: white at its centre line, a
        // little below the top edge; the tip ends above y = 34.
        EXPECT_EQ (GuiTestSupport::pixelAt (image, x, 24), 0xFFFFFFFFu) << value;
        EXPECT_TRUE (isBlack (juce::Colour (GuiTestSupport::pixelAt (image, x - 7, 20)))
                     || GuiTestSupport::pixelAt (image, x - 7, 20) != 0xFFFFFFFFu)
            << value;
    }
}

} // namespace ModulationSliderTest
