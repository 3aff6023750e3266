#pragma once

#include "framework/files/RegularFileInput.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

/** Parses XML that comes from outside the program: a host's state block, the
    user's default-state and dump files, controller-map and preset files, the
    embedded tables. Every reader of such text goes through here.

    JUCE 7.0.5's XML parser must not see two kinds of text. It recurses once
    per nested element, so a few thousand levels overflow the thread's stack;
    and it steps forwards and backwards through malformed UTF-8 by different
    amounts, so that a 13-byte attribute loops for ever while memory grows.
    Before parsing, check() therefore demands well-formed UTF-8 (RFC 3629) and
    nesting no deeper than maximumDepth. Its scan follows the parser's grammar
    step for step (elements, attributes, quoted values, text, comments, CDATA,
    character references); whatever the scan cannot follow the parser would
    either reject or read differently, so the scan refuses it: document type
    declarations, processing instructions after the root's start, named
    entities other than the five predefined ones, character references to
    anything that is not a Unicode scalar value, unquoted or unterminated
    values and tags. Text the scan accepts reaches the parser's own result,
    without ever recursing deeper than the scan counted.

    The text ends at its first zero byte, as it does for a juce::String. A
    UTF-8 byte-order mark at the start is skipped. Everything the program
    writes (juce::XmlElement's output, which is plain ASCII) passes.

    The parser's cost is bounded as well: a document may hold at most
    maximumElements elements and maximumAttributes attributes, and at most
    maximumDistinctNames different element and attribute names (the parser
    keeps every name in JUCE's string pool, which takes time with the square
    of the names it holds: a million names in a 22 MB state took 14 s).

    Any thread. check() allocates its set of names and its refusal message;
    the parse functions allocate the text and the tree. */
namespace SafeXml
{
/** Levels of nested elements, the document element being level 1. The
    formats need far fewer (the deepest are a scene's banks inside a state and
    a browser's tree inside the editor's element); the bound leaves room for
    them to grow and keeps the parser's recursion a few tens of kilobytes deep
    at most, on any thread a host calls from. */
constexpr int maximumDepth = 32;

/** Elements of one document. The largest formats are the tagging and
    favourites files (UserChoiceFile::maximumItems items, one element each)
    and a version 1.6 bank at its bound; this leaves room above both. */
constexpr int maximumElements = 256 * 1024;

/** Attributes of one document: four for each element at the bound. */
constexpr int maximumAttributes = 4 * maximumElements;

/** Different element and attribute names in one document. No format takes
    its names from data; the richest, a skin's description, has under a
    hundred. */
constexpr int maximumDistinctNames = 4096;

/** Ok, or why the text may not be given to the parser. */
juce::Result check (const char* utf8, size_t numBytes);

/** How much of an accepted document the parser builds. The whole text is
    checked either way, so a truncated or damaged document is refused even
    when only its outer element is wanted. */
enum class Extent
{
    wholeDocument,
    /** The document element with its attributes and no children: listing
        many files reads only what a list shows. */
    outerElementOnly
};

/** The document element of the text; null when check() refuses it or the
    parser finds no element. The reason goes to refusal when one is given. */
std::unique_ptr<juce::XmlElement> parse (const char* utf8, size_t numBytes, juce::Result* refusal = nullptr,
                                         Extent extent = Extent::wholeDocument);

/** The file's bytes, parsed as above; null for a file that is missing,
    unreadable, larger than maximumFileBytes or no regular file (a FIFO, a
    device, a link to one: RegularFileInput). The file's status, when asked
    for, tells which (ok for a file read whole, whatever its text). */
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::Result* refusal = nullptr,
                                             Extent extent = Extent::wholeDocument,
                                             RegularFileInput::Status* fileStatus = nullptr);

/** The block written by juce::AudioProcessor::copyXmlToBinary (a magic
    number, the text's length, the text), parsed as above; null for anything
    else and for text longer than maximumFileBytes. */
std::unique_ptr<juce::XmlElement> parseBinary (const void* data, size_t numBytes, juce::Result* refusal = nullptr);

/** No file or state of ours comes near this; a larger one is refused
    unread. */
constexpr juce::int64 maximumFileBytes = 64 * 1024 * 1024;
} // namespace SafeXml
