/*
 * Exercises knob, slider and button against real parameters in both directions: a parameter change
 * must show in the widget after messages are pumped, and mouse input must reach the parameter
 * inside one begin and end of a gesture. A fixture supplies the parameters and the skin images,
 * and a ParameterRecorder counts gestures and writes. Shift and right presses must leave the
 * parameter untouched in all three widgets. The remaining cases cover strips and tracks of one
 * frame and widgets that have no image to draw.
 */
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"
#include "gui/widgets/ImgButton.h"
#include "gui/widgets/ImgKnob.h"
#include "gui/widgets/ImgSlider.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ImgKnobSliderButtonTest
{

using namespace WidgetTestSupport;
using GuiTestSupport::pumpMessages;

namespace
{
// The two kinds of press that must not edit a parameter; the tests loop over them and expect no
// gesture.
const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

// The number after the underscore in each strip name equals the frames put into it, since the
// widgets get no other frame count from their elements.
struct Fixture
{
    Fixture()
    {
        skin.addImage ("knob_64.png", frameStrip (64, 30, 20));
        skin.addImage ("knob_128.png", frameStrip (128, 10, 10));
        skin.addImage ("one_1.png", frameStrip (1, 10, 10));
        skin.addImage ("button_4.png", frameStrip (4, 24, 12));
        skin.addImage ("button_2.png", frameStrip (2, 24, 12));
        skin.addImage ("thumb.png", plainImage (20, 12, juce::Colours::red));
    }

    // Dereferences the lookup without a check, so the name has to be one that Parameters defines.
    Parameter& parameter (const char* name) { return *parameters.getParameterByName (name); }

    // Must stay above skin: members are built in order of declaration, and the skin is handed the
    // address of this one. It is also destroyed after the skin.
    Parameters parameters;
    MemorySkin skin { &parameters };
};
} // namespace

TEST (ImgKnob, ShowsTheFrameOfItsParameterAndTakesTheFrameSize)
{
    Fixture fixture;
    ImgKnob knob (element (R"(<ImgKnob name="k" x="3" y="4" img="knob_64.png" param="Level"/>)"), fixture.skin);
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (3, 4, 30, 20));
    EXPECT_EQ (knob.getNumAttachedParameters(), 1);

    // Frame = value x 63, rounded: 0.5 gives 31.5 and so 32, and 0.25 gives 15.75 and so 16.
    const struct
    {
        float normalised;
        int frame;
    } cases[] = { { 0.0f, 0 }, { 0.5f, 32 }, { 1.0f, 63 }, { 0.25f, 16 } };

    for (const auto& entry : cases)
    {
        fixture.parameter ("Level").setNormalisedValue (entry.normalised, true);
        // The parameter's change reaches the knob through the message loop, so without this wait
        // the old frame would be read.
        pumpMessages (20);
        EXPECT_EQ (knob.getCurrentFrame(), entry.frame) << entry.normalised;
        EXPECT_EQ (shownFrame (knob), entry.frame) << entry.normalised;
    }

    GuiTestSupport::saveToGallery (GuiTestSupport::renderComponent (knob), "ImgKnob");
}

TEST (ImgKnob, DragsWriteInsideOneGestureAndEditorPressesChangeNothing)
{
    Fixture fixture;
    ImgKnob knob (element (R"(<ImgKnob name="k" img="knob_64.png" param="Level"/>)"), fixture.skin);
    // Attached once the knob exists, so anything the knob did to the parameter while binding is
    // not counted.
    ParameterRecorder recorder (fixture.parameter ("Level"));

    // The third entry combines both modifiers. Each drag covers the same distance as the plain one
    // further down, so a press wrongly accepted would surely move the value.
    for (const auto& modifiers : { shift, rightButton, shift.withFlags (juce::ModifierKeys::rightButtonModifier) })
        dragAndRelease (knob, { 10.0f, 150.0f }, { 10.0f, 25.0f }, modifiers);

    EXPECT_EQ (recorder.begins + recorder.ends + recorder.writes, 0);
    EXPECT_EQ (knob.getValue(), 0.0);

    // The slider's vertical drag covers the range in 250 pixels.
    dragAndRelease (knob, { 10.0f, 150.0f }, { 10.0f, 25.0f });
    EXPECT_EQ (recorder.begins, 1);
    EXPECT_EQ (recorder.ends, 1);
    // The number of writes depends on how many drag steps are sent, so only a lower bound is
    // fixed, while the gesture count is exact.
    EXPECT_GE (recorder.writes, 1);
    // Dragging up from y = 150 to 25 is 125 of 250 pixels, which takes the value from 0 to 0.5 and
    // the strip to frame 32.
    EXPECT_NEAR (fixture.parameter ("Level").getNormalisedValue(), 0.5f, 1.0e-6f);
    EXPECT_EQ (knob.getCurrentFrame(), 32);
}

