#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A label that wraps its text and takes the height the wrapped text needs
    (fitToWidth). The maximum line count is stored for its users; wrapping
    and drawing do not cut lines. Message thread. */
class MultiLineText : public juce::Label
{
public:
    explicit MultiLineText (const juce::String& text);

    /** Values of 0 or less store 1; a change refits at the current width. */
    void setMaximumLines (int lines);
    int getMaximumLines() const noexcept { return maximumLines; }

    /** Wraps the text to the width (0 for the current one; nothing when that
        is 0 too) and sets the size to the width and the wrapped height. */
    void fitToWidth (int width);

    void paint (juce::Graphics& g) override;
    void lookAndFeelChanged() override;

protected:
    void textWasChanged() override;

private:
    juce::Font getTextFont();

    int maximumLines = 1;
};
