#pragma once

#include "instrument/LoadedVelmoraManager.h"
#include "instrument/sequencer/Sequencer.h"

#include <cstdint>
#include <memory>

// A sequencer with everything it reads: the product's parameters (for the
// live override switches), the override and a bank. Steps are written into the
// bank's patterns directly.
struct SequencerRig
{
    std::unique_ptr<VelmoraParameterManager> manager = makeLoadedVelmoraManager();
    LiveOverride liveOverride { *manager };
    PatternBank bank { "Sequencer" };
    Sequencer sequencer { liveOverride };

    SequencerRig() { sequencer.setPatternBank (&bank); }

    Pattern& pattern (int index = 0) { return *bank.getPattern (index); }

    // A step with a note of the given pitch (octave x 12 + note) and flags.
    static std::int32_t noteWord (int pitch, int flags = 0)
    {
        StepWord word { StepBits::emptyStep };
        setStepPitch (word, pitch);
        setStepFlags (word, flags, true);
        return word.load();
    }

    // A rest keeping octave 3 and the given flags.
    static std::int32_t restWord (int flags = 0) { return StepBits::emptyStep | (flags & StepBits::flagMask); }

    // Pattern `index`: `length` steps at the rate code (0 "1/64" .. 6 "1/1")
    // and modifier, shuffle and step length in percent; step i plays pitch
    // firstPitch + i.
    Pattern& fillPattern (int index, int length, int firstPitch, int rateCode = 2, int modifier = 0,
                          int shufflePercent = 0, int stepLengthPercent = 50)
    {
        auto& p = pattern (index);
        p.setLength (length);
        p.setRate (rateCode);
        p.setModifier (modifier);
        p.setShuffle ((float) shufflePercent / 100.0f);
        p.setStepLength ((float) stepLengthPercent / 100.0f);

        for (int i = 0; i < length; ++i)
            p.getStep (i).store (noteWord (firstPitch + i));

        return p;
    }

    void setParameter (ParamId id, bool on) { manager->setBoolValue (id, on); }
};