TEST (ImgKnob, FrameStepsBecomeValuesAndAOneFrameStripGivesProportionZero)
{
    Fixture fixture;
    ImgKnob paged (element (R"(<ImgKnob img="knob_128.png" param="Level"/>)"), fixture.skin);
    paged.setCurrentFrame (20);
    // Setting a frame writes it to the parameter as index / (frames - 1), here 20 / 127. The page
    // frames lie 12 above and 12 below frame 20.
    EXPECT_NEAR (fixture.parameter ("Level").getNormalisedValue(), 20.0f / 127.0f, 1.0e-6f);
    EXPECT_EQ (paged.getNextPageFrame(), 32);
    EXPECT_EQ (paged.getPreviousPageFrame(), 8);

    ImgKnob single (element (R"(<ImgKnob img="one_1.png" param="Cutoff"/>)"), fixture.skin);
    ParameterRecorder recorder (fixture.parameter ("Cutoff"));
    // With one frame the division would be 0 / 0, and a NaN must not reach the parameter. Frame 5
    // is out of range and still ends at value 0.
    single.setCurrentFrame (0);
    single.setCurrentFrame (5);
    EXPECT_FALSE (recorder.sawNonFinite);
    EXPECT_EQ (single.getValue(), 0.0);
    EXPECT_EQ (fixture.parameter ("Cutoff").getValue(), 0.0f);
}

TEST (ImgKnob, WithoutStripOrWithAWrongKindOfParameterShowsPlaceholderAndStaysUnbound)
{
    Fixture fixture;
    // There is no img, and Accent is an on/off parameter, which a knob does not accept. The knob
    // then takes the 60 x 60 placeholder size and shows an icon, and attaches to nothing.
    ImgKnob knob (element (R"(<ImgKnob name="k" param="Accent"/>)"), fixture.skin);
    EXPECT_EQ (knob.getBounds().getWidth(), 60);
    EXPECT_EQ (knob.getBounds().getHeight(), 60);
    EXPECT_NE (knob.getIcon(), nullptr);
    EXPECT_EQ (knob.getNumAttachedParameters(), 0);
}

