#pragma once

#include "gui/widgets/ImgKnob.h"

/** A spring-loaded knob over -1..1 that returns to 0 when a drag ends; its
    parameter holds the position as the normalised value (v + 1) / 2, and a
    parameter change shows position 2x - 1, so a value the bender wrote comes
    back as the same position. The editor gives it strip and parameter.
    Message thread only. */
class PitchBender : public ImgKnob
{
public:
    explicit PitchBender (const juce::String& name);

    void stoppedDragging() override;
    void valueChanged() override;
    void parameterValueChanged (Parameter& parameter) override;
};

/** A knob over 0..1 that returns to 0 when a drag ends; otherwise a plain
    ImgKnob. Message thread only. */
class ModWheel : public ImgKnob
{
public:
    explicit ModWheel (const juce::String& name);

    void stoppedDragging() override;
};
