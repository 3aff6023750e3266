#pragma once

#include "framework/content/ContentItemDetails.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <string_view>

/** What the randomizer may draw from: the allowed notes (pitch classes,
    C = 0), the allowed octaves, and whether accents, slides and vibrato are
    drawn at all; with a name and item details. Stored as a small XML file
    (".vl2rnd", the name being the file's) or package entry:

        <RandomizerPreset author="..." desc="..." tags="a|b"
                          notes="0|3|7" octaves="2|3" attributes="1|0|1"/>

    with "attributes" the accent, slide and vibrato switches. The randomizer's
    editing functions keep both lists ascending and free of duplicates; a
    list read from a file keeps its stored order (a repeated entry is drawn
    more often), with every entry clamped to its range.

    Readers answer whether they read a preset; one that refuses its input
    leaves the preset as it was. A plain value for one thread at a time (the
    message thread); everything but the accessors allocates. */
class RandomizerPreset
{
public:
    static constexpr const char* defaultName = "- Empty -";
    static constexpr int highestNote = 11;
    static constexpr int highestOctave = 10;
    /** A list may repeat entries, but none needs more than this; a file with a
        longer one is refused. */
    static constexpr int maximumListEntries = 128;
    /** A preset file is a few hundred bytes; a larger one than this is refused
        unread. */
    static constexpr juce::int64 maximumFileBytes = 256 * 1024;

    juce::String name { defaultName };
    ContentItemDetails details;
    juce::Array<int> allowedNotes { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
    juce::Array<int> allowedOctaves { 2, 3, 4, 5, 6 };
    bool accentEnabled = true;
    bool slideEnabled = true;
    bool vibratoEnabled = true;

    /** The defaults above. */
    RandomizerPreset();
    /** The defaults, then loadFromFile. */
    explicit RandomizerPreset (const juce::File& file);

    /** Reads a "RandomizerPreset" tree: the name and details when present,
        the lists split at "|" (no "notes": no notes allowed), and the three
        switches from "attributes" (each on for "true" in any case or an
        integer other than 0, off when missing). A preset without allowed
        octaves, which the editor never makes, gets the default octaves: it
        would otherwise put every note in one octave. False, changing nothing,
        for another tree type or a list longer than maximumListEntries. */
    bool fromTree (const juce::ValueTree& tree);

    /** The defaults read the XML text (fromTree); on success they replace
        this preset, named newName when that is not empty. */
    bool loadFromText (const juce::String& text, const juce::String& newName);

    /** As loadFromText, named after the file without its extension. False
        for a missing file, one larger than maximumFileBytes, or a refused
        text. */
    bool loadFromFile (const juce::File& file);

    /** As loadFromText, for the bytes of a file or package entry; refused
        beyond maximumFileBytes. */
    bool loadFromMemory (std::string_view bytes, const juce::String& newName);

    /** The tree above; the name only when asked for. */
    juce::ValueTree toTree (bool withName) const;
    /** The tree without name as an XML document. */
    juce::String toXmlString() const;
    /** Replaces the file with toXmlString(), "\r\n" line ends, atomically. */
    bool saveToFile (const juce::File& file) const;

    void copyFrom (const RandomizerPreset& other) { *this = other; }

    bool operator== (const RandomizerPreset& other) const;
    bool operator!= (const RandomizerPreset& other) const { return ! operator== (other); }
};
