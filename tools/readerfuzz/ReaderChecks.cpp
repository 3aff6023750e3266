/*
 * Runs input bytes through the pattern, bank, randomizer and scene readers and reports the first
 * broken promise as text. The pattern, randomizer and scene checks start from a recognisable
 * object, take a snapshot or copy, and compare against it when the reader refuses. Accepted input
 * is tested for valid ranges and, in most checks, written out and read again. The two bank
 * splitters for older formats are tested on the records they hand out. A table at the end ties the
 * checks to the names by which callers look them up.
 */
#include "ReaderChecks.h"

#include "framework/xml/SafeXml.h"
#include "instrument/VelmoraParameterManager.h"
#include "instrument/patterns/PatternBank.h"
#include "instrument/patterns/Version16Bank.h"
#include "instrument/patterns/Version1Bank.h"
#include "instrument/randomizer/Randomizer.h"
#include "instrument/scenes/ScenePreset.h"

#include <VelmoraResources.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <string_view>

namespace
{
// A view over the caller's bytes, not a copy: it must not outlive them. The size travels along
// because the input need not end in a zero.
std::string_view bytes (const std::uint8_t* data, size_t size)
{
    return { reinterpret_cast<const char*> (data), size };
}

// Unlike the defaults in every field, so that a change shows.
void fillRecognisably (Pattern& pattern)
{
    pattern.setName ("Before");
    pattern.setDetails ({ { "Kept" }, "Author", "Description" });
    pattern.setRate (5);
    pattern.setModifier (1);
    pattern.setShuffle (0.25f);
    pattern.setStepLength (0.75f);
    pattern.setLength (5);

    // Neighbouring steps get different words, so a swapped or shifted step shows too. For i = 13
    // the word is 0x200 + 16 + 8 + 5 = 0x21D.
    for (int i = 0; i < Pattern::maxSteps; ++i)
        pattern.getStep (i).store (0x200 + 16 * (i % 12) + 8 + (i % 8));
}

// Everything a reader could change, steps beyond the length included.
juce::String snapshot (const Pattern& pattern)
{
    auto text = pattern.getName() + "\n" + pattern.toCompactTree (false).toXmlString() + "\n";

    for (int i = 0; i < Pattern::maxSteps; ++i)
        text << juce::String::toHexString (pattern.getStep (i).load()) << " ";

    return text;
}

juce::String checkValid (const Pattern& pattern)
{
    // A word is valid when makeValidStepWord has nothing to correct and returns it unchanged.
    for (int i = 0; i < Pattern::maxSteps; ++i)
        if (const auto word = pattern.getStep (i).load(); makeValidStepWord (word) != word)
            return "step " + juce::String (i) + " holds the invalid word " + juce::String::toHexString (word);

    // The helper accepts 0 up to and including the limit, so taking one off both sides tests for 1
    // to maxSteps. A length of 0 becomes -1 and is reported.
    if (! juce::isPositiveAndNotGreaterThan (pattern.getLength() - 1, Pattern::maxSteps - 1))
        return "length " + juce::String (pattern.getLength());

    if (! juce::isPositiveAndNotGreaterThan (pattern.getRate(), 6)
        || ! juce::isPositiveAndNotGreaterThan (pattern.getModifier(), 2))
        return "rate " + juce::String (pattern.getRate()) + " modifier " + juce::String (pattern.getModifier());

    if (! juce::isPositiveAndNotGreaterThan (pattern.getShuffle(), 100)
        || ! juce::isPositiveAndNotGreaterThan (pattern.getStepLength(), 100))
        return "shuffle or step length out of range";

    return {};
}

// What every accepted pattern must allow: writing it and reading it back,
// and a MIDI file that a reader takes, with every note ended.
juce::String checkAccepted (const Pattern& pattern)
{
    // Validity comes first, so that a bad word or field is named as such instead of surfacing as a
    // failed reread or export.
    if (auto problem = checkValid (pattern); problem.isNotEmpty())
        return problem;

    Pattern reread;

    if (! reread.readCompactText (pattern.toXmlString(), pattern.getName()) || ! reread.playsSameAs (pattern)
        || reread.getDetails() != pattern.getDetails())
        return "the compact form does not read back the same";

    juce::MemoryOutputStream written;

    if (! pattern.toMidiFile (127, 64, 127).writeTo (written, 1))
        return "the MIDI file could not be written";

    // The stream reads the memory of "written" in place (false means no copy), so "written" has to
    // stay alive and unchanged while it is read.
    juce::MemoryInputStream input (written.getData(), written.getDataSize(), false);
    juce::MidiFile midi;

    if (! midi.readFrom (input) || midi.getNumTracks() != 1)
        return "the exported MIDI file does not read back";

    const auto& track = *midi.getTrack (0);
    int noteOns = 0, noteOffs = 0;

    for (const auto* event : track)
    {
        // By JUCE's defaults a note-on of velocity 0 counts as a note-off here, not as a note-on.
        // A note ended that way still balances: one on, one off.
        noteOns += event->message.isNoteOn() ? 1 : 0;
        noteOffs += event->message.isNoteOff() ? 1 : 0;
    }

    if (noteOns != noteOffs)
        return "the MIDI file has " + juce::String (noteOns) + " note-ons and " + juce::String (noteOffs)
               + " note-offs";

    return {};
}

// Shared frame of the single-pattern checks. "read" gets a prefilled pattern and returns whether
// it accepted the input; on false the snapshot must match the one taken before, on true the
// pattern goes to checkAccepted.
template<typename Read>
juce::String checkPatternReader (Read&& read)
{
    Pattern pattern;
    fillRecognisably (pattern);
    const auto before = snapshot (pattern);

    if (! read (pattern))
        return snapshot (pattern) == before ? juce::String() : juce::String ("a refused input changed the pattern");

    return checkAccepted (pattern);
}

juce::String checkCompact (const std::uint8_t* data, size_t size)
{
    // The compact, legacy and foreign checks make the same call and differ in nothing but the
    // extension of the name passed along with the bytes.
    return checkPatternReader ([&] (Pattern& p) { return p.loadFromMemory (bytes (data, size), "Input.vl2seq"); });
}

juce::String checkLegacy (const std::uint8_t* data, size_t size)
{
    return checkPatternReader ([&] (Pattern& p) { return p.loadFromMemory (bytes (data, size), "Input.vlptr"); });
}

juce::String checkForeign (const std::uint8_t* data, size_t size)
{
    return checkPatternReader ([&] (Pattern& p) { return p.loadFromMemory (bytes (data, size), "Input.pat"); });
}

// Calls the record reader directly, without a file name.
juce::String checkRecord (const std::uint8_t* data, size_t size)
{
    return checkPatternReader ([&] (Pattern& p) { return p.readVersion1RecordBytes (bytes (data, size)); });
}

juce::String checkBank (const std::uint8_t* data, size_t size)
{
    // Input above the size limit counts as passed and is not parsed.
    if ((juce::int64) size > SafeXml::maximumFileBytes)
        return {};

    const auto document = SafeXml::parse (reinterpret_cast<const char*> (data), size);
    // Text that does not parse becomes an invalid tree, which still goes to fromTree below, so the
    // bank's answer to such a tree is tested as well.
    const auto tree = document != nullptr ? juce::ValueTree::fromXml (*document) : juce::ValueTree();

    PatternBank bank ("Sequencer");

    for (int i = 0; i < PatternBank::numPatterns; ++i)
        fillRecognisably (*bank.getPattern (i));

    // All patterns were filled alike, so the snapshot of pattern 0 stands for every one of them in
    // the comparison below.
    const auto before = snapshot (*bank.getPattern (0));
    const auto accepted = bank.fromTree (tree);

    for (int i = 0; i < PatternBank::numPatterns; ++i)
    {
        const auto& pattern = *bank.getPattern (i);

        if (! accepted && snapshot (pattern) != before)
            return "a refused bank changed pattern " + juce::String (i);

        // An accepted bank must hold up in all its patterns, including those the input may not
        // have mentioned.
        if (accepted)
            if (auto problem = checkAccepted (pattern); problem.isNotEmpty())
                return "pattern " + juce::String (i) + ": " + problem;
    }

    return {};
}

// Bounds the list sizes and their entries, from 0 up to the highest note or octave. Empty lists
// pass here; checkRandomizer adds its own test for missing octaves.
juce::String checkPresetValid (const RandomizerPreset& preset)
{
    for (const auto* list : { &preset.allowedNotes, &preset.allowedOctaves })
        if (list->size() > RandomizerPreset::maximumListEntries)
            return "a list of " + juce::String (list->size()) + " entries";

    for (auto note : preset.allowedNotes)
        if (! juce::isPositiveAndNotGreaterThan (note, RandomizerPreset::highestNote))
            return "note " + juce::String (note);

    for (auto octave : preset.allowedOctaves)
        if (! juce::isPositiveAndNotGreaterThan (octave, RandomizerPreset::highestOctave))
            return "octave " + juce::String (octave);

    return {};
}

juce::String checkRandomizer (const std::uint8_t* data, size_t size)
{
    RandomizerPreset preset;
    preset.name = "Before";
    // Few, unsorted notes and a single octave make a partial load by a refusing reader visible in
    // the comparison with "before".
    preset.allowedNotes = { 4, 2 };
    preset.allowedOctaves = { 7 };
    preset.vibratoEnabled = false;
    const auto before = preset;

    if (! preset.loadFromMemory (bytes (data, size), "Input"))
        return preset == before ? juce::String() : juce::String ("a refused preset changed");

    if (auto problem = checkPresetValid (preset); problem.isNotEmpty())
        return problem;

    if (preset.allowedOctaves.isEmpty())
        return "no octaves";

    RandomizerPreset reread;

    if (! reread.loadFromText (preset.toXmlString(), preset.name) || reread != preset)
        return "the preset does not read back the same";

    Pattern pattern;
    // An accepted preset must also be usable: the randomizer fills a pattern of full length with
    // it, and the resulting words and fields must be valid. The input's size is passed to
    // randomize, so that argument is the same whenever the input is run again.
    pattern.setLength (Pattern::maxSteps);
    Randomizer randomizer;
    randomizer.applyPreset (preset);
    randomizer.setPattern (&pattern);
    randomizer.setNoteAmount (0.7f);
    randomizer.randomize ((int) size, Randomizer::allParts);
    return checkValid (pattern);
}
// Everything of a scene's banks and randomizer settings that a reader could
// change.
juce::String snapshot (const ScenePreset& scene)
{
    return scene.getSequencerBank().toTree (true).toXmlString() + scene.getArpeggiatorBank().toTree (true).toXmlString()
           + scene.getRandomizerPreset().toTree (true).toXmlString() + juce::String (scene.getPlayMode());
}

// Built and loaded on the first call, then shared by later scene checks until the program ends,
// which spares loading the definitions for each input.
const ParameterManager& productManager()
{
    static const auto manager = []
    {
        auto made = std::make_unique<VelmoraParameterManager> (nullptr, VelmoraResources::PluginParameters_xml,
                                                               VelmoraResources::PluginParameters_xmlSize);
        made->loadDefinitions();
        return made;
    }();
    return *manager;
}

juce::String checkScene (const std::uint8_t* data, size_t size)
{
    const auto& manager = productManager();
    ScenePreset scene;
    // One marked pattern and the randomizer's name set the scene apart from a new one, so a
    // refusing reader that resets its parts is noticed.
    fillRecognisably (*scene.getSequencerBank().getPattern (7));
    scene.getRandomizerPreset().name = "Before";
    const auto before = snapshot (scene);
    juce::MemoryInputStream entry (data, size, false);

    if (! scene.loadFromZipEntry (entry, manager, false, "Input"))
        return snapshot (scene) == before ? juce::String() : juce::String ("a refused scene changed its parts");

    if (! juce::isPositiveAndNotGreaterThan (scene.getPlayMode(), 2))
        return "play mode " + juce::String (scene.getPlayMode());

    // Patterns get checkValid and not checkAccepted: the reread is tested for the whole scene
    // below, and no MIDI file is exported here.
    for (const auto* bank : { &scene.getSequencerBank(), &scene.getArpeggiatorBank() })
        for (int i = 0; i < PatternBank::numPatterns; ++i)
            if (auto problem = checkValid (*bank->getPattern (i)); problem.isNotEmpty())
                return bank->getName() + " pattern " + juce::String (i) + ": " + problem;

    if (auto problem = checkPresetValid (scene.getRandomizerPreset()); problem.isNotEmpty())
        return "randomizer: " + problem;

    // What was read writes back into a scene that reads back the same.
    const auto reread = ScenePreset::createFromText (Preset::toText (scene, manager), manager, false, "Input");

    // The snapshot compares both banks, the randomizer settings and the play mode; of the
    // parameter values just their number is compared.
    if (snapshot (*reread) != snapshot (scene) || reread->getValues().size() != scene.getValues().size())
        return "the scene does not read back the same";

    return {};
}

juce::String checkVersion1Bank (const std::uint8_t* data, size_t size)
{
    const auto records = Version1Bank::splitRecords (bytes (data, size));

    // This reader has no refusal: whatever the bytes, even none, splitRecords must return exactly
    // numPatterns records.
    if (records.size() != Version1Bank::numPatterns)
        return juce::String (records.size()) + " records";

    for (int k = 0; k < records.size(); ++k)
    {
        if (juce::StringArray::fromLines (records[k]).size() > Version1Bank::recordLines)
            return "record " + juce::String (k) + " runs into the next block";

        Pattern pattern (records[k], Version1Bank::itemName (k));

        if (auto problem = checkValid (pattern); problem.isNotEmpty())
            return "record " + juce::String (k) + ": " + problem;

        // Names and indices must map back to each other, so the name made for record k has to lead
        // to k again.
        if (Version1Bank::recordIndexOf (Version1Bank::itemName (k)) != k)
            return "item name " + Version1Bank::itemName (k) + " finds no record";
    }

    return {};
}

juce::String checkVersion16Bank (const std::uint8_t* data, size_t size)
{
    const auto bank = Version16Bank::readBank (bytes (data, size));

    // An invalid tree is how readBank refuses, and there is nothing left to compare then.
    if (! bank.isValid())
        return {};

    if (bank.getNumChildren() > Version16Bank::maximumPatterns)
        return juce::String (bank.getNumChildren()) + " patterns";

    juce::StringArray names;

    for (const auto& child : bank)
    {
        const auto name = child["name"].toString();

        // The comparison ignores case, so "Lead" and "lead" in one bank count as the same name.
        if (name.isEmpty() || names.contains (name, true))
            return "the name \"" + name + "\" is empty or taken";

        names.add (name);

        // ValueTree compares identity, not content: the lookup must return this very child, and an
        // equal copy would be reported.
        if (Version16Bank::findPattern (bank, name) != child)
            return "the name \"" + name + "\" finds another pattern";

        Pattern pattern;
        fillRecognisably (pattern);
        const auto previous = snapshot (pattern);

        // A bank may contain a pattern that the pattern reader refuses. That is no failure as long
        // as the target stays unchanged, and the loop goes on to the next child.
        if (! pattern.readLegacyTree (child, true))
        {
            if (snapshot (pattern) != previous)
                return "a refused pattern changed";
        }
        else if (auto problem = checkAccepted (pattern); problem.isNotEmpty())
        {
            return name + ": " + problem;
        }
    }

    return {};
}
} // namespace

namespace ReaderChecks
{
// The table is built once and not changed afterwards, so pointers to its entries, such as those
// findReader returns, stay valid while the program runs.
const std::vector<Reader>& allReaders()
{
    static const std::vector<Reader> readers {
        { "compact", checkCompact }, { "legacy", checkLegacy },       { "foreign", checkForeign },
        { "record", checkRecord },   { "bank", checkBank },           { "randomizer", checkRandomizer },
        { "scene", checkScene },     { "vlbank", checkVersion1Bank }, { "vlptrb", checkVersion16Bank },
    };
    return readers;
}

const Reader* findReader (const juce::String& name)
{
    // The match is exact, case included.
    for (const auto& reader : allReaders())
        if (name == reader.name)
            return &reader;

    return nullptr;
}
} // namespace ReaderChecks
