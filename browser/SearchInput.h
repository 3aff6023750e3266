#pragma once

#include "gui/theme/GlobalGuiTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The browser's search field: a text editor with a placeholder and a clear
    button (a cross on its right, shown while there is text).

    Each edit shows or hides the cross and calls onSearchChange. Return calls
    onSearchCommit and keeps the text. Escape, or a click on the cross, which
    goes through the same key handling and so arrives asynchronously, clears
    the text and its undo history, calls onSearchChange and then
    onSearchCommit. Losing the focus collapses the selection to the start and
    calls onSearchFocusLost.

    Message thread only. */
class SearchInput : public juce::TextEditor
{
public:
    explicit SearchInput (const juce::String& placeholder);

    std::function<void()> onSearchChange, onSearchCommit, onSearchFocusLost;

    juce::DrawableButton& getClearButton() noexcept { return clearButton; }
    juce::Colour getIconColour() const noexcept { return iconColour; }

    void lookAndFeelChanged() override;
    void resized() override;

private:
    void searchTextChanged();
    void escapeSearch();

    juce::DrawableButton clearButton { {}, juce::DrawableButton::ImageFitted };
    juce::Colour iconColour { juce::Colours::black };
    SharedGuiTheme theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SearchInput)
};
