#include "editor/RoomVisualizer.h"
#include "editor/EditorWidgetFactory.h"
#include "framework/parameters/ParameterManager.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"
#include "gui/lookandfeel/ScopedDefaultLookAndFeel.h"
#include "gui/support/GuiTestSupport.h"
#include "gui/support/MemorySkin.h"
#include "gui/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace RoomVisualizerTest
{

namespace
{
using WidgetTestSupport::Mouse;
using WidgetTestSupport::send;

// A room 20 x 10 with a microphone at the middle of its bottom edge, the
// other at its top right corner, a speaker in the middle facing 90 degrees
// and one in the bottom left corner.
const char* const definitions = R"(<PluginParameters application="RoomTest">
  <param name="Room Width" index="0" type="float" min="0" max="100" value="20"/>
  <param name="Room Length" index="1" type="float" min="0" max="100" value="10"/>
  <param name="Mic1 X" index="2" type="float" min="0" max="100" value="10"/>
  <param name="Mic1 Y" index="3" type="float" min="0" max="100" value="0"/>
  <param name="Mic1 Angle" index="4" type="float" min="-180" max="180" value="0"/>
  <param name="Mic2 X" index="5" type="float" min="0" max="100" value="20"/>
  <param name="Mic2 Y" index="6" type="float" min="0" max="100" value="10"/>
  <param name="Spk1 X" index="7" type="float" min="0" max="100" value="10"/>
  <param name="Spk1 Y" index="8" type="float" min="0" max="100" value="5"/>
  <param name="Spk1 Angle" index="9" type="float" min="-180" max="180" value="90"/>
  <param name="Spk2 X" index="10" type="float" min="0" max="100" value="0"/>
  <param name="Spk2 Y" index="11" type="float" min="0" max="100" value="0"/>
  <param name="Mic2 Angle" index="12" type="float" min="-180" max="180" value="0"/>
  <param name="Spk2 Angle" index="13" type="float" min="-180" max="180" value="0"/>
</PluginParameters>)";

const char* const boundElement =
    R"(<RoomVisualizer name="Room" x="3" y="4" roomWidthParam="Room Width" roomLengthParam="Room Length"
         mic1XParam="Mic1 X" mic1YParam="Mic1 Y" mic1AngleParam="Mic1 Angle" mic2XParam="Mic2 X" mic2YParam="Mic2 Y"
         mic2AngleParam="Mic2 Angle" spk1XParam="Spk1 X" spk1YParam="Spk1 Y" spk1AngleParam="Spk1 Angle"
         spk2XParam="Spk2 X" spk2YParam="Spk2 Y" spk2AngleParam="Spk2 Angle"/>)";

struct RoomParameters : ParameterManager
{
    RoomParameters() : ParameterManager (definitions, (int) std::strlen (definitions)) { loadDefinitions(); }

    Parameter& operator[] (const char* name) { return *getParameterByName (name); }
};

/** A room view built by the editor's factory from an element, sized so that
    100 room units span viewSize pixels at zoom 1. */
struct RoomFixture
{
    explicit RoomFixture (const char* elementText = boundElement, int viewSize = 500, int height = 300)
    {
        auto component = skin.createComponent (WidgetTestSupport::element (elementText));
        visualizer.reset (dynamic_cast<RoomVisualizer*> (component.release()));
        EXPECT_NE (visualizer, nullptr);
        visualizer->setLookAndFeel (&lookAndFeel);
        const auto scrollBar = room().getViewport().getScrollBarThickness();
        visualizer->setSize (viewSize + scrollBar, height);
    }

    ~RoomFixture()
    {
        if (visualizer != nullptr)
            visualizer->setLookAndFeel (nullptr);
    }

    RoomVisualizer::Room& room() { return visualizer->getRoom(); }
    RoomVisualizer::Room::Object& object (int index) { return room().getObject (index); }
    juce::Point<int> viewPosition() { return room().getViewport().getViewPosition(); }

