#pragma once

#include "framework/parameters/ParameterController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A text button drawn as a square box with a tick and a text beside it,
    toggling on click and bound to a boolean parameter: the toggle state
    follows the parameter without notification, and every button state
    change writes the toggle state back (only a real change notifies).
    The box takes its colour from boxColourId (its default comes from
    DefaultLookAndFeel), the text from juce::Label::textColourId.

    Message thread only. */
class CheckBox : public juce::TextButton, public ParameterController
{
public:
    enum ColourIds
    {
        boxColourId = 0x0f010000
    };

    explicit CheckBox (const juce::String& name);
    ~CheckBox() override;

    /** Tick at full alpha when enabled, half when disabled; shown exactly
        while toggled on. */
    void updateTick();

    const juce::Drawable* getTick() const noexcept { return tick.get(); }

    void resized() override;
    void enablementChanged() override;
    void parameterValueChanged (Parameter& parameter) override;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void buttonStateChanged() override;

private:
    std::unique_ptr<juce::Drawable> tick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CheckBox)
};
