#pragma once

#include "framework/content/FilterDesign.h"

/** Designs written and read as one short line, so that a table of cases shows
    what it expects: groups separated by "; ", each its name, "*" when it
    matches all, ":" and its tags joined by ",". "Mood*:Dark,Soft; :Loose" is
    the group Mood in All mode and the unnamed group holding Loose. */
namespace FilterDesignTestKit
{
inline juce::String describe (const FilterDesign& design)
{
    juce::StringArray groups;

    for (const auto& group : design.groups)
        groups.add (group.name + (group.matchAll == 1 ? "*" : "") + ":" + group.tags.joinIntoString (","));

    return groups.joinIntoString ("; ");
}

inline FilterDesign designOf (const juce::String& text, const juce::String& name = {})
{
    FilterDesign design { name, {} };

    for (const auto& groupText : juce::StringArray::fromTokens (text, ";", ""))
    {
        auto head = groupText.upToFirstOccurrenceOf (":", false, false).trim();
        const auto all = head.endsWithChar ('*');
        const auto tagText = groupText.fromFirstOccurrenceOf (":", false, false);
        TagGroup group { all ? 1 : 0, all ? head.dropLastCharacters (1) : head, {} };

        if (tagText.isNotEmpty())
            group.tags.addTokens (tagText, ",", "");

        design.groups.add (group);
    }

    return design;
}
} // namespace FilterDesignTestKit
