/*
 * Checks that image switches and spring knobs show the right strip frame for a value and turn
 * mouse input into parameter writes. The Fixture builds an ImgSwitch from a string of XML
 * attributes, and its set writes a parameter and pumps messages before a frame is read. The
 * SpringKnobs test uses no skin: it gives its knobs a strip directly and attaches their parameters
 * by hand. Recorders are created before the input under test, so their begin and end counts cover
 * that input.
 */
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"
#include "gui/widgets/ImgSwitch.h"
#include "gui/widgets/SpringKnobs.h"

#include <gtest/gtest.h>

namespace ImgSwitchAndSpringKnobsTest
{

using namespace WidgetTestSupport;
using GuiTestSupport::pumpMessages;

namespace
{
// The skin takes the address of parameters, so parameters has to be declared first and destroyed
// last.
struct Fixture
{
    Fixture()
    {
        skin.addImage ("rotary_12.png", frameStrip (12, 20, 20));
        skin.addImage ("linear_4.png", frameStrip (4, 16, 100));
    }

    std::unique_ptr<ImgSwitch> make (const juce::String& attributes)
    {
        const auto text = "<ImgSwitch name=\"s\" " + attributes + "/>";
        return std::make_unique<ImgSwitch> (element (text.toRawUTF8()), skin);
    }

    Parameter& parameter (const char* name) { return *parameters.getParameterByName (name); }

    // Pumping gives a bound switch the chance to take up the new value before the caller reads its
    // frame.
    void set (const char* name, int value)
    {
        parameter (name).setIntValue (value, true);
        pumpMessages (20);
    }