    void wheel (juce::Point<float> at, float deltaX, float deltaY, juce::Time time)
    {
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), at, {},
                                      juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &room(), &room(),
                                      time, at, time, 0, false);
        juce::MouseWheelDetails details {};
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        room().mouseWheelMove (event, details);
    }

    /** One wheel step, each at a time of its own. */
    void wheelStep (juce::Point<float> at, float deltaY)
    {
        wheelTime += juce::RelativeTime::milliseconds (10);
        wheel (at, 0.0f, deltaY, wheelTime);
    }

    DefaultLookAndFeel lookAndFeel;
    ScopedDefaultLookAndFeel defaultLook { lookAndFeel };
    RoomParameters parameters;
    MemorySkin skin { &parameters, getEditorWidgetFactory() };
    std::unique_ptr<RoomVisualizer> visualizer;
    juce::Time wheelTime { juce::Time::getCurrentTime() };
};

bool isRed (juce::Colour colour)
{
    return colour.getRed() > 200 && colour.getGreen() < 80 && colour.getBlue() < 80;
}
} // namespace

TEST (RoomVisualizer, MapsRoomUnitsToPixelsWithYGrowingUpwards)
{
    RoomFixture fixture;
    auto& room = fixture.room();
    EXPECT_EQ (fixture.visualizer->getName(), "Room");
    EXPECT_EQ (fixture.visualizer->getPosition(), juce::Point<int> (3, 4));
    EXPECT_EQ (room.getViewSize(), 500);
    EXPECT_EQ (room.getBounds(), juce::Rectangle<int> (0, 0, 100, 50));

    // Bottom middle, top right, the middle and the bottom left corner.
    EXPECT_EQ (fixture.object (0).getPosition(), juce::Point<float> (49.5f, 49.0f));
    EXPECT_EQ (fixture.object (1).getPosition(), juce::Point<float> (99.0f, 0.0f));
    EXPECT_EQ (fixture.object (2).getPosition(), juce::Point<float> (49.5f, 24.5f));
    EXPECT_EQ (fixture.object (3).getPosition(), juce::Point<float> (0.0f, 49.0f));

    // A new room width moves the objects with it; a value past the room
    // stops at its edge.
    fixture.parameters["Room Width"].setValue (40.0f, true);
    fixture.parameters["Mic1 Y"].setValue (30.0f, true);
    GuiTestSupport::pumpMessagesUntil ([&] { return room.getWidth() == 200; }, 1000);
    EXPECT_EQ (room.getBounds(), juce::Rectangle<int> (0, 0, 200, 50));
    EXPECT_EQ (fixture.object (0).getPosition(), juce::Point<float> (199.0f * 0.25f, 0.0f));
    EXPECT_EQ (fixture.object (0).getDimensionsText(), juce::String::fromUTF8 ("10.00\xc3\x97"
                                                                               "30.00"));
}

// A drag moves the object within the room and writes nothing; the release
// writes where it ended, rounded to two decimals, inside a gesture.
TEST (RoomVisualizer, WritesTheDraggedPositionOnReleaseOnlyClampedAndRounded)
{
    const struct
    {
        juce::Point<float> movement;
        float x, y;
    } drags[] = {
        { { 1000.0f, 1000.0f }, 20.0f, 0.0f },
        { { -1000.0f, -1000.0f }, 0.0f, 10.0f },
        { { 13.0f, -7.0f }, 12.63f, 1.43f },
    };

    for (const auto& drag : drags)
    {
        SCOPED_TRACE (drag.movement.toString().toStdString());
        RoomFixture fixture;
        WidgetTestSupport::ParameterRecorder x (fixture.parameters["Mic1 X"]), y (fixture.parameters["Mic1 Y"]);
        const juce::Point<float> start { 49.5f, 49.0f };
        const auto end = start + drag.movement;

        send (fixture.room(), Mouse::down, start);
        send (fixture.room(), Mouse::drag, end, {}, start);
        EXPECT_EQ (x.writes + y.writes, 0);
        EXPECT_EQ (fixture.object (0).getPosition(),
                   (juce::Point<float> (juce::jlimit (0.0f, 99.0f, end.x), juce::jlimit (0.0f, 49.0f, end.y))));

        send (fixture.room(), Mouse::up, end, {}, start);
        EXPECT_EQ (fixture.parameters["Mic1 X"].getValue(), drag.x);
        EXPECT_EQ (fixture.parameters["Mic1 Y"].getValue(), drag.y);
        EXPECT_FALSE (x.sawNonFinite || y.sawNonFinite);

        // The host hears the release as one gesture of each value.
        for (const auto* recorder : { &x, &y })
        {
            EXPECT_EQ (recorder->begins, 1);
            EXPECT_EQ (recorder->ends, 1);
            EXPECT_EQ (recorder->writesOutsideGesture, 0);
        }
    }

    // A drag of the background moves no object and writes nothing.
    RoomFixture fixture;
    WidgetTestSupport::ParameterRecorder x (fixture.parameters["Mic1 X"]);
    WidgetTestSupport::dragAndRelease (fixture.room(), { 20.0f, 10.0f }, { 60.0f, 30.0f });
    EXPECT_EQ (x.writes, 0);
    EXPECT_EQ (fixture.object (0).getPosition(), juce::Point<float> (49.5f, 49.0f));
}

