#pragma once

#include "gui/theme/GlobalGuiTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A push button showing an icon in the accent colour (theme colour 5) on a
    theme colour 7 background, and a white copy of it on theme colour 4 while
    toggled on. Each look-and-feel change recolours the image shown from the
    colour it has now, so a theme switch goes from the old accent to the new.
    Its edge indent is a fifth of its height.

    Message thread only. */
class IconButton : public juce::DrawableButton
{
public:
    /** Copies the icon; the caller keeps its own. */
    explicit IconButton (const juce::Drawable& icon);

    juce::Colour getIconColour() const noexcept { return iconColour; }

    void lookAndFeelChanged() override;
    void resized() override;

private:
    juce::Colour iconColour { juce::Colours::black };
    SharedGuiTheme theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
