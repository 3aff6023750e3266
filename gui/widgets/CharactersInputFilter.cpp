/*
 * Strips a fixed set of characters from editor input; the subclasses only supply their sets.
 */
#include "gui/widgets/CharactersInputFilter.h"

CharactersInputFilter::CharactersInputFilter (const juce::String& refusedCharacters) : refused (refusedCharacters)
{
}

juce::String CharactersInputFilter::filterNewText (juce::TextEditor&, const juce::String& newInput)
{
    if (! newInput.containsAnyOf (refused))
        return newInput;

    // Runs before the cleaned text is returned, so the editor does not hold it yet.
    if (onRefused != nullptr)
        onRefused();

    return newInput.removeCharacters (refused);
}

FileNameInputFilter::FileNameInputFilter() : CharactersInputFilter ("\\/:*?\"<>|")
{
}

TagAndGroupNamesInputFilter::TagAndGroupNamesInputFilter() : CharactersInputFilter ("|;,/\\'\"<>")
{
}
