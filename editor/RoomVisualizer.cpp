/*
 * Draws a room from above and turns mouse gestures into parameter values. Values reach the screen
 * through the parameterValueChanged callbacks: a new width or length runs layoutRoom, which
 * resizes the room and places the objects again, while a new x, y or angle updates one object and
 * repaints. A drag goes the other way: it moves just the drawn position, and writeParameters
 * converts that back to room units on release. Zoom and view size both feed layoutRoom, so pixel
 * positions are derived afresh from the stored values after each change of scale. The room owns
 * its viewport and is at the same time the component shown in it.
 */
#include "editor/RoomVisualizer.h"

#include "framework/parameters/ParameterManager.h"
#include "gui/drawing/Cursors.h"
#include "gui/skin/Skin.h"

#include <cmath>

namespace
{
// Gives nullptr when the skin has no parameter manager or the element lacks the property. Callers
// keep that null: it matches no parameter in the callbacks, and writeParameters and getLabelText
// test for it.
Parameter* findSkinParameter (const Skin& skin, const juce::ValueTree& element, const char* property)
{
    const auto* manager = skin.getParameterManager();

    if (manager == nullptr || ! element.hasProperty (property))
        return nullptr;

    return manager->getParameterByName (element[property].toString());
}

// The text is read as hexadecimal with alpha in the top byte, so "ff0000ff" is opaque blue, while
// the six digits "0000ff" leave alpha 0 and draw nothing.
juce::Colour readColour (const juce::ValueTree& element, const char* property, juce::Colour fallback)
{
    return element.hasProperty (property) ? juce::Colour (element[property].toString().getHexValue32()) : fallback;
}

/** Where a point lies along an extent of pixels, 0..1. An extent of one
    pixel or none tells nothing, and gives 0. */
float proportionAlong (float position, int extentPx)
{
    // The last pixel, not the extent, stands for 1: in 201 pixels, position 50 gives 50 / 200 =
    // 0.25 and position 200 gives 1. The early return also keeps the divisor from being 0.
    if (extentPx < 2 || ! std::isfinite (position))
        return 0.0f;

    return juce::jlimit (0.0f, 1.0f, position / (float) (extentPx - 1));
}

/** Room units to whole pixels: 0 for a size that is not positive or not a
    number, and never more than an int holds. */
int toPixels (double size)
{
    // Below the largest int, so the cast stays defined at extreme zooms. An infinite size is not
    // capped here; it fails the finite test and gives 0.
    constexpr double largest = 1.0e9;
    return std::isfinite (size) && size > 0.0 ? (int) std::round (std::min (size, largest)) : 0;
}

// One row per object. The row's index is also its index in Room's objects array and in the
// constructor's default colours, so all three must keep the same order and length.
struct ObjectDescription
{
    const char* name;
    const char* xProperty;
    const char* yProperty;
    const char* angleProperty;
    const char* colourProperty;
    // paintObject tests the left flag to choose the side of the label; whether it stands above or
    // below follows from isSpeaker, so the two must agree in each row.
    int labelJustification;
    bool isSpeaker;
};

// Microphone labels stand above their object, speaker labels below it; the
// first of each pair to the left, the second to the right.
const ObjectDescription objectDescriptions[] = {
    { "M1", "mic1XParam", "mic1YParam", "mic1AngleParam", "mic1Col",
      juce::Justification::right | juce::Justification::top, false },
    { "M2", "mic2XParam", "mic2YParam", "mic2AngleParam", "mic2Col",
      juce::Justification::left | juce::Justification::top, false },
    { "S1", "spk1XParam", "spk1YParam", "spk1AngleParam", "spk1Col",
      juce::Justification::right | juce::Justification::bottom, true },
    { "S2", "spk2XParam", "spk2YParam", "spk2AngleParam", "spk2Col",
      juce::Justification::left | juce::Justification::bottom, true },
};

constexpr juce::uint32 microphoneArgb = 0xff008000;
constexpr juce::uint32 speakerArgb = 0xffff0000;
constexpr float secondObjectBrightening = 0.4f;
constexpr float speakerTurnDegrees = 180.0f;
constexpr float labelGapPx = 10.0f;
constexpr float labelBaselineOffsetPx = 5.0f;
// Must match the number of lines getLabelText builds, since paintObject derives the label's height
// and its start above a microphone from it.
constexpr int labelLineCount = 3;
} // namespace

