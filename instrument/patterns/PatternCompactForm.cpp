// The compact pattern form, the instrument's own: pattern content files,
// package entries, banks inside scenes and patterns dragged out of the editor.
// Also the file functions that dispatch to the other forms.

#include "instrument/patterns/Pattern.h"

#include "framework/files/AtomicFileWrite.h"
#include "framework/files/ItemFileNames.h"
#include "framework/xml/SafeXml.h"
#include "instrument/patterns/PatternText.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
const juce::Identifier nameProperty ("name");
const juce::Identifier rateProperty ("rate");
const juce::Identifier modifierProperty ("modifier");
const juce::Identifier shuffleProperty ("shuffle");
const juce::Identifier stepLengthProperty ("steplen");
const juce::Identifier stepsProperty ("steps");

// Undoes noteDivisionIndexForRateCode: index 10 gives code 2. Index 12 belongs to code 0, so it
// can share the fallback with the other indices outside 6..11.
int rateCodeForDivisionIndex (int divisionIndex) noexcept
{
    return divisionIndex >= 6 && divisionIndex <= 11 ? 12 - divisionIndex : 0;
}

// Gives an invalid tree for input that is too large or does not parse. The tree readers refuse
// such a tree, so their callers need no check of their own.
juce::ValueTree parseTree (std::string_view bytes)
{
    if ((juce::int64) bytes.size() > Pattern::maximumFileBytes)
        return {};

    if (auto document = SafeXml::parse (bytes.data(), bytes.size()))
        return juce::ValueTree::fromXml (*document);

    return {};
}

// The clamp to 0..100 matters because readCompactTree stores the result with a plain exchange,
// past the limits of the setters.
int readPercent (const juce::ValueTree& tree, const juce::Identifier& property)
{
    return PatternText::readClampedInteger (PatternText::bytesOf (tree[property].toString()), 0, 100);
}
} // namespace

juce::ValueTree Pattern::toCompactTree (bool withName) const
{
    juce::ValueTree tree ("Pattern");

    if (withName)
        tree.setProperty (nameProperty, name, nullptr);

    details.writeTo (tree);
    tree.setProperty (rateProperty, getDivisionName (noteDivisionIndexForRateCode (getRate())), nullptr);
    tree.setProperty (modifierProperty, getModifierName (getModifier()), nullptr);
    tree.setProperty (shuffleProperty, getShuffle(), nullptr);
    tree.setProperty (stepLengthProperty, getStepLength(), nullptr);

    juce::StringArray words;

    // Steps beyond the length are not written, so saving and reloading a shortened pattern drops
    // them.
    for (int i = 0; i < getLength(); ++i)
        words.add (juce::String::toHexString ((int) steps[(size_t) i].load()));

    tree.setProperty (stepsProperty, words.joinIntoString ("|"), nullptr);
    return tree;
}

bool Pattern::readCompactTree (const juce::ValueTree& tree)
{
    if (! tree.isValid() || ! tree.hasProperty (stepsProperty))
        return false;

    // Starting from a copy keeps the current name when the tree has none. The assignment at the
    // end changes this pattern only after everything has been read.
    Pattern read (*this);
    read.rateCode.exchange (rateCodeForDivisionIndex (parseDivisionName (tree[rateProperty].toString())));
    read.modifier.exchange (parseModifierName (tree[modifierProperty].toString()));
    read.shuffle.exchange (readPercent (tree, shuffleProperty));
    read.stepLength.exchange (readPercent (tree, stepLengthProperty));

    if (tree.hasProperty (nameProperty))
        read.name = tree[nameProperty].toString();

    read.details.readFrom (tree);

    // Kept in a local because bytesOf only views the characters, and the words are still read in
    // the loop below.
    const auto text = tree[stepsProperty].toString();
    const auto words = PatternText::splitAt (PatternText::bytesOf (text), '|', maxSteps);

    // Runs over all 64 steps so that those the copy brought along beyond the last word are
    // emptied. A word "30b" is read as 0x30b and goes through makeValidStepWord before it is
    // stored.
    for (int i = 0; i < maxSteps; ++i)
        read.steps[(size_t) i].exchange (
            i < (int) words.size() ? makeValidStepWord ((std::int32_t) PatternText::readHexDigits (words[(size_t) i]))
                                   : StepBits::emptyStep);

    // With no words the length is still minLength, since a length of 0 would break the modulo in
    // rotateSteps.
    read.length.exchange (juce::jlimit (minLength, maxLength, (int) words.size()));
    *this = read;
    return true;
}

