/*
 * Lets a JUCE slider do the dragging and shows its value as a strip frame. User changes arrive in
 * valueChanged, which updates the frame and writes the parameter; parameter changes arrive in
 * parameterValueChanged, which sets the slider silently and updates the frame itself.
 * startedDragging and stoppedDragging put a gesture around the writes of a drag.
 */
#include "gui/widgets/ImgKnob.h"

#include "gui/skin/PlaceholderIcons.h"
#include "gui/skin/Skin.h"
#include "gui/widgets/WidgetMouse.h"

#include <cmath>

ImgKnob::ImgKnob (const juce::String& name) : juce::Slider (name)
{
    setUpSlider();
}

ImgKnob::ImgKnob (const juce::ValueTree& element, Skin& skin) : juce::Slider (element["name"].toString())
{
    setUpSlider();
    setTopLeftPosition ((int) element["x"], (int) element["y"]);

    if (! loadImageStrip (element, skin))
        setIcon (this, WidgetIcon::createIcon (PlaceholderIcons::knob), 60, 60);

    if (skin.getParameterManager() != nullptr)
        attachFromSkinAttribute (element, *skin.getParameterManager());

    readContainer (element, *this);
}

ImgKnob::~ImgKnob() = default;

void ImgKnob::setUpSlider()
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // The range of a normalised parameter value, so values pass both ways without conversion.
    setRange (0.0, 1.0);
    setValue (0.0, juce::dontSendNotification);
}

void ImgKnob::updateFrameFromValue()
{
    setFrameFromProportion ((float) WidgetMouse::proportionInRange (getValue(), getMinimum(), getMaximum()));
}

// With five frames over -1..1, frame 1 is proportion 0.25 and so value -0.5. The notification
// makes valueChanged run, which picks the frame. The result is true even when the value stays the
// same.
bool ImgKnob::setCurrentFrame (int frame)
{
    // Through the slider's own mapping, so a knob over another range (the
    // pitch bender's -1..1) steps over all of it.
    setValue (proportionOfLengthToValue (getProportionOfFrame (frame)), juce::sendNotificationAsync);
    return true;
}

int ImgKnob::getPageStep()
{
    // Truncated: 64 frames give a page of 6, fewer than ten give 0.
    return (int) (getNumFrames() / 10.0);
}

int ImgKnob::getPreviousPageFrame()
{
    // The inner jmax keeps the upper limit at 0 without a strip, where it would be -1. With 64
    // frames, a page back from frame 3 gives 3 - 6 = -3 and stops at 0.
    return juce::jlimit (0, juce::jmax (0, getNumFrames() - 1), getCurrentFrame() - getPageStep());
}

int ImgKnob::getNextPageFrame()
{
    return juce::jlimit (0, juce::jmax (0, getNumFrames() - 1), getCurrentFrame() + getPageStep());
}

void ImgKnob::imageStripChanged()
{
    if (getImageStrip().hasImage())
        setSize (getImageStrip().getFrameWidth(), getImageStrip().getFrameHeight());

    repaint();
}

void ImgKnob::frameChanged()
{
    repaint();
}

bool ImgKnob::acceptsParameter (Parameter* parameter)
{
    return dynamic_cast<FloatParameter*> (parameter) != nullptr;
}

void ImgKnob::parameterValueChanged (Parameter& parameter)
{
    // Without notification valueChanged does not run, so the value is not written back to the
    // parameter and the frame has to be updated here.
    setValue (parameter.getNormalisedValue(), juce::dontSendNotification);
    updateFrameFromValue();
}

void ImgKnob::paint (juce::Graphics& g)
{
    paintFrame (g);
}

void ImgKnob::mouseDown (const juce::MouseEvent& event)
{
    if (! WidgetMouse::isEditorGesture (event))
        juce::Slider::mouseDown (event);
}

void ImgKnob::mouseDrag (const juce::MouseEvent& event)
{
    if (! WidgetMouse::isEditorGesture (event))
        juce::Slider::mouseDrag (event);
}

void ImgKnob::mouseUp (const juce::MouseEvent& event)
{
    if (! WidgetMouse::isEditorGesture (event))
        juce::Slider::mouseUp (event);
}

void ImgKnob::startedDragging()
{
    beginParameterGesture();
}

void ImgKnob::stoppedDragging()
{
    endParameterGesture();
}

void ImgKnob::valueChanged()
{
    updateFrameFromValue();
    const auto value = (float) getValue();

    // A knob without a parameter still turns; a value that is not finite never reaches the
    // parameter.
    if (auto* parameter = getParameter (0); parameter != nullptr && std::isfinite (value))
    {
        parameter->setNormalisedValue (value, true);
        notifyControllerChanged();
    }
}
