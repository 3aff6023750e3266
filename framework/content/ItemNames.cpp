#include "framework/content/ItemNames.h"

namespace ItemNames
{
bool areSame (const juce::String& first, const juce::String& second)
{
    return first.equalsIgnoreCase (second);
}

juce::String keyOf (const juce::String& name)
{
    // equalsIgnoreCase compares the upper-case forms of the characters, so
    // names it finds equal always share this key.
    return name.toUpperCase();
}

bool isMarkedEdited (const juce::String& currentName)
{
    return currentName[0] == editedMark;
}

juce::String withoutEditedMark (const juce::String& currentName)
{
    return isMarkedEdited (currentName) ? currentName.substring (1) : currentName;
}

bool isCurrentItem (const juce::String& currentName, const juce::String& itemName)
{
    return itemName.isNotEmpty() && areSame (withoutEditedMark (currentName), itemName);
}
} // namespace ItemNames
