/*
 * Passes a rewritten file's details on to the instrument when its selected pattern is that item.
 */
#include "instrument/content/PatternContent.h"

#include "framework/content/ItemNames.h"

void PatternContent::patternDetailsChanged (const juce::String& itemName, const ContentItemDetails& details)
{
    if (ItemNames::isCurrentItem (target.getSelectedPattern (type).getName(), itemName))
        target.setPatternInfo (details, type);
}
