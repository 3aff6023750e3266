#pragma once

#include "instrument/patterns/Pattern.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>

/** The 48 patterns of one of the plug-in's banks ("Sequencer", "Arpeggiator"
    and their backups "SeqBackup", "ArpBackup"): four letters A..D of twelve
    patterns, index = letter x 12 + key. The bank's name is also the element
    type under which it is stored.

    Every pattern's change callback reports to the bank's own callback with the
    pattern's index, so the editor learns which slot an edit touched. The
    patterns' callbacks refer to the bank, which therefore can be neither
    copied nor moved; copyPatternsFrom() copies the contents.

    Threads: as Pattern. The patterns are reached by index; an index outside
    0..47 (the "Selected Pattern" parameter goes up to 64) finds no pattern. */
class PatternBank
{
public:
    static constexpr int numPatterns = 48;
    static constexpr int patternsPerLetter = 12;

    /** Called on the message thread with the bank and the index 0..47 of a
        pattern whose markModified() ran. */
    std::function<void (PatternBank&, int)> onPatternChanged;

    explicit PatternBank (const juce::String& bankName);
    ~PatternBank();

    const juce::String& getName() const noexcept { return name; }

    /** The pattern at 0..47; null for any other index. Any thread. */
    Pattern* getPattern (int index) noexcept;
    const Pattern* getPattern (int index) const noexcept;

    /** The index of one of this bank's patterns; -1 for any other. */
    int indexOf (const Pattern* pattern) const noexcept;

    /** Copies names, details, timing and steps of all 48 patterns; the
        callbacks stay. Message thread. */
    void copyPatternsFrom (const PatternBank& other);

    /** The bank as a tree of the bank's name with one "Patterns" child
        holding the 48 compact pattern trees in bank order. */
    juce::ValueTree toTree (bool withNames) const;

    /** Reads a tree of the bank's name with a "Patterns" child: its first 48
        children into patterns 0, 1, ... (Pattern::readCompactTree); patterns
        without a child stay. False, changing nothing, for another tree or
        when any of those children is refused. */
    bool fromTree (const juce::ValueTree& tree);

private:
    std::array<Pattern, numPatterns> patterns;
    juce::String name;

    JUCE_DECLARE_NON_COPYABLE (PatternBank)
};
