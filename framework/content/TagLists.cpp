#include "framework/content/TagLists.h"

juce::StringArray parseTagList (const juce::String& text)
{
    juce::StringArray result;

    if (! text.containsChar (':'))
    {
        result.addTokens (text, "|", "");
        return result;
    }

    for (const auto& group : juce::StringArray::fromTokens (text, ";", ""))
    {
        const auto pieces = juce::StringArray::fromTokens (group, ":", "");

        if (pieces.size() > 1)
            result.addTokens (pieces[1], "|", "");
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

    if (index < 0 || tags.contains (newTag))
        return false;

    tags.set (index, newTag);
    return true;
}
