/*
 * Lets widget tests drive a component and read back what it did. Frame numbers become colours when
 * a strip is painted and are decoded again from a pixel of the rendered component. Mouse input is
 * built by makeEvent and handed over by deliver; send joins the two, and click and dragAndRelease
 * chain sends into whole gestures. ParameterRecorder listens at the parameter and tallies what
 * those gestures wrote.
 */
#include "gui/support/WidgetTestSupport.h"

#include "gui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace WidgetTestSupport
{
namespace
{
// Single has equal minimum and maximum, the case where scaling by the range would divide by zero.
const char* const definitions = R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginParameters application="WidgetTest">
  <param name="Cutoff" index="0" type="float" min="0" max="100" value="50"/>
  <param name="Level" index="1" type="float" min="0" max="1" value="0"/>
  <param name="Gain1" index="2" type="float" min="0" max="1" value="0"/>
  <param name="Gain2" index="3" type="float" min="0" max="1" value="0"/>
  <param name="Gain3" index="4" type="float" min="0" max="1" value="0"/>
  <param name="Gain4" index="5" type="float" min="0" max="1" value="0"/>
  <param name="Accent" index="6" type="bool" value="false"/>
  <param name="Hold" index="7" type="bool" value="false"/>
  <param name="Steps" index="8" type="int" min="0" max="7" value="0"/>
  <param name="Single" index="9" type="int" min="3" max="3" value="3"/>
  <param name="Mode" index="10" type="int" min="0" max="2" value="0"/>
  <param name="Note" index="11" type="int" min="0" max="127" value="60"/>
  <param name="Title" index="12" type="string" value="Init"/>
</PluginParameters>)";
} // namespace

Parameters::Parameters() : ParameterManager (definitions, (int) std::strlen (definitions))
{
    loadDefinitions();
}

// Red holds the low byte, blue the high byte, and the fixed green marks a frame colour. Frame 300
// (0x12c) becomes red 44 and blue 1, which frameAt turns back into 44 + 256 = 300.
juce::Colour frameColour (int frame)
{
    return juce::Colour ((juce::uint8) (frame & 0xff), (juce::uint8) 0xa5, (juce::uint8) ((frame >> 8) & 0xff));
}

int frameAt (const juce::Image& image, int x, int y)
{
    const auto pixel = image.getPixelAt (x, y);

    // An opaque colour that happens to have this green would pass for a frame, so other images in
    // a test must avoid it.
    if (pixel.getAlpha() != 0xff || pixel.getGreen() != 0xa5)
        return -1;

    return (int) pixel.getRed() | ((int) pixel.getBlue() << 8);
}

int shownFrame (juce::Component& component, int x, int y)
{
    return frameAt (GuiTestSupport::renderComponent (component), x, y);
}

juce::Image frameStrip (int frameCount, int width, int frameHeight)
{
    juce::Image image (juce::Image::ARGB, width, frameCount * frameHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    for (int frame = 0; frame < frameCount; ++frame)
    {
        g.setColour (frameColour (frame));
        // Frames stack downwards: at a height of 10, frame 3 fills rows 30 to 39.
        g.fillRect (0, frame * frameHeight, width, frameHeight);
    }

    return image;
}

juce::Image plainImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), colour);
    return image;
}

juce::ValueTree element (const char* xmlText)
{
    const auto xml = juce::parseXML (juce::String::fromUTF8 (xmlText));
    // EXPECT, as ASSERT cannot stand in a function that returns a value; a text that does not
    // parse fails the test and yields an invalid tree.
    EXPECT_NE (xml, nullptr) << xmlText;
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

void send (juce::Component& component, Mouse kind, juce::Point<float> position, juce::ModifierKeys modifiers,
           juce::Point<float> downPosition)
{
    // As JUCE does, an up still names the button just released.
    if (! modifiers.isAnyMouseButtonDown() && (kind == Mouse::down || kind == Mouse::drag || kind == Mouse::up))
        modifiers = modifiers.withFlags (juce::ModifierKeys::leftButtonModifier);

    // A press is its own starting point, so a position given by the caller is replaced.
    if (kind == Mouse::down)
        downPosition = position;

    // The click count is 1 for every kind, doubleClick included.
    deliver (component, kind, makeEvent (component, kind, position, modifiers, downPosition, 1));
}

juce::MouseEvent makeEvent (juce::Component& component, Mouse kind, juce::Point<float> position,
                            juce::ModifierKeys modifiers, juce::Point<float> downPosition, int clicks)
{
    // One time serves as both event and press time, so a press lasts zero time.
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             modifiers,
             juce::MouseInputSource::defaultPressure,
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             &component,
             &component,
             now,
             downPosition,
             now,
             clicks,
             kind == Mouse::drag };
}

// Calls the handler directly, past JUCE's dispatch: no hit test, no modal check and no other
// listeners of a component take part.
void deliver (juce::MouseListener& listener, Mouse kind, const juce::MouseEvent& event)
{
    switch (kind)
    {
        case Mouse::down: listener.mouseDown (event); break;
        case Mouse::drag: listener.mouseDrag (event); break;
        case Mouse::up: listener.mouseUp (event); break;
        case Mouse::doubleClick: listener.mouseDoubleClick (event); break;
        case Mouse::enter: listener.mouseEnter (event); break;
        case Mouse::exit: listener.mouseExit (event); break;
        case Mouse::move: listener.mouseMove (event); break;
    }
}

void dragAndRelease (juce::Component& component, juce::Point<float> from, juce::Point<float> to,
                     juce::ModifierKeys modifiers)
{
    send (component, Mouse::down, from, modifiers);
    // Drag and release both carry the start, so a move from (10, 50) to (10, 20) reads as 30
    // upwards since the press.
    send (component, Mouse::drag, to, modifiers, from);
    send (component, Mouse::up, to, modifiers, from);
}

void click (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers)
{
    send (component, Mouse::down, position, modifiers);
    send (component, Mouse::up, position, modifiers, position);
}

// Registered for its whole life, so the parameter must outlive the recorder.
ParameterRecorder::ParameterRecorder (Parameter& parameterToWatch) : parameter (parameterToWatch)
{
    parameter.addListener (this);
}

ParameterRecorder::~ParameterRecorder()
{
    parameter.removeListener (this);
}

void ParameterRecorder::parameterChanged (Parameter*)
{
    ++writes;
    // Relies on being called during the write: a later call would see the gesture state of another
    // moment.
    writesOutsideGesture += parameter.isGestureActive() ? 0 : 1;
    sawNonFinite = sawNonFinite || ! std::isfinite (parameter.getValue());
}
} // namespace WidgetTestSupport