RoomVisualizer::RoomVisualizer (const juce::ValueTree& element, Skin& skin)
    : juce::Component (element["name"].toString())
{
    // The room has to exist before setBounds, which calls resized, and that uses the room at once.
    room = std::make_unique<Room> (*this, skin, element);
    addAndMakeVisible (room->getViewport());
    setBounds ((int) element["x"], (int) element["y"], (int) element["w"], (int) element["h"]);
}

RoomVisualizer::~RoomVisualizer() = default;

void RoomVisualizer::resized()
{
    auto& viewport = room->getViewport();
    viewport.setBounds (getLocalBounds());
    // The scroll bar's thickness comes off the longer side: a 400 by 300 widget with 8 pixel bars
    // gives 392. A widget smaller than the bar gives a negative size, which toPixels turns into an
    // empty room.
    room->setViewSize (juce::jmax (getWidth(), getHeight()) - viewport.getScrollBarThickness());
}

//==============================================================================
RoomVisualizer::Room::Room (RoomVisualizer& ownerToUse, Skin& skin, const juce::ValueTree& element)
    : owner (ownerToUse), draggingHand (Cursors::createDraggingHand())
{
    roomWidthParameter = findSkinParameter (skin, element, "roomWidthParam");
    roomLengthParameter = findSkinParameter (skin, element, "roomLengthParam");

    // All four objects are made before the width and length are attached, because a change of
    // either runs layoutRoom, which dereferences each object. The room's size is still 0 here, so
    // a value that reaches an object now is stored, but updatePosition leaves it unplaced.
    for (size_t index = 0; index < objects.size(); ++index)
    {
        const auto& description = objectDescriptions[index];
        const Object::Parameters parameters { findSkinParameter (skin, element, description.xProperty),
                                              findSkinParameter (skin, element, description.yProperty),
                                              findSkinParameter (skin, element, description.angleProperty) };
        objects[index] = std::make_unique<Object> (*this, description.name, parameters, description.labelJustification,
                                                   description.isSpeaker);
    }

    initViewport();
    // One parameter may give both sizes: the second attach is refused, and
    // the first one's value sets both.
    attachParameter (roomWidthParameter);
    attachParameter (roomLengthParameter);

    const juce::Colour microphone (microphoneArgb), speaker (speakerArgb);
    const juce::Colour defaults[] = { microphone, microphone.brighter (secondObjectBrightening), speaker,
                                      speaker.brighter (secondObjectBrightening) };

    for (size_t index = 0; index < objects.size(); ++index)
        objects[index]->setColour (readColour (element, objectDescriptions[index].colourProperty, defaults[index]));
}

RoomVisualizer::Room::~Room() = default;

void RoomVisualizer::Room::initViewport()
{
    // False leaves ownership with the room's holder. The viewport is a member of this room, so it
    // must not delete the room as its content.
    viewport.setViewedComponent (this, false);
    viewport.setScrollBarsShown (true, true);
    viewport.getVerticalScrollBar().setAutoHide (false);
    viewport.getHorizontalScrollBar().setAutoHide (false);
    viewport.setWantsKeyboardFocus (false);
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
}

void RoomVisualizer::Room::parameterValueChanged (Parameter& parameter)
{
    if (&parameter == roomWidthParameter)
        roomWidth = parameter.getValue();

    // Tested separately rather than as an else, so that one parameter serving as both width and
    // length sets both before the layout.
    if (&parameter == roomLengthParameter)
        roomLength = parameter.getValue();

    layoutRoom();
}

void RoomVisualizer::Room::setViewSize (int newViewSize)
{
    if (newViewSize == viewSize)
        return;

    viewSize = newViewSize;
    layoutRoom();
}

void RoomVisualizer::Room::layoutRoom()
{
    // 100 room units span viewSize pixels at zoom 1. With a view size of 392 and zoom 4 that is
    // 15.68 pixels per unit, so a width of 50 becomes 784 pixels.
    const auto pixelsPerUnit = (double) zoom * (double) viewSize / 100.0;
    // A changed size calls resized, which comes back into layoutRoom. The nested call sets the
    // same bounds, so resized is not called again and the recursion ends there.
    setBounds (0, 0, toPixels (pixelsPerUnit * roomWidth), toPixels (pixelsPerUnit * roomLength));

    for (auto& object : objects)
        object->updatePosition();

    repaint();
}

void RoomVisualizer::Room::resized()
{
    // Refreshed before the repaint, as paintObject uses it as the length of the direction lines.
    diagonal = std::hypot ((float) getWidth(), (float) getHeight());
    layoutRoom();
}

