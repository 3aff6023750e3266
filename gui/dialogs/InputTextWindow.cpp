/*
 * Asks for a name and decides, edit by edit, whether the typed text may be confirmed. Edits arrive
 * in textEditorTextChanged, which tidies the text, picks the hint and sets OK's enabled state from
 * isTextAcceptable. The Return key goes through the same test before it answers. The input filter
 * works earlier, on characters, and reports a refusal through the charactersRefused flag, which
 * the next run of the text handler uses up.
 */
#include "gui/dialogs/InputTextWindow.h"

namespace Norvik
{
InputTextWindow::InputTextWindow (Caller* windowCaller, const juce::String& title, const juce::String& messageText,
                                  const juce::String& initial, const juce::StringArray& names, const juce::String& hint,
                                  bool matchCase, std::unique_ptr<CharactersInputFilter> filter)
    : AlertWindow (windowCaller, title, messageText),
      existingNames (names),
      hintText (hint),
      caseSensitive (matchCase),
      initialText (initial),
      hintLabel ({}, hint),
      inputFilter (std::move (filter))
{
    cancelButton = addButton (cancelResult, true, false);
    okButton = addButton (okResult, false, true);

    addAndMakeVisible (field);
    field.setText (initialText, juce::dontSendNotification);
    field.addListener (this);
    // Once handleAsyncUpdate gives the field the focus, the initial text is selected and typing
    // replaces it.
    field.setSelectAllWhenFocused (true);
    field.setIndents (fieldIndent, fieldIndent);
    // False leaves the ownership with inputFilter; the editor holds a bare pointer, which the
    // destructor takes back.
    field.setInputFilter (inputFilter.get(), false);

    if (inputFilter != nullptr)
    {
        refusalText = "Characters not allowed:";

        for (auto character : inputFilter->getRefusedCharacters())
            refusalText << " " << juce::String::charToString (character);

        inputFilter->onRefused = [this] { charactersRefused = true; };
    }

    addChildComponent (hintLabel);
    hintLabel.setColour (juce::Label::textColourId, getTheme().getColour (ThemeColour::warningText));
    hintLabel.setJustificationType (juce::Justification::topLeft);
    resized();
    // The setText above notified nobody, so the handler is run by hand to give OK its first state.
    textEditorTextChanged (field);
    hintLabel.setVisible (false);
}

InputTextWindow::~InputTextWindow()
{
    field.removeListener (this);
    field.setInputFilter (nullptr, false);
}

std::unique_ptr<InputTextWindow> InputTextWindow::show (Caller* caller, const juce::String& title,
                                                        const juce::String& message, const juce::String& initial,
                                                        const juce::StringArray& names, const juce::String& hint,
                                                        bool matchCase, std::unique_ptr<CharactersInputFilter> filter,
                                                        juce::Component* target)
{
    auto window =
        std::make_unique<InputTextWindow> (caller, title, message, initial, names, hint, matchCase, std::move (filter));

    if (target == nullptr)
        target = dynamic_cast<juce::Component*> (caller);

    window->showOver (target);
    return window;
}

juce::String InputTextWindow::getText() const
{
    return field.getText().trim();
}

void InputTextWindow::setRefusalCheck (std::function<juce::String (const juce::String&)> check)
{
    refusalCheck = std::move (check);
    // As at construction: the hint waits for the first edit.
    textEditorTextChanged (field);
    hintLabel.setVisible (false);
}

// An empty text and one that refusalCheck objects to are refused first, even when it is the
// initial text. After that a name already taken passes only if it is the initial one: with the
// names "Bass" and "Lead", the initial text "Bass" and case ignored, "bass" is accepted and "lead"
// is not.
bool InputTextWindow::isTextAcceptable() const
{
    const auto text = getText();

    if (text.isEmpty())
        return false;

    if (refusalCheck != nullptr && refusalCheck (text).isNotEmpty())
        return false;

    if (! existingNames.contains (text, ! caseSensitive))
        return true;

    return text.equalsIgnoreCase (initialText);
}

void InputTextWindow::textEditorTextChanged (juce::TextEditor&)
{
    const auto text = field.getText();
    const auto withoutLeadingSpace = text.trimStart();

    // Only leading space is cut from the field. Cutting trailing space too would stop the user
    // from typing "Warm Pad", which passes through "Warm ". Without a notification the handler is
    // not entered again.
    if (withoutLeadingSpace != text)
        field.setText (withoutLeadingSpace, juce::dontSendNotification);

    if (charactersRefused)
    {
        hintLabel.setText (refusalText, juce::dontSendNotification);
        hintLabel.setVisible (true);
        charactersRefused = false;
    }
    else if (isTextAcceptable())
    {
        hintLabel.setVisible (false);
    }
    else
    {
        // An empty field disables OK but shows no reason. Otherwise the reason from refusalCheck,
        // if it gives one, replaces the general hint.
        const auto trimmed = getText();
        auto hint = trimmed.isNotEmpty() ? hintText : juce::String();

        if (refusalCheck != nullptr && trimmed.isNotEmpty())
            if (const auto reason = refusalCheck (trimmed); reason.isNotEmpty())
                hint = reason;

        hintLabel.setText (hint, juce::dontSendNotification);
        hintLabel.setVisible (true);
    }

    // Runs after all three branches: a refused character leaves OK enabled when the remaining text
    // is acceptable.
    okButton->setEnabled (isTextAcceptable());
}

void InputTextWindow::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // The key does not pass through the OK button, so its disabled state would not stop it.
    if (isTextAcceptable())
        buttonClicked (okButton);
}

void InputTextWindow::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    buttonClicked (cancelButton);
}

void InputTextWindow::getContentSize (int& width, int& height)
{
    AlertWindow::getContentSize (width, height);
    // Has to agree with resized: one top border as the gap, 25 for the field and 16 for the hint
    // directly below it.
    height += fieldHeight + getBorders().getTop() + hintHeight;
}

void InputTextWindow::resized()
{
    AlertWindow::resized();
    const auto area = getContentArea();
    field.setBounds (area.getX(), getMessage().getBottom() + getBorders().getTop(), area.getWidth(), fieldHeight);
    hintLabel.setBounds (area.getX(), field.getBottom(), area.getWidth(), hintHeight);
}

void InputTextWindow::handleAsyncUpdate()
{
    // A window shown nowhere answers at once, and its caller may delete it.
    if (isShownNowhere())
        AlertWindow::handleAsyncUpdate();
    else
        field.grabKeyboardFocus();
}
} // namespace Norvik
