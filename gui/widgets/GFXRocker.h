#pragma once

#include "gui/widgets/BaseGFXController.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A momentary two-way rocker (skin element "Rocker", read as a
    BaseGFXController, plus "type" "vertical" or "horizontal"): pressing its
    lower or left half ("less") or its upper or right half ("more") sends
    one of four action ids, chosen by the half and the command key, and shows
    the pressed half until release; dragging the pointer off the rocker shows
    the rest frame until it comes back. The optional strip holds three
    frames: less pressed, rest, more pressed. Presses with Shift or the
    right button are left to the editor. Message thread only. */
class GFXRocker : public BaseGFXController, public juce::Component
{
public:
    enum Orientation
    {
        vertical = 0,
        horizontal = 1
    };

    enum State
    {
        lessPressed = 0,
        atRest = 1,
        morePressed = 2
    };

    explicit GFXRocker (const juce::String& name);

    // The controller and animation listener lists, told apart by type.
    using AnimatedComponent::addListener;
    using AnimatedComponent::removeListener;
    using GUIController::addListener;
    using GUIController::removeListener;
    ~GFXRocker() override;

    void readFromXml (const juce::XmlElement& element, Skin& skin) override;
    void setAction (const juce::String& actionName, int actionId) override;

    int getOrientation() const noexcept { return orientation; }
    int getState() const noexcept { return state; }
    /** The strip frame painted now. */
    int getShownFrame() const noexcept { return draggedOff ? (int) atRest : state; }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    int orientation = vertical;
    int lessAction = -1, moreAction = -1, lessCommandAction = -1, moreCommandAction = -1;
    int state = atRest;
    bool draggedOff = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GFXRocker)
};
