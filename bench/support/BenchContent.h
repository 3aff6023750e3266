#pragma once

#include "framework/content/Preset.h"
#include "framework/parameters/ParameterManager.h"

// What the content and browser benchmarks list and type.

/** "Preset 0" ... "Preset count-1", each tagged with a mood of three, a
    style of four and one of fifty marks, written into the folder. */
inline void writeTaggedPresets (const juce::File& folder, int count, const juce::String& extension,
                                const ParameterManager& parameters)
{
    const char* moods[] = { "Dark", "Bright", "Soft" };
    const char* styles[] = { "Acid", "Deep", "Pluck", "Lead" };

    for (int i = 0; i < count; ++i)
    {
        Preset preset;
        preset.setTags ({ moods[i % 3], styles[i % 4], "Mark " + juce::String (i % 50) });
        preset.addValue (0, "0.5");
        preset.saveToFile (folder.getChildFile ("Preset " + juce::String (i) + extension), parameters);
    }
}

/** The search texts of typing the text one character at a time, then
    deleting it again down to its first character. */
inline juce::StringArray typingSteps (const juce::String& typed)
{
    juce::StringArray steps;

    for (int length = 0; length <= typed.length(); ++length)
        steps.add (typed.substring (0, length));
    for (int length = typed.length() - 1; length > 0; --length)
        steps.add (typed.substring (0, length));

    return steps;
}
