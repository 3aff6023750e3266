#pragma once

#include "gui/theme/GlobalGuiTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A label that the owner can make clickable: while clickable and enabled it
    takes the accent colour (theme colour 5) under the mouse and calls onClick
    when pressed; otherwise it is an ordinary label in theme colour 0. Its
    border keeps its sides and loses its top and bottom.

    Message thread only. */
class ClickableLabel : public juce::Label
{
public:
    explicit ClickableLabel (const juce::String& text);

    std::function<void()> onClick;
    bool clickable = false;

    void lookAndFeelChanged() override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;

private:
    bool reacts() const { return clickable && isEnabled(); }

    SharedGuiTheme theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickableLabel)
};
