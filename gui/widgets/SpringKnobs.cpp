/*
 * Knobs that spring back to 0 when a drag ends; the bender also converts between its position and
 * its parameter's normalised value.
 */
#include "gui/widgets/SpringKnobs.h"

#include <cmath>

PitchBender::PitchBender (const juce::String& name) : ImgKnob (name)
{
    setRange (-1.0, 1.0);
    setValue (0.0, juce::dontSendNotification);
}

void PitchBender::stoppedDragging()
{
    ImgKnob::stoppedDragging();
    // Notifying runs valueChanged(), so the parameter returns to 0.5 with the knob.
    setValue (0.0, juce::sendNotificationAsync);
}

void PitchBender::valueChanged()
{
    updateFrameFromValue();
    const auto normalised = (float) ((getValue() + 1.0) * 0.5);

    if (auto* parameter = getParameter (0); parameter != nullptr && std::isfinite (normalised))
    {
        parameter->setNormalisedValue (normalised, true);
        notifyControllerChanged();
    }
}

void PitchBender::parameterValueChanged (Parameter& parameter)
{
    // The silent set skips valueChanged(), so nothing is written back and the frame is updated
    // here.
    setValue (2.0 * parameter.getNormalisedValue() - 1.0, juce::dontSendNotification);
    updateFrameFromValue();
}

ModWheel::ModWheel (const juce::String& name) : ImgKnob (name)
{
}

void ModWheel::stoppedDragging()
{
    ImgKnob::stoppedDragging();
    setValue (0.0, juce::sendNotificationAsync);
}
