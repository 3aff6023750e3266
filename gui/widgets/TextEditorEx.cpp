/*
 * Sets up a text editor whose colours follow the look-and-feel: the text colour is set in
 * enablementChanged(), the background in updateBackgroundColour(), and a look-and-feel change runs
 * both.
 */
#include "gui/widgets/TextEditorEx.h"

#include "gui/fonts/EmbeddedFonts.h"

namespace
{
constexpr int textColourId = 0x0f00a002;
constexpr int editableBackgroundColourId = 0x0f00a004;
constexpr int readOnlyBackgroundColourId = 0x0f00a005;
} // namespace

TextEditorEx::TextEditorEx() : juce::TextEditor ({}, 0)
{
    setSelectAllWhenFocused (true);
    setPopupMenuEnabled (false);
    applyFontToAllText (EmbeddedFonts::defaultFont());
    setBorder ({ 3, 5, 2, 5 });
    setIndents (0, 0);
}

void TextEditorEx::setFontHeight (float height)
{
    applyFontToAllText (getFont().withHeight (height));
}

void TextEditorEx::setReadOnlyLook (bool shouldBeReadOnly)
{
    // Set before updateBackgroundColour(), which reads the read-only state to pick its colour.
    setReadOnly (shouldBeReadOnly);
    setCaretVisible (! shouldBeReadOnly);
    setWantsKeyboardFocus (! shouldBeReadOnly);
    updateBackgroundColour();
}

void TextEditorEx::updateBackgroundColour()
{
    const auto editable = ! isReadOnly() && isEnabled();
    setColour (backgroundColourId,
               getLookAndFeel().findColour (editable ? editableBackgroundColourId : readOnlyBackgroundColourId));
}

void TextEditorEx::enablementChanged()
{
    const auto colour = getLookAndFeel().findColour (textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f);
    // The true makes text entered later take the colour too.
    applyColourToAllText (colour, true);
    juce::TextEditor::enablementChanged();
}

void TextEditorEx::lookAndFeelChanged()
{
    juce::TextEditor::lookAndFeelChanged();
    // Text already in the editor keeps the colour it was given, so it has to be recoloured from
    // the new look-and-feel.
    enablementChanged();
    updateBackgroundColour();
}
