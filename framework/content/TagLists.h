#pragma once

#include <juce_core/juce_core.h>

// The tag lists of content items, presets and patterns. Tags are stored
// joined with "|"; older files group them as "group:a|b;group:c", of which
// only the tags count. Tag comparisons are exact (letter case matters).
//
// Free functions without state; any thread. They allocate.

// No item carries more tags than this; parseTagList keeps the first ones of a
// longer text, so that a damaged or hostile file cannot make it allocate a
// string for every separator of a large attribute.
constexpr int maximumTagCount = 1024;

// Splits a stored tag text. With a ":" in it, the text is read as
// ";"-separated groups, each a group name, ":" and its "|"-separated tags
// (only the piece between the first and a second ":" counts; a group without
// ":" adds nothing); otherwise it is split at "|". Empty pieces between
// separators are kept; an empty text gives an empty list. At most
// maximumTagCount tags, the first ones (and the first maximumTagCount groups).
juce::StringArray parseTagList (const juce::String& text);

// True when the tags hold at least one entry of the list; false for an empty
// list.
bool containsAnyTag (const juce::StringArray& tags, const juce::StringArray& list);

// Replaces the first occurrence of oldTag by newTag and returns true, when the
// tags hold oldTag and not newTag yet (so no rename ever makes a duplicate);
// otherwise leaves the tags as they are and returns false.
bool renameTagInList (juce::StringArray& tags, const juce::String& oldTag, const juce::String& newTag);
