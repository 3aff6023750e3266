#pragma once

#include "framework/parameters/ParameterController.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A toggle-capable icon button bound to a boolean parameter: the icon is
    one of the embedded icons (0 to 28), drawn in black and recoloured to
    the colour the look-and-feel gives juce::DrawableButton::textColourId.
    Each look-and-feel change recolours from the colour applied last, so a
    second change (a theme switch) works too. The background is drawn only
    while the button toggles on click, is under the mouse or is down.
    Message thread only. */
class ToolbarDrawableButton : public juce::DrawableButton, public ParameterController
{
public:
    ToolbarDrawableButton (const juce::String& name, int iconType);
    ~ToolbarDrawableButton() override;

    /** The colour the icon is drawn in now. */
    juce::Colour getIconColour() const noexcept { return iconColour; }

    void lookAndFeelChanged() override;
    void parameterValueChanged (Parameter& parameter) override;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void buttonStateChanged() override;

private:
    juce::Colour iconColour { juce::Colours::black };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolbarDrawableButton)
};
