#pragma once

#include <juce_core/juce_core.h>

/** What the framework knows of one content type (a section of the parameter
    set that presets of that kind cover). */
struct ContentTypeInfo
{
    int nameParameterIndex = -1; // the string parameter holding the current item's name
    juce::SparseSet<int> ranges; // the parameter indices of the type
    juce::String version; // written into the type's presets
};
