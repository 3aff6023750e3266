#pragma once

#include "gui/lookandfeel/DefaultLookAndFeel.h"

/** The look-and-feel of dialog buttons: the default button font at a fixed
    14.5-pixel height, whatever the button's height. Each dialog owns one. */
class DialogButtonLF : public DefaultLookAndFeel
{
public:
    static constexpr float textHeight = 14.5f;

    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
};

/** The look-and-feel of dialog value fields: the label typeface at a fixed
    14-pixel height, whatever the label's size, border or outline. */
class DialogLabelLF : public DefaultLookAndFeel
{
public:
    static constexpr float textHeight = 14.0f;

    juce::Font getLabelFont (juce::Label& label) override;
};