    Parameters parameters;
    MemorySkin skin { &parameters };
};
} // namespace

TEST (ImgSwitch, FrameRangesAndStylesReadFromTheElement)
{
    Fixture fixture;
    // Frames in the attribute count from 1 and in the range from 0, with high as the last usable
    // frame: "3;9" becomes 2 to 8. Reversed ends are swapped, a lone number leaves the whole strip
    // in use, and an end past the strip is cut to its last frame, 11. An unknown style falls back
    // to rotary.
    const struct
    {
        const char* attributes;
        int low, high, style;
    } cases[] = {
        { R"(img="rotary_12.png" imgFrames="3;9")", 2, 8, ImgSwitch::rotary },
        { R"(img="rotary_12.png" imgFrames="9;3")", 2, 8, ImgSwitch::rotary },
        { R"(img="rotary_12.png" imgFrames="5")", 0, 11, ImgSwitch::rotary },
        { R"(img="rotary_12.png" imgFrames="10;40")", 9, 11, ImgSwitch::rotary },
        { R"(img="rotary_12.png" style="Sideways")", 0, 11, ImgSwitch::rotary },
        { R"(img="linear_4.png" style="Horizontal")", 0, 3, ImgSwitch::horizontal },
    };

    for (const auto& entry : cases)
    {
        const auto imageSwitch = fixture.make (entry.attributes);
        EXPECT_EQ (imageSwitch->getFrameRangeInUse(), juce::Range<int> (entry.low, entry.high)) << entry.attributes;
        EXPECT_EQ (imageSwitch->getStyle(), entry.style) << entry.attributes;
    }

    const auto rotary = fixture.make (R"(img="rotary_12.png" imgFrames="3;9" param="Steps")");
    // Eight values share seven frames by rounding: 3 gives 2 + 3 * 6 / 7 = 4.57 and 4 gives 5.43,
    // so both show frame 5. The list ends with 4 because the page checks below start from that
    // value.
    const std::pair<int, int> valueFrames[] = { { 0, 2 }, { 7, 8 }, { 3, 5 }, { 4, 5 } };

    for (const auto& [value, frame] : valueFrames)
    {
        fixture.set ("Steps", value);
        EXPECT_EQ (shownFrame (*rotary), frame) << value;
    }

    // Pages step by one value: 4 + 1 shows frame 6; 4 - 1 shares frame 5
    // with 4 (eight values over seven frames).
    EXPECT_EQ (rotary->getNextPageFrame(), 6);
    EXPECT_EQ (rotary->getPreviousPageFrame(), 5);
    // Value 7 shows the last frame, 8. One page back is value 6, at 2 + 6 * 6 / 7 = 7.14, so frame
    // 7; the next frame stays at 8 as there is none beyond it.
    fixture.set ("Steps", 7);
    EXPECT_EQ (rotary->getPreviousPageFrame(), 7);
    EXPECT_EQ (rotary->getNextFrame(), 8);
    EXPECT_EQ (rotary->getPreviousFrame(), 7);
    GuiTestSupport::saveToGallery (GuiTestSupport::renderComponent (*rotary), "ImgSwitch");
}

TEST (ImgSwitch, LinearFramesWithAndWithoutTheDisabledFrame)
{
    Fixture fixture;
    const auto extra = fixture.make (R"(img="linear_4.png" style="Vertical" imgHasExtraFrame="1" param="Mode")");
    const auto plain = fixture.make (R"(img="linear_4.png" style="Vertical" param="Mode")");
    // The extra frame is kept out of the value mapping, which leaves three frames for three
    // values. Without it four frames are spread over them: the middle value lands on 1.5 and
    // rounds up to 2.
    const std::pair<int, int> cases[] = { { 0, 0 }, { 1, 1 }, { 2, 2 } };
    const std::pair<int, int> plainCases[] = { { 0, 0 }, { 1, 2 }, { 2, 3 } };

    for (int index = 0; index < 3; ++index)
    {
        fixture.set ("Mode", cases[index].first);
        EXPECT_EQ (shownFrame (*extra), cases[index].second);
        EXPECT_EQ (shownFrame (*plain), plainCases[index].second);
    }

    // Disabling brings up the reserved last frame, whatever the value.
    extra->setEnabled (false);
    EXPECT_EQ (shownFrame (*extra), 3);
}

TEST (ImgSwitch, BorderInsetsMapTheTrackAndInsetsLeavingNoTrackAreIgnored)
{
    Fixture fixture;
    // The insets leave 100 - 10 - 20 = 70 pixels of track, hence the scale of 100 / 70. The first
    // inset is at the bottom, so the track runs from y = 90 up to y = 20.
    const auto imageSwitch = fixture.make (R"(img="linear_4.png" style="Vertical" border="10;20" param="Steps")");
    imageSwitch->setVisible (true);
    ParameterRecorder recorder (fixture.parameter ("Steps"));
    EXPECT_DOUBLE_EQ (imageSwitch->getOffset(), 0.1);
    EXPECT_DOUBLE_EQ (imageSwitch->getScale(), 100.0 / 70.0);

    // Presses beyond either end clamp to 0 or 7. At y = 55 the track is half way, 3.5, which
    // rounds to 4. Without the insets y = 91 would give 1 and y = 15 would give 6.
    const std::pair<float, int> clicks[] = { { 95.0f, 0 }, { 91.0f, 0 }, { 15.0f, 7 }, { 55.0f, 4 }, { 2.0f, 7 } };

    for (const auto& [y, value] : clicks)
    {
        click (*imageSwitch, { 8.0f, y });
        EXPECT_EQ (fixture.parameter ("Steps").getIntValue(), value) << y;
    }

    // Five clicks make five gestures, even though the click at 91 leaves the value at 0.
    EXPECT_EQ (recorder.begins, 5);
    EXPECT_EQ (recorder.ends, 5);

    // Insets of 60 + 60 exceed the 100 pixels and would give a negative scale, 100 / -20, so the
    // switch keeps offset 0 and scale 1.
    const auto blocked = fixture.make (R"(img="linear_4.png" style="Vertical" border="60;60")");
    EXPECT_EQ (blocked->getOffset(), 0.0);
    EXPECT_EQ (blocked->getScale(), 1.0);
    EXPECT_TRUE (std::isfinite (blocked->proportionOfLengthToValue (0.5)));
}

TEST (ImgSwitch, OneValuedParametersShowTheFirstFrameAndOnlyIntegersBind)
{
    Fixture fixture;
    // A parameter with a single value has a range of zero, so dividing by it would not give a
    // usable position. The switch still binds and shows the first frame of its range, 2 here and 0
    // for the linear strip.
    const auto single = fixture.make (R"(img="rotary_12.png" imgFrames="3;9" param="Single")");
    EXPECT_EQ (single->getNumAttachedParameters(), 1);
    EXPECT_EQ (shownFrame (*single), 2);

    const auto linear = fixture.make (R"(img="linear_4.png" style="Horizontal" param="Single")");
    EXPECT_EQ (shownFrame (*linear), 0);

    for (const auto* name : { "Level", "Accent", "Title" })
        EXPECT_EQ (
            fixture.make (juce::String (R"(img="rotary_12.png" param=")") + name + "\"")->getNumAttachedParameters(), 0)
            << name;

    const auto placeholder = fixture.make ("");
    EXPECT_EQ (placeholder->getWidth(), 60);
    EXPECT_NE (placeholder->getIcon(), nullptr);
}

TEST (ImgSwitch, RotaryDragsWriteWholeValuesAndEditorPressesChangeNothing)
{
    Fixture fixture;
    const auto imageSwitch = fixture.make (R"(img="rotary_12.png" param="Steps")");
    ParameterRecorder recorder (fixture.parameter ("Steps"));

    // These run before the plain drag so that the recorder is still at zero when it starts, and
    // its counts of one belong to that drag alone.
    for (const auto& modifiers : { juce::ModifierKeys (juce::ModifierKeys::shiftModifier),
                                   juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier) })
        dragAndRelease (*imageSwitch, { 5.0f, 200.0f }, { 5.0f, 0.0f }, modifiers);

