/*
 * Covers image strips from the file name to the drawn pixel: the frame count read from a name, the
 * strip that cuts an image into stacked frames, and the component that keeps a current frame
 * within it. The setters return whether anything changed, and the component's hooks run on the
 * same condition. The tests therefore repeat calls with equal arguments and expect false and an
 * unchanged count.
 */
#include "gui/support/MemorySkin.h"
#include "gui/widgets/ImageStripComponent.h"

#include <gtest/gtest.h>

namespace ImageStripTest
{

namespace
{
juce::Image stripImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

struct CountingStrip : ImageStripComponent
{
    void imageStripChanged() override { ++stripChanges; }
    void frameChanged() override { ++frameChanges; }
    int stripChanges = 0, frameChanges = 0;
};
} // namespace

TEST (ImageStrip, FrameCountComesFromTheNameAfterItsLastUnderscore)
{
    // The count is the whole text between the last underscore and the extension, and must be a
    // positive number; x1, 0 and -3 all fall back to 1. Folder names do not count, so
    // dir_5/knob.png gives 1, and both slash kinds are understood as separators. The extension may
    // be missing.
    const std::pair<const char*, int> names[] = {
        { "knob_64.png", 64 },   { "led_2.png", 2 },
        { "background.png", 1 }, { "knob64.png", 1 },
        { "knob_x1.png", 1 },    { "a_b_12.png", 12 },
        { "knob_0.png", 1 },     { "knob_-3.png", 1 },
        { "dir_5/knob.png", 1 }, { "font-library\\led_3.png", 3 },
        { "strip_16", 16 },      { "", 1 },
    };

    for (const auto& [name, count] : names)
        EXPECT_EQ (ImageStrip::getFrameCountFromName (name), count) << name;
}

TEST (ImageStrip, TakesImagesFramesAndProportions)
{
    const auto image = stripImage (40, 130);
    ImageStrip strip;
    EXPECT_FLOAT_EQ (strip.getProportionOfFrame (3), 0.0f);

    EXPECT_TRUE (strip.setImage (image, 4));
    EXPECT_EQ (strip.getFrameWidth(), 40);
    // 130 / 4 is cut down to 32, which leaves the last two rows of the image outside every frame.
    EXPECT_EQ (strip.getFrameHeight(), 32);
    EXPECT_FALSE (strip.setImage (image, 4));
    EXPECT_TRUE (strip.setImage (image, 2));
    EXPECT_EQ (strip.getFrameHeight(), 65);
    // A frame is an image of its own with its origin at 0, 0, although frame 1 starts at row 65 of
    // the strip.
    EXPECT_EQ (strip.getFrame (1).getBounds(), juce::Rectangle<int> (0, 0, 40, 65));

    EXPECT_TRUE (strip.setImage ({}, 3));
    EXPECT_FALSE (strip.hasImage());
    EXPECT_EQ (strip.getFrameCount(), 0);
    // The strip is already empty here, so either return value is accepted; what counts is that a
    // frame count of 0 leaves no image behind.
    EXPECT_TRUE (strip.setImage (image, 0) || ! strip.hasImage());
    EXPECT_FALSE (strip.hasImage());

    // The proportion is index / (frames - 1) after clamping the index: 2 of 5 frames gives 2 / 4 =
    // 0.5. With a single frame that would be 0 / 0, so 0 is expected, and the NaN check guards
    // this case.
    const std::tuple<int, int, float> proportions[] = {
        { 64, 63, 1.0f }, { 64, 0, 0.0f }, { 64, 100, 1.0f }, { 64, -5, 0.0f },
        { 5, 2, 0.5f },   { 1, 0, 0.0f },  { 1, 7, 0.0f },
    };

    for (const auto& [frames, index, expected] : proportions)
    {
        ImageStrip counted (stripImage (10, 10 * frames), frames);
        const auto proportion = counted.getProportionOfFrame (index);
        EXPECT_FALSE (std::isnan (proportion)) << frames << " " << index;
        EXPECT_FLOAT_EQ (proportion, expected) << frames << " " << index;
    }
}

TEST (ImageStripComponent, FramesClampAndHooksRunOnlyOnChange)
{
    // Without a strip there is no frame to move to, so index and proportion calls both report no
    // change and the frame stays 0.
    CountingStrip component;
    EXPECT_FALSE (component.setFrameIndex (3));
    EXPECT_EQ (component.getCurrentFrame(), 0);
    EXPECT_FALSE (component.setFrameFromProportion (0.7f));

    const auto image = stripImage (10, 640);
    EXPECT_TRUE (component.setImage (image, 64));
    EXPECT_FALSE (component.setImage (image, 64));
    EXPECT_EQ (component.stripChanges, 1);
    EXPECT_EQ (component.getNumFrames(), 64);

    // 0.5 x 63 = 31.5 is rounded to frame 32.
    EXPECT_TRUE (component.setFrameFromProportion (0.5f));
    EXPECT_EQ (component.getCurrentFrame(), 32);
    EXPECT_FALSE (component.setFrameFromProportion (0.5f));
    EXPECT_TRUE (component.setFrameIndex (500));
    EXPECT_EQ (component.getCurrentFrame(), 63);
    EXPECT_TRUE (component.setFrameFromProportion (-1.0f));
    EXPECT_EQ (component.getCurrentFrame(), 0);
    // The three changes are to 32, 63 and 0; the repeated 0.5 in between did not run the hook.
    EXPECT_EQ (component.frameChanges, 3);

    component.setImage (image, 1);
    EXPECT_FALSE (component.setFrameFromProportion (0.9f));
    EXPECT_EQ (component.getCurrentFrame(), 0);
}

TEST (ImageStripComponent, LoadsItsStripFromTheSkinAndDrawsTheCurrentFrame)
{
    MemorySkin skin;
    auto image = stripImage (8, 24);
    {
        // Each 8 x 8 frame gets its own colour, so a single pixel from the middle tells which
        // frame was drawn.
        juce::Graphics g (image);
        g.setColour (juce::Colours::red);
        g.fillRect (0, 0, 8, 8);
        g.setColour (juce::Colours::lime);
        g.fillRect (0, 8, 8, 8);
        g.setColour (juce::Colours::blue);
        g.fillRect (0, 16, 8, 8);
    }
    skin.addImage ("led_3.png", image);

    CountingStrip component;
    juce::ValueTree element ("ImgAnim");
    // No img property and an image the skin lacks both report no change. The last call repeats a
    // successful load and is false for the same reason as a repeated setImage.
    EXPECT_FALSE (component.loadImageStrip (element, skin));
    element.setProperty ("img", "missing_2.png", nullptr);
    EXPECT_FALSE (component.loadImageStrip (element, skin));
    element.setProperty ("img", "led_3.png", nullptr);
    EXPECT_TRUE (component.loadImageStrip (element, skin));
    EXPECT_FALSE (component.loadImageStrip (element, skin));
    EXPECT_EQ (component.getNumFrames(), 3);

    const auto colourOf = [&component] (int frame)
    {
        component.setFrameIndex (frame);
        juce::Image canvas (juce::Image::ARGB, 8, 8, true, juce::SoftwareImageType());
        juce::Graphics g (canvas);
        component.paintFrame (g);
        return canvas.getPixelAt (4, 4);
    };

    EXPECT_EQ (colourOf (0), juce::Colours::red);
    EXPECT_EQ (colourOf (1), juce::Colours::lime);
    EXPECT_EQ (colourOf (2), juce::Colours::blue);
    // Index 9 is clamped to the last frame, 2, hence blue again.
    EXPECT_EQ (colourOf (9), juce::Colours::blue);
}

} // namespace ImageStripTest