//==============================================================================
void RoomVisualizer::Room::zoomIn (juce::Point<float> mousePosition)
{
    // The levels rise, so the first one above the current zoom is the next step: 4 goes to 8. At
    // 512 none is found and nothing changes.
    for (const auto level : zoomLevels)
    {
        if (level > zoom)
        {
            setZoom (level, mousePosition);
            return;
        }
    }
}

void RoomVisualizer::Room::zoomOut (juce::Point<float> mousePosition)
{
    // Walked from the top down, so the first level below the current zoom is the nearest one.
    for (auto level = zoomLevels.rbegin(); level != zoomLevels.rend(); ++level)
    {
        if (*level < zoom)
        {
            setZoom (*level, mousePosition);
            return;
        }
    }
}

void RoomVisualizer::Room::setZoom (float level, juce::Point<float> mousePosition)
{
    if (level == zoom)
        return;

    // The proportion and the view position must be taken before layoutRoom, which changes the size
    // and moves the room back to 0, 0.
    const juce::Point<float> proportion { proportionAlong (mousePosition.x, getWidth()),
                                          proportionAlong (mousePosition.y, getHeight()) };
    const auto viewPosition = viewport.getViewPosition();
    // Where the mouse is inside the viewport; the room point under it comes
    // back there after the room has grown or shrunk.
    auto mouseInView = mousePosition - viewPosition.toFloat();

    if (! std::isfinite (mouseInView.x) || ! std::isfinite (mouseInView.y))
        mouseInView = {};

    zoom = level;
    layoutRoom();

    // The scaled point less the mouse's place in the view gives the new scroll offset. In an
    // unscrolled room growing from 201 to 401 pixels, a mouse at x 50 has proportion 0.25; its
    // point moves to 400 * 0.25 = 100, and the view to 100 - 50 = 50. The viewport limits the
    // offset at the room's edges.
    viewport.setViewPosition (
        juce::roundToInt ((float) juce::jmax (0, getWidth() - 1) * proportion.x - mouseInView.x),
        juce::roundToInt ((float) juce::jmax (0, getHeight() - 1) * proportion.y - mouseInView.y));
}

//==============================================================================
RoomVisualizer::Room::Object* RoomVisualizer::Room::findObjectAt (juce::Point<float> point) const noexcept
{
    for (const auto& object : objects)
        if (object->getHitArea().contains (point))
            return object.get();

    return nullptr;
}

void RoomVisualizer::Room::mouseMove (const juce::MouseEvent& event)
{
    // The object caught by the press stays the hovered one until release, even if the pointer
    // leaves its hit area.
    if (dragging)
        return;

    hoveredObject = findObjectAt (event.position);
    updateMouseCursor();
}

void RoomVisualizer::Room::mouseEnter (const juce::MouseEvent&)
{
    mouseOver = true;
    updateMouseCursor();
}

void RoomVisualizer::Room::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    updateMouseCursor();
}

juce::MouseCursor RoomVisualizer::Room::getMouseCursor()
{
    if (! mouseOver)
        return juce::MouseCursor::NormalCursor;

    return hoveredObject != nullptr ? juce::MouseCursor (juce::MouseCursor::CrosshairCursor) : draggingHand;
}

void RoomVisualizer::Room::mouseDown (const juce::MouseEvent& event)
{
    dragging = true;
    mouseDownPosition = event.position;
    // A press without a move before it (a touch) still catches the object.
    hoveredObject = findObjectAt (event.position);

    if (hoveredObject != nullptr)
    {
        // mouseDrag adds the whole distance since the press to this start. The object therefore
        // keeps its offset from the pointer, and after being pushed against a wall it follows
        // again only when the pointer is back, with no drift from clamping.
        objectDownPosition = hoveredObject->getPosition();
        // Otherwise the viewport would scroll the room while the object is being dragged over it.
        // mouseUp turns scrolling on again.
        viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
    }
    else
    {
        // Dragging the background scrolls the view.
        viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    }
}

void RoomVisualizer::Room::mouseDrag (const juce::MouseEvent& event)
{
    // The parameters are written on release only: a host records one
    // change per drag, not one per pixel.
    if (dragging && hoveredObject != nullptr)
        hoveredObject->setPosition (objectDownPosition + (event.position - mouseDownPosition));
}