// The hand over the room is the program's own: JUCE's standard dragging hand
// is decoded by JUCE's GIF reader each time it is made.
TEST (RoomVisualizer, ShowsCrosshairOverAnObjectAndADraggingHandOverTheRoom)
{
    RoomFixture fixture;
    auto& room = fixture.room();
    EXPECT_EQ (room.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    send (room, Mouse::enter, { 20.0f, 20.0f });
    const auto hand = room.getMouseCursor();
    EXPECT_FALSE (GuiTestSupport::isStandardCursor (hand)) << "not one of JUCE's cursors";

    // The first object whose 10 x 10 square holds the mouse.
    room.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 53.0f, 46.0f }, {}, 1.0f,
                                      0.0f, 0.0f, 0.0f, 0.0f, &room, &room, juce::Time::getCurrentTime(),
                                      { 53.0f, 46.0f }, juce::Time::getCurrentTime(), 0, false));
    EXPECT_EQ (room.getHoveredObject(), &fixture.object (0));
    EXPECT_EQ (room.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));

    // Back over the room, the same hand (made once, not on every move).
    send (room, Mouse::move, { 20.0f, 20.0f });
    EXPECT_EQ (room.getHoveredObject(), nullptr);
    EXPECT_EQ (room.getMouseCursor(), hand);

    send (room, Mouse::exit, { 53.0f, 46.0f });
    EXPECT_EQ (room.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

// Zoom goes by the levels 1, 2, 4 ... 512 and stops at both ends; a wheel
// event that repeats the last one's time is the same step delivered twice.
TEST (RoomVisualizer, WheelZoomsByLevelsWithinItsLimits)
{
    RoomFixture fixture;
    auto& room = fixture.room();
    const juce::Point<float> at { 10.0f, 10.0f };

    for (int step = 0; step < 4; ++step)
        fixture.wheelStep (at, 0.5f);

    EXPECT_EQ (room.getZoom(), 16.0f);
    EXPECT_EQ (room.getBounds().getWidth(), 1600);

    const auto repeated = fixture.wheelTime;
    fixture.wheel (at, 0.0f, 0.5f, repeated);
    EXPECT_EQ (room.getZoom(), 16.0f);

    for (int step = 0; step < 10; ++step)
        fixture.wheelStep (at, 0.5f);

    EXPECT_EQ (room.getZoom(), 512.0f);
    EXPECT_EQ (room.getWidth(), 51200);

    // Horizontal only counts as a step out, as a step down does.
    fixture.wheelTime += juce::RelativeTime::milliseconds (10);
    fixture.wheel (at, 0.5f, 0.0f, fixture.wheelTime);
    EXPECT_EQ (room.getZoom(), 256.0f);
    fixture.wheelStep (at, -0.5f);
    EXPECT_EQ (room.getZoom(), 128.0f);

    for (int step = 0; step < 10; ++step)
        fixture.wheelStep (at, -0.5f);

    EXPECT_EQ (room.getZoom(), 1.0f);
    EXPECT_EQ (room.getBounds(), juce::Rectangle<int> (0, 0, 100, 50));
}

// The room point under the mouse stays under it, told apart from a zoom that
// merely grows the room by where the view is left.
TEST (RoomVisualizer, ZoomKeepsTheRoomPointUnderTheMouse)
{
    RoomFixture fixture;
    auto& room = fixture.room();
    room.setZoom (8.0f, {});
    room.getViewport().setViewPosition (150, 60);
    ASSERT_EQ (fixture.viewPosition(), juce::Point<int> (150, 60));

    const struct
    {
        juce::Point<float> inView; // where the mouse is inside the viewport
        float deltaY;
        float zoom;
    } steps[] = {
        { { 200.0f, 100.0f }, 1.0f, 16.0f },
        { { 420.0f, 30.0f }, 1.0f, 32.0f },
        { { 37.0f, 180.0f }, -1.0f, 16.0f },
        { { 250.0f, 120.0f }, 1.0f, 32.0f },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.zoom);
        const auto before = fixture.viewPosition().toFloat();
        const auto mouse = before + step.inView;
        const juce::Point<float> proportion { mouse.x / (float) (room.getWidth() - 1),
                                              mouse.y / (float) (room.getHeight() - 1) };

        fixture.wheelStep (mouse, step.deltaY);
        ASSERT_EQ (room.getZoom(), step.zoom);

        const auto underMouse = fixture.viewPosition().toFloat() + step.inView;
        EXPECT_NEAR (underMouse.x, proportion.x * (float) (room.getWidth() - 1), 0.51f);
        EXPECT_NEAR (underMouse.y, proportion.y * (float) (room.getHeight() - 1), 0.51f);
        EXPECT_NE (fixture.viewPosition(), before.toInt());
    }
}

