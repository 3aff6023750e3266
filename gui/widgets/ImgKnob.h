#pragma once

#include "framework/parameters/ParameterController.h"
#include "gui/widgets/ContainedComponent.h"
#include "gui/widgets/ImageStripComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Skin;

/** A rotary knob drawn as one frame of an image strip chosen by its value
    (skin element "ImgKnob": "name", "x", "y", "img", "param", container).
    Its value is the normalised value of a FloatParameter; drags write it
    with notification inside a gesture. Presses with Shift or the right
    button are left to the editor; wheel and double-click are the slider's.
    Without a strip it shows the knob placeholder at 60 x 60.

    Message thread only. */
class ImgKnob : public juce::Slider,
                public ImageStripComponent,
                public ParameterController,
                public ContainedComponent,
                public WidgetIcon
{
public:
    explicit ImgKnob (const juce::String& name);

    // The animation and slider listener lists, told apart by type.
    using AnimatedComponent::addListener;
    using AnimatedComponent::removeListener;
    using juce::Slider::addListener;
    using juce::Slider::removeListener;

    ImgKnob (const juce::ValueTree& element, Skin& skin);
    ~ImgKnob() override;

    /** Shows the frame of the value's proportion of the range. */
    void updateFrameFromValue();

    // AnimatedComponent: a frame step becomes a value change.
    bool setCurrentFrame (int frame) override;
    int getPreviousPageFrame() override;
    int getNextPageFrame() override;

    void imageStripChanged() override;
    void frameChanged() override;

    bool acceptsParameter (Parameter* parameter) override;
    void parameterValueChanged (Parameter& parameter) override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;

private:
    void setUpSlider();
    int getPageStep();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgKnob)
};
