#pragma once

#include "framework/content/ContentItemDetails.h"
#include "instrument/patterns/StepWord.h"
#include "instrument/sequencer/NoteDivision.h"

#include <VelmoraParameterIds.h>
#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

namespace juce
{
class MidiFile;
}

/** One step pattern of the sequencer or the arpeggiator: up to 64 steps (see
    StepWord.h) of which the first `length` play, the note rate and its
    modifier, shuffle and step length, a name (a leading "*" marks a modified
    pattern) and its item details.

    Threads: the numeric fields and the step words are atomic 32-bit values,
    each written whole with one exchange, so the sequencer reads them on the
    audio thread without a lock while the message thread edits them; a change
    of several of them (a copy, a rotation) is not atomic as a whole, and the
    sequencer may play some old and some new steps for one step. The name, the
    details and the change callback belong to the message thread. Only the
    name, the details and the callback allocate. */
class Pattern
{
public:
    static constexpr int maxSteps = 64;
    // The lengths "Pattern Length" allows and the rate "Pattern Note Rate" starts at.
    static constexpr int minLength = (int) ParamTable::of (ParamId::patternLength).minimum;
    static constexpr int maxLength = (int) ParamTable::of (ParamId::patternLength).maximum;
    static constexpr int defaultRateCode = (int) ParamTable::of (ParamId::patternNoteRate).defaultValue; // "1/16"
    static constexpr int defaultLength = 16;
    static constexpr int defaultStepLengthPercent = 50;
    static constexpr const char* defaultName = "- Empty -";
    /** No pattern file of any form comes near this; a larger one is refused
        unread. */
    static constexpr juce::int64 maximumFileBytes = 1024 * 1024;
    /** The formats of exportToFile. */
    static constexpr int exportAsPatternFile = 0;
    static constexpr int exportAsMidiFile = 1;

    /** Called by markModified(); never copied with the pattern. A bank sets
        it on its own patterns. Message thread. */
    std::function<void (const Pattern&)> onChange;

    Pattern();
    explicit Pattern (const juce::String& name);
    /** A copy without the change callback. */
    Pattern (const Pattern& other);
    /** Copies name, details, the numeric fields and the steps within the
        other's length; every step from that length on becomes empty. The
        change callback stays as it is. */
    Pattern& operator= (const Pattern& other);
    ~Pattern();

    /** A default pattern, then loadFromFile. */
    explicit Pattern (const juce::File& file);
    /** A default pattern with the name, then readVersion1Record. */
    Pattern (const juce::String& record, const juce::String& patternName);

    //==============================================================================
    // Message thread.
    const juce::String& getName() const noexcept { return name; }
    void setName (const juce::String& newName) { name = newName; }
    const ContentItemDetails& getDetails() const noexcept { return details; }
    void setDetails (const ContentItemDetails& newDetails) { details = newDetails; }

    /** Prefixes "*" to the name unless it starts with one, then calls the
        change callback. Call it at the end of every user edit. */
    void markModified();

    //==============================================================================
    // Numeric fields: reads from any thread, lock-free; each setter returns
    // whether the stored value changed.

    /** 0..6 = "1/64" .. "1/1"; stored as given (see getNoteDivision). */
    int getRate() const noexcept { return rateCode.load(); }
    bool setRate (int code) noexcept;

    /** NoteDivision::Modifier: 0 full, 1 dotted, 2 triplet; stored as given. */
    int getModifier() const noexcept { return modifier.load(); }
    bool setModifier (int newModifier) noexcept;

    /** The number of steps that play, minLength..maxLength; clamped. */
    int getLength() const noexcept { return length.load(); }
    bool setLength (int newLength) noexcept;

    /** Percent 0..100, set from a normalised value 0..1 (clamped, rounded to
        the nearest percent). A value that is not a number changes nothing. */
    int getShuffle() const noexcept { return shuffle.load(); }
    bool setShuffle (float normalised) noexcept;
    int getStepLength() const noexcept { return stepLength.load(); }
    bool setStepLength (float normalised) noexcept;

    /** The rate as the clock's division: index 12 - code for codes below 7,
        else 0, with the modifier. A negative code or a modifier outside 0..2
        gives a division that is not valid (NoteDivision::isValid). */
    NoteDivision getNoteDivision() const noexcept;

    //==============================================================================
    // Steps. Any thread for reading; edits on the message thread.

    /** Step word 0..63; an index outside is a programming error (asserted) and
        is clamped into range. */
    StepWord& getStep (int index) noexcept;
    const StepWord& getStep (int index) const noexcept;

    /** Empties all 64 steps; length and timing unchanged. */
    void clearSteps() noexcept;
    /** Whether every step within the length is empty (StepBits::emptyStep). */
    bool isEmpty() const noexcept;
    /** Whether both play the same: rate, modifier, length, shuffle, step
        length and the steps within the length. Name, details and steps
        beyond the length do not count. */
    bool playsSameAs (const Pattern& other) const noexcept;

