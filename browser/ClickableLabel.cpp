/*
 * Keeps a label in the theme's text colour and, while it reacts, accents it under the mouse and
 * reports a press to the owner.
 */
#include "browser/ClickableLabel.h"

ClickableLabel::ClickableLabel (const juce::String& text) : juce::Label ({}, text)
{
    const auto sides = getBorderSize();
    // BorderSize takes top, left, bottom, right, so the two zeros remove the top and the bottom.
    setBorderSize ({ 0, sides.getLeft(), 0, sides.getRight() });
    lookAndFeelChanged();
}

void ClickableLabel::lookAndFeelChanged()
{
    juce::Label::lookAndFeelChanged();
    setColour (juce::Label::textColourId, theme->getColour (ThemeColour::text));
}

void ClickableLabel::mouseEnter (const juce::MouseEvent&)
{
    if (reacts())
        setColour (juce::Label::textColourId, theme->getColour (ThemeColour::accentText));
}

void ClickableLabel::mouseExit (const juce::MouseEvent&)
{
    if (reacts())
        setColour (juce::Label::textColourId, theme->getColour (ThemeColour::text));
}

void ClickableLabel::mouseDown (const juce::MouseEvent&)
{
    if (reacts() && onClick != nullptr)
        onClick();
}