// A speaker's angle parameter of 90 faces left on screen (speakers are drawn
// turned round), and its label shows the parameter's 90.
TEST (RoomVisualizer, DrawsASpeakerAtNinetyFacingLeftAndLabelsItsOwnAngle)
{
    RoomFixture fixture;
    auto& speaker = fixture.object (2);
    EXPECT_EQ (speaker.getAngle(), 270.0f);
    EXPECT_EQ (speaker.getLabelText(), juce::String::fromUTF8 ("S1\n10.00\xc3\x97"
                                                               "5.00\n90\xc2\xb0"));
    EXPECT_EQ (fixture.object (0).getLabelText(), juce::String::fromUTF8 ("M1\n10.00\xc3\x97"
                                                                          "0.00\n0\xc2\xb0"));

    // The room is drawn inside the view: the speaker sits at (49.5, 24.5),
    // its line covers pixel row 24 to the left of it and nothing to the
    // right (its label is on the left too).
    const auto image = GuiTestSupport::renderComponent (fixture.room());
    const auto red = [] (juce::Colour colour) { return isRed (colour); };
    EXPECT_EQ (GuiTestSupport::countPixels (image, { 0, 24, 40, 1 }, red), 40);
    EXPECT_EQ (GuiTestSupport::countPixels (image, { 56, 24, 44, 1 }, red), 0);
    EXPECT_EQ (GuiTestSupport::pixelAt (image, 90, 40), 0xffffffffu);
}

// Without its parameters, or with names no parameter has, the room has no
// size: nothing is placed, nothing written, and zoom leaves the view alone.
TEST (RoomVisualizer, MissingParametersGiveNoSizeAndWriteNothing)
{
    const char* const elements[] = {
        R"(<RoomVisualizer mic1XParam="Mic1 X" mic1YParam="Mic1 Y"/>)",
        R"(<RoomVisualizer roomWidthParam="Nope" roomLengthParam="Room Length" mic1XParam="Mic1 X" mic1YParam="Mic1 Y"/>)",
        R"(<RoomVisualizer roomWidthParam="Room Width" roomLengthParam="" mic1XParam="Mic1 X" mic1YParam="Mic1 Y"/>)",
    };

    for (const auto* element : elements)
    {
        SCOPED_TRACE (element);
        RoomFixture fixture (element);
        WidgetTestSupport::ParameterRecorder x (fixture.parameters["Mic1 X"]), y (fixture.parameters["Mic1 Y"]);
        EXPECT_FALSE (fixture.room().hasSize());
        EXPECT_EQ (fixture.object (0).getPosition(), juce::Point<float>());

        WidgetTestSupport::dragAndRelease (fixture.room(), {}, { 30.0f, 30.0f });
        fixture.wheelStep ({ 3.0f, 3.0f }, 1.0f);
        EXPECT_EQ (x.writes + y.writes, 0);
        EXPECT_EQ (fixture.viewPosition(), juce::Point<int>());
        EXPECT_EQ (fixture.object (0).getPosition(), juce::Point<float>());
    }
}