void RoomVisualizer::Room::mouseUp (const juce::MouseEvent&)
{
    dragging = false;

    if (hoveredObject != nullptr)
        hoveredObject->writeParameters();

    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
}

// Handled here without passing it on to the parent, so the wheel zooms instead of scrolling the
// viewport. Each accepted event moves one zoom level, whatever the size of its delta.
void RoomVisualizer::Room::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Some systems deliver one wheel step twice.
    if (event.eventTime == lastWheelTime)
        return;

    lastWheelTime = event.eventTime;

    if (wheel.deltaY > 0.0f)
        zoomIn (event.position);
    else
        zoomOut (event.position);
}

//==============================================================================
void RoomVisualizer::Room::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);

    // At high zoom the room is far larger than the viewport: only what the
    // viewport shows is drawn.
    const auto visible = g.getClipBounds().toFloat();

    for (const auto& object : objects)
        paintObject (g, *object, visible);
}

void RoomVisualizer::Room::paintObject (juce::Graphics& g, const Object& object, juce::Rectangle<float> visible) const
{
    g.setColour (object.getColour());
    const auto position = object.getPosition();
    const auto dot = juce::Rectangle<float> (objectDiameter, objectDiameter).withCentre (position);

    if (dot.intersects (visible))
        g.fillEllipse (dot);

    // 0 degrees points up, growing clockwise; as long as the diagonal, the
    // line always reaches the room's edge.
    const auto radians = juce::degreesToRadians (object.getAngle());
    // y grows downwards on screen, hence the minus before the cosine: 0 degrees ends at y -
    // diagonal, straight up, and 90 degrees at x + diagonal, to the right.
    const juce::Line<float> direction (
        position, { position.x + std::sin (radians) * diagonal, position.y - std::cos (radians) * diagonal });

    if (visible.intersects (direction))
        g.drawLine (direction, 1.0f);

    const auto font = g.getCurrentFont();
    // The dimensions line sets the width for the whole label; rounding up keeps a fractional width
    // from being cut short.
    const auto lineWidth = juce::roundToInt (std::ceil (font.getStringWidthFloat (object.getDimensionsText())));
    const auto justification = juce::Justification (object.getLabelJustification());
    // With a line width of 60 and the object at x 200, a right-hand label starts at 210, and a
    // left-hand one at 130, ending at 190.
    const auto startX = justification.testFlags (juce::Justification::left)
                            ? position.x + labelGapPx
                            : position.x - labelGapPx - (float) lineWidth;
    // Text is placed by its baseline, not its top. With a font height of 14, a microphone's lines
    // sit at y - 37, y - 23 and y - 9, clear of the dot's radius of 5; a speaker's first line sits
    // at y + 5. The rectangle below subtracts the ascent to get the top for the visibility test.
    const auto firstBaseline = object.isSpeakerObject()
                                   ? position.y + labelBaselineOffsetPx
                                   : position.y - (float) labelLineCount * font.getHeight() + labelBaselineOffsetPx;
    const juce::Rectangle<float> label (startX, firstBaseline - font.getAscent(), (float) lineWidth,
                                        (float) labelLineCount * font.getHeight());

    if (label.intersects (visible))
        g.drawMultiLineText (object.getLabelText(), juce::roundToInt (startX), juce::roundToInt (firstBaseline),
                             lineWidth, justification);
}

//==============================================================================
RoomVisualizer::Room::Object::Object (Room& roomToUse, const juce::String& objectName, Parameters objectParameters,
                                      int justification, bool speaker)
    : room (roomToUse),
      name (objectName),
      isSpeaker (speaker),
      labelJustification (justification),
      parameters (objectParameters)
{
    // The parameters member is already filled by the initialiser list, as parameterValueChanged
    // tells x, y and angle apart by comparing against it.
    for (auto* parameter : { parameters.x, parameters.y, parameters.angle })
        attachParameter (parameter);
}

RoomVisualizer::Room::Object::~Object() = default;

juce::Rectangle<float> RoomVisualizer::Room::Object::getHitArea() const noexcept
{
    // Centred on the position: at 100, 60 it runs from 95, 55 to 105, 65, so the corners catch
    // presses just outside the round dot.
    return juce::Rectangle<float> (objectDiameter, objectDiameter).withCentre (position);
}

