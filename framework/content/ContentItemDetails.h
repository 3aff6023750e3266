#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

// The descriptive block every browsable thing carries (content items,
// presets, patterns, randomizer presets): the user-visible tags in their
// stored order, the author and the description.
//
// As properties of a value tree (the pattern and randomizer formats):
//     author="..."  desc="..."  tags="Bass|Dark"
// each written only when it has something to say.
//
// A plain copyable value; one thread at a time (the message thread).
struct ContentItemDetails
{
    juce::StringArray tags;
    juce::String author;
    juce::String description;

    // Sets "author", "desc" and "tags" (joined with "|") on the tree, each
    // only when not empty; other properties are left alone.
    void writeTo (juce::ValueTree& tree) const;

    // Takes each of the three properties that the tree has; a field whose
    // property is missing keeps its value. Tags in the older grouped form are
    // read too (parseTagList); the description is cut to its bound.
    void readFrom (const juce::ValueTree& tree);

    // Characters of a description as it is read, sixteen times what the item
    // pane lets a user type: no description of ours comes near it. A longer
    // one is cut here, so that it is neither shown nor saved back whole (a
    // 20 MB description was kept and written into every save).
    static constexpr int maximumDescriptionLength = 16384;
    // The text cut to maximumDescriptionLength characters.
    static juce::String boundedDescription (const juce::String& text);

    bool operator== (const ContentItemDetails& other) const;
    bool operator!= (const ContentItemDetails& other) const { return ! operator== (other); }
};
