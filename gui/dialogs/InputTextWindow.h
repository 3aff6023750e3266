#pragma once

#include "gui/dialogs/AlertWindow.h"
#include "gui/widgets/CharactersInputFilter.h"
#include "gui/widgets/TextEditorEx.h"

namespace Norvik
{
/** Asks for a name: a one-line field under the message, OK (3) and Cancel
    (0), a hint line under the field, refusal of characters through an
    owned CharactersInputFilter and of names that already exist (the
    initial text is always acceptable). The name is only a wish: content
    sources make it a legal file name inside their folder before anything
    is written. Message thread. */
class InputTextWindow : public AlertWindow, public juce::TextEditor::Listener
{
public:
    static constexpr int fieldHeight = 25;
    static constexpr int hintHeight = 16;
    static constexpr int fieldIndent = 3;

    InputTextWindow (Caller* caller, const juce::String& title, const juce::String& message,
                     const juce::String& initialText, const juce::StringArray& existingNames,
                     const juce::String& hintText, bool caseSensitive,
                     std::unique_ptr<CharactersInputFilter> inputFilter);
    ~InputTextWindow() override;

    /** Shows over the target, or over the caller when that is a component. */
    static std::unique_ptr<InputTextWindow> show (Caller* caller, const juce::String& title,
                                                  const juce::String& message, const juce::String& initialText,
                                                  const juce::StringArray& existingNames, const juce::String& hintText,
                                                  bool caseSensitive,
                                                  std::unique_ptr<CharactersInputFilter> inputFilter,
                                                  juce::Component* target);

    /** A further check of the trimmed text: a non-empty answer refuses it
        and is shown as the hint. The owner sets it when a name may hold
        characters that its input filter lets through but its store cannot
        keep; the answer for the current text takes effect at once. */
    void setRefusalCheck (std::function<juce::String (const juce::String& text)> check);

    /** The field's text without leading and trailing white space. */
    juce::String getText() const;
    const juce::String& getInitialText() const noexcept { return initialText; }
    bool isTextAcceptable() const;

    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor&) override {}

    void getContentSize (int& width, int& height) override;
    void resized() override;
    void handleAsyncUpdate() override;

    TextEditorEx& getField() noexcept { return field; }
    const juce::Label& getHintLabel() const noexcept { return hintLabel; }

private:
    juce::StringArray existingNames;
    juce::String hintText;
    bool caseSensitive;
    juce::String initialText;
    juce::Label hintLabel;
    std::unique_ptr<CharactersInputFilter> inputFilter;
    bool charactersRefused = false;
    juce::String refusalText;
    std::function<juce::String (const juce::String&)> refusalCheck;
    TextEditorEx field;
    juce::Button* okButton = nullptr;
    juce::Button* cancelButton = nullptr;
};
} // namespace Norvik