// The name is left out because loadFromMemory takes it from the file's name.
juce::String Pattern::toXmlString() const
{
    return toCompactTree (false).toXmlString();
}

// Reads into a default pattern, so the current name does not carry over when neither the text nor
// newName gives one.
bool Pattern::readCompactText (const juce::String& text, const juce::String& newName)
{
    Pattern read;

    if (! read.readCompactTree (parseTree (PatternText::bytesOf (text))))
        return false;

    if (newName.isNotEmpty())
        read.name = newName;

    *this = read;
    return true;
}

bool Pattern::saveToFile (const juce::File& file) const
{
    return AtomicFileWrite::replaceWithText (file, toXmlString(), "\r\n").wasOk();
}

Pattern::Pattern (const juce::File& file) : Pattern()
{
    // The result is not passed on: a failed load leaves the defaults in place, as loadFromMemory
    // assigns only on success.
    loadFromFile (file);
}

bool Pattern::loadFromFile (const juce::File& file)
{
    // Owns the bytes that the view passed to loadFromMemory points into.
    juce::MemoryBlock bytes;

    return PatternText::readFileBounded (file, maximumFileBytes, bytes)
           && loadFromMemory ({ static_cast<const char*> (bytes.getData()), bytes.getSize() }, file.getFileName());
}

bool Pattern::loadFromMemory (std::string_view bytes, const juce::String& fileName)
{
    if ((juce::int64) bytes.size() > maximumFileBytes)
        return false;

    // Splits at the last dot: "Bass.v2.pat" gives the extension "pat" and the name "Bass.v2".
    // Without a dot the extension is empty and the compact form is tried.
    const auto dot = fileName.lastIndexOfChar ('.');
    const auto extension = dot >= 0 ? fileName.substring (dot + 1) : juce::String();
    const auto nameWithoutExtension = dot >= 0 ? fileName.substring (0, dot) : fileName;
    Pattern read;

    if (extension.equalsIgnoreCase ("pat"))
    {
        if (! read.readForeignText (bytes, nameWithoutExtension))
            return false;
    }
    else if (extension.equalsIgnoreCase ("vlptr"))
    {
        // The name in the XML is not read, as the file's name replaces it below.
        if (! read.readLegacyTree (parseTree (bytes), false))
            return false;
    }
    else if (! read.readCompactTree (parseTree (bytes)))
    {
        return false;
    }

    read.name = nameWithoutExtension;
    *this = read;
    return true;
}

bool Pattern::readLegacyXmlText (const juce::String& text, bool readName)
{
    return readLegacyTree (parseTree (PatternText::bytesOf (text)), readName);
}

bool Pattern::importForeignText (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! file.hasFileExtension ("pat") || ! PatternText::readFileBounded (file, maximumFileBytes, bytes))
        return false;

    return readForeignText ({ static_cast<const char*> (bytes.getData()), bytes.getSize() },
                            file.getFileNameWithoutExtension());
}

juce::File Pattern::exportToFile (const juce::File& folder, int format, const juce::String& extension,
                                  int accentedVelocity, int normalVelocity, int vibratoValue) const
{
    // The name comes from a file or a user: made legal, it can only name a
    // file directly inside the folder. A name of which nothing legal is left
    // ("*", "..") still exports, as "Pattern".
    auto baseName = ItemFileNames::makeLegal (name.startsWithChar ('*') ? name.substring (1) : name);

    if (baseName.isEmpty())
        baseName = "Pattern";

    if (format == exportAsPatternFile)
    {
        const auto file = ItemFileNames::fileInFolder (folder, baseName, extension);
        // fileInFolder can give the empty file, which must not be saved to.
        return file != juce::File() && saveToFile (file) ? file : juce::File();
    }

    if (format == exportAsMidiFile)
    {
        const auto file = ItemFileNames::fileInFolder (folder, baseName, ".mid");

        if (file == juce::File())
            return {};

        const auto midi = toMidiFile (accentedVelocity, normalVelocity, vibratoValue);
        // The 1 passed to writeTo selects a type 1 MIDI file.
        const auto written =
            AtomicFileWrite::write (file, [&midi] (juce::OutputStream& stream) { return midi.writeTo (stream, 1); });
        return written.wasOk() ? file : juce::File();
    }

    return {};
}
