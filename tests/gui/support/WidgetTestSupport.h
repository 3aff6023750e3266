#pragma once

#include "framework/parameters/ParameterManager.h"
#include "gui/support/MemorySkin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** What the image-widget tests share: parameters of every kind, frame-coded
    strips (frame i filled with a colour of its own, so a pixel of a
    snapshot tells which frame shows), synthesized mouse events and a
    recorder of gestures and writes. */
namespace WidgetTestSupport
{
/** Float "Cutoff" 0..100 (50), "Level" 0..1 (0), "Gain1".."Gain4" 0..1 (0);
    bool "Accent", "Hold"; int "Steps" 0..7 (0), "Single" 3..3, "Mode" 0..2,
    "Note" 0..127 (60); string "Title". */
struct Parameters : ParameterManager
{
    Parameters();
};

/** The opaque colour of frame i, distinct for i in 0..65535. */
juce::Colour frameColour (int frame);
/** The frame whose colour the pixel holds, -1 for any other colour. */
int frameAt (const juce::Image& image, int x, int y);
/** The frame a component shows at that point of its snapshot. */
int shownFrame (juce::Component& component, int x = 1, int y = 1);

/** A strip of frameCount frames of width x frameHeight, frame i filled with
    frameColour (i). */
juce::Image frameStrip (int frameCount, int width, int frameHeight);
/** A plain opaque image. */
juce::Image plainImage (int width, int height, juce::Colour colour);

/** Parses the XML text into a tree (asserting that it parses). */
juce::ValueTree element (const char* xmlText);

enum class Mouse
{
    down,
    drag,
    up,
    doubleClick,
    enter,
    exit,
    move
};

/** An event of that kind at a local position of the component, from the
    main mouse source, now; a drag carries the drag flag. */
juce::MouseEvent makeEvent (juce::Component& component, Mouse kind, juce::Point<float> position,
                            juce::ModifierKeys modifiers, juce::Point<float> downPosition, int clicks);
/** Calls the listener's handler of that kind with the event. */
void deliver (juce::MouseListener& listener, Mouse kind, const juce::MouseEvent& event);

/** Sends one event straight to the component, at a local position, with
    the modifiers (a left button unless the modifiers name one). A drag and
    an up carry the down position given. */
void send (juce::Component& component, Mouse kind, juce::Point<float> position, juce::ModifierKeys modifiers = {},
           juce::Point<float> downPosition = {});
/** Down at from, a drag at to, then up at to. */
void dragAndRelease (juce::Component& component, juce::Point<float> from, juce::Point<float> to,
                     juce::ModifierKeys modifiers = {});
/** Down and up at one point. */
void click (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers = {});

/** Counts gestures and the writes between them, as the host would see
    them (a synchronous listener). */
struct ParameterRecorder : Parameter::Listener
{
    explicit ParameterRecorder (Parameter& parameterToWatch);
    ~ParameterRecorder() override;
    void parameterChanged (Parameter*) override;
    void parameterGestureBegin (Parameter*) override { ++begins; }
    void parameterGestureEnd (Parameter*) override { ++ends; }

    Parameter& parameter;
    int begins = 0, ends = 0, writes = 0;
    /** Writes that came with no gesture open: the host takes each for a
        separate edit. */
    int writesOutsideGesture = 0;
    bool sawNonFinite = false;
};
} // namespace WidgetTestSupport
