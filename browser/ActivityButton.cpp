/*
 * Sets up a switch without background, frame or edge gap and rebuilds its two images from
 * recoloured copies of the shared icons whenever the look-and-feel changes.
 */
#include "browser/ActivityButton.h"

#include "browser/BrowserIcons.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"

ActivityButton::ActivityButton() : juce::DrawableButton ({}, juce::DrawableButton::ImageFitted)
{
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
    setToggleState (true, juce::dontSendNotification);

    for (const auto id :
         { (int) juce::DrawableButton::backgroundColourId, (int) juce::DrawableButton::backgroundOnColourId,
           (int) DefaultLookAndFeel::buttonFrameOffColourId, (int) DefaultLookAndFeel::buttonFrameOnColourId })
        setColour (id, juce::Colours::transparentBlack);

    setEdgeIndent (0);
    // Called by hand so that the switch has its images before any look-and-feel change arrives.
    lookAndFeelChanged();
}

void ActivityButton::lookAndFeelChanged()
{
    juce::DrawableButton::lookAndFeelChanged();
    // The look-and-feel's own value: a parent's colour for the id must not win.
    const auto colour = getLookAndFeel().findColour (DefaultLookAndFeel::accentTextColourId);
    const auto on = BrowserIcons::createCopy (BrowserIcons::Icon::switchOn, colour);
    const auto off = BrowserIcons::createCopy (BrowserIcons::Icon::switchOff, colour);
    // The button keeps copies of its own, so both locals may end here. Hovering and pressing look
    // like the normal state.
    setImages (off.get(), off.get(), off.get(), nullptr, on.get(), on.get(), on.get(), nullptr);
}
