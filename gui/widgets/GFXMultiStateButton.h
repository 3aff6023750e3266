#pragma once

#include "gui/widgets/BaseGFXController.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A button that shows which of N states its parameter is in and, when
    clicked, sends an action id to its controller listeners; the click
    itself changes neither state nor parameter (skin element
    "MultiStateButton": "x", "y", "w", "h", "style" "2D" or "3D", "states",
    child "gfx" "resource", "clickEvent" "onRelease" or "onPress",
    "radioGroupId"). A 2D strip has one frame per state, a 3D strip two
    (released, pressed). While blinking, the dark phase shows frame 0 (3D:
    0 or 1 by press). Clicks with Shift or the right button send nothing.
    Message thread only. */
class GFXMultiStateButton : public BaseGFXController, public juce::Button
{
public:
    enum Style
    {
        style2D = 0,
        style3D = 1
    };

    explicit GFXMultiStateButton (const juce::String& name);

    // The controller, animation and button listener lists, told apart by type.
    using AnimatedComponent::addListener;
    using AnimatedComponent::removeListener;
    using GUIController::addListener;
    using GUIController::removeListener;
    using juce::Button::addListener;
    using juce::Button::removeListener;
    ~GFXMultiStateButton() override;

    void readFromXml (const juce::XmlElement& element, Skin& skin) override;
    void setAction (const juce::String& actionName, int actionId) override;
    void parameterValueChanged (Parameter& parameter) override;

    int getCurrentFrame() override { return shownFrame; }
    bool setCurrentFrame (int frame) override;
    void blinkStateChanged() override;
    void imageStripChanged() override;
    void sizeChanged() override;
    void positionChanged() override;

    void updateFrame();

    int getStyle() const noexcept { return style; }
    int getStateIndex() const noexcept { return state; }
    int getNumStates() const noexcept { return numStates; }
    /** The diameter of the state circle drawn without a strip. */
    float getCircleDiameter() const;

protected:
    using juce::Button::clicked;
    void clicked (const juce::ModifierKeys& modifiers) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void buttonStateChanged() override;

private:
    int style = style2D;
    int state = 0;
    int numStates = 2;
    int clickAction = -1;
    int ctrlClickAction = -1;
    int shiftClickAction = -1;
    int rightClickAction = -1;
    int shownFrame = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GFXMultiStateButton)
};