TEST (ImgSlider, TakesItsSizeFromTrackAndThumbAndFollowsEachParameterKind)
{
    Fixture fixture;
    // The width comes from w, the height from the 12 pixel thumb, and the thumb radius of 10 is
    // half the thumb's 20 pixel width. Steps ends at 7 with an interval of 1, which gives 8
    // frames.
    ImgSlider slider (element (R"(<ImgSlider style="Horizontal" w="200" thumb="thumb.png" param="Steps"/>)"),
                      fixture.skin);
    EXPECT_EQ (slider.getWidth(), 200);
    EXPECT_EQ (slider.getHeight(), 12);
    EXPECT_EQ (slider.getLookAndFeel().getSliderThumbRadius (slider), 10);
    EXPECT_TRUE (slider.isIntegerMode());
    EXPECT_EQ (slider.getInterval(), 1.0);
    EXPECT_EQ (slider.getMaximum(), 7.0);
    EXPECT_EQ (slider.getNumFrames(), 8);

    // The track runs from x = 10 to x = 190 (inset by the thumb radius).
    ParameterRecorder recorder (fixture.parameter ("Steps"));
    // The end point is 95 + 2.5 + 60 = 157.5, about 0.82 of the 180 pixel track or 5.7 of 7 steps.
    // The checks ask only for a whole number above 3, equal to the parameter's value, and for a
    // single gesture.
    dragAndRelease (slider, { 10.0f, 6.0f }, { 190.0f * 0.5f + 5.0f * 0.5f + 60.0f, 6.0f });
    EXPECT_EQ (recorder.begins, 1);
    EXPECT_EQ (recorder.ends, 1);
    EXPECT_EQ (slider.getValue(), std::round (slider.getValue()));
    EXPECT_EQ (fixture.parameter ("Steps").getIntValue(), (int) slider.getValue());
    EXPECT_GT (slider.getValue(), 3.0);

    // Without a style the slider is vertical, so now h is the track length and the width comes
    // from the thumb. An on/off parameter becomes the range 0 to 1 in steps of 1.
    ImgSlider switchSlider (element (R"(<ImgSlider h="50" thumb="thumb.png" param="Accent"/>)"), fixture.skin);
    EXPECT_EQ (switchSlider.getWidth(), 20);
    EXPECT_EQ (switchSlider.getRange(), juce::Range<double> (0.0, 1.0));
    EXPECT_EQ (switchSlider.getInterval(), 1.0);

    ImgSlider floatSlider (element (R"(<ImgSlider h="50" thumb="thumb.png" param="Cutoff"/>)"), fixture.skin);
    fixture.parameter ("Cutoff").setValue (25.0f, true);
    pumpMessages (20);
    // For a float parameter the slider holds the normalised value: 25 shows as 0.25.
    EXPECT_DOUBLE_EQ (floatSlider.getValue(), 0.25);
    EXPECT_FALSE (floatSlider.isIntegerMode());

    // The thumb is drawn centred on the value's place on the track, inset
    // by the thumb radius (6) at both ends: 0.25 puts its centre at
    // y = 6 + 0.75 x 38 = 34.5, so it covers rows 28 to 39.
    const auto image = GuiTestSupport::renderComponent (floatSlider);
    const auto isRed = [] (juce::Colour c) { return c == juce::Colours::red; };
    // 240 red pixels means that the whole thumb was drawn once, with nothing cut off; the pixel
    // checks after it fix its rows.
    EXPECT_EQ (GuiTestSupport::countPixels (image, image.getBounds(), isRed), 20 * 12);
    EXPECT_EQ (image.getPixelAt (10, 28), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (10, 39), juce::Colours::red);
    EXPECT_NE (image.getPixelAt (10, 40), juce::Colours::red);
    GuiTestSupport::saveToGallery (GuiTestSupport::renderComponent (slider), "ImgSlider");
}

TEST (ImgSlider, AOnePixelTrackGivesProportionZeroAndNoSizeShowsThePlaceholder)
{
    Fixture fixture;
    // A track one pixel long has a single frame, so this is the same 0 / 0 case as the knob with
    // one frame.
    ImgSlider slider (element (R"(<ImgSlider h="1" thumb="thumb.png" param="Level"/>)"), fixture.skin);
    ParameterRecorder recorder (fixture.parameter ("Level"));
    EXPECT_EQ (slider.getNumFrames(), 1);
    slider.setCurrentFrame (0);
    EXPECT_FALSE (recorder.sawNonFinite);
    EXPECT_EQ (slider.getValue(), 0.0);

    // An h alone, without thumb or track image, does not give a usable size, so the width becomes
    // that of the placeholder.
    ImgSlider empty (element (R"(<ImgSlider h="40"/>)"), fixture.skin);
    EXPECT_EQ (empty.getBounds().getWidth(), 60);
    EXPECT_NE (empty.getIcon(), nullptr);

    for (const auto& modifiers : { shift, rightButton })
        dragAndRelease (slider, { 5.0f, 0.0f }, { 5.0f, 1.0f }, modifiers);

    EXPECT_EQ (recorder.begins, 0);
}

TEST (ImgButton, MomentaryButtonShowsItsBaseFrameAndHoldsItsParameterWhileHeld)
{
    Fixture fixture;
    ImgButton button (element (R"(<ImgButton img="button_4.png" param="Hold"/>)"), fixture.skin);
    button.setVisible (true);
    auto& hold = fixture.parameter ("Hold");
    ParameterRecorder recorder (hold);

    // The frame state is the base the press builds on: with base 2 the button shows 2 at rest and
    // 3 while held, then returns to 2. Setting the same state again reports no change.
    EXPECT_TRUE (button.setFrameState (2));
    EXPECT_FALSE (button.setFrameState (2));
    EXPECT_EQ (shownFrame (button), 2);

    send (button, Mouse::down, { 5.0f, 5.0f });
    EXPECT_TRUE (hold.getBoolValue());
    EXPECT_EQ (shownFrame (button), 3);
    // The button's own write comes back to it as a parameter change during this wait, and that
    // must not release the button.
    pumpMessages (20);
    EXPECT_TRUE (hold.getBoolValue());
    send (button, Mouse::up, { 5.0f, 5.0f });
    EXPECT_FALSE (hold.getBoolValue());
    EXPECT_EQ (shownFrame (button), 2);
    EXPECT_EQ (recorder.begins, 1);
    EXPECT_EQ (recorder.ends, 1);
    // One write switches Hold on at the press and one switches it off at the release; moving
    // through the message loop adds none.
    EXPECT_EQ (recorder.writes, 2);

    for (const auto& modifiers : { shift, rightButton })
        click (button, { 5.0f, 5.0f }, modifiers);

    EXPECT_EQ (recorder.writes, 2);
    EXPECT_EQ (recorder.begins, 1);
}

