#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A text editor's input filter that removes refused characters from what is
    typed or pasted, and tells its owner when it removed any (the text-input
    window shows a notice). No length limit. It only keeps typing tidy:
    whatever reaches a file name is made legal and kept inside its folder by
    the content sources themselves. The name prompts and file-name fields
    derive from it with their own sets.

    Message thread only. */
class CharactersInputFilter : public juce::TextEditor::InputFilter
{
public:
    explicit CharactersInputFilter (const juce::String& refusedCharacters);

    /** Called when new input held any refused character; empty at first. */
    std::function<void()> onRefused;

    /** The new input without the refused characters. */
    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;

    const juce::String& getRefusedCharacters() const noexcept { return refused; }

private:
    const juce::String refused;
};

/** Refuses the characters a file name may not hold. */
class FileNameInputFilter : public CharactersInputFilter
{
public:
    FileNameInputFilter();
};

/** Refuses in tag and group names the characters that stored tag lists and
    file formats use as separators or quotes: | ; , / \ ' " < > */
class TagAndGroupNamesInputFilter : public CharactersInputFilter
{
public:
    TagAndGroupNamesInputFilter();
};
