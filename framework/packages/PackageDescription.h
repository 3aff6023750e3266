#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

/** What a package says about itself in its "__desc__" entry: the XML of a
    value tree (any root tag) with the text properties "product", "module",
    "type", "name", "author", "organization", the integer "revision" and an
    optional child "ExtraData" kept whole. Missing properties leave empty
    texts and revision 0. The date is when the record was made, not read
    from the package. */
struct PackageDescription
{
    juce::String product;
    juce::String module;
    juce::String type;
    juce::String name;
    int revision = 0;
    juce::String author;
    juce::String organization;
    juce::Time date = juce::Time::getCurrentTime();
    /** Invalid when the description has no "ExtraData" child. */
    juce::ValueTree extraData;

    /** The record of a description tree; an invalid tree gives the defaults. */
    static PackageDescription fromValueTree (const juce::ValueTree& tree);
};
