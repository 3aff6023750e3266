/*
 * Checks how an ImgMixer lays out its columns and turns mouse input into writes to four gain
 * parameters. Each test builds a Fixture, makes mixers from short XML elements, then sends events
 * or sets parameters and reads the results back. Most events pass through sendThroughSlider, which
 * hands the same event to the master slider and then to the mixer. Recorders watch the same
 * parameters, so gestures and writes can be counted apart from the final values. A press has to
 * come before its drag and release, and the release is what closes the gesture.
 */
#include "gui/widgets/ImgMixer.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace ImgMixerTest
{

using namespace WidgetTestSupport;
using GuiTestSupport::pumpMessages;

namespace
{
const char* const fourColumns = R"(<parameters><param name="Gain1"/><param name="Gain2"/><param name="Gain3"/>
                                   <param name="Gain4"/></parameters>)";

// Member order matters: skin takes the address of parameters and the recorders are built on
// references to them, so parameters comes first and is destroyed last. Declare mixers after the
// fixture so that they go before the skin they were made with.
struct Fixture
{
    Fixture()
    {
        // The strip sizes fix the numbers expected below: 11 frames of 10 x 50 and 3 frames of 10
        // x 8.
        skin.addImage ("fader_11.png", frameStrip (11, 10, 50));
        skin.addImage ("led_3.png", frameStrip (3, 10, 8));

        // Pushed in column order, so recorders[2] belongs to Gain3, the third column.
        for (const auto* name : { "Gain1", "Gain2", "Gain3", "Gain4" })
            recorders.push_back (std::make_unique<ParameterRecorder> (*parameters.getParameterByName (name)));
    }

    std::unique_ptr<ImgMixer> make (const juce::String& attributes, const juce::String& children = fourColumns)
    {
        const auto text = "<ImgMixer name=\"m\" " + attributes + ">" + children + "</ImgMixer>";
        auto mixer = std::make_unique<ImgMixer> (element (text.toRawUTF8()), skin);
        mixer->setVisible (true);
        return mixer;
    }

    float gain (int column)
    {
        return parameters.getParameterByName ("Gain" + juce::String (column + 1))->getNormalisedValue();
    }

    // A count rather than a flag, so that a test can tell one open gesture from several
    // overlapping ones.
    int openGestures()
    {
        auto open = 0;

        for (auto& recorder : recorders)
            open += recorder->parameter.isGestureActive() ? 1 : 0;

        return open;
    }

    Parameters parameters;
    MemorySkin skin { &parameters };
    std::vector<std::unique_ptr<ParameterRecorder>> recorders;
};

// The master slider hears the event first and takes the pointer's height;
// then the mixer, which listens to it.
void sendThroughSlider (ImgMixer& mixer, Mouse kind, juce::Point<float> position, juce::ModifierKeys modifiers = {},
                        juce::Point<float> downPosition = {})
{
    // Alt, shift or command alone would describe a pointer with no button held, so the left button
    // is added. A right button passed in is kept as it is.
    if (! modifiers.isAnyMouseButtonDown())
        modifiers = modifiers.withFlags (juce::ModifierKeys::leftButtonModifier);

    // A press is its own origin. For a drag or release the caller has to pass the press point, or
    // it defaults to 0, 0.
    if (kind == Mouse::down)
        downPosition = position;

    auto& slider = mixer.getMasterSlider();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                                  juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &slider, &slider,
                                  now, downPosition, now, 1, kind == Mouse::drag);

    if (kind == Mouse::down)
    {
        slider.mouseDown (event);
        mixer.mouseDown (event);
    }
    else if (kind == Mouse::drag)
    {
        slider.mouseDrag (event);
        mixer.mouseDrag (event);
    }
    else
    {
        slider.mouseUp (event);
        mixer.mouseUp (event);
    }
}
} // namespace