TEST (ImgButton, MomentaryButtonHeldThroughItsParameterIsNotReleasedByAHover)
{
    Fixture fixture;
    ImgButton button (element (R"(<ImgButton img="button_4.png" param="Hold"/>)"), fixture.skin);
    button.setVisible (true);
    auto& hold = fixture.parameter ("Hold");

    // Held by the parameter, not the mouse, the button shows frame 1, base 0 plus 1. Entering and
    // leaving with the pointer changes the button's mouse state, but must not write the value back
    // as released.
    hold.setBoolValue (true, true);
    pumpMessages (20);
    EXPECT_EQ (shownFrame (button), 1);

    send (button, Mouse::enter, { 5.0f, 5.0f });
    send (button, Mouse::exit, { 50.0f, 5.0f });
    pumpMessages (20);
    EXPECT_TRUE (hold.getBoolValue());

    hold.setBoolValue (false, true);
    pumpMessages (20);
    EXPECT_EQ (shownFrame (button), 0);
}

TEST (ImgButton, ToggleButtonFramesFollowStatePressAndEnablement)
{
    Fixture fixture;
    // With four frames the index is 2 when on plus 1 while pressed: off 0, off pressed 1, on 2, on
    // pressed 3. The value flips at the release, so the press still shows the old state's pair.
    ImgButton four (element (R"(<ImgButton toggle="1" img="button_4.png" param="Accent"/>)"), fixture.skin);
    four.setVisible (true);
    auto& accent = fixture.parameter ("Accent");
    EXPECT_EQ (shownFrame (four), 0);

    send (four, Mouse::down, { 5.0f, 5.0f });
    EXPECT_EQ (shownFrame (four), 1);
    send (four, Mouse::up, { 5.0f, 5.0f });
    EXPECT_TRUE (accent.getBoolValue());
    EXPECT_EQ (shownFrame (four), 2);
    send (four, Mouse::down, { 5.0f, 5.0f });
    EXPECT_EQ (shownFrame (four), 3);
    send (four, Mouse::up, { 5.0f, 5.0f });
    EXPECT_FALSE (accent.getBoolValue());

    accent.setBoolValue (true, true);
    pumpMessages (20);
    EXPECT_EQ (shownFrame (four), 2);
    four.setEnabled (false);
    // A disabled button shows frame 0 although Accent is still on.
    EXPECT_EQ (shownFrame (four), 0);

    // Two frames leave no room for a pressed look: the frame is just the state. Accent is still on
    // from above, and the press without a release has not toggled it, so both checks give 1.
    ImgButton two (element (R"(<ImgButton toggle="1" img="button_2.png" param="Accent"/>)"), fixture.skin);
    two.setVisible (true);
    EXPECT_EQ (shownFrame (two), 1);
    send (two, Mouse::down, { 5.0f, 5.0f });
    EXPECT_EQ (shownFrame (two), 1);
    GuiTestSupport::saveToGallery (GuiTestSupport::renderComponent (two), "ImgButton");
}

TEST (ImgButton, ClickOnPressTogglesOnTheDownEvent)
{
    Fixture fixture;
    ImgButton button (element (R"(<ImgButton toggle="1" clickOnPress="1" img="button_4.png" param="Accent"/>)"),
                      fixture.skin);
    button.setVisible (true);
    send (button, Mouse::down, { 5.0f, 5.0f });
    EXPECT_TRUE (fixture.parameter ("Accent").getBoolValue());
    // The toggle already happened at the press, so the release must not flip the value a second
    // time.
    send (button, Mouse::up, { 5.0f, 5.0f });
    EXPECT_TRUE (fixture.parameter ("Accent").getBoolValue());
}

} // namespace ImgKnobSliderButtonTest
