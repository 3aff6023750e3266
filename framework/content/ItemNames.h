#pragma once

#include <juce_core/juce_core.h>

// How the content library compares item names. An item is the same item
// whatever the letter case of its name ("Bass" and "bass"), as on the file
// systems the items were first kept on; the first spelling found is the one
// shown. The plug-in's current item name of a content type carries a leading
// editedMark once the user changed the state after loading the item.
//
// Free functions without state; any thread. They allocate.
namespace ItemNames
{
constexpr juce::juce_wchar editedMark = '*';

// Equal ignoring letter case.
bool areSame (const juce::String& first, const juce::String& second);

// A key under which every spelling of a name meets (for maps of names).
juce::String keyOf (const juce::String& name);

// Whether the current item name carries the edited mark.
bool isMarkedEdited (const juce::String& currentName);

// The current item name with one leading edited mark taken off.
juce::String withoutEditedMark (const juce::String& currentName);

// Whether the item is the one the current item name stands for, edited or
// not: a non-empty name that is the same name, ignoring the mark.
bool isCurrentItem (const juce::String& currentName, const juce::String& itemName);
} // namespace ItemNames