TEST (ImgMixer, LaysOutColumnsAndShowsEachParameter)
{
    Fixture fixture;
    // The height is 50 for the slider row plus 8 for the display row, despite h="20". The outer
    // columns touch the edges, so columns are (100 - 10) / 3 = 30 apart.
    const auto mixer = fixture.make (R"(w="100" h="20" slider="fader_11.png" display="led_3.png")");
    EXPECT_EQ (mixer->getNumColumns(), 4);
    EXPECT_TRUE (mixer->hasDisplayRow());
    EXPECT_EQ (mixer->getBounds().getWidth(), 100);
    EXPECT_EQ (mixer->getBounds().getHeight(), 58);
    EXPECT_EQ (mixer->getMasterSlider().getBounds(), juce::Rectangle<int> (0, 0, 100, 50));

    for (int column = 0; column < 4; ++column)
    {
        EXPECT_EQ (mixer->getSliderImage (column)->getPosition(), juce::Point<int> (30 * column, 0));
        EXPECT_EQ (mixer->getDisplayImage (column)->getPosition(), juce::Point<int> (30 * column, 50));
    }

    // With borderGaps the free width is shared with both edges too: (100 - 4 * 10) / 5 = 12, and
    // each column starts 10 + 12 = 22 after the one before.
    const auto gaps = fixture.make (R"(w="100" h="50" borderGaps="1" slider="fader_11.png")");
    const int gapX[] = { 12, 34, 56, 78 };

    for (int column = 0; column < 4; ++column)
        EXPECT_EQ (gaps->getSliderImage (column)->getX(), gapX[column]);

    fixture.parameters.getParameterByName ("Gain2")->setNormalisedValue (0.5f, true);
    fixture.parameters.getParameterByName ("Gain4")->setNormalisedValue (1.0f, true);
    pumpMessages (20);
    const auto image = GuiTestSupport::renderComponent (*mixer);
    // Value times the last frame index: 0.5 * 10 = 5 for the slider and 0.5 * 2 = 1 for the
    // display. Gain1 and Gain3 were not written and stay on frame 0.
    const int sliderFrames[] = { 0, 5, 0, 10 };
    const int displayFrames[] = { 0, 1, 0, 2 };

    for (int column = 0; column < 4; ++column)
    {
        EXPECT_EQ (frameAt (image, 30 * column + 5, 25), sliderFrames[column]) << column;
        EXPECT_EQ (frameAt (image, 30 * column + 5, 54), displayFrames[column]) << column;
    }

    GuiTestSupport::saveToGallery (image, "ImgMixer");

    // One column has no neighbour to be spaced from, and dividing by the number of gaps would
    // divide by zero; it goes to the left edge.
    const auto single = fixture.make (R"(w="100" h="50" slider="fader_11.png" display="led_3.png")",
                                      R"(<parameters><param name="Gain1"/></parameters>)");
    EXPECT_EQ (single->getSliderImage (0)->getPosition(), juce::Point<int> (0, 0));
    EXPECT_EQ (single->getDisplayImage (0)->getPosition(), juce::Point<int> (0, 0));
}

TEST (ImgMixer, ADragSetsEverySweptColumnInsideOneGestureAtATimeAndReleaseEndsIt)
{
    Fixture fixture;
    const auto mixer = fixture.make (R"(w="100" slider="fader_11.png")");

    // Values count from the bottom up: 1 - 25 / 50 = 0.5 for the press, 1 - 10 / 50 = 0.8 for the
    // drag.
    sendThroughSlider (*mixer, Mouse::down, { 5.0f, 25.0f });
    EXPECT_FLOAT_EQ (fixture.gain (0), 0.5f);
    // A single event jumps from column 0 to column 3, so the columns between have to be filled in,
    // and the pressed one moves on from 0.5 to 0.8.
    sendThroughSlider (*mixer, Mouse::drag, { 95.0f, 10.0f }, {}, { 5.0f, 25.0f });

    for (int column = 0; column < 4; ++column)
        EXPECT_FLOAT_EQ (fixture.gain (column), 0.8f) << column;

    EXPECT_EQ (fixture.openGestures(), 1);
    sendThroughSlider (*mixer, Mouse::up, { 95.0f, 10.0f }, {}, { 5.0f, 25.0f });
    EXPECT_EQ (fixture.openGestures(), 0);

    for (auto& recorder : fixture.recorders)
    {
        // Equal counts show that every begin was closed; at least one begin shows that the columns
        // skipped by the pointer got a gesture too, not a bare write.
        EXPECT_EQ (recorder->begins, recorder->ends);
        EXPECT_GE (recorder->begins, 1);
    }
}

