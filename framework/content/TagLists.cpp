/*
 * Turns stored tag text into string arrays and searches or edits such arrays; parsing cuts each
 * text to its allowed number of pieces before splitting it, so the limit holds before any token
 * string is made.
 */
#include "framework/content/TagLists.h"

namespace
{
// The text up to (not including) the separator that would start token number
// maximumTokens + 1, so that splitting it never makes more tokens than that.
juce::String firstTokens (const juce::String& text, juce::juce_wchar separator, int maximumTokens)
{
    int index = -1;

    for (int separators = 0; separators < maximumTokens; ++separators)
    {
        index = text.indexOfChar (index + 1, separator);

        if (index < 0)
            return text;
    }

    // With "a|b|c" and a maximum of 2, the second separator is found at index 3, which leaves
    // "a|b".
    return text.substring (0, index);
}

void addTags (juce::StringArray& result, const juce::String& text)
{
    // The limit spans all groups: with 1000 tags already in the result, the next group can add at
    // most 24.
    const auto room = maximumTagCount - result.size();

    if (room > 0)
        result.addTokens (firstTokens (text, '|', room), "|", "");
}
} // namespace

juce::StringArray parseTagList (const juce::String& text)
{
    juce::StringArray result;

    if (! text.containsChar (':'))
    {
        addTags (result, text);
        return result;
    }

    for (const auto& group : juce::StringArray::fromTokens (firstTokens (text, ';', maximumTagCount), ";", ""))
    {
        // Two pieces are enough: "g:a:b" is cut to "g:a", so pieces[1] is "a".
        const auto pieces = juce::StringArray::fromTokens (firstTokens (group, ':', 2), ":", "");

        if (pieces.size() > 1)
            addTags (result, pieces[1]);
    }

    return result;
}

bool containsAnyTag (const juce::StringArray& tags, const juce::StringArray& list)
{
    for (const auto& tag : list)
        if (tags.contains (tag))
            return true;

    return false;
}

bool renameTagInList (juce::StringArray& tags, const juce::String& oldTag, const juce::String& newTag)
{
    const auto index = tags.indexOf (oldTag);

    // Renaming a tag to itself also ends here, since the list already contains newTag.
    if (index < 0 || tags.contains (newTag))
        return false;

    tags.set (index, newTag);
    return true;
}
