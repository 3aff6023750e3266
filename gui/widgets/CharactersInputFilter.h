#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A text-editor input filter that removes refused characters from typed
    or pasted text and calls its callback when it removed any. It only
    keeps typing tidy: whatever reaches a file name is made legal and kept
    inside its folder by the content sources themselves. */
class CharactersInputFilter : public juce::TextEditor::InputFilter
{
public:
    explicit CharactersInputFilter (const juce::String& refusedCharacters);

    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;

    const juce::String& getRefusedCharacters() const noexcept { return refused; }

    std::function<void()> onRefused;

private:
    juce::String refused;
};

/** Refuses the characters a file name may not hold. */
class FileNameInputFilter : public CharactersInputFilter
{
public:
    FileNameInputFilter();
};