void RoomVisualizer::Room::Object::parameterValueChanged (Parameter& parameter)
{
    const auto value = parameter.getValue();
    // Placement waits until x and y have both been checked, so a parameter that serves as both is
    // stored twice before the object moves once.
    auto moved = false;

    if (&parameter == parameters.x)
    {
        xValue = value;
        moved = true;
    }

    if (&parameter == parameters.y)
    {
        yValue = value;
        moved = true;
    }

    if (moved)
        updatePosition();

    if (&parameter == parameters.angle)
    {
        // A speaker at 30 degrees is drawn at 210, while getLabelText reads the parameter itself
        // and shows 30.
        angle = isSpeaker ? value + speakerTurnDegrees : value;
        room.repaint();
    }
}

void RoomVisualizer::Room::Object::updatePosition()
{
    // The test below asks for "not above 0" instead of "0 or less", so a size that is not a number
    // also stops before the division.
    const auto width = room.getRoomWidth();
    const auto length = room.getRoomLength();

    // A room of no width or length has no place to put the object in.
    if (! (width > 0.0f) || ! (length > 0.0f))
        return;

    // x runs from the left edge and y from the bottom: in a room 50 wide and 201 pixels across, x
    // 25 lands on pixel 100, and y 0 on the lowest row. Values outside the room are clamped by
    // setPosition, but xValue and yValue keep them for the label.
    setPosition ({ (float) (room.getWidth() - 1) * (xValue / width),
                   (1.0f - yValue / length) * (float) (room.getHeight() - 1) });
}

void RoomVisualizer::Room::Object::setPosition (juce::Point<float> newPosition)
{
    // The size test also protects the clamp below, whose upper limit would be -1 in an empty room.
    if (! room.hasSize() || ! std::isfinite (newPosition.x) || ! std::isfinite (newPosition.y))
        return;

    const juce::Point<float> clamped { juce::jlimit (0.0f, (float) (room.getWidth() - 1), newPosition.x),
                                       juce::jlimit (0.0f, (float) (room.getHeight() - 1), newPosition.y) };

    if (clamped == position)
        return;

    // Only the pixel position changes. The label prints xValue and yValue, so it keeps the last
    // parameter values during a drag.
    position = clamped;
    room.repaint();
}

void RoomVisualizer::Room::Object::writeParameters()
{
    const auto widthPx = room.getWidth();
    const auto heightPx = room.getHeight();

    // In a room one pixel wide or high no position tells a value.
    if (widthPx < 2 || heightPx < 2)
        return;

    const auto toHundredths = [] (double value) { return std::round (value * 100.0) / 100.0; };
    // The inverse of updatePosition: pixel 33 of 201 in a room 50 wide gives 33 / 200 * 50 = 8.25.
    // Both values are computed before either is written, because a write of x that comes back
    // through parameterValueChanged places the object from the new x and the old y, overwriting
    // position.
    const auto x = toHundredths ((double) position.x / (widthPx - 1) * room.getRoomWidth());
    const auto y = toHundredths ((1.0 - (double) position.y / (heightPx - 1)) * room.getRoomLength());

    // The host hears the move as one edit: both values open their gesture
    // before either is written, so it records x and y together.
    const auto written = [] (Parameter* parameter, double value) { return parameter != nullptr && std::isfinite (value); };
    // Decided for each axis alone, so an object with just one of its two parameters still writes
    // that one. The same flags guard begin, set and end, which keeps the gestures paired.
    const auto writesX = written (parameters.x, x), writesY = written (parameters.y, y);

    if (writesX)
        parameters.x->beginGesture();
    if (writesY)
        parameters.y->beginGesture();

    if (writesX)
        parameters.x->setValue ((float) x, true);
    if (writesY)
        parameters.y->setValue ((float) y, true);

    if (writesX)
        parameters.x->endGesture();
    if (writesY)
        parameters.y->endGesture();
}

// Values of 3 and 4.5 give "3.00×4.50". paintObject measures this text by itself to find the
// label's width.
juce::String RoomVisualizer::Room::Object::getDimensionsText() const
{
    return juce::String (xValue, 2) + juce::String (juce::CharPointer_UTF8 ("\xc3\x97")) + juce::String (yValue, 2);
}

juce::String RoomVisualizer::Room::Object::getLabelText() const
{
    // The angle as its parameter has it: a speaker is drawn turned round.
    const auto shownAngle = parameters.angle != nullptr ? parameters.angle->getValue() : 0.0f;
    // Three lines, as labelLineCount expects. An object without an angle parameter shows 0.
    return name + "\n" + getDimensionsText() + "\n" + juce::String (shownAngle)
           + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0"));
}
