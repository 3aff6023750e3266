#pragma once

#include "framework/parameters/ParameterController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class Skin;

/** A reverb room seen from above (skin element "RoomVisualizer"): a white
    rectangle of the room's width and length with two microphones ("M1",
    "M2") and two speakers ("S1", "S2"), each a dot with a line in its
    direction and a three-line label (name, position, angle). The user drags
    an object to a new place, which writes its x and y parameters when the
    mouse is released, and zooms with the wheel from 1 to 512 times, keeping
    the room point under the mouse where it was. Over the room, away from
    the objects, it shows the program's own dragging hand (Cursors).

    Every value comes from a parameter that the skin names (found by name in
    the skin's parameter manager); a name that does not exist gives no
    parameter, and a missing value stays 0. The product has no room
    parameters, so its own skins hold no room view.

    Units: parameter values are room units (x to the right, y upwards from
    the bottom edge, angles in degrees clockwise from up); 100 units span
    viewSize pixels at zoom 1, viewSize being the widget's longer side less
    a scroll bar. The room component grows with the zoom inside a viewport,
    and painting draws only what the viewport shows.

    A room of no size (a width or length of 0, or less than a pixel) places
    nothing and writes nothing; one pixel wide or high writes nothing
    either, since no position inside it tells a value. No value that is not
    finite reaches a parameter or the view position.

    Message thread only. */
class RoomVisualizer : public juce::Component
{
public:
    class Room;

    RoomVisualizer (const juce::ValueTree& element, Skin& skin);
    ~RoomVisualizer() override;

    void resized() override;

    Room& getRoom() noexcept { return *room; }

private:
    std::unique_ptr<Room> room;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoomVisualizer)
};

class RoomVisualizer::Room : public juce::Component, public ParameterController
{
public:
    /** A microphone or a speaker, following its x, y and angle parameters. */
    class Object : public ParameterController
    {
    public:
        struct Parameters
        {
            Parameter* x = nullptr;
            Parameter* y = nullptr;
            Parameter* angle = nullptr;
        };

        Object (Room& room, const juce::String& name, Parameters parameters, int labelJustification, bool isSpeaker);
        ~Object() override;

        /** Places the object where its values put it in the room. */
        void updatePosition();
        /** Clamped into the room; nothing in a room of no size. */
        void setPosition (juce::Point<float> newPosition);
        /** Writes the position back to the x and y parameters, rounded to
            two decimals. */
        void writeParameters();

        /** "x×y", each with two decimals. */
        juce::String getDimensionsText() const;
        /** Name, dimensions and angle (as the parameter has it) with "°",
            one per line. */
        juce::String getLabelText() const;

        const juce::String& getName() const noexcept { return name; }
        juce::Point<float> getPosition() const noexcept { return position; }
        /** Degrees as drawn: a speaker faces the other way. */
        float getAngle() const noexcept { return angle; }
        bool isSpeakerObject() const noexcept { return isSpeaker; }
        int getLabelJustification() const noexcept { return labelJustification; }
        juce::Colour getColour() const noexcept { return colour; }
        void setColour (juce::Colour newColour) noexcept { colour = newColour; }
        const Parameters& getParameters() const noexcept { return parameters; }
        /** The square in which a press catches the object. */
        juce::Rectangle<float> getHitArea() const noexcept;

        void parameterValueChanged (Parameter& parameter) override;

    private:
        Room& room;
        juce::String name;
        juce::Point<float> position;
        float xValue = 0.0f, yValue = 0.0f;
        float angle = 0.0f;
        bool isSpeaker;
        int labelJustification;
        Parameters parameters;
        juce::Colour colour;

        JUCE_DECLARE_NON_COPYABLE (Object)
    };

    static constexpr std::array<float, 10> zoomLevels { 1.0f,  2.0f,  4.0f,   8.0f,   16.0f,
                                                        32.0f, 64.0f, 128.0f, 256.0f, 512.0f };
    static constexpr float objectDiameter = 10.0f;

    Room (RoomVisualizer& owner, Skin& skin, const juce::ValueTree& element);
    ~Room() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void parameterValueChanged (Parameter& parameter) override;

    /** Sizes the room from its values, the view size and the zoom, and
        places the objects again. */
    void layoutRoom();
    /** The next level up or down, kept at the ends; at a point of the room. */
    void zoomIn (juce::Point<float> mousePosition);
    void zoomOut (juce::Point<float> mousePosition);
    /** Keeps the room point under the mouse (in room pixels) at the same
        place of the viewport. */
    void setZoom (float level, juce::Point<float> mousePosition);

    /** Stores a new view size (from the owner's resized). */
    void setViewSize (int newViewSize);
    int getViewSize() const noexcept { return viewSize; }
    float getZoom() const noexcept { return zoom; }
    float getRoomWidth() const noexcept { return roomWidth; }
    float getRoomLength() const noexcept { return roomLength; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    int getNumObjects() const noexcept { return (int) objects.size(); }
    Object& getObject (int index) const noexcept { return *objects[(size_t) index]; }
    /** The first object (M1, M2, S1, S2) whose hit area holds the point. */
    Object* findObjectAt (juce::Point<float> point) const noexcept;
    Object* getHoveredObject() const noexcept { return hoveredObject; }
    bool isDragging() const noexcept { return dragging; }
    /** Whether the room is big enough to place objects in. */
    bool hasSize() const noexcept { return getWidth() >= 1 && getHeight() >= 1; }

private:
    void initViewport();
    void paintObject (juce::Graphics& g, const Object& object, juce::Rectangle<float> visible) const;

    RoomVisualizer& owner;
    juce::Viewport viewport;
    Parameter* roomWidthParameter = nullptr;
    Parameter* roomLengthParameter = nullptr;
    std::array<std::unique_ptr<Object>, 4> objects;
    int viewSize = 0;
    float zoom = 1.0f;
    float roomWidth = 0.0f, roomLength = 0.0f;
    float diagonal = 0.0f;
    bool mouseOver = false;
    const juce::MouseCursor draggingHand;
    juce::Point<float> mouseDownPosition, objectDownPosition;
    bool dragging = false;
    Object* hoveredObject = nullptr;
    juce::Time lastWheelTime;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Room)
};