// A room one pixel wide or high has no position that tells a value, and no
// proportion of it to keep under the mouse: releasing an object there writes
// nothing, and a zoom keeps the room's edge where it was.
TEST (RoomVisualizer, ARoomOnePixelWideOrHighWritesNothingAndZoomsFromItsEdge)
{
    for (const auto wide : { true, false })
    {
        SCOPED_TRACE (wide ? "one pixel wide" : "one pixel high");
        RoomFixture fixture (boundElement, 500, 120);
        auto& room = fixture.room();
        fixture.parameters[wide ? "Room Width" : "Room Length"].setValue (0.2f, true);
        GuiTestSupport::pumpMessagesUntil ([&] { return (wide ? room.getWidth() : room.getHeight()) == 1; }, 1000);
        ASSERT_EQ (wide ? room.getWidth() : room.getHeight(), 1);

        WidgetTestSupport::ParameterRecorder x (fixture.parameters["Mic1 X"]), y (fixture.parameters["Mic1 Y"]);
        const auto position = fixture.object (0).getPosition();
        send (room, Mouse::down, position);
        send (room, Mouse::up, position, {}, position);
        EXPECT_EQ (x.writes + y.writes, 0);

        // From one pixel to 512 with the mouse inside that pixel: the room's
        // near edge stays under the mouse.
        room.setZoom (512.0f, wide ? juce::Point<float> (0.6f, 0.0f) : juce::Point<float> (0.0f, 0.6f));
        EXPECT_EQ (fixture.viewPosition(), juce::Point<int>());
        EXPECT_GT (wide ? room.getWidth() : room.getHeight(), 400);
    }
}

// Two microphones facing two speakers, at zoom 1 and zoomed in on them, in
// both themes (the room keeps its own colours; the scroll bars follow the
// theme).
TEST (RoomVisualizer, RendersTheRoomAtTwoZoomLevelsInBothThemes)
{
    SharedGuiTheme theme;

    for (const auto* scheme : { "Light", "Dark" })
    {
        theme->setTheme (scheme);
        RoomFixture fixture (boundElement, 500, 320);
        const std::pair<const char*, float> values[] = {
            { "Mic1 X", 7.0f },      { "Mic1 Y", 3.0f },      { "Mic1 Angle", -20.0f }, { "Mic2 X", 13.0f },
            { "Mic2 Y", 3.0f },      { "Mic2 Angle", 20.0f }, { "Spk1 X", 5.0f },       { "Spk1 Y", 8.0f },
            { "Spk1 Angle", 30.0f }, { "Spk2 X", 15.0f },     { "Spk2 Y", 8.0f },       { "Spk2 Angle", -30.0f },
        };

        for (const auto& [name, value] : values)
            fixture.parameters[name].setValue (value, true);

        auto& room = fixture.room();
        ASSERT_TRUE (GuiTestSupport::pumpMessagesUntil (
            [&] { return std::abs (fixture.object (3).getPosition().x - 74.25f) < 0.01f; }, 1000));

        // On the window's background, which shows where the room ends.
        const auto render = [&fixture]
        {
            auto& visualizer = *fixture.visualizer;
            return GuiTestSupport::renderDrawing (
                visualizer.getWidth(), visualizer.getHeight(),
                fixture.lookAndFeel.findColour (DefaultLookAndFeel::windowBackgroundColourId),
                [&visualizer] (juce::Graphics& g) { visualizer.paintEntireComponent (g, true); });
        };
        auto image = render();
        EXPECT_TRUE (GuiTestSupport::saveToGallery (image, juce::String ("RoomVisualizer-zoom1-") + scheme));
        EXPECT_EQ (GuiTestSupport::pixelAt (image, 90, 45), 0xffffffffu) << scheme;
        EXPECT_NE (GuiTestSupport::pixelAt (image, 150, 100), 0xffffffffu) << scheme;

        fixture.wheelStep ({ 50.0f, 25.0f }, 1.0f);
        fixture.wheelStep (room.getViewport().getViewPosition().toFloat() + juce::Point<float> (100.0f, 50.0f), 1.0f);
        ASSERT_EQ (room.getZoom(), 4.0f);
        image = render();
        EXPECT_TRUE (GuiTestSupport::saveToGallery (image, juce::String ("RoomVisualizer-zoom4-") + scheme));
        const auto microphone = fixture.object (0).getPosition() - room.getViewport().getViewPosition().toFloat();
        EXPECT_EQ (GuiTestSupport::pixelAt (image, juce::roundToInt (microphone.x), juce::roundToInt (microphone.y)),
                   0xff008000u)
            << scheme;
    }

    theme->setTheme ("Light");
}

} // namespace RoomVisualizerTest
