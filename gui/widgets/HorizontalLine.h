#pragma once

#include "gui/theme/GlobalGuiTheme.h"

/** A one-pixel separator line with margins (5 on every side by default), in
    the shared theme's separator colour (slot 3). */
class HorizontalLine : public juce::Component
{
public:
    HorizontalLine();

    /** Top margin + bottom margin + 1. */
    int getPreferredHeight() const noexcept { return margins.getTopAndBottom() + 1; }
    /** Sets the size to (width, preferred height); 0 keeps the width. */
    void setWidthAndFit (int width);
    /** A change refits the height, keeping the width. */
    void setMargins (juce::BorderSize<int> newMargins);
    juce::BorderSize<int> getMargins() const noexcept { return margins; }

    void paint (juce::Graphics& g) override;

private:
    juce::BorderSize<int> margins { 5 };
    SharedGuiTheme theme;
};
