/*
 * Extends JUCE's text editor into a search field by routing the editor's callbacks to the three
 * public hooks. Typing and clearing both end in searchTextChanged, so the cross and onSearchChange
 * stay in step with the text. Theme colours are applied in lookAndFeelChanged, which the
 * constructor calls once itself, and iconColour records the colour the cross was last given.
 */
#include "browser/SearchInput.h"

#include "browser/BrowserIcons.h"
#include "gui/lookandfeel/DefaultLookAndFeel.h"

SearchInput::SearchInput (const juce::String& placeholder) : juce::TextEditor ({}, 0)
{
    setTextToShowWhenEmpty (placeholder, theme->getColour (ThemeColour::placeholderText));
    setSelectAllWhenFocused (true);

    onTextChange = [this] { searchTextChanged(); };
    onReturnKey = [this]
    {
        if (onSearchCommit != nullptr)
            onSearchCommit();
    };
    onEscapeKey = [this] { escapeSearch(); };
    onFocusLost = [this]
    {
        setHighlightedRegion ({ 0, 0 });

        if (onSearchFocusLost != nullptr)
            onSearchFocusLost();
    };

    // The button takes its own copy in setImages, so this one may go at the end of the
    // constructor.
    const auto cross = BrowserIcons::createCopy (BrowserIcons::Icon::cross);
    clearButton.setImages (cross.get());
    // Keeps a click on the cross from taking the focus out of the editor, which would run
    // onFocusLost.
    clearButton.setWantsKeyboardFocus (false);
    clearButton.setClickingTogglesState (false);

    for (const auto id :
         { (int) juce::DrawableButton::backgroundColourId, (int) juce::DrawableButton::backgroundOnColourId,
           (int) DefaultLookAndFeel::buttonFrameOffColourId, (int) DefaultLookAndFeel::buttonFrameOnColourId })
        clearButton.setColour (id, juce::Colours::transparentBlack);

    // Through the editor's own Escape handling, which posts it like a key press.
    clearButton.onClick = [this] { escapePressed(); };
    addChildComponent (clearButton);
    clearButton.setVisible (! isEmpty());

    lookAndFeelChanged();
}

void SearchInput::searchTextChanged()
{
    clearButton.setVisible (! isEmpty());

    if (onSearchChange != nullptr)
        onSearchChange();
}

void SearchInput::escapeSearch()
{
    // setText empties the undo history too, so Undo cannot bring the text
    // back; without its own change message, onSearchChange comes once, here.
    setText ({}, false);
    searchTextChanged();

    if (onSearchCommit != nullptr)
        onSearchCommit();
}

void SearchInput::lookAndFeelChanged()
{
    juce::TextEditor::lookAndFeelChanged();
    // Text and colour can only be set together, so the current placeholder is passed back
    // unchanged.
    setTextToShowWhenEmpty (getTextToShowWhenEmpty(), theme->getColour (ThemeColour::placeholderText));
    // The colour id affects only text inserted later; text already in the field needs recolouring
    // separately.
    applyColourToAllText (theme->getColour (ThemeColour::text), true);
    setColour (juce::TextEditor::textColourId, theme->getColour (ThemeColour::text));

    const auto accent = theme->getColour (ThemeColour::accentText);

    // replaceColour changes only the parts that have exactly the old colour, so iconColour has to
    // be updated afterwards for the next theme change to find them.
    if (auto* image = clearButton.getNormalImage())
        image->replaceColour (iconColour, accent);

    iconColour = accent;
}

void SearchInput::resized()
{
    juce::TextEditor::resized();

    const auto height = getHeight();
    // At a height of 24 the button is 16 px with a margin of 4, and the right border becomes 20
    // px, which keeps the text clear of the cross.
    const auto buttonSize = (int) (height * 0.7);
    const auto margin = (height - buttonSize) / 2;
    clearButton.setBounds (getWidth() - (buttonSize + margin), margin, buttonSize, buttonSize);

    const auto border = getBorder();
    const juce::BorderSize<int> wanted (border.getTop(), margin, border.getBottom(), buttonSize + margin);

    // setBorder runs resized again, so without this test the two would call each other endlessly.
    if (wanted != border)
        setBorder (wanted);
}
