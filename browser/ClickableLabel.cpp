#include "browser/ClickableLabel.h"

ClickableLabel::ClickableLabel (const juce::String& text) : juce::Label ({}, text)
{
    const auto sides = getBorderSize();
    setBorderSize ({ 0, sides.getLeft(), 0, sides.getRight() });
    lookAndFeelChanged();
}

void ClickableLabel::lookAndFeelChanged()
{
    juce::Label::lookAndFeelChanged();
    setColour (juce::Label::textColourId, theme->getColour (0));
}

void ClickableLabel::mouseEnter (const juce::MouseEvent&)
{
    if (reacts())
        setColour (juce::Label::textColourId, theme->getColour (5));
}

void ClickableLabel::mouseExit (const juce::MouseEvent&)
{
    if (reacts())
        setColour (juce::Label::textColourId, theme->getColour (0));
}

void ClickableLabel::mouseDown (const juce::MouseEvent&)
{
    if (reacts() && onClick != nullptr)
        onClick();
}
