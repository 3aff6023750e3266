#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An on/off switch drawn as a toggle with its knob on the right (on) or the
    left (off), in the colour the look-and-feel gives its accent text id
    (0xE0000000). It toggles on click, starts on and takes no keyboard focus.

    Message thread only. */
class ActivityButton : public juce::DrawableButton
{
public:
    ActivityButton();

    void lookAndFeelChanged() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ActivityButton)
};
