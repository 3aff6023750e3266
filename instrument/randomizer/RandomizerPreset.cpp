/*
 * Reads and writes randomizer presets as XML. Text and file loading both end in loadFromMemory,
 * which parses the bytes and hands the tree to fromTree; saving runs the other way through toTree
 * and toXmlString. fromTree and loadFromMemory fill a separate object and assign it only at the
 * end, so a refusal halfway leaves the preset untouched.
 */
#include "instrument/randomizer/RandomizerPreset.h"

#include "framework/files/AtomicFileWrite.h"
#include "framework/xml/SafeXml.h"
#include "instrument/patterns/PatternText.h"

namespace
{
const juce::Identifier presetType ("RandomizerPreset");
const juce::Identifier nameProperty ("name");
const juce::Identifier notesProperty ("notes");
const juce::Identifier octavesProperty ("octaves");
const juce::Identifier attributesProperty ("attributes");

juce::String joinList (const juce::Array<int>& list)
{
    juce::StringArray texts;

    for (auto value : list)
        texts.add (juce::String (value));

    return texts.joinIntoString ("|");
}

// False when the list holds more entries than any preset needs.
bool readList (const juce::ValueTree& tree, const juce::Identifier& property, int highest, juce::Array<int>& list)
{
    // Kept in a local because the pieces read below are views into its characters.
    const auto text = tree[property].toString();
    const auto bytes = PatternText::bytesOf (text);

    // Counting up to 129 is enough to tell a list of 128 entries, which passes, from a longer one.
    if (PatternText::countPieces (bytes, '|', RandomizerPreset::maximumListEntries + 1)
        > RandomizerPreset::maximumListEntries)
        return false;

    list.clearQuick();

    // Entries out of range are pulled to the nearest end, not dropped: a note 14 becomes 11.
    for (auto token : PatternText::splitAt (bytes, '|', RandomizerPreset::maximumListEntries))
        list.add (PatternText::readClampedInteger (token, 0, highest));

    return true;
}
} // namespace

RandomizerPreset::RandomizerPreset() = default;

RandomizerPreset::RandomizerPreset (const juce::File& file) : RandomizerPreset()
{
    loadFromFile (file);
}

bool RandomizerPreset::fromTree (const juce::ValueTree& tree)
{
    if (! PatternText::hasType (tree, presetType.toString()))
        return false;

    // A copy of this preset, not the defaults, so a tree without a name keeps the current one.
    RandomizerPreset read (*this);

    if (! readList (tree, notesProperty, highestNote, read.allowedNotes)
        || ! readList (tree, octavesProperty, highestOctave, read.allowedOctaves))
        return false;

    // Only the octaves are refilled; an empty note list stays, and Randomizer then leaves the
    // notes of the pattern alone.
    if (read.allowedOctaves.isEmpty())
        read.allowedOctaves = RandomizerPreset().allowedOctaves;

    if (tree.hasProperty (nameProperty))
        read.name = tree[nameProperty].toString();

    read.details.readFrom (tree);

    const auto attributes = tree[attributesProperty].toString();
    const auto switches = PatternText::splitAt (PatternText::bytesOf (attributes), '|', 3);
    // Missing trailing switches count as off: "1|0" gives accent on, slide and vibrato off.
    const auto switchOn = [&switches] (size_t i) { return i < switches.size() && PatternText::readFlag (switches[i]); };
    read.accentEnabled = switchOn (0);
    read.slideEnabled = switchOn (1);
    read.vibratoEnabled = switchOn (2);

    *this = read;
    return true;
}

bool RandomizerPreset::loadFromText (const juce::String& text, const juce::String& newName)
{
    return loadFromMemory (PatternText::bytesOf (text), newName);
}

bool RandomizerPreset::loadFromFile (const juce::File& file)
{
    juce::MemoryBlock bytes;

    // The view points into the memory block, which lives until the call returns. The file's name
    // replaces any name stored in the XML.
    return PatternText::readFileBounded (file, maximumFileBytes, bytes)
           && loadFromMemory ({ static_cast<const char*> (bytes.getData()), bytes.getSize() },
                              file.getFileNameWithoutExtension());
}

bool RandomizerPreset::loadFromMemory (std::string_view bytes, const juce::String& newName)
{
    if ((juce::int64) bytes.size() > maximumFileBytes)
        return false;

    const auto document = SafeXml::parse (bytes.data(), bytes.size());
    // Starts from the defaults, so the previous preset's name does not survive a load.
    RandomizerPreset read;

    if (document == nullptr || ! read.fromTree (juce::ValueTree::fromXml (*document)))
        return false;

    if (newName.isNotEmpty())
        read.name = newName;

    *this = read;
    return true;
}

juce::ValueTree RandomizerPreset::toTree (bool withName) const
{
    juce::ValueTree tree (presetType);

    if (withName)
        tree.setProperty (nameProperty, name, nullptr);

    details.writeTo (tree);
    tree.setProperty (notesProperty, joinList (allowedNotes), nullptr);
    tree.setProperty (octavesProperty, joinList (allowedOctaves), nullptr);
    // The order must match the indexes that switchOn reads in fromTree.
    tree.setProperty (attributesProperty,
                      juce::String (accentEnabled ? "1" : "0") + "|" + (slideEnabled ? "1" : "0") + "|"
                          + (vibratoEnabled ? "1" : "0"),
                      nullptr);
    return tree;
}

juce::String RandomizerPreset::toXmlString() const
{
    return toTree (false).toXmlString();
}

bool RandomizerPreset::saveToFile (const juce::File& file) const
{
    return AtomicFileWrite::replaceWithText (file, toXmlString(), "\r\n").wasOk();
}

bool RandomizerPreset::operator== (const RandomizerPreset& other) const
{
    // Names and list order count too, so a preset marked with "*" differs from its unmarked self.
    return name == other.name && details == other.details && allowedNotes == other.allowedNotes
           && allowedOctaves == other.allowedOctaves && accentEnabled == other.accentEnabled
           && slideEnabled == other.slideEnabled && vibratoEnabled == other.vibratoEnabled;
}