    EXPECT_EQ (recorder.begins + recorder.writes, 0);

    // 125 pixels up is half of the range, 3.5, which is written as the whole value 4.
    dragAndRelease (*imageSwitch, { 5.0f, 200.0f }, { 5.0f, 75.0f });
    EXPECT_EQ (fixture.parameter ("Steps").getIntValue(), 4) << "half the 250-pixel drag extent over 0..7";
    EXPECT_EQ (recorder.begins, 1);
    EXPECT_EQ (recorder.ends, 1);

    // The press at y = 95 is near the bottom and gives 0; a drag followed to y = 5 would have
    // ended on 2.
    const auto noDrag = fixture.make (R"(img="linear_4.png" style="Vertical" noDrag="1" param="Mode")");
    noDrag->setVisible (true);
    dragAndRelease (*noDrag, { 8.0f, 95.0f }, { 8.0f, 5.0f });
    EXPECT_EQ (fixture.parameter ("Mode").getIntValue(), 0) << "the press sets the value, the drag is ignored";
}

TEST (SpringKnobs, PitchBenderAndModWheelReturnToRestWhenReleased)
{
    Parameters parameters;
    auto& level = *parameters.getParameterByName ("Level");
    auto& gain = *parameters.getParameterByName ("Gain1");

    // The bender maps 0..1 of the parameter to -1..1, so a level of 0 reads as -1 and 0.5 as the
    // rest position, 0. Attaching takes over the current value at once, without a pump.
    PitchBender bender ("bend");
    bender.setImage (frameStrip (9, 20, 40), 9);
    bender.attachParameter (&level);
    EXPECT_EQ (level.getNormalisedValue(), 0.0f);
    EXPECT_EQ (bender.getValue(), -1.0);
    level.setNormalisedValue (0.5f, true);
    pumpMessages (20);
    EXPECT_EQ (bender.getValue(), 0.0);
    // Rest is the middle of nine frames, index 4.
    EXPECT_EQ (shownFrame (bender), 4);

    ParameterRecorder recorder (level);
    send (bender, Mouse::down, { 5.0f, 200.0f });
    // 62.5 of the 250 pixels is a quarter of the travel: the level goes from 0.5 to 0.75, and the
    // bender from 0 to 0.5.
    send (bender, Mouse::drag, { 5.0f, 137.5f }, {}, { 5.0f, 200.0f });
    EXPECT_NEAR (level.getNormalisedValue(), 0.75f, 1.0e-6f);
    // Pumping while the button is still held lets the parameter's change come back to the knob,
    // which must not shift it.
    pumpMessages (20);
    EXPECT_NEAR (bender.getValue(), 0.5, 1.0e-6) << "its own write comes back as the same position";
    // The release writes the rest value back to the parameter inside the same gesture, so one
    // begin and one end cover the press, the drag and the return.
    send (bender, Mouse::up, { 5.0f, 137.5f }, {}, { 5.0f, 200.0f });
    EXPECT_EQ (bender.getValue(), 0.0);
    EXPECT_EQ (level.getNormalisedValue(), 0.5f);
    EXPECT_EQ (recorder.begins, 1);
    EXPECT_EQ (recorder.ends, 1);

    ModWheel wheel ("wheel");
    wheel.setImage (frameStrip (5, 20, 40), 5);
    wheel.attachParameter (&gain);
    // Unlike the bender, the wheel rests at the bottom of its range, so the release takes it back
    // to 0 and to the first frame.
    dragAndRelease (wheel, { 5.0f, 200.0f }, { 5.0f, 75.0f });
    EXPECT_EQ (wheel.getValue(), 0.0);
    EXPECT_EQ (gain.getNormalisedValue(), 0.0f);
    EXPECT_EQ (shownFrame (wheel), 0);
    GuiTestSupport::saveToGallery (GuiTestSupport::renderComponent (bender), "PitchBender");
}

} // namespace ImgSwitchAndSpringKnobsTest
