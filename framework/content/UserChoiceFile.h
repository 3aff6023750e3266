#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The files that keep the user's own choices about the items of a content
// source (its tagging file and its favourites file): one value tree written
// as an XML document in JUCE's default text format, UTF-8 without a
// byte-order mark, with "\r\n" line ends, replaced atomically. Reading goes
// through SafeXml and refuses, rather than empties, anything it cannot trust;
// writing keeps such a file aside (UnreadableFiles) instead of overwriting
// it.
//
// Free functions without state; message thread in this system (any thread
// that may touch files). They allocate.
namespace UserChoiceFile
{
// More items than any source holds; a file naming more is refused unread.
constexpr int maximumItems = 100000;

enum class Outcome
{
    read, // the tree holds the file's content
    missing, // there is no file (or no file was given): nothing to lose
    refused // the file exists but is damaged, too large, or of another kind
};

struct Reading
{
    Outcome outcome = Outcome::missing;
    juce::ValueTree tree;
};

// The file's tree when its root element has the given type (exact) and at
// most maximumItems children.
Reading read (const juce::File& file, const juce::Identifier& rootType);

// Writes the tree as the file. A file already there that read() refuses
// for the tree's type (an empty one holds nothing to keep) is first renamed
// to UnreadableFiles::copyOf (file), and keptAside, when given, then names
// that copy. False when there is no file, the unreadable one cannot be moved
// aside, or the write failed; the old file is then whole.
bool write (const juce::File& file, const juce::ValueTree& tree, juce::File* keptAside = nullptr);

// Item names in the order of their character codes, letter case counting
// ("B" before "a"): the order in which the files list them.
juce::StringArray sortedByCharacterCode (juce::StringArray names);
} // namespace UserChoiceFile
