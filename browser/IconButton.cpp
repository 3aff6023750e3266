/*
 * Recolours an icon in place whenever the theme changes, so iconColour must match the colour the
 * image has at that moment.
 */
#include "browser/IconButton.h"

IconButton::IconButton (const juce::Drawable& icon) : juce::DrawableButton ({}, juce::DrawableButton::ImageFitted)
{
    const auto white = icon.createCopy();
    white->replaceColour (juce::Colours::black, juce::Colours::white);
    setImages (&icon, nullptr, nullptr, nullptr, white.get());
    setWantsKeyboardFocus (false);
    setClickingTogglesState (false);
    lookAndFeelChanged();
}

void IconButton::lookAndFeelChanged()
{
    juce::DrawableButton::lookAndFeelChanged();
    const auto accent = theme->getColour (ThemeColour::accentText);

    if (auto* image = getNormalImage())
        image->replaceColour (iconColour, accent);

    iconColour = accent;
    setColour (juce::TextButton::textColourOffId, accent);
    setColour (juce::DrawableButton::backgroundColourId, theme->getColour (ThemeColour::buttonBackground));
    setColour (juce::DrawableButton::backgroundOnColourId, theme->getColour (ThemeColour::accent));
}

void IconButton::resized()
{
    const auto indent = (int) (getHeight() * 0.2);

    // setEdgeIndent calls resized again; that second pass finds the indent equal and takes the
    // other branch, which places the image. A height of 22 gives an indent of 4.
    if (indent != getEdgeIndent())
        setEdgeIndent (indent);
    else
        juce::DrawableButton::resized();
}
