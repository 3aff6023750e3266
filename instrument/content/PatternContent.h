#pragma once

#include "instrument/content/InstrumentContentTarget.h"

/** The second base of every pattern source: the instrument the patterns go
    to and come from, and the pattern kind the source serves (the legacy
    banks serve sequencer patterns). A plain mix-in. */
class PatternContent
{
public:
    PatternContent (InstrumentContentTarget& patternTarget, ContentKind patternKind) noexcept
        : target (patternTarget), type (patternKind)
    {
    }

    ContentKind getPatternType() const noexcept { return type; }

protected:
    /** Hands new details to the selected pattern only when it is the item
        whose file was rewritten: editing another item's details must not
        relabel the pattern being played. */
    void patternDetailsChanged (const juce::String& itemName, const ContentItemDetails& details);

    InstrumentContentTarget& target;
    const ContentKind type;
};