    /** transposeStepWrapped on all 64 steps. */
    void transposeWrapped (int semitones, int lowPitch, int highPitch) noexcept;
    /** shiftStepNoteIndex on all 64 steps. */
    void shiftNoteIndices (int positions, int lowOctave, int highOctave) noexcept;
    /** Rotates the steps within the length: n > 0 moves them n places to the
        right, n < 0 |n| places to the left; steps beyond the length stay. */
    void rotateSteps (int n) noexcept;

    //==============================================================================
    // Files and trees. Message thread.

    /** The compact tree:
            <Pattern name="..." author="..." desc="..." tags="a|b" rate="1/16"
                     modifier="Full" shuffle="0" steplen="50" steps="308|300|30b"/>
        with the name only when asked for, the details only when they say
        something, and the first `length` step words in lower-case hex: the
        number of words is the length. */
    juce::ValueTree toCompactTree (bool withName) const;

    /** Reads a compact tree of any type. Missing timing properties read as
        "1/64", "Full", 0 and 0 (rate and modifier names are matched exactly);
        the name and details only when present. The length is the number of
        step words, at most 64 (more are ignored). Refused: an invalid tree
        or one without "steps". */
    bool readCompactTree (const juce::ValueTree& tree);

    /** The compact tree without name as an XML document. */
    juce::String toXmlString() const;

    /** A default pattern reads the compact XML text; on success it replaces
        this one, named newName when that is not empty. */
    bool readCompactText (const juce::String& text, const juce::String& newName);

    /** Replaces the file with toXmlString(), "\r\n" line ends, atomically:
        a failed save leaves the old file whole. */
    bool saveToFile (const juce::File& file) const;

    /** By extension (letter case ignored): ".vlptr" the older single-pattern
        XML, ".pat" the foreign text, anything else the compact form. The
        pattern read replaces this one, named after the file without its
        extension. False for a missing or refused file. */
    bool loadFromFile (const juce::File& file);

    /** As loadFromFile, for the bytes of a file named fileName (a package
        entry, or a file read elsewhere); refused beyond maximumFileBytes. */
    bool loadFromMemory (std::string_view bytes, const juce::String& fileName);

    /** The older single-pattern XML: a "Pattern" element whose "application"
        is "Velmora", with "length", "shuffle" and one "Step" child per step
        (gate, accent, slide, note 0..12, octaveDown, octaveUp). A slide
        carries the next step's note even without its gate. Rate, modifier
        and step length keep their defaults. */
    bool readLegacyXmlText (const juce::String& text, bool readName);
    bool readLegacyTree (const juce::ValueTree& tree, bool readName);

    /** A ".pat" file of the other instrument (readForeignText), named after
        the file; any other extension is refused. */
    bool importForeignText (const juce::File& file);

    /** The ".pat" text: "; ABL2 Meta tag:" or "; ABL3 Meta tag:" followed by
        the length, an optional "; Tune: " line, then one line per step (ABL2:
        note name, gate, slide, accent; ABL3: note, octave down, octave up,
        accent, slide, gate). Steps without a line stay empty. Refused:
        another first line, or a step line with fewer tokens than its form
        has. */
    bool readForeignText (std::string_view text, const juce::String& patternName);

    /** One pattern of the version-1.0 text bank: its length on the first
        line, then one line per step (note 0..12, octave down, octave up,
        gate, accent, slide). Steps without a line stay empty. Refused: an
        empty text, or a step line with fewer than six tokens. */
    bool readVersion1Record (const juce::String& record);
    bool readVersion1RecordBytes (std::string_view record);

    /** A Standard MIDI File (type 1, 960 ticks per quarter note, one track on
        channel 1) that plays the pattern as the sequencer does, with its
        shuffle, gates, slides (controller 64) and vibrato (controller 1 at
        vibratoValue or 0 on every step). */
    juce::MidiFile toMidiFile (int accentedVelocity, int normalVelocity, int vibratoValue) const;

    /** Writes the pattern into the folder as exportAsPatternFile (the name
        plus the extension, saveToFile) or exportAsMidiFile (the name plus
        ".mid"), the name without a leading "*" and made a legal file name
        (ItemFileNames), so that the file lies directly in the folder; a
        name with nothing legal left gives "Pattern". The file written, or
        the empty file for another format or a failed write. */
    juce::File exportToFile (const juce::File& folder, int format, const juce::String& extension, int accentedVelocity,
                             int normalVelocity, int vibratoValue) const;

private:
    juce::String name;
    ContentItemDetails details;
    std::atomic<std::int32_t> rateCode { defaultRateCode };
    std::atomic<std::int32_t> modifier { NoteDivision::full };
    std::atomic<std::int32_t> length { defaultLength };
    std::atomic<std::int32_t> shuffle { 0 };
    std::atomic<std::int32_t> stepLength { defaultStepLengthPercent };
    std::array<StepWord, maxSteps> steps;
};

/** The clock's division index for a pattern rate code: 12 - code for codes
    below 7, else 0. */
constexpr int noteDivisionIndexForRateCode (int rateCode) noexcept
{
    return rateCode < 7 ? 12 - rateCode : 0;
}