TEST (ImgMixer, AltCopiesThePressedColumnAndCommandStopsTheSweep)
{
    Fixture fixture;
    const auto mixer = fixture.make (R"(w="100" slider="fader_11.png")");
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);
    fixture.parameters.getParameterByName ("Gain1")->setNormalisedValue (0.3f, true);

    // By height the press would give 0.1 and the drag 0.9. With alt, Gain1 keeps its 0.3 and the
    // swept columns take that value; x = 65 ends in column 2, so Gain4 is not reached.
    sendThroughSlider (*mixer, Mouse::down, { 5.0f, 45.0f }, alt);
    sendThroughSlider (*mixer, Mouse::drag, { 65.0f, 5.0f }, alt, { 5.0f, 45.0f });
    sendThroughSlider (*mixer, Mouse::up, { 65.0f, 5.0f }, alt, { 5.0f, 45.0f });
    EXPECT_FLOAT_EQ (fixture.gain (0), 0.3f);
    EXPECT_FLOAT_EQ (fixture.gain (1), 0.3f);
    EXPECT_FLOAT_EQ (fixture.gain (2), 0.3f);
    EXPECT_FLOAT_EQ (fixture.gain (3), 0.0f);

    const auto command = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    // The plain press sets Gain2 to 0.5. With command held the pointer's move to x = 95 no longer
    // changes column, and the last height gives 1 - 40 / 50 = 0.2. Gain3 still has the 0.3 of the
    // alt part, so the two parts depend on their order.
    sendThroughSlider (*mixer, Mouse::down, { 35.0f, 25.0f });
    sendThroughSlider (*mixer, Mouse::drag, { 95.0f, 10.0f }, command, { 35.0f, 25.0f });
    sendThroughSlider (*mixer, Mouse::drag, { 95.0f, 40.0f }, command, { 35.0f, 25.0f });
    sendThroughSlider (*mixer, Mouse::up, { 95.0f, 40.0f }, command, { 35.0f, 25.0f });
    EXPECT_FLOAT_EQ (fixture.gain (1), 0.2f) << "the column where the sweep stopped follows the height";
    EXPECT_FLOAT_EQ (fixture.gain (2), 0.3f);
    EXPECT_FLOAT_EQ (fixture.gain (3), 0.0f);
}

TEST (ImgMixer, ThumbInsetsTheSliderRowAndEditorPressesChangeNothing)
{
    Fixture fixture;
    const auto mixer = fixture.make (R"(w="100" thumb="10" slider="fader_11.png")");
    // Over the full 50 pixels these heights would give 0.94 and 0.06; the thumb inset makes them
    // reach 1 and 0.
    sendThroughSlider (*mixer, Mouse::down, { 5.0f, 3.0f });
    sendThroughSlider (*mixer, Mouse::up, { 5.0f, 3.0f });
    sendThroughSlider (*mixer, Mouse::down, { 35.0f, 47.0f });
    sendThroughSlider (*mixer, Mouse::up, { 35.0f, 47.0f });
    EXPECT_FLOAT_EQ (fixture.gain (0), 1.0f);
    EXPECT_FLOAT_EQ (fixture.gain (1), 0.0f);

    // The path runs from column 2 to column 3, which the presses above did not touch, so their
    // recorders must still have no writes.
    for (const auto& modifiers : { juce::ModifierKeys (juce::ModifierKeys::shiftModifier),
                                   juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier) })
    {
        sendThroughSlider (*mixer, Mouse::down, { 65.0f, 10.0f }, modifiers);
        sendThroughSlider (*mixer, Mouse::drag, { 95.0f, 10.0f }, modifiers, { 65.0f, 10.0f });
        sendThroughSlider (*mixer, Mouse::up, { 95.0f, 10.0f }, modifiers, { 65.0f, 10.0f });
    }

    EXPECT_EQ (fixture.recorders[2]->writes + fixture.recorders[3]->writes, 0);
}

TEST (ImgMixer, ReadOnlyPlaceholderAndAMixerWithoutWidth)
{
    Fixture fixture;
    const auto readOnly = fixture.make (R"(w="100" readOnly="1" slider="fader_11.png")");
    EXPECT_FALSE (readOnly->getMasterSlider().isVisible());
    // Both start as true, so the check passes only if the call itself clears them.
    bool self = true, children = true;
    readOnly->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);

    const auto placeholder = fixture.make ("", "");
    EXPECT_EQ (placeholder->getBounds().getWidth(), 100);
    EXPECT_EQ (placeholder->getBounds().getHeight(), 100);
    EXPECT_NE (placeholder->getIcon(), nullptr);

    // At width 0 a position divided by the width would be 0 / 0, which is NaN. The column has to
    // fall back to 0, no such value may reach a parameter, and the release must still close its
    // gesture.
    const auto narrow = fixture.make ("");
    narrow->setSize (0, 50);
    send (*narrow, Mouse::down, { 0.0f, 10.0f });
    send (*narrow, Mouse::drag, { 0.0f, 20.0f }, {}, { 0.0f, 10.0f });
    send (*narrow, Mouse::up, { 0.0f, 20.0f }, {}, { 0.0f, 10.0f });
    EXPECT_EQ (narrow->getColumnAt (0.0f), 0);

    for (auto& recorder : fixture.recorders)
        EXPECT_FALSE (recorder->sawNonFinite);

    EXPECT_EQ (fixture.openGestures(), 0);
}

} // namespace ImgMixerTest
