#pragma once

#include "gui/theme/GlobalGuiTheme.h"
#include "gui/widgets/BaseGFXController.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A rotary control for a MIDI channel (skin element "MidiChannelDisplay",
    read as a BaseGFXController): the connected parameter's normalised value
    v stands for channel round(v x 16), 0 meaning all channels. Its strip
    holds a disabled frame, the frame for all channels, then one per
    channel; without a strip it draws a framed "ALL" or channel number in
    the palette's text colour.
    Message thread only. */
class GFXMidiChannelDisplay : public BaseGFXController, public juce::Slider
{
public:
    explicit GFXMidiChannelDisplay (const juce::String& name);

    // The controller, animation and slider listener lists, told apart by type.
    using AnimatedComponent::addListener;
    using AnimatedComponent::removeListener;
    using GUIController::addListener;
    using GUIController::removeListener;
    using juce::Slider::addListener;
    using juce::Slider::removeListener;
    ~GFXMidiChannelDisplay() override;

    void readFromXml (const juce::XmlElement& element, Skin& skin) override;
    void parameterValueChanged (Parameter& parameter) override;

    /** The strip frame painted now, always inside the strip. */
    int getShownFrame();
    /** 0 for all channels, else 1..16. */
    int getChannel() const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void valueChanged() override;
    void startedDragging() override;
    void stoppedDragging() override;

private:
    SharedGuiTheme theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GFXMidiChannelDisplay)
};
