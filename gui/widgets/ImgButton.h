#pragma once

#include "framework/parameters/ParameterController.h"
#include "gui/widgets/ContainedComponent.h"
#include "gui/widgets/ImageStripComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Skin;

/** A toggle or momentary button drawn as a frame of an image strip (skin
    element "ImgButton": "name", "toggle", "clickOnPress", "x", "y", "img",
    "param", container), bound to a BoolParameter.

    A toggle button writes its toggle state when clicked. A momentary button
    writes true when pressed and false when released, and nothing else: a
    button held down through its parameter (by MIDI or the host) stays held
    while the mouse only passes over it. Every press is a gesture. Frames:
    toggle with more than two frames 2 x state + pressed, with two the
    state; momentary the base frame (setFrameState) + pressed; disabled 0.
    Presses with Shift or the right button are left to the editor.

    Message thread only. */
class ImgButton : public juce::Button,
                  public ImageStripComponent,
                  public ParameterController,
                  public ContainedComponent,
                  public WidgetIcon
{
public:
    ImgButton (const juce::ValueTree& element, Skin& skin);

    // The animation and button listener lists, told apart by type.
    using AnimatedComponent::addListener;
    using AnimatedComponent::removeListener;
    using juce::Button::addListener;
    using juce::Button::removeListener;

    ~ImgButton() override;

    /** The base frame of a momentary button; false when unchanged. */
    bool setFrameState (int state);
    int getFrameState() const noexcept { return frameState; }
    void updateFrame();

    void imageStripChanged() override;
    void frameChanged() override;

    bool acceptsParameter (Parameter* parameter) override;
    void parameterValueChanged (Parameter& parameter) override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void enablementChanged() override;

protected:
    using juce::Button::clicked;
    void clicked (const juce::ModifierKeys& modifiers) override;
    void buttonStateChanged() override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    void writeHeldState (bool held);

    int frameState = 0;
    bool lastDownState = false;
    bool pressInProgress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgButton)
};
