#pragma once

#include "framework/content/ContentItemDetails.h"
#include "instrument/patterns/Pattern.h"
#include "instrument/randomizer/RandomizerPreset.h"

#include <VelmoraContentKinds.h>

/** What the pattern and randomizer content sources reach of the instrument:
    the selected pattern of each pattern kind and the randomizer's current
    settings, to save them as items, to apply loaded items and to keep their
    details in step with a file whose details were edited. The plug-in
    implements it; tests give a small stand-in.

    The pattern kinds are ContentKind::sequencerPatterns and
    arpeggiatorPatterns. Message thread. */
class InstrumentContentTarget
{
public:
    virtual ~InstrumentContentTarget() = default;

    /** A copy of the pattern in the selected slot of the kind. */
    virtual Pattern getSelectedPattern (ContentKind patternKind) = 0;
    /** Puts the pattern into the selected slot of the kind and its backup. */
    virtual void applyPattern (const Pattern& pattern, ContentKind patternKind) = 0;
    /** New details for the selected pattern of the kind (and its backup).
        The sources call it only when the file they rewrote is that
        pattern's item. */
    virtual void setPatternInfo (const ContentItemDetails& details, ContentKind patternKind) = 0;

    virtual RandomizerPreset getRandomizerPreset() = 0;
    /** Makes the preset the randomizer's current and backup preset. */
    virtual void applyRandomizerPreset (const RandomizerPreset& preset) = 0;
    /** New details for the current and backup preset; called under the
        same rule as setPatternInfo. */
    virtual void setRandomizerPresetInfo (const ContentItemDetails& details) = 0;
};
