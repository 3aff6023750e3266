#include "gui/widgets/CharactersInputFilter.h"

CharactersInputFilter::CharactersInputFilter (const juce::String& refusedCharacters) : characters (refusedCharacters)
{
}

juce::String CharactersInputFilter::filterNewText (juce::TextEditor&, const juce::String& newInput)
{
    if (onRefused != nullptr && newInput.containsAnyOf (characters))
        onRefused();

    return newInput.removeCharacters (characters);
}

TagAndGroupNamesInputFilter::TagAndGroupNamesInputFilter() : CharactersInputFilter ("|;,/\\'\"<>")
{
}
